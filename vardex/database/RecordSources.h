#pragma once
#include <QMap>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <QVector>

#include "platform/db/Column.h"
#include "platform/db/ResultRows.h"

namespace db {
class Table;
}

namespace vardex::database {

using Values = QMap<int, QVariant>;  // by column of the source

// The records a database window's grid shows: the open table (in its own order or ordered by a
// field) or the result of a query. Writes go to the table by the record's key.
class RecordSource {
 public:
  virtual ~RecordSource() = default;
  virtual int count() const = 0;
  virtual const db::Columns& columns() const = 0;
  // What a grid cell shows (a long memo's head only) ...
  virtual QVariant value(int row, int column) const = 0;
  // ... and the whole value, read now, for the memo panel or an edit.
  // A memo too long for the window gives its head with *cut set: shown, never edited.
  virtual QVariant fullValue(int row, int column, bool* cut = nullptr) const {
    if (cut) *cut = false;
    return value(row, column);
  }
  virtual QVariant key(int row) const = 0;
  virtual bool write(int row, const Values& values, QString* error) = 0;
  // Appends a record; it becomes the last row.
  virtual bool append(const Values& values, QString* error) = 0;
  virtual bool remove(int row, QString* error) = 0;
  virtual QString readOnlyReason() const = 0;
  // Why the table would refuse a value for the column before it is written ("" when it fits).
  virtual QString valueRefusal(int column, const QVariant& value) const = 0;
};

// The open table, optionally through a row order (entry i = the table row shown at i).
class TableRecords : public RecordSource {
 public:
  explicit TableRecords(db::Table& table) : table_(table) {}
  void setOrder(QVector<int> order) { order_ = std::move(order); }
  bool ordered() const { return !order_.isEmpty(); }

  int count() const override;
  const db::Columns& columns() const override;
  QVariant value(int row, int column) const override;
  QVariant fullValue(int row, int column, bool* cut = nullptr) const override;
  QVariant key(int row) const override;
  bool write(int row, const Values& values, QString* error) override;
  bool append(const Values& values, QString* error) override;
  bool remove(int row, QString* error) override;
  QString readOnlyReason() const override;
  QString valueRefusal(int column, const QVariant& value) const override;

 private:
  int tableRow(int row) const { return order_.isEmpty() ? row : order_.value(row, -1); }
  db::Table& table_;
  QVector<int> order_;
};

// A query's rows, read whole from the staged copy in one pass and held as the copy gives them
// (values are made when shown): each with the key of its record, so edits reach the table, and
// the copy is changed alike so the next query sees them.
class QueryRecords : public RecordSource {
 public:
  // Runs the statement on the copy; its last column must be the key column. False with *error
  // when the copy refuses it.
  // names: the shown columns' field names (the database's own column names lose quotes).
  bool run(QSqlDatabase copy, const QString& copyTable, db::Table& table, const QString& statement,
           const QVariantList& values, const QStringList& names, QString* error);

  int count() const override { return rows_.count(); }
  const db::Columns& columns() const override { return columns_; }
  QVariant value(int row, int column) const override;
  // A memo longer than the table view edits is given by its head here too, marked cut: the
  // result holds it whole, but no window editor or clipboard copy is to take it whole.
  QVariant fullValue(int row, int column, bool* cut = nullptr) const override;
  QVariant key(int row) const override;
  bool write(int row, const Values& values, QString* error) override;
  bool append(const Values& values, QString* error) override;
  bool remove(int row, QString* error) override;
  QString readOnlyReason() const override;
  QString valueRefusal(int column, const QVariant& value) const override;

 private:
  // The table's column for a column of the result (-1 when it has none).
  int tableColumn(int column) const { return tableColumns_.value(column, -1); }
  Values toTable(const Values& values) const;
  bool updateCopy(const QString& sql, const QVariantList& binds, QString* error);

  QSqlDatabase copy_;
  QString copyTable_;
  db::Table* table_ = nullptr;
  db::Columns columns_;
  QVector<int> tableColumns_;
  int keyColumn_ = 0;  // the result's last column
  db::ResultRows rows_;
};

}  // namespace vardex::database
