/*
 * Shows the contents of one folder through a file system model, in this tree and, once iconView
 * has been called, in a list view over the same model. Every change of folder, by double-click,
 * goUp or the owner, goes through setFolder, which keeps folder_ and the roots of both views in
 * step. Full paths are joined from folder_ and an item's name, so they hold only for direct
 * children of the folder shown. Selections, activated files and drops leave as signals, and
 * nothing here changes the disk.
 */
#include "vardex/browse/TShellList.h"

#include <dirent.h>

#include <QFile>

#include "common/displayname.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QListView>
#include <QMimeData>

#include "common/paths.h"

namespace vardex {

// For example, "*.txt; *.*;;" gives "*.txt" and "*". A mask with no usable piece gives an empty
// list, with which the model filters no names.
QStringList nameFiltersOfMask(const QString& mask) {
  QStringList out;
  for (const QString& part : mask.split(u';', Qt::SkipEmptyParts)) {
    const QString p = part.trimmed();
    if (p.isEmpty()) continue;
    out << (p == u"*.*" ? QStringLiteral("*") : p);
  }
  return out;
}

namespace {

// Removes trailing separators and resolves dots, so "/a/b/../c/" becomes "/a/c" and the same
// folder compares equal in setFolder. Empty input stays empty, which setFolder ignores.
QString cleanFolder(const QString& folder) {
  if (folder.isEmpty()) return folder;
  QString clean = QDir::cleanPath(folder);
  return clean.isEmpty() ? QStringLiteral("/") : clean;
}

}  // namespace

TShellList::TShellList(QWidget* parent) : QTreeView(parent), model_(new QFileSystemModel(this)) {
  // Without QDir::System the model leaves out FIFOs, sockets and devices; without
  // QDir::CaseSensitive its name filters ignore case.
  model_->setFilter(QDir::AllDirs | QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
  // Files that do not match the mask are hidden; by default the model would show them greyed out.
  model_->setNameFilterDisables(false);
  model_->setReadOnly(true);
  setModel(model_);
  setRootIsDecorated(false);
  // Keeps the tree to one level, which pathOf relies on.
  setItemsExpandable(false);
  setSortingEnabled(true);
  sortByColumn(0, Qt::AscendingOrder);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setDragEnabled(true);
  setAcceptDrops(true);
  setDragDropMode(QAbstractItemView::DragDrop);
  setDefaultDropAction(Qt::MoveAction);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  header()->setStretchLastSection(false);
  header()->setSectionResizeMode(0, QHeaderView::Interactive);
  // Only a width the user dragged counts as chosen. The flag tells such a change from the resizing
  // fitNameColumn does itself.
  connect(header(), &QHeaderView::sectionResized, this, [this](int section) {
    if (section == 0 && !fittingName_) nameWidthChosen_ = true;
  });
  fitNameColumn();

  // Must follow setModel, which gives the view a new selection model; connections made to an
  // earlier one would be lost.
  watchSelection(this);
  connect(this, &QAbstractItemView::doubleClicked, this, &TShellList::activate);
}

// With a view 600 wide and the other columns taking 150, the name column gets 450. If they take
// 300, it gets 400, two thirds of the view, and the rest scrolls. Once the user has set a width,
// it is left alone.
void TShellList::fitNameColumn() {
  if (nameWidthChosen_) return;
  int others = 0;
  for (int c = 1; c < header()->count(); ++c)
    if (!header()->isSectionHidden(c)) others += header()->sectionSize(c);
  const int room = viewport()->width();
  // resizeSection emits sectionResized before it returns; without this flag the first fit would
  // look like the user's choice and stop all later ones.
  fittingName_ = true;
  header()->resizeSection(0, std::max(room - others, room * 2 / 3));
  fittingName_ = false;
}

void TShellList::resizeEvent(QResizeEvent* event) {
  QTreeView::resizeEvent(event);
  fitNameColumn();
}

// Called once for each view, because each has its own selection model; both report through the
// same signals.
void TShellList::watchSelection(QAbstractItemView* view) {
  connect(view->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& current) {
            if (current.isValid())
              emit currentItemChanged(captionOf(current), pathOf(current), current.row());
          });
  // Selecting a row in the tree yields an index for each column, so only column 0 is reported,
  // once per row.
  connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this](const QItemSelection& selected) {
            // Only items that became selected: a file the user moved away from is not picked.
            for (const QModelIndex& i : selected.indexes())
              if (i.column() == 0) emit itemSelected(captionOf(i), pathOf(i), i.row());
          });
}

