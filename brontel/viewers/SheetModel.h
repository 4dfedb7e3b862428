#pragma once
#include <QAbstractTableModel>

#include "platform/db/Workbook.h"

namespace brontel {

// The workbook window's grid: one sheet, edited in place. It holds only the filled cells, so a
// sheet reaching the format's far corner shows at once and costs what it holds.
class SheetModel : public QAbstractTableModel {
  Q_OBJECT
  // Why the last value refused by setData was refused (a text longer than a cell holds), as the
  // grid's cell editor reads it from every model it writes to.
  Q_PROPERTY(QString errorString READ errorString)
 public:
  using QAbstractTableModel::QAbstractTableModel;

  void setSheet(db::Sheet sheet);
  // The sheet as edited (its name is the one it was set with).
  const db::Sheet& sheet() const { return sheet_; }
  // The grid's rows by columns, for work that visits every position (a page, a print, a copy).
  qint64 area() const { return qint64(rowCount()) * columnCount(); }

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  QString errorString() const { return refusal_; }
  bool insertRows(int row, int count, const QModelIndex& parent = {}) override;
  bool removeRows(int row, int count, const QModelIndex& parent = {}) override;

 private:
  db::Sheet sheet_;
  QString refusal_;
};

}  // namespace brontel
