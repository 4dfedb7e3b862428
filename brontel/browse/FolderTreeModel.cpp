/*
 * Serves a file tree to Qt's views from Node objects, each owned by its parent, with the raw Node
 * address stored in every index handed out. An invalid index stands for the hidden root.
 * setRootPath reads the top level during a model reset; deeper folders stay unread until load or
 * the view calls fetchMore, which reads into a temporary node and then inserts the rows. The
 * loaded flag tells an unread folder from an empty one. A reset frees the old nodes, so no index
 * from before it may be used afterwards.
 */
#include "brontel/browse/FolderTreeModel.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QStorageInfo>

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>

#include "brontel/browse/FolderRules.h"
#include "common/dates.h"
#include "common/displayname.h"
#include "common/paths.h"
#include "platform/finder/Folder.h"
#include "platform/finder/Wildcard.h"

namespace brontel {

// One entry of the tree. Nodes live on the heap and are moved only by pointer, so the address
// inside an index stays good while the vectors around it are sorted or moved.
struct FolderTreeModel::Node {
  QString name;
  QString shown;       // the name on one line, escaped where needed, marked when inexact
  bool exact = true;   // false: the name is not UTF-8, so no QString path names the entry
  QString path;
  bool folder = false;
  bool loaded = false;
  QString type;
  QString created;
  QString modified;
  QString space;  // a volume's free and total space, on the folder it is mounted at
  // The device number from stat, or 0 when there is none; a difference from the parent's marks a
  // mount point.
  quint64 device = 0;
  Node* parent = nullptr;
  // The position among the parent's children, kept so that parent() and child() can build an index
  // without counting siblings.
  int row = 0;
  std::vector<std::unique_ptr<Node>> children;
};

namespace {

// An invalid time, as when the file system records no creation date, leaves the cell blank.
QString dateText(const QDateTime& when) {
  return when.isValid() ? common::SetupDate(common::FlopDate(when)) : QString();
}

quint64 deviceOf(const QString& path) {
  struct stat st;
  // stat follows links, so a link to a folder on another volume reports that volume's device.
  return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? quint64(st.st_dev) : 0;
}

QString spaceText(const QString& path) {
  const QStorageInfo volume(path);
  if (!volume.isValid()) return QString();
  // The C locale keeps the size format the same whatever the user's language settings are.
  const QLocale c = QLocale::c();
  return QStringLiteral("%1 free of %2")
      .arg(c.formattedDataSize(volume.bytesAvailable()), c.formattedDataSize(volume.bytesTotal()));
}

}  // namespace

FolderTreeModel::FolderTreeModel(QObject* parent)
    : QAbstractItemModel(parent), m_root(std::make_unique<Node>()) {
  m_root->folder = true;
  m_root->loaded = true;  // nothing to read until a root is set
}

FolderTreeModel::~FolderTreeModel() = default;

void FolderTreeModel::setRootPath(const QString& path) {
  beginResetModel();
  // The old tree is destroyed here, inside the reset, while views know that their indexes are
  // void.
  m_root = std::make_unique<Node>();
  m_root->folder = true;
  m_root->path = path;
  m_root->device = deviceOf(path);
  readChildren(m_root.get());
  endResetModel();
}

QString FolderTreeModel::rootPath() const { return m_root->path; }

void FolderTreeModel::setNameFilters(const QStringList& patterns) {
  m_filters = patterns;
  setRootPath(m_root->path);
}

bool FolderTreeModel::shows(const QString& fileName) const {
  // No filters means every file. Folders are never put to this test, so matching files below them
  // stay reachable.
  if (m_filters.isEmpty()) return true;
  return std::any_of(m_filters.cbegin(), m_filters.cend(), [&](const QString& pattern) {
    return finder::wildcardMatch(pattern, fileName);
  });
}

void FolderTreeModel::readChildren(Node* node) const {
  // Set before anything can fail: a folder that cannot be opened counts as read and empty and is
  // not tried again on each expand.
  node->loaded = true;
  if (node->path.isEmpty() || !node->exact) return;
  // The folder is read as bytes: a name that is not UTF-8 would be lost on the way into a
  // QString, and the user must still see that it is there.
  std::vector<std::unique_ptr<Node>> folders, files;
  const QByteArray folderBytes = QFile::encodeName(node->path);
  DIR* dir = ::opendir(folderBytes.constData());
  if (!dir) return;
  while (const dirent* entry = ::readdir(dir)) {
    const QByteArray raw(entry->d_name);
    if (raw.startsWith('.')) continue;  // hidden, and "." and ".."
    struct stat st;
    // With flags 0 links are followed: a link to a folder is listed as a folder, and a link whose
    // target is gone fails here and is left out.
    if (::fstatat(::dirfd(dir), raw.constData(), &st, 0) != 0) continue;
    const bool folder = S_ISDIR(st.st_mode);
    if (!folder && !S_ISREG(st.st_mode)) continue;  // no pipes, devices or sockets
    const common::DisplayName display = common::displayName(raw);
    const QString name = display.exact ? QString::fromUtf8(raw) : display.text;
    if (!folder && !shows(name)) continue;
    auto child = std::make_unique<Node>();
    child->name = name;
    child->exact = display.exact;
    child->shown = display.exact ? display.text : display.text + QStringLiteral("  [name not in UTF-8]");
    // For an inexact name this path is built from the display text, so it serves for showing only.
    child->path = common::joinPath(node->path, name);
    child->folder = folder;
    child->type = typeText(name, folder);
    const QFileInfo info(child->path);
    if (child->exact) {
      child->created = dateText(info.birthTime());
      child->modified = dateText(info.lastModified());
    } else {
      // The time comes from the stat result already at hand, because the path of an inexact name
      // cannot be looked up. The creation date stays blank.
      child->modified = dateText(QDateTime::fromSecsSinceEpoch(st.st_mtim.tv_sec));
    }
    child->parent = node;
    if (folder && child->exact) {
      child->device = deviceOf(child->path);
      // If "/" is on device 8 and "/home" on device 9, "/home" gets the space text, while
      // "/home/ann", also on 9, does not.
      if (child->device != node->device) child->space = spaceText(child->path);
    }
    (folder ? folders : files).push_back(std::move(child));
  }
  ::closedir(dir);
  const auto byName = [](const std::unique_ptr<Node>& a, const std::unique_ptr<Node>& b) {
    return finder::nameLess(a->name, b->name);
  };
  std::sort(folders.begin(), folders.end(), byName);
  std::sort(files.begin(), files.end(), byName);
  node->children = std::move(folders);
  for (auto& f : files) node->children.push_back(std::move(f));
  // Rows can be numbered only once both sorted lists are joined: two folders and three files get 0
  // and 1, then 2 to 4.
  for (std::size_t i = 0; i < node->children.size(); ++i)
    node->children[i]->row = static_cast<int>(i);
}

FolderTreeModel::Node* FolderTreeModel::nodeOf(const QModelIndex& index) const {
  return index.isValid() ? static_cast<Node*>(index.internalPointer()) : m_root.get();
}

QString FolderTreeModel::filePath(const QModelIndex& index) const {
  // An invalid index gives no path, although nodeOf would take it for the root; rootPath() answers
  // for that.
  return index.isValid() ? nodeOf(index)->path : QString();
}

bool FolderTreeModel::isExact(const QModelIndex& index) const {
  return !index.isValid() || nodeOf(index)->exact;
}

bool FolderTreeModel::isFolder(const QModelIndex& index) const {
  return index.isValid() && nodeOf(index)->folder;
}

QModelIndex FolderTreeModel::child(const QModelIndex& parent, const QString& name) const {
  const Node* node = nodeOf(parent);
  // Only children already read are searched, with case mattering, so call load() on the parent
  // first.
  for (const auto& c : node->children) {
    if (c->name == name) return createIndex(c->row, 0, c.get());
  }
  return {};
}

void FolderTreeModel::load(const QModelIndex& index) {
  if (canFetchMore(index)) fetchMore(index);
}

QModelIndex FolderTreeModel::index(int row, int column, const QModelIndex& parent) const {
  const Node* node = nodeOf(parent);
  if (row < 0 || column < 0 || column >= ColumnCount ||
      row >= static_cast<int>(node->children.size()))
    return {};
  return createIndex(row, column, node->children[static_cast<std::size_t>(row)].get());
}

QModelIndex FolderTreeModel::parent(const QModelIndex& index) const {
  if (!index.isValid()) return {};
  const Node* parent = nodeOf(index)->parent;
  // Top-level items report no parent, because the root node has no index of its own.
  if (!parent || parent == m_root.get()) return {};
  return createIndex(parent->row, 0, const_cast<Node*>(parent));
}

int FolderTreeModel::rowCount(const QModelIndex& parent) const {
  // Only the first column carries children, matching parent(), which returns column 0 indexes.
  if (parent.column() > 0) return 0;
  return static_cast<int>(nodeOf(parent)->children.size());
}

int FolderTreeModel::columnCount(const QModelIndex&) const { return ColumnCount; }

QVariant FolderTreeModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const Node* node = nodeOf(index);
  if (role == Qt::DisplayRole) {
    switch (index.column()) {
      case NameColumn: return node->shown.isEmpty() ? node->name : node->shown;
      case TypeColumn: return node->type;
      case CreatedColumn: return node->created;
      case ModifiedColumn: return node->modified;
      case SpaceColumn: return node->space;
    }
  }
  if (role == Qt::ForegroundRole && index.column() == NameColumn && colourOf) {
    // Without a colour, control falls through to the empty value at the end and the view uses its
    // default.
    if (const std::optional<QColor> colour = colourOf(node->type)) return *colour;
  }
  if (role == Qt::ToolTipRole) return common::oneLine(node->path);
  return {};
}

