#pragma once
#include <QByteArray>
#include <QVariant>

struct sqlite3_stmt;

namespace db {

// Binds a value to a statement parameter the way the Qt SQLite driver binds it (null strings and
// byte arrays as NULL, booleans as 0/1, other kinds as their text), so a statement run through
// SQLite itself stores and compares exactly what one run through QSqlQuery would.
void bindLikeQt(sqlite3_stmt* statement, int index, const QVariant& value);

// A text to be stored as these very bytes, UTF-8 or not: an edit of a text that is no UTF-8
// gives back the bytes the user did not type.
struct SqliteTextBytes {
  QByteArray bytes;
};

}  // namespace db

Q_DECLARE_METATYPE(db::SqliteTextBytes)

namespace db {

// As bindLikeQt, and SqliteTextBytes as text of its own bytes.
void bindStored(sqlite3_stmt* statement, int index, const QVariant& value);

}  // namespace db
