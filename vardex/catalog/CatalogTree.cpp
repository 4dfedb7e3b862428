/*
 * Shows a sorted catalog as a tree of groups, optional folders and entries without an object per
 * node. ids_ holds the row numbers in order, and the start lists cut it into runs; an index
 * carries only its kind and position, from which parent and children are worked out. reset() names
 * the catalog, then append() adds the worker's chunks in order. Texts are read from the file when
 * the view asks for them. Groups past a limit are held but hidden until showGroups() raises it.
 */
#include "vardex/catalog/CatalogTree.h"

#include <algorithm>
#include <climits>

#include "vardex/catalog/CatalogModels.h"
#include "vardex/catalog/CatalogTypes.h"

namespace vardex::catalog {

namespace {

// A node's kind in the top two bits of the index's internal id, its position below them.
constexpr int kKindShift = 62;
// The shift by 62 needs a 64-bit quintptr.
constexpr quintptr kPositionMask = (quintptr(1) << kKindShift) - 1;

// The position counts differently for each kind: the group's number, the folder's number over all
// groups, or the entry's place in ids_.
quintptr packed(CatalogTreeModel::Kind kind, qint64 position) {
  return (quintptr(kind) << kKindShift) | (quintptr(position) & kPositionMask);
}

CatalogTreeModel::Kind kindBits(const QModelIndex& index) {
  return static_cast<CatalogTreeModel::Kind>(index.internalId() >> kKindShift);
}

int positionBits(const QModelIndex& index) {
  return static_cast<int>(index.internalId() & kPositionMask);
}

// The last run starting at or before a position (runs may be empty after a removal: the last
// of equal starts is the one that holds it).
int runOf(const std::vector<int>& starts, int position) {
  // With starts 0, 4, 4, 9, position 5 gives run 2, since run 1 is empty. A position before the
  // first start gives -1.
  const auto it = std::upper_bound(starts.begin(), starts.end(), position);
  return static_cast<int>(it - starts.begin()) - 1;
}

}  // namespace

// Has to cut as CatlSort1::run() does, because a folder node takes its text from the first row of
// the run found there. "/a/b.txt" gives "/a" and "/b.txt" gives "/".
QString folderOfLocation(const QString& location) {
  const qsizetype cut = location.lastIndexOf(u'/');
  if (cut < 0) return location;
  return cut == 0 ? QStringLiteral("/") : location.left(cut);
}

CatalogTreeModel::CatalogTreeModel(QObject* parent) : QAbstractItemModel(parent) {}
CatalogTreeModel::~CatalogTreeModel() = default;

void CatalogTreeModel::setIcons(IconOf icon, UserIconOf userIcon) {
  icon_ = std::move(icon);
  userIcon_ = std::move(userIcon);
}

void CatalogTreeModel::reset(const QString& databasePath, GroupText groupText, bool withFolders,
                             qint64 expectedRows) {
  beginResetModel();
  ids_ = {};
  groupStart_ = {};
  groupFirstFolder_ = {};
  folderStart_ = {};
  withFolders_ = withFolders;
  groupText_ = std::move(groupText);
  path_ = databasePath;
  // The connection and the cached rows belong to the earlier catalog; kept, they would answer the
  // same row numbers with its rows.
  reader_.reset();
  rows_.clear();
  emptied_.clear();
  // A block size given to setGroupBlock() becomes the starting limit here, at the next reset.
  groupLimit_ = groupBlock_;
  shown_ = 0;
  if (expectedRows > 0) ids_.reserve(static_cast<size_t>(expectedRows));
  endResetModel();
}

void CatalogTreeModel::clear() { reset(QString(), {}, false); }

void CatalogTreeModel::reserve(qint64 rows) {
  if (rows > 0) ids_.reserve(static_cast<size_t>(rows));
}

// Splits a chunk into up to three parts: rows that continue the last folder, new folders of the
// last group, and new groups. With 256 rows held, 300 arriving, folder starts 300, 400, 450 and
// group start 400, rows 256 to 299 join the last folder, 300 to 399 make a new folder, and 400 to
// 555 go below the new group.
void CatalogTreeModel::append(const SortChunk& chunk) {
  const int base = static_cast<int>(ids_.size());
  const int end = base + static_cast<int>(chunk.ids.size());
  if (end == base) return;
  // Starts are positions in the whole order, while the chunk's ids count from 0, so base is taken
  // off.
  const auto idAt = [&](int position) { return chunk.ids[position - base]; };
  const int firstGroup = chunk.groupStarts.isEmpty() ? end : chunk.groupStarts.first();
  int nextFolder = 0;  // index into chunk.folderStarts
  // Without folders this equals firstGroup, so all leading rows go straight to the last group.
  const int firstFolder = !withFolders_ || chunk.folderStarts.isEmpty()
                              ? firstGroup
                              : std::min(firstGroup, chunk.folderStarts.first());
  // Rows below a group the view does not see yet change nothing it knows of: no signals.
  const bool lastGroupShown = !groupStart_.empty() && !hasHiddenGroups();
  // The lists may change only between the begin and end calls, as Qt requires for inserted rows. A
  // count of 0 still runs the change but sends no signals, since there is no row range to name.
  const auto inserting = [this](bool seen, const QModelIndex& parent, int first, int count,
                                auto&& change) {
    seen = seen && count > 0;
    if (seen) beginInsertRows(parent, first, first + count - 1);
    change();
    if (seen) endInsertRows();
  };
  int at = base;
  // Entries that continue the last folder (or group).
  if (firstFolder > at && !groupStart_.empty()) {
    const QModelIndex parent = withFolders_ && !folderStart_.empty()
                                   ? folderIndex(static_cast<int>(folderStart_.size()) - 1)
                                   : groupIndex(groupCount() - 1);
    // rowCount(parent) is taken before the change, so it is the number of the first new child.
    inserting(lastGroupShown, parent, rowCount(parent), firstFolder - at, [&] {
      for (; at < firstFolder; ++at) ids_.push_back(idAt(at));
    });
  }
  // New folders of the last group.
  if (withFolders_ && at < firstGroup && !groupStart_.empty()) {
    int count = 0;
    while (nextFolder + count < chunk.folderStarts.size() &&
           chunk.folderStarts[nextFolder + count] < firstGroup)
      ++count;
    const int g = groupCount() - 1;
    // Only the folders are announced; the entries below them come along, as the view has not seen
    // those folders before.
    inserting(lastGroupShown, groupIndex(g), foldersOfGroup(g), count, [&] {
      for (int i = 0; i < count; ++i) folderStart_.push_back(chunk.folderStarts[nextFolder + i]);
      nextFolder += count;
      for (; at < firstGroup; ++at) ids_.push_back(idAt(at));
    });
  }
  // New groups, with everything below them; those past the shown limit stay hidden.
  if (!chunk.groupStarts.isEmpty()) {
    // With a limit of 500, 480 groups shown and 50 arriving, this is 500: 20 groups are announced
    // and 30 stay hidden.
    const int shownAfter = static_cast<int>(std::min<qint64>(
        qint64(groupCount()) + chunk.groupStarts.size(), groupLimit_));
    inserting(true, {}, shown_, shownAfter - shown_, [&] {
      // Folder starts go in before the groups, because each group looks up its first folder among
      // them.
      if (withFolders_)
        for (int i = nextFolder; i < chunk.folderStarts.size(); ++i)
          folderStart_.push_back(chunk.folderStarts[i]);
      for (int start : chunk.groupStarts) {
        groupStart_.push_back(start);
        if (withFolders_) {
          const auto it = std::lower_bound(folderStart_.begin(), folderStart_.end(), start);
          groupFirstFolder_.push_back(static_cast<int>(it - folderStart_.begin()));
        }
      }
      for (; at < end; ++at) ids_.push_back(idAt(at));
      // Set between the begin and end calls, so that rowCount() changes together with the signals.
      shown_ = shownAfter;
    });
  }
  // Rows before any group (a chunk that does not start with one) have no node: never made by
  // the build, but kept out of the tree rather than miscounted.
  for (; at < end; ++at) ids_.push_back(idAt(at));
}

// At least 1, because with 0 no group would be shown after a reset and showMoreGroups() could
// never get past none.
void CatalogTreeModel::setGroupBlock(int rows) { groupBlock_ = std::max(1, rows); }

void CatalogTreeModel::showGroups(qint64 limit) {
  // The limit only rises, so shown groups are never taken away. It also holds for groups that
  // append() adds later.
  groupLimit_ = static_cast<int>(std::clamp<qint64>(limit, groupLimit_, INT_MAX));
  const int after = std::min(groupCount(), groupLimit_);
  if (after <= shown_) return;
  beginInsertRows({}, shown_, after - 1);
  shown_ = after;
  endInsertRows();
}

void CatalogTreeModel::showMoreGroups() {
  // Doubles what is shown once a full block is: with a block of 500 and enough groups, 500 becomes
  // 1000, then 2000. A long list is thus reached in few steps.
  showGroups(qint64(shown_) + std::max(groupBlock_, shown_));
}

void CatalogTreeModel::showAllGroups() { showGroups(INT_MAX); }

// The last run has no next start and reaches to the end of ids_, so it grows as rows are appended.
int CatalogTreeModel::groupEnd(int g) const {
  return g + 1 < static_cast<int>(groupStart_.size()) ? groupStart_[g + 1]
                                                      : static_cast<int>(ids_.size());
}

int CatalogTreeModel::folderEnd(int f) const {
  return f + 1 < static_cast<int>(folderStart_.size()) ? folderStart_[f + 1]
                                                       : static_cast<int>(ids_.size());
}

int CatalogTreeModel::groupOfPosition(int position) const { return runOf(groupStart_, position); }
int CatalogTreeModel::folderOfPosition(int position) const { return runOf(folderStart_, position); }

// Searches the groups' first folder numbers, not row positions: with first folders 0, 3 and 7,
// folder 5 belongs to group 1.
int CatalogTreeModel::groupOfFolder(int f) const { return runOf(groupFirstFolder_, f); }

int CatalogTreeModel::foldersOfGroup(int g) const {
  const int next = g + 1 < static_cast<int>(groupFirstFolder_.size())
                       ? groupFirstFolder_[g + 1]
                       : static_cast<int>(folderStart_.size());
  return next - groupFirstFolder_[g];
}

QModelIndex CatalogTreeModel::groupIndex(int g) const {
  return createIndex(g, 0, packed(Kind::Group, g));
}

QModelIndex CatalogTreeModel::folderIndex(int f) const {
  // The row counts within the group, the packed number over all groups: folder 9 of a group whose
  // first folder is 7 is row 2.
  return createIndex(f - groupFirstFolder_[groupOfFolder(f)], 0, packed(Kind::Folder, f));
}

// Turns a row below a parent into a position by adding the start of the parent's run: row 3 of a
// folder starting at 40 is position 43. A row past the end of the run gives an invalid index, so
// the view cannot reach into the next run.
QModelIndex CatalogTreeModel::index(int row, int column, const QModelIndex& parent) const {
  if (row < 0 || column != 0) return {};
  if (!parent.isValid()) {
    return row < shown_ ? groupIndex(row) : QModelIndex();
  }
  const int p = positionBits(parent);
  switch (kindBits(parent)) {
    case Kind::Group:
      if (withFolders_) {
        if (row >= foldersOfGroup(p)) return {};
        return createIndex(row, 0, packed(Kind::Folder, groupFirstFolder_[p] + row));
      }
      if (groupStart_[p] + row >= groupEnd(p)) return {};
      return createIndex(row, 0, packed(Kind::Entry, groupStart_[p] + row));
    case Kind::Folder:
      if (folderStart_[p] + row >= folderEnd(p)) return {};
      return createIndex(row, 0, packed(Kind::Entry, folderStart_[p] + row));
    case Kind::Entry:
      return {};
  }
  return {};
}

// An index does not store its parent; a binary search over the run starts finds it. groupIndex()
// and folderIndex() build the same row and id as index() does, which Qt needs to treat them as one
// node.
QModelIndex CatalogTreeModel::parent(const QModelIndex& child) const {
  if (!child.isValid()) return {};
  const int p = positionBits(child);
  switch (kindBits(child)) {
    case Kind::Group:
      return {};
    case Kind::Folder:
      return groupIndex(groupOfFolder(p));
    case Kind::Entry:
      return withFolders_ ? folderIndex(folderOfPosition(p)) : groupIndex(groupOfPosition(p));
  }
  return {};
}

int CatalogTreeModel::rowCount(const QModelIndex& parent) const {
  // The top level counts only the groups announced so far, not all that are held.
  if (!parent.isValid()) return shown_;
  const int p = positionBits(parent);
  switch (kindBits(parent)) {
    case Kind::Group:
      return withFolders_ ? foldersOfGroup(p) : groupEnd(p) - groupStart_[p];
    case Kind::Folder:
      return folderEnd(p) - folderStart_[p];
    case Kind::Entry:
      return 0;
  }
  return 0;
}

int CatalogTreeModel::columnCount(const QModelIndex&) const { return 1; }

Qt::ItemFlags CatalogTreeModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  if (kindBits(index) != Kind::Entry) return f;
  return f | Qt::ItemNeverHasChildren | Qt::ItemIsDragEnabled;
}