QVariant FolderTreeModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  switch (section) {
    case NameColumn: return QStringLiteral("Name");
    case TypeColumn: return QStringLiteral("Type");
    case CreatedColumn: return QStringLiteral("Date Created");
    case ModifiedColumn: return QStringLiteral("Date Modified");
    case SpaceColumn: return QStringLiteral("Free Space");
  }
  return {};
}

bool FolderTreeModel::hasChildren(const QModelIndex& parent) const {
  const Node* node = nodeOf(parent);
  if (!node->folder) return false;
  // An unread folder claims to have children, so the view draws an expander without the disk being
  // read.
  return !node->loaded || !node->children.empty();
}

bool FolderTreeModel::canFetchMore(const QModelIndex& parent) const {
  const Node* node = nodeOf(parent);
  return node->folder && !node->loaded;
}

void FolderTreeModel::fetchMore(const QModelIndex& parent) {
  Node* node = nodeOf(parent);
  if (!node->folder || node->loaded) return;
  // Read first, then announce exactly the rows that arrived.
  Node scratch;
  scratch.path = node->path;
  // The device goes along because readChildren compares each subfolder with it to find mount
  // points.
  scratch.device = node->device;
  readChildren(&scratch);
  // readChildren marked only the temporary node, so the real one is marked here, for empty folders
  // too.
  node->loaded = true;
  if (scratch.children.empty()) {
    // The expander disappears: the folder turned out empty.
    if (parent.isValid()) emit dataChanged(parent, parent);
    return;
  }
  // The last row is inclusive: five children are announced as 0 to 4. An empty folder would give
  // -1, hence the early return.
  beginInsertRows(parent, 0, static_cast<int>(scratch.children.size()) - 1);
  node->children = std::move(scratch.children);
  // The children still point to the temporary node, which dies on return; they must be redirected
  // before endInsertRows lets views call parent(). Their row numbers remain right.
  for (auto& c : node->children) c->parent = node;
  endInsertRows();
}

Qt::ItemFlags FolderTreeModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  // Spares the view from asking a file for children.
  if (!nodeOf(index)->folder) f |= Qt::ItemNeverHasChildren;
  return f;
}

}  // namespace brontel
