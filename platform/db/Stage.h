#pragma once
#include <QSqlDatabase>
#include <QString>
#include <QTemporaryDir>
#include <memory>

#include "platform/db/Table.h"

namespace db {

struct StageOptions;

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
  friend std::unique_ptr<StagedTable> stageToSqlite(const Table&, const StageOptions&, QString*);
  explicit StagedTable(const QString& folder)
      : dir_(folder.isEmpty() ? QTemporaryDir() : QTemporaryDir(folder + QStringLiteral("/stage-XXXXXX"))) {}
  QTemporaryDir dir_;
  QString connection_;
  QString table_;
};

// Copies every row of table into a new temporary SQLite database; null with *error on failure.
std::unique_ptr<StagedTable> stageToSqlite(const Table& table, QString* error);

// A copy that answers queries the way a user of the table expects and can be written back:
// text compares ignoring case (COLLATE NOCASE), dates are ISO text, logicals 0 and 1, and the
// hidden column kKeyColumn holds each row's key in the source. folder: where the copy's own
// temporary folder is made ("" for the system's).
inline constexpr char kKeyColumn[] = "#key";
struct StageOptions {
  QString folder;
  bool keys = true;
  bool noCaseText = true;
};
std::unique_ptr<StagedTable> stageToSqlite(const Table& table, const StageOptions& options,
                                           QString* error);
// A value as a staged copy holds it (dates as ISO text, logicals 0 and 1).
QVariant storable(const QVariant& value);

}  // namespace db