// Needs a valid index; unlike idOf(), it does not check.
CatalogTreeModel::Kind CatalogTreeModel::kindOf(const QModelIndex& index) const {
  return kindBits(index);
}

qint64 CatalogTreeModel::idOf(const QModelIndex& index) const {
  if (!index.isValid() || kindBits(index) != Kind::Entry) return 0;
  const int p = positionBits(index);
  return p < static_cast<int>(ids_.size()) ? ids_[p] : 0;
}

// Gives a row from the cache, or reads it from the catalog and caches it. The pointer belongs to
// rows_ and may go with a later insert, remove or clear, so take what is needed at once and do not
// keep it.
const CatalogRow* CatalogTreeModel::row(qint64 id) const {
  if (CatalogRow* cached = rows_.object(id)) return cached;
  if (!reader_) {
    reader_ = std::make_unique<TCatalogDB>();
    if (!reader_->open(path_)) return nullptr;  // tried again at the next read
  }
  std::optional<CatalogRow> read = reader_->rowById(id);
  if (!read) {
    // Dropping the connection makes the next uncached read open the file again.
    reader_.reset();
    return nullptr;
  }
  auto* kept = new CatalogRow(std::move(*read));
  rows_.insert(id, kept);
  return kept;
}

QVariant CatalogTreeModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const Kind kind = kindBits(index);
  const int p = positionBits(index);
  if (kind != Kind::Entry) {
    if (role == IconSlotRole) return 11;
    if (role == Qt::DecorationRole) return icon_ ? QVariant(icon_(11)) : QVariant();
    if (role != Qt::DisplayRole) return {};
    const int first = kind == Kind::Group ? groupStart_[p] : folderStart_[p];
    const int last = kind == Kind::Group ? groupEnd(p) : folderEnd(p);
    // An emptied run has no first row to give its text, so the one saved by removeEntry() is used.
    // Group and folder numbers do not change on a removal, so the id still fits.
    if (first >= last) return emptied_.value(index.internalId());
    // Any row of the run would give the same text, as the run was cut where the key or folder
    // changes.
    const CatalogRow* r = row(ids_[first]);
    if (!r) return QString();
    return kind == Kind::Group ? (groupText_ ? groupText_(*r) : QString())
                               : folderOfLocation(r->FileLocation);
  }
  if (p >= static_cast<int>(ids_.size())) return {};
  // Answered before row(), so asking for the row number needs no read from the catalog.
  if (role == IdRole) return ids_[p];
  const CatalogRow* r = row(ids_[p]);
  if (!r) return {};
  switch (role) {
    case Qt::DisplayRole:
      return CatalogTreeBuilder::entryText(*r);
    case NodeDataRole:
      return QVariant::fromValue(TCTRec{r->FileLocation, r->FileIcon});
    case IconSlotRole:
    case Qt::DecorationRole: {
      // FileExt is stored without its dot, which is put back here: "TXT" is looked up as ".TXT". A
      // row's own FileIcon then replaces the result, but only when userIcon_ gives a slot of 0 or
      // more.
      int slot = entryIconOf(r->FileExt.isEmpty() ? QString() : u'.' + r->FileExt);
      if (userIcon_ && !r->FileIcon.trimmed().isEmpty()) {
        const int user = userIcon_(r->FileIcon.trimmed());
        if (user >= 0) slot = user;
      }
      if (role == IconSlotRole) return slot;
      return icon_ ? QVariant(icon_(slot)) : QVariant();
    }
    default:
      return {};
  }
}

