// The distribution window's ways of adding files: Add and drops (what the main window's active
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
#include "vardex/catalog/CatalogPage.h"
#include "vardex/catalog/CatalogSelection.h"
#include "vardex/organizer/OrganizePage.h"
#include "vardex/transfer/distribute/TMDIChild7.h"

namespace vardex {

namespace {

const QString kSelectFile = QStringLiteral("Please Select File to Add for Distribution");

int levelOf(const QModelIndex& index) {
  int level = 0;
  for (QModelIndex p = index.parent(); p.isValid(); p = p.parent()) ++level;
  return level;
}

int nodeCount(QTreeWidget* tree, int atLeast) {
  int n = 0;
  for (QTreeWidgetItemIterator it(tree); *it && n < atLeast; ++it) ++n;
  return n;
}

// Nothing selected where the page needs a selection.
struct NothingSelected : std::runtime_error {
  NothingSelected() : std::runtime_error("nothing selected") {}
};

// The paths of the catalog view's selected file nodes.
QStringList catalogSelection(QTreeView* view) {
  QAbstractItemModel* model = view->model();
  if (!model || model->rowCount() == 0) return {};
  QItemSelectionModel* selection = view->selectionModel();
  if (!selection || !selection->hasSelection()) throw NothingSelected();
  int level = catalog::fileLevel(Globals1.CATLFOLDER_FLG, false);
  if (Globals1.CATLFLAT_FLG && levelOf(view->currentIndex()) == 0) level = 0;
  if (levelOf(view->currentIndex()) != level) return {};
  return catalog::fileLocations(*model, level, [selection](const QModelIndex& at) {
    return selection->isSelected(at);
  });
}

// The paths of the history's selected entries: the text before the entry's last " - " (the
// path itself may hold one, the date after it never does).
QStringList historySelection(QTreeWidget* tree) {
  if (nodeCount(tree, 2) < 2) return {};
  const QList<QTreeWidgetItem*> selected = tree->selectedItems();
  if (selected.isEmpty()) throw NothingSelected();
  QStringList out;
  for (QTreeWidgetItemIterator it(tree, QTreeWidgetItemIterator::Selected); *it; ++it) {
    const QTreeWidgetItem* item = *it;
    if (!item->parent() || item->parent()->parent()) continue;  // level 1 only
    const QString text = item->text(0);
    if (text.contains(QStringLiteral(" - "))) out << history::entryPath(text);
  }
  return out;
}

}  // namespace

bool TMDIChild7::acceptsDrop(const QObject* source) const {
  if (isRunning()) return false;
  // The file list, the catalog tree, the organizer tree and the history tree of the main window
  // (a drag starts on a view; its viewport counts as the view).
  for (const QObject* o = source; o; o = o->parent()) {
    if (o == main_.PTxShList1 || o == main_.TreeView1 || o == main_.TreeView2 ||
        o == main_.TreeView3)
      return true;
    const auto* w = qobject_cast<const QWidget*>(o);
    if (w && w->objectName() == u"TreeView1" && main_.CatalogPage1 &&
        main_.CatalogPage1->isAncestorOf(w))
      return true;
    if (w && w->isWindow()) break;
  }
  return false;
}

void TMDIChild7::TreeView3DragDrop() { AddSelectedFiles(); }

void TMDIChild7::addFromFileList() {
  TShellList* list = main_.PTxShList1;
  const QStringList selected = list->selectedPaths();
  if (selected.isEmpty()) return;
  for (const QString& path : selected) AddFileToDistribution(path);
  // The next item of the list becomes the selected one, ready for the next Add.
  const QModelIndex root = list->rootIndex();
  QItemSelectionModel* selection = list->selectionModel();
  const QModelIndex at = list->model()->index(main_.ADDALL_POS, 0, root);
  if (at.isValid())
    selection->select(at, QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
  const QModelIndex next = list->model()->index(main_.ADDALL_POS + 1, 0, root);
  if (next.isValid()) {
    ++main_.ADDALL_POS;
    selection->setCurrentIndex(next,
                               QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  }
}

void TMDIChild7::AddSelectedFiles() {
  if (isRunning()) return;
  const QWidget* page = main_.PageControl1->currentWidget();
  const QString name = page ? page->objectName() : QString();
  if (name == u"TabSheet1") {
    try {
      addFromFileList();
    } catch (const std::exception&) {
      // The file list could not be read: nothing more to add.
    }
    return;
  }
  try {
    QStringList paths;
    if (name == u"TabSheet2") {
      paths = catalogSelection(main_.TreeView1);
    } else if (name == u"TabSheet3") {
      if (nodeCount(main_.TreeView2, 3) >= 3) {
        if (main_.TreeView2->selectedItems().isEmpty()) throw NothingSelected();
        paths = main_.OrganizePage1->selectedFilePaths();
      }
    } else if (name == u"TabSheet4") {
      paths = historySelection(main_.TreeView3);
    }
    for (const QString& path : paths) AddFileToDistribution(path);
  } catch (const std::exception&) {
    ui::information(this, applicationTitle(), kSelectFile);
  }
}

void TMDIChild7::DSAddBtnClick() { AddSelectedFiles(); }

void TMDIChild7::DSAddAllBtnClick() {
  if (isRunning()) return;
  TShellList* list = main_.PTxShList1;
  const QString folder = list->folder();
  const QModelIndex treeAt = main_.PTxShTree1->currentIndex();
  if (!treeAt.isValid() || main_.FolderModel->filePath(treeAt) != folder) return;
  try {
    for (const QString& name : list->shownNames()) {
      const qsizetype dot = name.lastIndexOf(u'.');
      if (dot >= 0 && name.mid(dot).toUpper() == u".ZIP") continue;
      AddFileToDistribution(common::joinPath(folder, name));
    }
  } catch (const std::exception&) {
    ui::information(this, applicationTitle(),
                    QStringLiteral("Could not Add Files to Distribution List"));
  }
}

void TMDIChild7::DSAutoBtnClick() {
  if (isRunning()) return;
  Globals1.DISTAUTO_FLG = !Globals1.DISTAUTO_FLG;
  main_.setListMultiSelect(Globals1.DISTAUTO_FLG);
  pictures::setPicture(DSAutoBtn, Globals1.DISTAUTO_FLG ? QStringLiteral("BulbOn.Bmp")
                                                        : QStringLiteral("BulbOff.Bmp"));
}

}  // namespace vardex
