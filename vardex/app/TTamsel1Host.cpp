// The main window as the frame of its windows: the operations a child window, tool window or
// pager page asks for, done on the main window's own controls.
#include <QAbstractItemModel>
#include <QAction>
#include <QComboBox>
#include <QFileSystemModel>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>

#include "vardex/app/Globals.h"
#include "vardex/app/TTamsel1.h"
#include "vardex/app/WebPictureOpen.h"
#include "vardex/browse/HistoryLog.h"
#include "vardex/browse/TShellList.h"
#include "vardex/catalog/CatalogPage.h"
#include "vardex/catalog/CatalogSelection.h"
#include "vardex/organizer/OrganizePage.h"
#include "vardex/organizer/TMDIChild6.h"
#include "vardex/viewers/media/SlideShow.h"

namespace vardex {

namespace {

// Answers what other windows ask of the main window by reading or changing its controls: the
// caption and window list, the file list and its filter, the pager page, and the picture and play
// lists. The three selection methods share a pattern: a tree with too few nodes gives an empty
// list, while in strict mode a filled tree with nothing selected throws NothingSelected, so a
// caller can tell the two apart. Levels count from 0 at the top, so a child of a top-level node is
// at level 1.
int levelOfIndex(const QModelIndex& index) {
  int level = 0;
  for (QModelIndex p = index.parent(); p.isValid(); p = p.parent()) ++level;
  return level;
}

// Stops counting at atLeast, so asking whether a tree has three nodes does not walk a large one to
// its end.
int treeNodesUpTo(QTreeWidget* tree, int atLeast) {
  int n = 0;
  for (QTreeWidgetItemIterator it(tree); *it && n < atLeast; ++it) ++n;
  return n;
}

QStringList itemTexts(const QListWidget* list) {
  QStringList out;
  for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
  return out;
}

}  // namespace

void TTamsel1::showActiveCaption(const QString& caption) { showActive(caption, caption); }

void TTamsel1::showActive(const QString& caption, const QString& file) {
  {
    // Keeps the selection below from reaching TCMBWIN's signal handlers, as if the user had picked
    // a window. The block ends before the title is set.
    const QSignalBlocker blocker(TCMBWIN);
    const int at = TCMBWIN->findText(file, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (at >= 0) TCMBWIN->setCurrentIndex(at);
  }
  setWindowTitle(Globals1.PROGNAME + QStringLiteral(" - ") + caption);
}

// With duplicate texts only the first match is renamed; an unknown name changes nothing.
void TTamsel1::renameWindowEntry(const QString& before, const QString& after) {
  if (!TCMBWIN) return;
  const int at = TCMBWIN->findText(before, Qt::MatchExactly | Qt::MatchCaseSensitive);
  if (at >= 0) TCMBWIN->setItemText(at, after);
}

void TTamsel1::showAddress(const QString& address) {
  if (TCMBWIN->isEditable()) TCMBWIN->setEditText(address);
}

void TTamsel1::setStatusPanel(int index, const QString& text) {
  if (index >= 0 && index < StatusPanels.size()) StatusPanels[index]->setText(text);
}

// The name is an object name. A widget and an action may share it, and then both are switched; an
// unknown name does nothing.
void TTamsel1::enableFrameCommand(const QString& name, bool enabled) {
  if (auto* w = findChild<QWidget*>(name)) w->setEnabled(enabled);
  if (auto* a = findChild<QAction*>(name)) a->setEnabled(enabled);
}

// Calls do not nest: one call with false removes the wait cursor however many calls with true came
// before.
void TTamsel1::setBusy(bool busy) {
  if (busy) setCursor(Qt::WaitCursor);
  else unsetCursor();
}

// ---- the browsing panel

QString TTamsel1::listFolder() const { return PTxShList1 ? PTxShList1->folder() : QString(); }

QString TTamsel1::listMask() const { return PTxShList1->mask(); }

void TTamsel1::showListFolder(const QString& folder) { PTxShList1->setFolder(folder); }

void TTamsel1::refreshList() {
  if (PTxShList1) PTxShList1->refresh();
}

QStringList TTamsel1::selectedListFiles() const { return PTxShList1->selectedPaths(); }

// Gives -1 without a list, a selection model or a fully selected row. With several rows selected,
// the first in the selection model's order counts, which need not be the topmost.
int TTamsel1::selectedListRow() const {
  QItemSelectionModel* selection = PTxShList1 ? PTxShList1->selectionModel() : nullptr;
  if (!selection) return -1;
  const QModelIndexList rows = selection->selectedRows();
  return rows.isEmpty() ? -1 : rows.first().row();
}

// Moves the selection one row down from ADDALL_POS. In a list of six rows with ADDALL_POS at 4,
// row 4 is deselected, row 5 selected and ADDALL_POS becomes 5; the next call deselects row 5,
// finds no row 6 and leaves ADDALL_POS at 5.
void TTamsel1::selectNextListEntry() {
  TShellList* list = PTxShList1;
  const QModelIndex root = list->rootIndex();
  QItemSelectionModel* selection = list->selectionModel();
  const QModelIndex at = list->model()->index(ADDALL_POS, 0, root);
  if (at.isValid()) selection->select(at, QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
  const QModelIndex next = list->model()->index(ADDALL_POS + 1, 0, root);
  if (next.isValid()) {
    ++ADDALL_POS;
    selection->setCurrentIndex(next, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  }
}

// Returns false, with names emptied, unless the folder tree's current folder is the one the list
// shows; otherwise the names would belong to a different folder.
bool TTamsel1::namesOfTreeFolder(QStringList* names) const {
  names->clear();
  const QModelIndex treeAt = PTxShTree1->currentIndex();
  if (!treeAt.isValid() || FolderModel->filePath(treeAt) != PTxShList1->folder()) return false;
  *names = PTxShList1->shownNames();
  return true;
}

QStringList TTamsel1::filterTexts() const {
  QStringList out;
  for (int i = 0; i < CMBFILTER->count(); ++i) out << CMBFILTER->itemText(i);
  return out;
}

int TTamsel1::filterIndex() const { return CMBFILTER ? CMBFILTER->currentIndex() : -1; }

void TTamsel1::applyFilterRow(int row) {
  CMBFILTER->setCurrentIndex(row);
  CMBFILTERClick();
}

void TTamsel1::applyTypedFilter(const QString& mask) {
  CMBFILTER->setEditText(mask);
  CMBFILTERKeyDown();
}

QStringList TTamsel1::quickFolders() const { return itemTexts(ListBox1); }

// Goes by the page's object name rather than its tab position, so reordering tabs does not matter
// but renaming a page does.
PagerPage TTamsel1::currentPage() const {
  const QWidget* page = PageControl1->currentWidget();
  const QString name = page ? page->objectName() : QString();
  if (name == u"TabSheet1") return PagerPage::Files;
  if (name == u"TabSheet2") return PagerPage::Catalog;
  if (name == u"TabSheet3") return PagerPage::Organizer;
  if (name == u"TabSheet4") return PagerPage::History;
  return PagerPage::Other;
}

void TTamsel1::showCatalogPage() { PageControl1->setCurrentWidget(CatalogPage1); }

bool TTamsel1::isPagerView(const QObject* source) const {
  // A drag starts on a view; its viewport counts as the view.
  for (const QObject* o = source; o; o = o->parent()) {
    if (o == PTxShList1 || o == TreeView1 || o == TreeView2 || o == TreeView3) return true;
    const auto* w = qobject_cast<const QWidget*>(o);
    // The catalog page can hold a widget of its own with this object name, distinct from the
    // TreeView1 member compared above.
    if (w && w->objectName() == u"TreeView1" && CatalogPage1 && CatalogPage1->isAncestorOf(w))
      return true;
    // The climb ends at a window, so a dialog is not taken for a pager view just because its
    // parent is one.
    if (w && w->isWindow()) break;
  }
  return false;
}

QStringList TTamsel1::catalogSelection(bool strict) const {
  QTreeView* view = TreeView1;
  QAbstractItemModel* model = view->model();
  if (!model || model->rowCount() == 0) return {};
  QItemSelectionModel* selection = view->selectionModel();
  if (strict && (!selection || !selection->hasSelection())) throw NothingSelected();
  int level = catalog::fileLevel(Globals1.CATLFOLDER_FLG, false);
  // In flat mode a current node at the top level means the files themselves sit at level 0.
  if (Globals1.CATLFLAT_FLG && levelOfIndex(view->currentIndex()) == 0) level = 0;
  // Strict mode needs the current node at the file level: if files are at level 2 and the current
  // node is at level 1, the result is empty even though something is selected.
  if (strict && levelOfIndex(view->currentIndex()) != level) return {};
  return catalog::fileLocations(*model, level, [selection](const QModelIndex& at) {
    return selection->isSelected(at);
  });
}

QStringList TTamsel1::organizerSelection(bool strict) const {
  // Tested before the strict check, so a tree of fewer than three nodes gives an empty list
  // instead of throwing.
  if (treeNodesUpTo(TreeView2, 3) < 3) return {};
  if (strict && TreeView2->selectedItems().isEmpty()) throw NothingSelected();
  return OrganizePage1->selectedFilePaths();
}

// The text before an entry's last " - " (the path itself may hold one, the date after it never
// does); an entry without " - " adds nothing.
QStringList TTamsel1::historySelection(bool strict) const {
  QTreeWidget* tree = TreeView3;
  if (treeNodesUpTo(tree, 2) < 2) return {};
  if (strict && tree->selectedItems().isEmpty()) throw NothingSelected();
  QStringList out;
  for (QTreeWidgetItemIterator it(tree, QTreeWidgetItemIterator::Selected); *it; ++it) {
    const QTreeWidgetItem* item = *it;
    // Skips date nodes and entries without a date above them, both of which have no parent.
    if (strict && (!item->parent() || item->parent()->parent())) continue;  // level 1 only
    const QString text = item->text(0);
    if (text.contains(QStringLiteral(" - "))) out << history::entryPath(text);
  }
  return out;
}

// ---- hand-overs

void TTamsel1::setPictureList(const QStringList& paths) {
  ListBox2->clear();
  ListBox2->addItems(paths);
}

QStringList TTamsel1::pictureList() const { return itemTexts(ListBox2); }

void TTamsel1::setPlayList(const QStringList& paths) {
  ListBox4->clear();
  ListBox4->addItems(paths);
}

QStringList TTamsel1::playList() const { return itemTexts(ListBox4); }

void TTamsel1::setLastPicture(const QImage& picture, const QString& path) {
  if (!Image1) return;
  Image1->setPixmap(QPixmap::fromImage(picture));
  // The image is kept beside the pixmap, so it can be read back without converting from the
  // pixmap.
  Image1->setProperty("picture", QVariant::fromValue(picture));
  Image1->setProperty("path", path);
}

QImage TTamsel1::takeWebPicture() { return WebPictureOpener::of(*this).take(); }

// ---- organizer and catalogs

QStringList TTamsel1::albumPictures(int albumNode) const {
  // The qualifier is needed: the bare name would find this member function instead of the free
  // one.
  return vardex::albumPictures(TreeView2, albumNode);
}

QFont TTamsel1::organizerTitleFont() const { return OrganizePage1 ? OrganizePage1->Label3->font() : QFont(); }

void TTamsel1::openOrganizerEditor() { CreateAlbumsandPlayLists1Click(); }

void TTamsel1::setCatalogRunning(bool running) {
  if (TCatlBtn) TCatlBtn->setEnabled(!running);
}

}  // namespace vardex
