// The organizer editor's ways of adding files: Add and drops (what the main window's active
// page has selected), Add All (the main file list) and the automatic mode.
#include <QAbstractItemModel>
#include <QFileSystemModel>
#include <QItemSelectionModel>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>

#include "common/paths.h"
#include "platform/ui/Prompter.h"
#include "vardex/app/AppTitle.h"
#include "vardex/app/ButtonPictures.h"
#include "vardex/app/Globals.h"
#include "vardex/app/TTamsel1.h"
#include "vardex/browse/HistoryLog.h"
#include "vardex/browse/TShellList.h"
#include "vardex/catalog/CatalogModels.h"
#include "vardex/catalog/CatalogSelection.h"
#include "vardex/organizer/OrganizePage.h"
#include "vardex/organizer/TMDIChild6.h"

namespace vardex {

namespace {

const QString kSelectFile = QStringLiteral("Please Select File to Add to Organizer");

int levelOf(const QModelIndex& index) {
  int level = 0;
  for (QModelIndex p = index.parent(); p.isValid(); p = p.parent()) ++level;
  return level;
}

// The paths of the catalog view's selected file nodes.
QStringList catalogSelection(QTreeView* view) {
  QAbstractItemModel* model = view->model();
  if (!model || model->rowCount() == 0) return {};
  int level = catalog::fileLevel(Globals1.CATLFOLDER_FLG, false);
  if (Globals1.CATLFLAT_FLG && levelOf(view->currentIndex()) == 0) level = 0;
  QItemSelectionModel* selection = view->selectionModel();
  return catalog::fileLocations(*model, level, [selection](const QModelIndex& at) {
    return selection->isSelected(at);
  });
}

// The paths of the history's selected entries: the text before the entry's last " - " (the
// path itself may hold one); an entry without " - " adds nothing.
QStringList historySelection(QTreeWidget* tree) {
  int nodes = 0;
  for (QTreeWidgetItemIterator it(tree); *it && nodes < 2; ++it) ++nodes;
  if (nodes < 2) return {};
  QStringList out;
  for (QTreeWidgetItemIterator it(tree, QTreeWidgetItemIterator::Selected); *it; ++it) {
    const QString text = (*it)->text(0);
    if (text.contains(QStringLiteral(" - "))) out << history::entryPath(text);
  }
  return out;
}

int treeNodeCount(QTreeWidget* tree, int atLeast) {
  int n = 0;
  for (QTreeWidgetItemIterator it(tree); *it && n < atLeast; ++it) ++n;
  return n;
}

}  // namespace

bool TMDIChild6::addFromFileList() {
  const QStringList selected = main_.PTxShList1->selectedPaths();
  if (selected.isEmpty()) {
    ui::information(this, applicationTitle(), kSelectFile);
    return false;
  }
  if (ORGNEDIT_MODE == 0) {
    ui::information(this, applicationTitle(),
                    QStringLiteral("Please Select Photo Album or Play List, then Click Add to "
                                   "List button"));
    return false;
  }
  for (const QString& path : selected) AddFileToOrganizer(path);
  // The next item of the list becomes the selected one, ready for the next Add.
  TShellList* list = main_.PTxShList1;
  const QModelIndex root = list->rootIndex();
  QItemSelectionModel* selection = list->selectionModel();
  const QModelIndex at = list->model()->index(main_.ADDALL_POS, 0, root);
  if (at.isValid()) selection->select(at, QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
  const QModelIndex next = list->model()->index(main_.ADDALL_POS + 1, 0, root);
  if (next.isValid()) {
    ++main_.ADDALL_POS;
    selection->setCurrentIndex(next, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  }
  return true;
}

void TMDIChild6::AddSelectedToOrganizer() {
  const QWidget* page = main_.PageControl1->currentWidget();
  const QString name = page ? page->objectName() : QString();
  try {
    if (name == u"TabSheet1") {
      addFromFileList();
      return;
    }
    QStringList paths;
    if (name == u"TabSheet2")
      paths = catalogSelection(main_.TreeView1);
    else if (name == u"TabSheet3" && treeNodeCount(main_.TreeView2, 3) >= 3)
      paths = main_.OrganizePage1->selectedFilePaths();
    else if (name == u"TabSheet4")
      paths = historySelection(main_.TreeView3);
    for (const QString& path : paths) AddFileToOrganizer(path);
  } catch (const std::exception&) {
    // What was added before stays; the run stops here.
    ui::information(this, applicationTitle(), kSelectFile);
  }
}

void TMDIChild6::ORAddBtnClick() { AddSelectedToOrganizer(); }

void TMDIChild6::TreeView1DragDrop() { AddSelectedToOrganizer(); }

void TMDIChild6::ORAddAllBtnClick() {
  TShellList* list = main_.PTxShList1;
  const QString folder = list->folder();
  const QModelIndex treeAt = main_.PTxShTree1->currentIndex();
  if (!treeAt.isValid() || main_.FolderModel->filePath(treeAt) != folder) return;
  try {
    for (const QString& name : list->shownNames()) AddFileToOrganizer(common::joinPath(folder, name));
    ORGNCHG_FLG = true;
  } catch (const std::exception&) {
    ui::information(this, applicationTitle(), QStringLiteral("Could not Add Files to Organizer"));
  }
}

void TMDIChild6::ORAutoBtnClick() {
  Globals1.ORGNAUTO_FLG = !Globals1.ORGNAUTO_FLG;
  main_.setListMultiSelect(Globals1.ORGNAUTO_FLG);
  pictures::setPicture(ORAutoBtn, Globals1.ORGNAUTO_FLG ? QStringLiteral("BulbOn.Bmp")
                                                        : QStringLiteral("BulbOff.Bmp"));
}

}  // namespace vardex
