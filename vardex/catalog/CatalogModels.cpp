/*
 * Supplies the two views of a catalog: a flat list that reads paths in pages while a build is
 * adding rows, and a builder that turns sorted rows into a tree. The flat model keeps only a row
 * count and a cache, and opens its reader at the first page it lacks. The tree builder remembers
 * the last group and folder node and hangs each new entry below them, so it relies on rows
 * arriving in sorted order.
 */
#include "vardex/catalog/CatalogModels.h"

#include <limits>

#include "common/paths.h"
#include "vardex/catalog/CatalogTypes.h"

namespace vardex::catalog {

CatalogFlatModel::~CatalogFlatModel() = default;

int CatalogFlatModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : rows_;
}

void CatalogFlatModel::reset(const QString& databasePath) {
  beginResetModel();
  path_ = databasePath;
  rows_ = 0;
  reader_.reset();
  pages_.clear();
  endResetModel();
}

void CatalogFlatModel::setPath(const QString& databasePath) {
  path_ = databasePath;
  reader_.reset();
}

void CatalogFlatModel::setCommitted(qint64 rows) {
  // Qt counts model rows in int, so a larger total is capped. A count that has not grown changes
  // nothing; the list shrinks only through reset().
  const int count = static_cast<int>(std::min<qint64>(rows, std::numeric_limits<int>::max()));
  if (count <= rows_) return;
  // The last page may have been read while it was still filling.
  pages_.remove(rows_ / kPageRows);
  beginInsertRows({}, rows_, count - 1);
  rows_ = count;
  endInsertRows();
}

// Row 300 lies in page 1 at offset 44, and that page is read from catalog row 257 on, because
// model rows start at 0 and catalog rows at 1. If the catalog cannot be opened the text is empty
// and the next call tries again.
QString CatalogFlatModel::pathAt(int row) const {
  if (row < 0 || row >= rows_) return QString();
  const int page = row / kPageRows;
  if (QStringList* cached = pages_.object(page)) return cached->value(row % kPageRows);
  if (!reader_) {
    reader_ = std::make_unique<TCatalogDB>();
    if (!reader_->open(path_)) {
      reader_.reset();
      return QString();
    }
  }
  auto* read = new QStringList(reader_->locationsFrom(qint64(page) * kPageRows + 1, kPageRows));
  // Taken before the insert, since the cache then owns the list and may delete it.
  const QString out = read->value(row % kPageRows);
  pages_.insert(page, read);
  return out;
}

QVariant CatalogFlatModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rows_) return {};
  switch (role) {
    case Qt::DisplayRole:
      return pathAt(index.row());
    case NodeDataRole:
      return QVariant::fromValue(TCTRec{pathAt(index.row()), QString()});
    case IconSlotRole:
      return flatIconOf(common::upperExtension(common::fileNameOf(pathAt(index.row()))).trimmed());
    case Qt::DecorationRole:
      if (!icon_) return {};
      return icon_(flatIconOf(common::upperExtension(common::fileNameOf(pathAt(index.row()))).trimmed()));
    default:
      return {};
  }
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
  // started_ lets a first key that is empty still open a group, as it would equal the initial
  // group_.
  if (!started_ || key != group_) {
    started_ = true;
    group_ = key;
    groupItem_ = groupNode(key);
    model_->appendRow(groupItem_);
    folder_.clear();
    // Forgetting the folder makes the new group open its own folder node, even when the folder is
    // the same as in the group before.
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
