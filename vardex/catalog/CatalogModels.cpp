#include "vardex/catalog/CatalogModels.h"

#include "common/paths.h"
#include "vardex/catalog/CatalogTypes.h"

namespace vardex::catalog {

int CatalogFlatModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(paths_.size());
}

QVariant CatalogFlatModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= paths_.size()) return {};
  const QString& path = paths_[index.row()];
  switch (role) {
    case Qt::DisplayRole:
      return path;
    case NodeDataRole:
      return QVariant::fromValue(TCTRec{path, QString()});
    case IconSlotRole:
      return flatIconOf(common::upperExtension(common::fileNameOf(path)).trimmed());
    default:
      return {};
  }
}

void CatalogFlatModel::append(const QStringList& paths) {
  if (paths.isEmpty()) return;
  const int first = static_cast<int>(paths_.size());
  beginInsertRows({}, first, first + static_cast<int>(paths.size()) - 1);
  paths_ += paths;
  endInsertRows();
}

void CatalogFlatModel::clear() {
  beginResetModel();
  paths_.clear();
  endResetModel();
}

CatalogTreeBuilder::CatalogTreeBuilder(QStandardItemModel* model,
                                       std::function<QString(const CatalogRow&)> keyOf,
                                       bool withFolders)
    : model_(model), keyOf_(std::move(keyOf)), withFolders_(withFolders) {}

QString CatalogTreeBuilder::entryText(const CatalogRow& row) {
  return row.FileName + QStringLiteral(" - ") +
         (row.UseDescription ? row.FileDescription : row.FileLocation) + QStringLiteral(" - ") +
         row.DateTimeCreated;
}

namespace {

QStandardItem* groupNode(const QString& text) {
  auto* item = new QStandardItem(text);
  item->setEditable(false);
  item->setData(11, IconSlotRole);
  return item;
}

}  // namespace

void CatalogTreeBuilder::add(const CatalogRow& row) {
  const QString key = keyOf_(row);
  if (!started_ || key != group_) {
    started_ = true;
    group_ = key;
    groupItem_ = groupNode(key);
    model_->appendRow(groupItem_);
    folder_.clear();
    folderItem_ = nullptr;
  }
  QStandardItem* parent = groupItem_;
  if (withFolders_) {
    const qsizetype cut = row.FileLocation.lastIndexOf(u'/');
    // A file directly in "/" has "/" as its folder.
    const QString folder = cut < 0 ? row.FileLocation : cut == 0 ? QStringLiteral("/")
                                                                 : row.FileLocation.left(cut);
    if (!folderItem_ || folder != folder_) {
      folder_ = folder;
      folderItem_ = groupNode(folder);
      groupItem_->appendRow(folderItem_);
    }
    parent = folderItem_;
  }
  auto* entry = new QStandardItem(entryText(row));
  entry->setEditable(false);
  entry->setData(QVariant::fromValue(TCTRec{row.FileLocation, row.FileIcon}), NodeDataRole);
  entry->setData(entryIconOf(row.FileExt.isEmpty() ? QString() : u'.' + row.FileExt),
                 IconSlotRole);
  parent->appendRow(entry);
}

}  // namespace vardex::catalog
