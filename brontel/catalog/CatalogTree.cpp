#include "brontel/catalog/CatalogTree.h"

#include <QDateTime>
#include <QFileInfo>

#include "brontel/app/FileTypes.h"

namespace brontel {

namespace {

// Where a column sits in the tree's one read.
enum Column { cId, cName, cDesc, cFolder, cUpdated, cPath, cIcon, cExt, cKey, cCount };

QString text(const QVariant& v) {
  // Rows come as stored, so text is text: no conversion on the way.
  if (v.metaType().id() == QMetaType::QString) return *static_cast<const QString*>(v.constData());
  return v.isNull() ? QString() : v.toString();
}

}  // namespace

const std::array<CatalogOrder, CATALOG_ORDER_COUNT>& catalogOrders() {
  static const std::array<CatalogOrder, CATALOG_ORDER_COUNT> orders = {{
      {"CTTypeBtn", "Type", "Sort Catalogs by Type", "FileType;FileName", EntryField::FileType, false},
      {"CTNameBtn", "Name", "Sort Catalogs by Name", "FileName", EntryField::FileName, true},
      {"CTFldrBtn", "Folder", "Sort Catalogs by Folder", "Folder;FileName", EntryField::Folder, false},
      {"CTExtBtn", "Ext", "Sort Catalogs by Ext", "FileExt;FileName", EntryField::FileExt, false},
      {"CTSearchBtn", "Search", "Sort Catalogs by Search Word", "SearchWord;FileName", EntryField::SearchWord, false},
      {"CTSizeBtn", "Size", "Sort Catalogs by Size", "FileSize;FileName", EntryField::FileSize, false},
      {"CTDateBtn", "Date", "Sort Catalogs by Date", "DateCreated;FileName", EntryField::DateCreated, false},
  }};
  return orders;
}

CatalogTreeModel::CatalogTreeModel(QObject* parent) : QAbstractItemModel(parent) {}

void CatalogTreeModel::clear() {
  beginResetModel();
  groups_.clear();
  entries_.clear();
  entryGroup_.clear();
  iconEntries_.clear();
  endResetModel();
}

bool CatalogTreeModel::load(cds::Dataset& detail, const QString& indexNames, int sortIndex,
                            const FileTypeTables& tables, const QStringList& iconFiles) {
  beginResetModel();
  groups_.clear();
  entries_.clear();
  entryGroup_.clear();
  iconEntries_.clear();
  const CatalogOrder& order = catalogOrders().at(std::clamp(sortIndex, 0, CATALOG_ORDER_COUNT - 1));
  const QStringList fields = {fieldName(EntryField::ID),           fieldName(EntryField::FileName),
                              fieldName(EntryField::FileDescription), fieldName(EntryField::Folder),
                              fieldName(EntryField::LastUpdated),  fieldName(EntryField::FilePath),
                              fieldName(EntryField::FileIconPath), fieldName(EntryField::FileExt),
                              fieldName(order.key)};
  QHash<int, QString> iconOfKind;  // kind index -> existing icon file ("" when missing)
  auto kindIcon = [&](const QString& ext) {
    const int kind = CatalogTypeIndex(tables, ext);
    if (kind < 0 || kind >= iconFiles.size()) return QString();
    auto it = iconOfKind.find(kind);
    if (it == iconOfKind.end())
      it = iconOfKind.insert(kind, QFileInfo::exists(iconFiles.at(kind)) ? iconFiles.at(kind) : QString());
    return *it;
  };
  entries_.reserve(std::size_t(detail.recordCount()));
  entryGroup_.reserve(entries_.capacity());
  bool started = false;
  QString lastKey;
  const bool ok = detail.readOrdered(indexNames, fields, [&](const QVector<QVariant>& v) {
    QString key = text(v[cKey]);
    if (order.firstTwo) key.truncate(2);
    if (!started || key != lastKey) {
      started = true;
      lastKey = key;
      Group g;
      g.key = key;
      g.firstId = v[cId].toInt();
      g.firstExt = text(v[cExt]);
      g.iconFile = kindIcon(g.firstExt);
      g.begin = int(entries_.size());
      groups_.push_back(std::move(g));
    }
    Entry e;
    e.id = v[cId].toInt();
    e.fileName = text(v[cName]);
    e.description = text(v[cDesc]);
    e.folder = text(v[cFolder]);
    e.lastUpdated = text(v[cUpdated]);
    e.filePath = text(v[cPath]);
    e.iconPath = text(v[cIcon]);
    if (!e.iconPath.trimmed().isEmpty()) iconEntries_[e.iconPath].append(int(entries_.size()));
    entries_.push_back(std::move(e));
    entryGroup_.push_back(int(groups_.size()) - 1);
    ++groups_.back().count;
    return true;
  }, true);
  if (!ok) {
    groups_.clear();
    entries_.clear();
    entryGroup_.clear();
    iconEntries_.clear();
  }
  endResetModel();
  return ok;
}

QList<int> CatalogTreeModel::entryIds(int group) const {
  QList<int> out;
  const Group& g = groups_.at(group);
  for (int i = g.begin; i < g.begin + g.count; ++i) out << entries_[i].id;
  return out;
}

void CatalogTreeModel::iconReady(const QString& path) {
  const auto it = iconEntries_.constFind(path);
  if (it == iconEntries_.constEnd()) return;
  for (int e : *it) {
    const Group& g = groups_[entryGroup_[e]];
    const QModelIndex i = createIndex(e - g.begin, 0, quintptr(entryGroup_[e] + 1));
    emit dataChanged(i, i, {Qt::DecorationRole});
  }
}

QModelIndex CatalogTreeModel::index(int row, int column, const QModelIndex& parent) const {
  if (column != 0 || row < 0) return {};
  if (!parent.isValid()) return row < int(groups_.size()) ? createIndex(row, 0, quintptr(0)) : QModelIndex();
  if (parent.internalId() != 0) return {};
  if (row >= groups_[parent.row()].count) return {};
  return createIndex(row, 0, quintptr(parent.row() + 1));
}

QModelIndex CatalogTreeModel::parent(const QModelIndex& child) const {
  if (!child.isValid() || child.internalId() == 0) return {};
  return createIndex(int(child.internalId() - 1), 0, quintptr(0));
}

int CatalogTreeModel::rowCount(const QModelIndex& parent) const {
  if (!parent.isValid()) return int(groups_.size());
  if (parent.internalId() != 0) return 0;
  return groups_[parent.row()].count;
}

int CatalogTreeModel::columnCount(const QModelIndex&) const { return 1; }

const CatalogTreeModel::Entry* CatalogTreeModel::entryAt(const QModelIndex& index) const {
  if (!index.isValid() || index.internalId() == 0) return nullptr;
  const Group& g = groups_[index.internalId() - 1];
  return &entries_[g.begin + index.row()];
}

QIcon CatalogTreeModel::groupIcon(const Group& g) const {
  if (g.iconFile.isEmpty()) return {};
  auto it = typeIcons_.find(g.iconFile);
  if (it == typeIcons_.end()) it = typeIcons_.insert(g.iconFile, QIcon(g.iconFile));
  return *it;
}

QString CatalogTreeModel::entryText(const Entry& e) const {
  const QDateTime updated = QDateTime::fromString(e.lastUpdated, Qt::ISODateWithMs);
  return e.fileName + QStringLiteral(" - ") + e.description + QStringLiteral(" - ") + e.folder +
         QStringLiteral(" - ") + (updated.isValid() ? locale_.toString(updated, QLocale::ShortFormat) : QString());
}

QVariant CatalogTreeModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  if (index.internalId() == 0) {
    const Group& g = groups_[index.row()];
    switch (role) {
      case Qt::DisplayRole: return g.key;
      case Qt::DecorationRole: return groupIcon(g);
      case IdRole: return g.firstId;
      case TagStringRole: return g.firstExt;
      case IsGroupRole: return true;
      default: return {};
    }
  }
  const Entry* e = entryAt(index);
  switch (role) {
    case Qt::DisplayRole: return entryText(*e);
    case Qt::DecorationRole: {
      // An entry with its own picture shows that or, while it is missing, nothing.
      if (!e->iconPath.trimmed().isEmpty()) return iconFor ? iconFor(e->iconPath) : QIcon();
      return groupIcon(groups_[index.internalId() - 1]);
    }
    case IdRole: return e->id;
    case TagStringRole: return e->filePath;
    case IsGroupRole: return false;
    default: return {};
  }
}

}  // namespace brontel
