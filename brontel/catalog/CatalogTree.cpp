/*
 * Turns one sorted read of a catalog into a two-level tree, groups on top and entries below. load
 * makes a single pass over the rows, starting a group when the key changes, and keeps the entries
 * in one flat array where each group owns a contiguous run. Their texts lie as UTF-8 in one shared
 * buffer and are decoded when asked for. The view's calls then find their way by the index's
 * internal id: 0 marks a group, and n + 1 marks an entry of group n.
 */
#include "brontel/catalog/CatalogTree.h"

#include <QDateTime>
#include <QFileInfo>

#include "brontel/app/FileTypes.h"

namespace brontel {

namespace {

// Where a column sits in the tree's one read.
enum Column { cId, cName, cDesc, cFolder, cUpdated, cPath, cIcon, cExt, cKey, cCount };

}  // namespace

// A position in this table is the sort index that load takes. The key field is the one whose
// change starts a group, and the final flag groups by the first two characters instead of the
// whole value.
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

// typeIcons_ is left alone: it is keyed by icon file, not by entry, so it stays usable for the
// next load.
void CatalogTreeModel::clear() {
  beginResetModel();
  groups_.clear();
  entries_.clear();
  texts_.clear();
  entryGroup_.clear();
  iconEntries_.clear();
  endResetModel();
}

bool CatalogTreeModel::load(cds::Dataset& detail, const QString& indexNames, int sortIndex,
                            const FileTypeTables& tables, const QStringList& iconFiles) {
  beginResetModel();
  groups_.clear();
  entries_.clear();
  texts_.clear();
  entryGroup_.clear();
  iconEntries_.clear();
  // An index outside the table is pulled to its nearest end: -1 gives Type, 9 gives Date.
  const CatalogOrder& order = catalogOrders().at(std::clamp(sortIndex, 0, CATALOG_ORDER_COUNT - 1));
  // Must stay in the sequence of enum Column, since values are fetched by position. The key comes
  // last and may repeat an earlier field: sorted by name, FileName is read as both cName and cKey.
  const QStringList fields = {fieldName(EntryField::ID),           fieldName(EntryField::FileName),
                              fieldName(EntryField::FileDescription), fieldName(EntryField::Folder),
                              fieldName(EntryField::LastUpdated),  fieldName(EntryField::FilePath),
                              fieldName(EntryField::FileIconPath), fieldName(EntryField::FileExt),
                              fieldName(order.key)};
  QHash<int, QString> iconOfKind;  // kind index -> existing icon file ("" when missing)
  // The disk is asked once per kind and load, however many groups share that kind. A kind outside
  // iconFiles gives no icon.
  auto kindIcon = [&](const QString& ext) {
    const int kind = CatalogTypeIndex(tables, ext);
    if (kind < 0 || kind >= iconFiles.size()) return QString();
    auto it = iconOfKind.find(kind);
    if (it == iconOfKind.end())
      it = iconOfKind.insert(kind, QFileInfo::exists(iconFiles.at(kind)) ? iconFiles.at(kind) : QString());
    return *it;
  };
  const int count = detail.recordCount();
  entries_.reserve(std::size_t(count));
  entryGroup_.reserve(entries_.capacity());
  bool started = false;
  QString lastKey;
  QByteArray lastKeyBytes;
  // A text equal to the one of the entry before (a date written once for the whole build) is
  // stored once.
  constexpr Column kTextColumns[TextCount] = {cName, cDesc, cFolder, cUpdated, cPath, cIcon};
  // Spans hold offsets, not pointers, because texts_ may move as it grows. If "Docs" lies at 40
  // and the next row has the same folder, that row gets {40, 4} too and nothing is appended.
  const auto keep = [&](QByteArrayView text, const Span* before) {
    if (before && before->size == text.size() &&
        QByteArrayView(texts_.constData() + before->at, before->size) == text)
      return *before;
    const Span span{quint32(texts_.size()), quint32(text.size())};
    texts_.append(text.data(), text.size());
    return span;
  };
  const bool ok = detail.readStored(indexNames, fields, [&](const cds::StoredRow& v) {
    const QByteArrayView keyBytes = v.text(cKey);
    bool newGroup = !started;
    // "Readme.txt" and "Report.txt" both give "Re" and share a group. A character cut at the
    // eighth byte does no harm, as left(2) drops it. The comparison is case-sensitive, so "re"
    // would start another group.
    if (order.firstTwo) {
      // The first two characters come from at most the first eight bytes.
      const QString key = QString::fromUtf8(keyBytes.first(std::min<qsizetype>(8, keyBytes.size()))).left(2);
      if (newGroup || key != lastKey) {
        newGroup = true;
        lastKey = key;
      }
    } else if (newGroup || keyBytes != QByteArrayView(lastKeyBytes)) {
      // Only neighbours are compared, so indexNames must bring equal keys together; a key that
      // returns later would open a second group. Comparing raw bytes saves decoding the key for
      // every row.
      newGroup = true;
      lastKeyBytes = keyBytes.toByteArray();
      lastKey = QString::fromUtf8(keyBytes);
    }
    // The group takes its id, extension and icon from its first row. begin must be read before
    // that row is added to entries_.
    if (newGroup) {
      started = true;
      Group g;
      g.key = lastKey;
      g.firstId = int(v.integer(cId));
      g.firstExt = QString::fromUtf8(v.text(cExt));
      g.iconFile = kindIcon(g.firstExt);
      g.begin = int(entries_.size());
      groups_.push_back(std::move(g));
    }
    Entry e;
    e.id = int(v.integer(cId));
    // Points into entries_, so it may be used only until the push_back below, which can move the
    // array.
    const Entry* before = entries_.empty() ? nullptr : &entries_.back();
    for (int t = 0; t < TextCount; ++t)
      e.texts[t] = keep(v.text(kTextColumns[t]), before ? &before->texts[t] : nullptr);
    if (e.texts[IconPath].size > 0) {
      const QString icon = textOf(e, IconPath);
      // The size of entries_ is this entry's future position, as it has not been added yet.
      if (!icon.trimmed().isEmpty()) iconEntries_[icon].append(int(entries_.size()));
    }
    entries_.push_back(e);
    entryGroup_.push_back(int(groups_.size()) - 1);
    ++groups_.back().count;
    return true;
  });
  // A failed read drops the rows already taken, so the view gets an empty tree and not a partial
  // one.
  if (!ok) {
    groups_.clear();
    entries_.clear();
    texts_.clear();
    entryGroup_.clear();
    iconEntries_.clear();
  }
  endResetModel();
  return ok;
}

QString CatalogTreeModel::textOf(const Entry& e, Text t) const {
  const Span s = e.texts[t];
  return QString::fromUtf8(texts_.constData() + s.at, s.size);
}

// Ids come in the order the group shows them; group must be a valid group row.
QList<int> CatalogTreeModel::entryIds(int group) const {
  QList<int> out;
  const Group& g = groups_.at(group);
  for (int i = g.begin; i < g.begin + g.count; ++i) out << entries_[i].id;
  return out;
}

// Repaints every entry that uses this picture; a path the current tree lacks is ignored. Entry 7
// in group 2, which begins at 5, becomes row 2 with internal id 3.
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

// Reverses the id made in index(): internal id 3 leads to group row 2. Groups have no parent.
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

// Null for a group or an invalid index, so callers must rule those out before using the result.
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

// A date that does not parse leaves its place empty, after the last dash.
QString CatalogTreeModel::entryText(const Entry& e) const {
  const QDateTime updated = QDateTime::fromString(textOf(e, LastUpdated), Qt::ISODateWithMs);
  return textOf(e, FileName) + QStringLiteral(" - ") + textOf(e, Description) + QStringLiteral(" - ") +
         textOf(e, Folder) +
         QStringLiteral(" - ") + (updated.isValid() ? locale_.toString(updated, QLocale::ShortFormat) : QString());
}

// IdRole and TagStringRole answer for both levels, but a group gives its first entry's id and
// extension where an entry gives its own id and file path. IsGroupRole tells them apart.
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
      const QString icon = textOf(*e, IconPath);
      // With no iconFor set the icon is empty. When a picture arrives later, iconReady makes the
      // view ask again.
      if (!icon.trimmed().isEmpty()) return iconFor ? iconFor(icon) : QIcon();
      return groupIcon(groups_[index.internalId() - 1]);
    }
    case IdRole: return e->id;
    case TagStringRole: return textOf(*e, FilePath);
    case IsGroupRole: return false;
    default: return {};
  }
}

}  // namespace brontel
