#pragma once
#include <QString>

namespace db {
class Table;
}

namespace foreignread {

// Stages every row of table (keys included) into the SQLite file out, with the description
// the callers read back (platform/foreign/Formats.h). keyFields: leading fields forming the
// primary key. Returns the exit code.
int writeStaged(const db::Table& table, const QString& out, int keyFields);

// Says why the file was refused on standard output and returns the refusal's exit code.
int refuse(const char* reason = nullptr);

}  // namespace foreignread
