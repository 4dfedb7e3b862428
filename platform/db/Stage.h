#pragma once
#include <QSqlDatabase>
#include <QString>
#include <QTemporaryDir>
#include <memory>

#include "platform/db/Table.h"

namespace db {

// A temporary SQLite copy of a table, so a query runs over a source that has no SQL (dBase,
// Paradox, Access, a record file, a sheet). The copy has one table named like the source
// table, with its columns under the same names; it and its folder go away with this object.
class StagedTable {
 public:
  ~StagedTable();
  QSqlDatabase database() const;
  QString tableName() const { return table_; }
  QString path() const;

 private:
  friend std::unique_ptr<StagedTable> stageToSqlite(const Table&, QString*);
  StagedTable() = default;
  QTemporaryDir dir_;
  QString connection_;
  QString table_;
};

// Copies every row of table into a new temporary SQLite database; null with *error on failure.
std::unique_ptr<StagedTable> stageToSqlite(const Table& table, QString* error);

}  // namespace db
