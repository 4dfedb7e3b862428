#pragma once
#include <QAbstractItemModel>
#include <QCache>
#include <QHash>
#include <QIcon>
#include <QList>
#include <functional>
#include <memory>
#include <vector>

#include "vardex/catalog/CatalogDB.h"

namespace vardex::catalog {

// A stretch of the tree build, in order: the row numbers read, and the positions (counted from
// the first row of the whole build) where a group or a folder run starts. With folders shown
// every group start is also a folder start.
struct SortChunk {
  QList<qint64> ids;
  QList<int> groupStarts;
  QList<int> folderStarts;
};

// The sorted catalog tree, held compactly: the row numbers in tree order and the group and
// folder runs as positions into them. Texts, icons and node data are read by row number when
// the view asks (own read connection, a bounded cache), so a million entries cost a few bytes
// each and an edit saved elsewhere shows at the next repaint once forgetTexts() is called.
//
// The top level is shown in blocks: a tree view keeps a record of its own for every top-level
// row, which for an order with one group per file (names, dates) costs more than the whole
// model. rowCount() of the root counts the groups shown; the view asks for more when the user
// reaches the end of them (CatalogTreeView). Not canFetchMore/fetchMore: QTreeView fetches at
// every relayout, and a build relays the view out at each chunk, so everything would be shown
// while building.
class CatalogTreeModel : public QAbstractItemModel {
  Q_OBJECT
 public:
  enum class Kind { Group, Folder, Entry };
  // The text of a group node from its first row (the sort box entry's key).
  using GroupText = std::function<QString(const CatalogRow&)>;
  // The icon of a slot; the slot of a user icon file (-1 when it gives none).
  using IconOf = std::function<QIcon(int slot)>;
  using UserIconOf = std::function<int(const QString& path)>;

  explicit CatalogTreeModel(QObject* parent = nullptr);
  ~CatalogTreeModel() override;

  void setIcons(IconOf icon, UserIconOf userIcon);
  // Empties the tree for a build over databasePath; expectedRows reserves room (0: unknown).
  void reset(const QString& databasePath, GroupText groupText, bool withFolders,
             qint64 expectedRows = 0);
  void clear();
  void reserve(qint64 rows);
  void append(const SortChunk& chunk);

  // Top-level rows shown at first, and added at least at each showMoreGroups().
  static constexpr int kGroupBlock = 65536;
  void setGroupBlock(int rows);
  int groupCount() const { return static_cast<int>(groupStart_.size()); }
  bool hasHiddenGroups() const { return shown_ < groupCount(); }
  // Shows the next block of groups (as many again as shown, at least a block).
  void showMoreGroups();
  void showAllGroups();

  bool withFolders() const { return withFolders_; }
  qint64 entryCount() const { return static_cast<qint64>(ids_.size()); }
  Kind kindOf(const QModelIndex& index) const;
  // The row number of an entry node; 0 for any other node.
  qint64 idOf(const QModelIndex& index) const;
  // The locations of every entry in tree order, read at once (not node by node).
  QStringList fileLocationsInOrder();
  // Removes one entry node (its group and folder stay, even when left empty).
  bool removeEntry(const QModelIndex& index);
  // Drops the cached texts: the next paint reads the rows again.
  void forgetTexts();

  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 private:
  int groupEnd(int g) const;
  int folderEnd(int f) const;
  int groupOfPosition(int position) const;
  int folderOfPosition(int position) const;
  int groupOfFolder(int f) const;
  int foldersOfGroup(int g) const;
  const CatalogRow* row(qint64 id) const;
  QModelIndex groupIndex(int g) const;
  QModelIndex folderIndex(int f) const;
  QModelIndex entryIndex(int position) const;
  void showGroups(qint64 limit);

  std::vector<qint64> ids_;
  std::vector<int> groupStart_;
  std::vector<int> groupFirstFolder_;
  std::vector<int> folderStart_;
  bool withFolders_ = false;
  int groupBlock_ = kGroupBlock;
  int groupLimit_ = kGroupBlock;  // groups may be shown up to this count
  int shown_ = 0;                 // groups shown: min(groupCount(), groupLimit_)
  GroupText groupText_;
  IconOf icon_;
  UserIconOf userIcon_;
  QString path_;
  QHash<quintptr, QString> emptied_;  // texts of groups and folders whose entries were deleted
  mutable std::unique_ptr<TCatalogDB> reader_;
  mutable QCache<qint64, CatalogRow> rows_{4096};
};

// The folder of a location: up to, not including, its last "/"; "/" for a file directly in
// the root; the whole text when it has no "/".
QString folderOfLocation(const QString& location);

}  // namespace vardex::catalog