QStringList CatalogTreeModel::fileLocationsInOrder() {
  // One pass over the catalog fills the map, and ids_ then gives the order; this spares a read per
  // entry. Hidden groups are included, and row numbers no longer in the file are left out.
  QHash<qint64, QString> byId;
  byId.reserve(static_cast<qsizetype>(ids_.size()));
  TCatalogDB db;
  if (!db.open(path_)) return {};
  db.forEachLocation([&](qint64 id, const QString& location) { byId.insert(id, location); });
  QStringList out;
  out.reserve(static_cast<qsizetype>(ids_.size()));
  for (qint64 id : ids_)
    if (auto it = byId.constFind(id); it != byId.constEnd()) out << *it;
  return out;
}

// Takes an entry out of the tree only; the catalog file is not written. Ancestor texts are saved
// before ids_ changes, while their first row can still be read.
bool CatalogTreeModel::removeEntry(const QModelIndex& index) {
  if (!index.isValid() || kindBits(index) != Kind::Entry) return false;
  const int p = positionBits(index);
  if (p >= static_cast<int>(ids_.size())) return false;
  // Entry nodes are named by their position, so every later one moves: a layout change with
  // the kept indexes carried over, rather than a removal that would keep stale positions.
  // A group or folder left empty keeps its text, which its first row gave.
  for (QModelIndex up = index.parent(); up.isValid(); up = up.parent())
    if (rowCount(up) == 1) emptied_.insert(up.internalId(), up.data().toString());
  emit layoutAboutToBeChanged();
  const QModelIndexList before = persistentIndexList();
  rows_.remove(ids_[p]);
  ids_.erase(ids_.begin() + p);
  // A start equal to p stays, as the next row moves into that place. Removing position 4 turns
  // starts 0, 4, 5 into 0, 4, 4: the second run is now empty and the third holds position 4.
  for (int& s : groupStart_)
    if (s > p) --s;
  for (int& s : folderStart_)
    if (s > p) --s;
  QModelIndexList after;
  after.reserve(before.size());
  for (const QModelIndex& old : before) {
    // Groups and folders keep their number and row even when emptied, so their indexes stay good.
    if (kindBits(old) != Kind::Entry) {
      after << old;
      continue;
    }
    const int q = positionBits(old);
    // The removed entry's index becomes invalid and later ones move down by one. entryIndex()
    // needs ids_ and the starts already changed, so this comes after both.
    after << (q == p ? QModelIndex() : entryIndex(q > p ? q - 1 : q));
  }
  changePersistentIndexList(before, after);
  emit layoutChanged();
  return true;
}

QModelIndex CatalogTreeModel::entryIndex(int position) const {
  const int start = withFolders_ ? folderStart_[folderOfPosition(position)]
                                 : groupStart_[groupOfPosition(position)];
  return createIndex(position - start, 0, packed(Kind::Entry, position));
}

// Keeps the row numbers and the shape of the tree and drops only the cached rows and the
// connection, so the view's next questions are answered from the file as it is now.
void CatalogTreeModel::forgetTexts() {
  rows_.clear();
  reader_.reset();
  if (!groupStart_.empty()) emit layoutChanged();
}

}  // namespace vardex::catalog
