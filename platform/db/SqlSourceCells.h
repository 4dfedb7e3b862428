#pragma once
#include <QSqlDatabase>
#include <QStringList>
#include <QVariant>

#include "platform/db/SqlSourceKeys.h"
#include "platform/db/Table.h"

struct sqlite3;
struct sqlite3_stmt;

namespace db {

class SqliteDeadline;

// The SQLite connection behind a QSQLITE database (null when it has none).
sqlite3* sqliteHandle(const QSqlDatabase& database);

// Whether stored text bytes are UTF-8 throughout.
bool isUtf8(const QByteArray& bytes);

// The bytes to store for a text typed over stored text bytes that are no UTF-8 (a cell shows
// each stray byte as a replacement character): every character the user did not type keeps
// the bytes it was read from, and only what was typed is written as UTF-8.
QByteArray textTypedOver(const QByteArray& stored, const QString& typed);

// A cell as Qt's SQLite driver gives it, whole, but for a text that is no UTF-8: each byte that
// is no part of a character shows as one replacement character, never as something else.
QVariant sqliteCell(sqlite3_stmt* statement, int column);

// The values of the row a SQLite statement stands on, as a page holds them: `columns` of them
// after its first `skip` cells. Each value is the one Qt's SQLite driver gives, but a text or
// blob longer than Table::kCellHeadBytes is held by its head (a text ends in "…") and marked in
// Row::cut: SQLite hands the value over as it is stored, and only the head is ever turned into a
// value here. The key is left to the caller.
Row sqliteRow(sqlite3_stmt* statement, int skip, int columns);

// One page of a SQLite table: rows first..first+count-1 in the order of their identity, each
// with its key and the values of `columns` (quoted names) held as sqliteRow holds them. previous is the key of the row
// before first when known. deadline (optional) is asked between rows too. False with *error
// (the library's words).
bool selectSqlitePage(const QSqlDatabase& db, const QString& table, const RowIdentity& id, const QStringList& columns,
                      int first, int count, const QVariant& previous, QVector<Row>* rows, QString* error,
                      SqliteDeadline* deadline = nullptr);

}  // namespace db
