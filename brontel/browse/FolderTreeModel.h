#pragma once
#include <QAbstractItemModel>
#include <QColor>
#include <QDateTime>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace brontel {

// The folder tree's model: the folders and files of one root folder, each folder's children read
// from the file system when it is first expanded, in the user-interface thread, so that what an
// expand shows is there as soon as the expand returns. Folders come first, then files, each by
// name ignoring case; hidden (dot) entries are left out as the desktop does. Files are shown only
// when their names match one of the name filters.
class FolderTreeModel : public QAbstractItemModel {
  Q_OBJECT
 public:
  enum Column { NameColumn, TypeColumn, CreatedColumn, ModifiedColumn, SpaceColumn, ColumnCount };

  explicit FolderTreeModel(QObject* parent = nullptr);
  ~FolderTreeModel() override;

  // Loads a new root, collapsed.
  void setRootPath(const QString& path);
  QString rootPath() const;
  // Wildcard patterns for file names, matched ignoring case ("*.*" or none: every file).
  // Reloads the tree at its root.
  void setNameFilters(const QStringList& patterns);
  QStringList nameFilters() const { return m_filters; }

  // The text colour of an item by its type text; nothing keeps the view's default.
  std::function<std::optional<QColor>(const QString& typeText)> colourOf;

  QString filePath(const QModelIndex& index) const;
  bool isFolder(const QModelIndex& index) const;
  // False for an entry whose name is not valid UTF-8: it is shown (escaped and marked) but its
  // path names no file, so nothing may be done with it.
  bool isExact(const QModelIndex& index) const;
  // The child of parent named name, or an invalid index.
  QModelIndex child(const QModelIndex& parent, const QString& name) const;
  // Reads a folder's children now if they were not read yet.
  void load(const QModelIndex& index);

  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
  QModelIndex parent(const QModelIndex& index) const override;
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;
  bool hasChildren(const QModelIndex& parent = {}) const override;
  bool canFetchMore(const QModelIndex& parent) const override;
  void fetchMore(const QModelIndex& parent) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 private:
  struct Node;
  Node* nodeOf(const QModelIndex& index) const;
  void readChildren(Node* node) const;
  bool shows(const QString& fileName) const;

  std::unique_ptr<Node> m_root;
  QStringList m_filters;
};

}  // namespace brontel
