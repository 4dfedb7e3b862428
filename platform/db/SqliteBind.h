#pragma once
#include <QVariant>

struct sqlite3_stmt;

namespace db {

// Binds a value to a statement parameter the way the Qt SQLite driver binds it (null strings and
// byte arrays as NULL, booleans as 0/1, other kinds as their text), so a statement run through
// SQLite itself stores and compares exactly what one run through QSqlQuery would.
void bindLikeQt(sqlite3_stmt* statement, int index, const QVariant& value);

}  // namespace db