void TShellList::activate(const QModelIndex& index) {
  if (!index.isValid()) return;
  if (isFolder(index))
    setFolder(pathOf(index));
  else
    emit fileActivated(pathOf(index));
}

QListView* TShellList::iconView(QWidget* parent) {
  // Later calls return the first view and ignore their parent argument.
  if (iconView_) return iconView_;
  iconView_ = new QListView(parent);
  iconView_->setObjectName(objectName() + QStringLiteral("Icons"));
  iconView_->setModel(model_);
  iconView_->setRootIndex(rootIndex());
  iconView_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  iconView_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  iconView_->setResizeMode(QListView::Adjust);
  iconView_->setUniformItemSizes(true);
  iconView_->setContextMenuPolicy(contextMenuPolicy());
  // Kept so that setViewStyle can put the normal painting back after thumbnails.
  plainDelegate_ = iconView_->itemDelegate();
  watchSelection(iconView_);
  connect(iconView_, &QAbstractItemView::doubleClicked, this, &TShellList::activate);
  // Applies a style that was chosen before this view existed; it also emits viewStyleChanged.
  setViewStyle(style_);
  return iconView_;
}

// Only stores the values; they take effect at the next setViewStyle.
void TShellList::setThumbnailDelegate(QAbstractItemDelegate* delegate, int tileSize) {
  thumbDelegate_ = delegate;
  tileSize_ = tileSize;
}

void TShellList::setViewStyle(ViewStyle style) {
  style_ = style;
  if (iconView_) {
    QListView* v = iconView_;
    // Thumbnails without a delegate set fall back to the plain one.
    v->setItemDelegate(style == ViewStyle::Thumbnails && thumbDelegate_ ? thumbDelegate_
                                                                        : plainDelegate_);
    // An empty size removes the grid. The list styles set none, so they would otherwise keep the
    // cells of the previous icon style.
    v->setGridSize(QSize());
    switch (style) {
      case ViewStyle::LargeIcons:
        v->setViewMode(QListView::IconMode);
        v->setIconSize(QSize(48, 48));
        v->setGridSize(QSize(96, 80));
        v->setWrapping(true);
        v->setFlow(QListView::LeftToRight);
        break;
      case ViewStyle::SmallIcons:
        v->setViewMode(QListView::IconMode);
        v->setIconSize(QSize(16, 16));
        v->setGridSize(QSize(120, 24));
        v->setWrapping(true);
        v->setFlow(QListView::LeftToRight);
        break;
      case ViewStyle::List:
      case ViewStyle::Details:
        v->setViewMode(QListView::ListMode);
        v->setIconSize(QSize(16, 16));
        v->setFlow(QListView::TopToBottom);
        v->setWrapping(true);
        break;
      case ViewStyle::Thumbnails:
        v->setViewMode(QListView::IconMode);
        v->setIconSize(QSize(tileSize_, tileSize_));
        // A tile size of 96 gives cells 112 wide and 128 high, leaving space around the picture
        // and for the name.
        v->setGridSize(QSize(tileSize_ + 16, tileSize_ + 32));
        v->setWrapping(true);
        v->setFlow(QListView::LeftToRight);
        break;
    }
    v->setMovement(QListView::Static);  // arranged automatically, never dragged about
  }
  emit viewStyleChanged(style);
}

void TShellList::setFolder(const QString& folder) {
  const QString clean = cleanFolder(folder);
  // A folder that is empty, missing or not a directory is ignored without a signal, and the
  // current one stays.
  if (clean.isEmpty() || !QFileInfo(clean).isDir()) return;
  const bool changed = clean != folder_;
  // Set before the views and the signal, so that slots calling folder() or pathOf get the new
  // folder.
  folder_ = clean;
  // The model reads the folder in the background, so its rows may arrive after this returns.
  setRootIndex(model_->setRootPath(folder_));
  if (iconView_) iconView_->setRootIndex(rootIndex());
  if (changed) emit folderChanged(folder_);
}

