#pragma once
#include <QAbstractItemModel>
#include <QHash>
#include <QIcon>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <vector>

#include "brontel/catalog/CatalogFiles.h"

namespace brontel {

struct FileTypeTables;

// One way of grouping the catalog tree: its button, the dataset order and the group key.
struct CatalogOrder {
  const char* button;
  const char* caption;
  const char* hint;
  const char* indexNames;
  EntryField key;
  bool firstTwo;  // the key is the field's first two characters
};
inline constexpr int CATALOG_ORDER_COUNT = 7;
const std::array<CatalogOrder, CATALOG_ORDER_COUNT>& catalogOrders();

// The catalog tree over the rows of a detail file, read once in one ordered query: a group node
// whenever the key of the sort index changes along the order (exact comparison), the entries
// under it. Group pictures come from the type icon files; an entry shows its own icon picture,
// given by iconFor (asked lazily, when the entry is painted), else its group's picture.
class CatalogTreeModel : public QAbstractItemModel {
  Q_OBJECT
 public:
  enum Role {
    IdRole = Qt::UserRole + 1,  // the tag: ID of the entry (of the group's first entry)
    TagStringRole,              // FilePath of an entry, FileExt of a group's first entry
    IsGroupRole,
  };

  explicit CatalogTreeModel(QObject* parent = nullptr);

  // Rebuilds the tree from the detail dataset in dataset order `indexNames`, grouped by sort
  // index `sortIndex`. iconFiles are the type icon files (CATLICON_ARR). False (tree empty)
  // when the rows cannot be read.
  bool load(cds::Dataset& detail, const QString& indexNames, int sortIndex,
            const FileTypeTables& tables, const QStringList& iconFiles);
  void clear();

  // An entry's own icon picture at 16 x 16: a null icon while it is not ready or cannot be had.
  std::function<QIcon(const QString& path)> iconFor;
  // Tells the view that the icon picture at path has become ready.
  void iconReady(const QString& path);

  int groupCount() const { return int(groups_.size()); }
  int entryCount() const { return int(entries_.size()); }
  QString groupText(int group) const { return groups_.at(group).key; }
  QString groupIconFile(int group) const { return groups_.at(group).iconFile; }
  // Entries of a group in tree order: their IDs.
  QList<int> entryIds(int group) const;

  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

 private:
  struct Group {
    QString key;
    int firstId = 0;
    QString firstExt;
    QString iconFile;  // "" when there is none
    int begin = 0;
    int count = 0;
  };
  // An entry's texts stay as the file holds them (UTF-8, back to back in texts_) and become
  // strings only when shown: a catalog of many thousand files then costs a fraction of the
  // memory and time.
  enum Text { FileName, Description, Folder, LastUpdated, FilePath, IconPath, TextCount };
  struct Span {
    quint32 at = 0;
    quint32 size = 0;
  };
  struct Entry {
    int id = 0;
    std::array<Span, TextCount> texts;  // LastUpdated as stored (ISO text)
  };
  QString textOf(const Entry& e, Text t) const;
  const Entry* entryAt(const QModelIndex& index) const;
  QIcon groupIcon(const Group& g) const;
  QString entryText(const Entry& e) const;

  std::vector<Group> groups_;
  std::vector<Entry> entries_;
  QByteArray texts_;
  std::vector<int> entryGroup_;  // group of each entry
  QHash<QString, QList<int>> iconEntries_;  // entries by own icon picture
  mutable QHash<QString, QIcon> typeIcons_;
  QLocale locale_;
};

}  // namespace brontel
