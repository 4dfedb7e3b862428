#include "platform/cds/TableModel.h"

namespace cds {

TableModel::TableModel(Dataset* dataset, QObject* parent)
    : QAbstractTableModel(parent), dataset_(dataset) {}

int TableModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() || !dataset_->isOpen() ? 0 : dataset_->recordCount();
}

int TableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : dataset_->fieldCount();
}

QVariant TableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole)) return QVariant();
  const QVariant v = dataset_->valueAt(index.row(), index.column());
  if (role == Qt::DisplayRole && v.metaType().id() == QMetaType::QByteArray)
    return QStringLiteral("(%1 bytes)").arg(v.toByteArray().size());
  return v;
}

bool TableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || role != Qt::EditRole || dataset_->isReadOnly()) return false;
  if (!dataset_->moveTo(index.row())) return false;
  // What a user types is refused, with the field's range, when the field cannot hold it: a
  // number is never wrapped, rounded or taken as 0.
  if (!dataset_->setGivenValue(index.column(), value)) return false;
  if (!dataset_->post()) {
    // A value the file did not take is not written later by a close either (errorString()
    // still says why).
    dataset_->cancel();
    return false;
  }
  // A post can move the record in a sorted order.
  beginResetModel();
  endResetModel();
  return true;
}

QVariant TableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return QVariant();
  if (orientation == Qt::Horizontal && section >= 0 && section < dataset_->fieldCount())
    return dataset_->fields()[section].name;
  if (orientation == Qt::Vertical) return section + 1;
  return QVariant();
}

Qt::ItemFlags TableModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags f = QAbstractTableModel::flags(index);
  if (index.isValid() && !dataset_->isReadOnly() &&
      dataset_->fields()[index.column()].type != FieldType::AutoInc &&
      dataset_->fields()[index.column()].type != FieldType::Blob &&
      dataset_->fields()[index.column()].type != FieldType::Graphic)
    f |= Qt::ItemIsEditable;
  return f;
}

void TableModel::reload() {
  beginResetModel();
  endResetModel();
}

}  // namespace cds
