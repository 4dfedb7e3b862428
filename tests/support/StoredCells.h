#pragma once
// The rows of a record file as SQLite holds them, for comparing two files byte for byte: each
// row one string of its cells' storage classes and bytes in hex, in the order of the rows.
#include <sqlite3.h>

#include <QByteArray>
#include <QFile>
#include <QString>
#include <string>
#include <vector>

namespace testing_support {

// firstColumn 1 leaves out the ID, the file's own number for each row.
inline std::vector<std::string> storedCells(const QString& path, int firstColumn = 0) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* st = nullptr;
  std::vector<std::string> out;
  if (sqlite3_prepare_v2(db, "SELECT * FROM cds_rows ORDER BY rowid", -1, &st, nullptr) == SQLITE_OK) {
    while (sqlite3_step(st) == SQLITE_ROW) {
      std::string row;
      for (int i = firstColumn; i < sqlite3_column_count(st); ++i) {
        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(st, i));
        row += std::to_string(sqlite3_column_type(st, i)) + ':' +
               QByteArray(bytes, sqlite3_column_bytes(st, i)).toHex().toStdString() + ' ';
      }
      out.push_back(row);
    }
  }
  sqlite3_finalize(st);
  sqlite3_close(db);
  return out;
}

}  // namespace testing_support