void TShellList::setMask(const QString& mask) {
  mask_ = mask;
  model_->setNameFilters(nameFiltersOfMask(mask));
  emit maskChanged(mask_);
}

QString TShellList::captionOf(const QModelIndex& index) const {
  // The index may belong to any column, while the name is in column 0.
  return model_->fileName(index.sibling(index.row(), 0));
}

QString TShellList::pathOf(const QModelIndex& index) const {
  // Built from the folder shown, so a folder that ends with a separator ("/") gets no second.
  return common::joinPath(folder_, captionOf(index));
}

bool TShellList::isFolder(const QModelIndex& index) const {
  return model_->isDir(index.sibling(index.row(), 0));
}

QStringList TShellList::selectedPaths() const {
  QModelIndexList rows = selectionModel()->selectedRows(0);
  // The selection model promises no order. Comparing rows is enough, since all items share one
  // parent.
  std::sort(rows.begin(), rows.end(),
            [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
  QStringList out;
  for (const QModelIndex& i : rows) out << pathOf(i);
  return out;
}

QStringList TShellList::shownNames() const {
  QStringList out;
  const QModelIndex root = rootIndex();
  for (int r = 0; r < model_->rowCount(root); ++r) out << model_->fileName(model_->index(r, 0, root));
  return out;
}

bool TShellList::selectName(const QString& name) {
  const QModelIndex root = rootIndex();
  for (int r = 0; r < model_->rowCount(root); ++r) {
    const QModelIndex i = model_->index(r, 0, root);
    // The match is exact, including case, and a row the model has not loaded yet is not found.
    if (model_->fileName(i) == name) {
      selectionModel()->setCurrentIndex(
          i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
      return true;
    }
  }
  return false;
}

// Reads the directory directly to get the raw bytes, so neither the mask nor the model's filter
// applies. A folder that cannot be opened gives an empty list.
QList<QByteArray> TShellList::undecodableNames() const {
  QList<QByteArray> out;
  if (folder_.isEmpty()) return out;
  DIR* dir = ::opendir(QFile::encodeName(folder_).constData());
  if (!dir) return out;
  while (const dirent* entry = ::readdir(dir)) {
    const QByteArray name(entry->d_name);
    if (!common::isValidUtf8(name)) out << name;
  }
  ::closedir(dir);
  // readdir returns entries in no set order.
  std::sort(out.begin(), out.end());
  return out;
}

void TShellList::goUp() {
  if (folder_.isEmpty() || folder_ == u"/") return;
  setFolder(common::folderOf(folder_));
}

namespace {
// A single URL that is not a local file refuses the whole drag.
bool carriesFiles(const QMimeData* data) {
  if (!data || !data->hasUrls()) return false;
  for (const QUrl& url : data->urls())
    if (!url.isLocalFile()) return false;
  return true;
}
}  // namespace

void TShellList::dragEnterEvent(QDragEnterEvent* event) {
  if (carriesFiles(event->mimeData()) && !folder_.isEmpty())
    event->acceptProposedAction();
  else
    event->ignore();
}

// Repeats the test made on entry, because the base class would decide by the item under the
// cursor.
void TShellList::dragMoveEvent(QDragMoveEvent* event) {
  if (carriesFiles(event->mimeData()) && !folder_.isEmpty())
    event->acceptProposedAction();
  else
    event->ignore();
}

void TShellList::dropEvent(QDropEvent* event) {
  // The files go through the main window's safe file commands, never the model's own moves.
  if (!carriesFiles(event->mimeData()) || folder_.isEmpty()) {
    event->ignore();
    return;
  }
  // Holding Ctrl makes a copy even when the proposed action is a move.
  const bool copy = event->dropAction() == Qt::CopyAction ||
                    (event->modifiers() & Qt::ControlModifier);
  // The drop position is not used: files dropped on a sub-folder's row still go to the folder
  // shown.
  emit filesDropped(event->mimeData()->urls(), copy);
  event->setDropAction(copy ? Qt::CopyAction : Qt::MoveAction);
  event->accept();
}

}  // namespace vardex
