#pragma once
#include <QSqlDatabase>
#include <QStringList>
#include <QVariant>

#include "platform/db/Table.h"

struct sqlite3;
struct sqlite3_stmt;

namespace db {

class SqliteDeadline;

// The SQLite connection behind a QSQLITE database (null when it has none).
sqlite3* sqliteHandle(const QSqlDatabase& database);

// The row a SQLite statement stands on, as a page holds it: its first keyColumns cells make the
// key (one: that value; several: a list of them), the next `columns` its values. Each value is
// the one Qt's SQLite driver gives, but a text or blob longer than Table::kCellHeadBytes is held
// by its head (a text ends in "…") and marked in Row::cut: SQLite hands the value over as it is
// stored, and only the head is ever turned into a value here. Keys are always whole.
Row sqliteRow(sqlite3_stmt* statement, int keyColumns, int columns);

// How the rows of a SQLite table are named and ordered: by rowid, or, in a table declared
// WITHOUT ROWID, by its primary key, in the key's own order.
struct RowIdentity {
  QStringList keys;  // the columns that name a row, quoted
  QString order;     // the ORDER BY terms
  QString after;     // the rows after a key, for seeking ("": pages go by OFFSET)
};
RowIdentity byRowid();
// The primary key of a table without rowid, from its index's own columns (their order,
// direction and collation); no keys when it cannot be read.
RowIdentity byPrimaryKey(const QSqlDatabase& db, const QString& table);

// One page of a SQLite table: rows first..first+count-1 in the order of their identity, each
// value held as sqliteRow holds it. previous is the key of the row before first when known.
// deadline (optional) is asked between rows too. False with *error (the library's words).
bool selectSqlitePage(const QSqlDatabase& db, const QString& table, const RowIdentity& id, int columns, int first,
                      int count, const QVariant& previous, QVector<Row>* rows, QString* error,
                      SqliteDeadline* deadline = nullptr);

}  // namespace db
