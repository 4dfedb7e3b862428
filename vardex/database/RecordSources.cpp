/*
 * Supplies rows to show and edit from two places: TableRecords works straight on a table, perhaps
 * in another order, and QueryRecords holds the result of a select run on an SQL copy of the table.
 * Both find the record to change by its key and not by its place on screen. QueryRecords has to be
 * filled by run before it is used, and each of its changes goes to the table first, then to the
 * held rows and the copy, so a change the table refuses leaves the other two as they were.
 */
#include "vardex/database/RecordSources.h"

#include <QSqlError>
#include <QSqlQuery>

#include "platform/db/Stage.h"
#include "platform/db/Table.h"

namespace vardex::database {

// An empty order_ means that the rows stand in the table's own order, so the table gives the
// count.
int TableRecords::count() const { return order_.isEmpty() ? table_.count() : int(order_.size()); }
const db::Columns& TableRecords::columns() const { return table_.columns(); }
QVariant TableRecords::value(int row, int column) const { return table_.value(tableRow(row), column); }
QVariant TableRecords::fullValue(int row, int column, bool* cut) const {
  return table_.fullValue(tableRow(row), column, cut);
}
QVariant TableRecords::key(int row) const { return table_.key(tableRow(row)); }
QString TableRecords::readOnlyReason() const { return table_.readOnlyReason(); }

QString TableRecords::valueRefusal(int column, const QVariant& value) const {
  return table_.valueRefusal(column, value);
}

bool TableRecords::write(int row, const Values& values, QString* error) {
  if (table_.setValuesByKey(key(row), values)) return true;
  *error = table_.errorString();
  return false;
}

bool TableRecords::append(const Values& values, QString* error) {
  if (!table_.appendRow(values)) {
    *error = table_.errorString();
    return false;
  }
  // The new record is the table's last row, so its number is the new count less one. With an empty
  // order_ there is nothing to add.
  if (!order_.isEmpty()) order_ << table_.count() - 1;  // shown last until ordered again
  return true;
}

bool TableRecords::remove(int row, QString* error) {
  const int at = tableRow(row);
  if (!table_.deleteByKey(table_.key(at))) {
    *error = table_.errorString();
    return false;
  }
  if (!order_.isEmpty()) {
    order_.remove(row);
    // The rows after the deleted one moved up in the table, so the numbers above it drop by one.
    // With order_ 2, 0, 1, taking out table row 0 leaves 2, 1, which becomes 1, 0.
    for (int& r : order_)
      if (r > at) --r;
  }
  return true;
}

bool QueryRecords::run(QSqlDatabase copy, const QString& copyTable, db::Table& table,
                       const QString& statement, const QVariantList& values,
                       const QStringList& names, QString* error) {
  // The result is read into a local first, so a statement that fails leaves the rows already held
  // untouched.
  db::ResultRows rows;
  if (!rows.run(copy, statement, values, error)) return false;
  copy_ = copy;
  // Only the table's address is kept, so the table must outlive these rows.
  copyTable_ = copyTable;
  table_ = &table;
  keyColumn_ = rows.columnCount() - 1;  // the key is last
  columns_.clear();
  tableColumns_.clear();
  for (int c = 0; c < keyColumn_; ++c) {
    // The caller's names come first; the result's own names fill in where that list is shorter.
    const QString name = c < names.size() ? names[c] : rows.columnNames()[c];
    const int at = table.columnIndex(name);
    tableColumns_ << at;
    db::Column column;
    column.name = name;
    // A result column that the table does not have keeps just its name, and toTable later drops
    // what is typed into it.
    if (at >= 0) column = table.columns()[at];
    columns_ << column;
  }
  // The move comes last because the loop above still reads the column names from rows.
  rows_ = std::move(rows);
  return true;
}

QVariant QueryRecords::value(int row, int column) const {
  if (column < 0 || column >= keyColumn_) return {};
  const QVariant v = rows_.value(row, column);
  // The copy holds logicals as 0/1; the grid shows them as the table does.
  if (columns_[column].kind == db::Kind::Boolean && !v.isNull()) return v.toInt() != 0;
  return v;
}

QVariant QueryRecords::fullValue(int row, int column, bool* cut) const {
  if (cut) *cut = false;
  const QVariant v = value(row, column);
  if (column < 0 || column >= keyColumn_ || columns_[column].kind != db::Kind::Memo) return v;
  // The table view's bound, counted in characters: a dBase memo holds one byte a character.
  const QString text = v.toString();
  if (text.size() <= db::Table::kMaxEditedBytes) return v;
  // The caller learns here that it got only a head with an ellipsis; RecordGrid::editRefusal
  // relies on this to keep the shortened text from being written back.
  if (cut) *cut = true;
  return QString(text.left(db::Table::kCellHeadBytes) + QChar(0x2026));
}

QVariant QueryRecords::key(int row) const { return rows_.value(row, keyColumn_); }

QString QueryRecords::readOnlyReason() const { return table_ ? table_->readOnlyReason() : QString(); }

QString QueryRecords::valueRefusal(int column, const QVariant& value) const {
  return table_ && tableColumn(column) >= 0 ? table_->valueRefusal(tableColumn(column), value) : QString();
}

Values QueryRecords::toTable(const Values& values) const {
  // The keys change from result columns to table columns here; an entry without a table column is
  // left out.
  Values out;
  for (auto it = values.begin(); it != values.end(); ++it)
    if (tableColumn(it.key()) >= 0) out.insert(tableColumn(it.key()), it.value());
  return out;
}

bool QueryRecords::updateCopy(const QString& sql, const QVariantList& binds, QString* error) {
  QSqlQuery q(copy_);
  q.prepare(sql);
  // Values are bound by position, so binds must follow the order of the ? marks in the statement.
  for (int i = 0; i < binds.size(); ++i) q.bindValue(i, binds[i]);
  if (q.exec()) return true;
  *error = q.lastError().text();
  return false;
}

bool QueryRecords::write(int row, const Values& values, QString* error) {
  const Values changes = toTable(values);
  if (!table_->setValuesByKey(key(row), changes)) {
    *error = table_->errorString();
    return false;
  }
  QStringList sets;
  QVariantList binds;
  for (auto it = changes.begin(); it != changes.end(); ++it) {
    sets << db::quoted(table_->columns()[it.key()].name) + QStringLiteral(" = ?");
    binds << db::storable(it.value());
  }
  // The key is bound after the changed values because the WHERE mark is the last one in the
  // statement.
  binds << key(row);
  for (auto it = values.begin(); it != values.end(); ++it)
    if (it.key() < keyColumn_) rows_.setValue(row, it.key(), it.value());
  // With no table column changed the SET list would be empty, which is not valid SQL, so there is
  // nothing to send to the copy.
  if (sets.isEmpty()) return true;
  return updateCopy(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                        .arg(db::quoted(copyTable_), sets.join(QStringLiteral(", ")),
                             db::quoted(QString::fromLatin1(db::kKeyColumn))),
                    binds, error);
}

bool QueryRecords::append(const Values& values, QString* error) {
  const Values changes = toTable(values);
  QVariant added;
  if (!table_->appendRow(changes, &added)) {
    *error = table_->errorString();
    return false;
  }
  // One cell for each shown column and one for the key; cells that were given no value stay null.
  QVector<QVariant> row(keyColumn_ + 1);
  for (auto it = values.begin(); it != values.end(); ++it)
    if (it.key() < keyColumn_) row[it.key()] = it.value();
  row[keyColumn_] = added;
  rows_.append(row);
  // The lists start with the key the table gave the new record, so later edits find the same
  // record in the copy. It also means that a record with no values still makes a valid INSERT of
  // one column.
  QStringList names{db::quoted(QString::fromLatin1(db::kKeyColumn))}, marks{QStringLiteral("?")};
  QVariantList binds{added};
  for (auto it = changes.begin(); it != changes.end(); ++it) {
    names << db::quoted(table_->columns()[it.key()].name);
    marks << QStringLiteral("?");
    binds << db::storable(it.value());
  }
  return updateCopy(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                        .arg(db::quoted(copyTable_), names.join(QStringLiteral(", ")),
                             marks.join(QStringLiteral(", "))),
                    binds, error);
}

bool QueryRecords::remove(int row, QString* error) {
  // The key is read before the row goes, since afterwards the same row number would mean the next
  // record.
  const QVariant k = key(row);
  if (!table_->deleteByKey(k)) {
    *error = table_->errorString();
    return false;
  }
  rows_.remove(row);
  return updateCopy(QStringLiteral("DELETE FROM %1 WHERE %2 = ?")
                        .arg(db::quoted(copyTable_), db::quoted(QString::fromLatin1(db::kKeyColumn))),
                    {k}, error);
}

}  // namespace vardex::database
