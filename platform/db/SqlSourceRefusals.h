#pragma once
#include <QSqlError>
#include <QString>

namespace db {

// Why a SQLite file could not be opened, in the user's words rather than the library's.
QString sqliteRefusal(const QSqlError& e);

// Why a change could not be written to a SQLite file, in the user's words: code is SQLite's
// result code (primary or extended), message its own words, which every refusal carries so the
// user learns what the file itself objected to.
QString sqliteWriteRefusal(int code, const QString& message);

}  // namespace db
