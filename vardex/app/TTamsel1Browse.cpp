// The "System" page: the current item of the file list, visited folders, up and collapse, the
// typed mask, the pager, the clock, special folders and the windows that show a folder.
#include <QComboBox>
#include <QDateTime>
#include <QFileSystemModel>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSplitter>
#include <QTabWidget>
#include <QTreeView>

#include "common/paths.h"
#include "platform/ui/Prompter.h"
#include "vardex/app/Globals.h"
#include "vardex/app/TTamsel1.h"
#include "vardex/browse/TShellList.h"
#include "vardex/locate/QuickList.h"
#include "vardex/organizer/AutoHandOver.h"

namespace vardex {

void TTamsel1::listItemChanged(const QString& caption, const QString& path, int row) {
  if (LOADING_FLG) return;
  SELFILE_NAME = caption;
  Globals1.CURRENT_FILE = path;
  Globals1.THMBCHG_FLG = true;
  ADDALL_POS = row;
}

void TTamsel1::listItemSelected(const QString& caption, const QString& path, int row) {
  // Automatic modes hand each newly selected file to their window; a file goes to one of them.
  if (Globals1.ORGNAUTO_FLG || Globals1.DISTAUTO_FLG) {
    if (path == LASTAUTO_FILE) return;
    handToAutomaticWindows(*this, path);
    LASTAUTO_FILE = path;
    return;
  }
  SELFILE_NAME = caption;
  Globals1.CURRENT_FILE = path;
  ADDALL_POS = row;
}

void TTamsel1::setListMultiSelect(bool several) {
  PTxShList1->setSelectionMode(several ? QAbstractItemView::ExtendedSelection
                                       : QAbstractItemView::SingleSelection);
}

void TTamsel1::listFileActivated(const QString& path) {
  Globals1.CURRENT_FILE = path;
  ProcessFile(Globals1.CURRENT_FILE);
}

void TTamsel1::listFolderChanged(const QString& folder) {
  PTxShCombo1->setEditText(folder);
  const QModelIndex at = FolderModel->index(folder);
  if (at.isValid()) {
    PTxShTree1->setCurrentIndex(at);
    PTxShTree1->scrollTo(at);
  }
  // Back and Forward change the folder too: the next thumbnail window must show it.
  Globals1.THMBCHG_FLG = true;
  if (FLDRNAV_FLG) return;
  ListBox3->addItem(folder);
  ListBox3->setCurrentRow(ListBox3->count() - 1);
}

void TTamsel1::goToVisited(int position) {
  FLDRNAV_FLG = true;
  ListBox3->setCurrentRow(position);
  PTxShList1->setFolder(ListBox3->item(position)->text());
  FLDRNAV_FLG = false;
}

void TTamsel1::Back1Click() {
  const int at = ListBox3->currentRow();
  if (ListBox3->count() > 0 && at > 0) goToVisited(at - 1);
}

void TTamsel1::Forward1Click() {
  const int at = ListBox3->currentRow();
  if (at >= 0 && at + 1 < ListBox3->count()) goToVisited(at + 1);
}

void TTamsel1::TFldrUpBtnClick() {
  QWidget* focus = focusWidget();
  if (focus == PTxShTree1) {
    const QModelIndex parent = PTxShTree1->currentIndex().parent();
    if (parent.isValid()) {
      PTxShTree1->setCurrentIndex(parent);
      PTxShList1->setFolder(FolderModel->filePath(parent));
    }
  } else if (focus == PTxShList1 || (focus && PTxShCombo1->isAncestorOf(focus)) ||
             focus == PTxShCombo1) {
    PTxShList1->goUp();
  }
}

void TTamsel1::TCollapseBtnClick() { PTxShTree1->collapseAll(); }

void TTamsel1::CMBFILTERKeyDown() {
  const QString text = CMBFILTER->currentText();
  if (!text.trimmed().isEmpty()) PTxShList1->setMask(text);
  CURRENT_FILTER = text;
  CMBFILTER_INDEX = -1;
}

void TTamsel1::PageControl1ClosePage() {
  QList<int> sizes = Splitter1->sizes();
  if (sizes.isEmpty() || sizes[0] == 0) return;
  PAGER_WIDTH = sizes[0];
  sizes[1] += sizes[0];
  sizes[0] = 0;
  Splitter1->setSizes(sizes);
}

void TTamsel1::restorePager() {
  QList<int> sizes = Splitter1->sizes();
  if (sizes.isEmpty() || sizes[0] != 0) return;
  const int width = PAGER_WIDTH > 0 ? PAGER_WIDTH : 250;
  sizes[0] = width;
  sizes[1] = qMax(0, sizes[1] - width);
  Splitter1->setSizes(sizes);
}

void TTamsel1::Timer1Timer() {
  const QDateTime now = QDateTime::currentDateTime();
  const QLocale locale;
  StatusPanels[4]->setText(QStringLiteral("         ") +
                           locale.toString(now.date(), QLocale::ShortFormat) + u' ' +
                           locale.toString(now.time(), QLocale::LongFormat));
}

void TTamsel1::SetFileList(const QString& title, const QString& baseFolder) {
  const QString folder = ui::prompter().existingFolder(this, title, baseFolder);
  if (folder.isEmpty()) return;
  const QString keep = Globals1.CURRENT_FILE;
  Globals1.CURRENT_FILE = folder;
  QWidget* window = openChild(ChildKind::LocateFiles, false);
  Globals1.CURRENT_FILE = keep;
  if (!window) return;
  window->setWindowTitle(folder);
  QMetaObject::invokeMethod(window, "setListFolder", Q_ARG(QString, folder),
                            Q_ARG(QString, QStringLiteral("*.*")));
}

void TTamsel1::TExplorerBtnClick() {
  const QString keep = Globals1.CURRENT_FILE;
  Globals1.CURRENT_FILE = PTxShList1->folder();
  QWidget* window = openChild(ChildKind::LocateFiles);
  Globals1.CURRENT_FILE = keep;
  if (window) window->setWindowTitle(PTxShList1->folder());
}

void TTamsel1::TBrowseClick() {
  if (Globals1.THUMBWIN_FLG) return;
  if (Globals1.THMBCHG_FLG) {
    Globals1.THUMB_FOLDER = PTxShList1->folder();
    Globals1.THUMB_FILTER = PTxShList1->mask();
    Globals1.THUMB_SOURCE = QStringLiteral("M");
    Globals1.THUMBWIN_FLG = true;
    QWidget* window = openChild(ChildKind::Thumbnail);
    if (window) window->setWindowTitle(Globals1.THUMB_FOLDER);
    TCMBWIN->addItem(Globals1.THUMB_FOLDER);
    return;
  }
  QWidget* active = activeChild();
  if (active && active->windowTitle() == PTxShList1->folder()) active->setFocus();
}

// ---- the quick folder list: read at start-up, replaced by the list dialog, stepped through
// by its button.

bool TTamsel1::LoadFolderList() {
  QStringList lines;
  const bool read = quicklist::load(Globals1.ROOTPATH, &lines);
  ListBox1->clear();
  ListBox1->addItems(lines);
  return read;
}

void TTamsel1::replaceFolderList(const QStringList& lines) {
  ListBox1->clear();
  ListBox1->addItems(lines);
}

void TTamsel1::FFolderListBtnClick() {
  quicklist::stepList(this, ListBox1, [this](const quicklist::Entry& entry) {
    if (entry.filter >= 0 && entry.filter < CMBFILTER->count()) {
      CMBFILTER->setCurrentIndex(entry.filter);
      CMBFILTERClick();
    }
    PTxShList1->setFolder(entry.folder);
  });
}

}  // namespace vardex
