#pragma once
#include <QAbstractTableModel>

#include "platform/cds/Dataset.h"

namespace cds {

// A grid's view of a dataset: one row per record in the dataset's order, one column per field.
// Editing a cell posts that record at once.
class TableModel : public QAbstractTableModel {
  Q_OBJECT
  // Why the last edit was refused (the dataset's error), for views that tell it later.
  Q_PROPERTY(QString errorString READ errorString)
 public:
  explicit TableModel(Dataset* dataset, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  QString errorString() const { return dataset_->errorString(); }

  // Call after the dataset changed behind the model's back.
  void reload();

 private:
  Dataset* dataset_;
};

}  // namespace cds
