#pragma once
#include <QMap>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

struct sqlite3_stmt;

namespace db {

// How the rows of a SQLite table are named and ordered.
//  - Rowid: by the row number SQLite keeps, under a name no column of the table hides (rowid,
//    _rowid_ or oid): one integer, a row's key.
//  - Key: by the primary key, each column compared under the key's own collation (not the
//    column's), in the key's order; a row's key holds its parts as stored, each with its own
//    type and bytes (see keyOf), so a text that is no UTF-8 or an empty blob names its row.
//  - Position: the rows cannot be named (a view, or a table whose columns hide every name of
//    its row number): read in their own order by position, never edited.
struct RowIdentity {
  enum class By { Rowid, Key, Position };
  By by = By::Position;
  QStringList keys;   // the columns selected as the key, quoted
  QString order;      // the ORDER BY terms
  QString after;      // the rows after a key, for seeking ("": pages go by OFFSET)
  QString match;      // the one row of a key
  QString readOnly;   // Position: why the rows cannot be edited
  QString unreadable; // Position: why no row can be read at all
  int parts() const { return by == By::Key ? int(keys.size()) : 1; }
};

// The identity of table (or view), read from its schema; false with *error when the schema
// cannot be read. A table whose key is ordered by a collation this program does not have cannot
// be read at all: its identity says why (unreadable).
bool sqliteIdentity(const QSqlDatabase& db, const QString& table, bool view, RowIdentity* id, QString* error);

// The key of the row a statement stands on, from its first id.parts() columns.
QVariant keyOf(sqlite3_stmt* statement, const RowIdentity& id);
// Binds a key from parameter `at` on; the next free parameter, or 0 when the key is none that
// keyOf gave for this identity.
int bindKey(sqlite3_stmt* statement, int at, const RowIdentity& id, const QVariant& key);

// Writes values (by column name) into the one row of key, in one statement: when it would
// change any other number of rows than one, nothing is written. Gives the rows the statement
// changed (1 when written), or -1 with *code (SQLite's primary result code) and *error.
int updateSqliteRow(const QSqlDatabase& db, const QString& table, const RowIdentity& id, const QVariant& key,
                    const QMap<QString, QVariant>& values, int* code, QString* error);

// The whole value of column in the row of key (a position for an identity By::Position), as
// sqliteCell gives it. False with *error when the row is gone or the value cannot be read.
bool selectSqliteValue(const QSqlDatabase& db, const QString& table, const RowIdentity& id, const QVariant& key,
                       const QString& column, QVariant* out, QString* error);

// The bytes a text cell of the row of key holds, as stored (never decoded); *isText false when
// the cell holds no text. False with *error as selectSqliteValue.
bool selectSqliteText(const QSqlDatabase& db, const QString& table, const RowIdentity& id, const QVariant& key,
                      const QString& column, QByteArray* bytes, bool* isText, QString* error);

// Which foreign key refused a change of a row of table, in plain words: the tables the new
// values must name a row of, and those whose rows refer to the old ones. old holds the row's
// values before the change, by the name of each column changed. "" when the file declares none.
QString foreignKeyRefusal(const QSqlDatabase& db, const QString& table, const QMap<QString, QVariant>& old);

// The collation a statement needed and this program does not have, from SQLite's words for
// the failure ("" for any other failure).
QString unknownCollation(const QString& sqliteMessage);

}  // namespace db
