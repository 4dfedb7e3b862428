/*
 * Offers one db::Sheet to Qt views as an editable table. An edit passes from setData through the
 * refusal check into the sheet, and rows are added or removed inside the begin and end calls that
 * keep attached views in step.
 */
#include "brontel/viewers/SheetModel.h"

namespace brontel {

void SheetModel::setSheet(db::Sheet sheet) {
  beginResetModel();
  sheet_ = std::move(sheet);
  endResetModel();
}

int SheetModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : sheet_.rowCount;
}

int SheetModel::columnCount(const QModelIndex& parent) const {
  // A sheet that has rows but no columns still offers column 0 to type into.
  return parent.isValid() ? 0 : std::max(1, sheet_.columnCount);
}

QVariant SheetModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole)) return {};
  return sheet_.cell(index.row(), index.column());
}

bool SheetModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || role != Qt::EditRole || index.row() >= rowCount() ||
      index.column() >= columnCount())
    return false;
  // An editor closed without a change is no edit: the window would ask about nothing.
  if (sheet_.cell(index.row(), index.column()) == value.toString()) return true;
  // A save would write what every reader, ours too, refuses: refused now, with the reason.
  refusal_ = db::cellTextRefusal(value.toString());
  // refusal_ was just overwritten, so an accepted value also clears the reason left by an earlier
  // refusal.
  if (!refusal_.isEmpty()) return false;
  sheet_.setCell(index.row(), index.column(), value.toString());
  emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
  return true;
}

Qt::ItemFlags SheetModel::flags(const QModelIndex& index) const {
  return index.isValid() ? Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable : Qt::NoItemFlags;
}

bool SheetModel::insertRows(int row, int count, const QModelIndex& parent) {
  if (parent.isValid() || count < 1 || row < 0 || row > sheet_.rowCount ||
      sheet_.rowCount + count > db::Sheet::kMaxRows)
    return false;
  // Must come before the sheet changes, and its last row is inclusive: row 3 with count 2
  // announces rows 3 to 4. A row equal to rowCount is allowed and appends.
  beginInsertRows(parent, row, row + count - 1);
  sheet_.insertRows(row, count);
  endInsertRows();
  return true;
}

bool SheetModel::removeRows(int row, int count, const QModelIndex& parent) {
  if (parent.isValid() || count < 1 || row < 0 || row + count > sheet_.rowCount) return false;
  beginRemoveRows(parent, row, row + count - 1);
  sheet_.removeRows(row, count);
  endRemoveRows();
  return true;
}

}  // namespace brontel
