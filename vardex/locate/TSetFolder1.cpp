/*
 * Gathers lines of folder plus filter in a list box, where they can be reordered and then saved. A
 * click in the folder tree or a move in the shell list sets the selected path, and focus events
 * record which of the two was entered last; Add checks both before it makes a line. Showing the
 * dialog refills the filter box and the list box from the host, so edits live only in the widgets
 * until OK. OK writes the list first and hands it to the host only when that worked.
 */
#include "vardex/locate/TSetFolder1.h"

#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QTreeView>
#include <QVBoxLayout>

#include "platform/ui/Prompter.h"
#include "vardex/app/AppTitle.h"
#include "vardex/app/FileTypes.h"
#include "vardex/app/Globals.h"
#include "vardex/app/FrameHost.h"
#include "vardex/browse/Controls.h"
#include "vardex/browse/TShellList.h"
#include "vardex/locate/QuickList.h"
#include "vardex/settings/SchemeColoring.h"

namespace vardex {

// Builds the widgets and their connections. The filter box, the list box and the mask get their
// contents in FormShow, which runs from the show event.
TSetFolder1::TSetFolder1(FrameHost& host, QWidget* parent) : QDialog(parent), host_(host) {
  setObjectName(QStringLiteral("TSetFolder1"));
  setWindowTitle(QStringLiteral("Select List of Folders for Quick Viewing"));
  // A replacement has to be callable too: SaveFolderList calls it without a check, and an empty
  // std::function throws.
  writer = [](const QString& root, const QStringList& lines, QString* error) {
    return quicklist::save(root, lines, error);
  };
  auto* column = new QVBoxLayout(this);
  Label1 = new QLabel(QStringLiteral("Select Folders and Filter Settings for Folder List"), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  column->addWidget(Label1);
  auto* panes = new QHBoxLayout;
  auto* left = new QVBoxLayout;
  PTxShTree1 = new QTreeView(this);
  PTxShTree1->setObjectName(QStringLiteral("PTxShTree1"));
  folders_ = new QFileSystemModel(PTxShTree1);
  folders_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Hidden);
  folders_->setReadOnly(true);
  folders_->setRootPath(QStringLiteral("/"));
  PTxShTree1->setModel(folders_);
  PTxShTree1->setRootIndex(folders_->index(QString()));
  // Column 0 holds the name; the other columns are hidden so the tree shows folder names alone.
  for (int c = 1; c < folders_->columnCount(); ++c) PTxShTree1->hideColumn(c);
  PTxShTree1->setHeaderHidden(true);
  PTxShList1 = new TShellList(this);
  PTxShList1->setObjectName(QStringLiteral("PTxShList1"));
  CMBFILTER = new QComboBox(this);
  CMBFILTER->setObjectName(QStringLiteral("CMBFILTER"));
  CMBFILTER->setToolTip(QStringLiteral("Select Filter for Selected Folder"));
  left->addWidget(PTxShTree1, 1);
  left->addWidget(PTxShList1, 1);
  left->addWidget(CMBFILTER);
  panes->addLayout(left, 1);

  auto* middle = new QVBoxLayout;
  // An entry gives object name, caption, hint and slot. InitColors lists the same object names, so
  // a renamed button has to be changed there as well.
  addDialogButtons<TSetFolder1>(
      this, middle,
      {{"AddFileBtn", "Add", "Select Folder with Filter Settings below for Folder List",
        &TSetFolder1::AddFileBtnClick},
       {"DelFileBtn", "Delete", "Delete Selected Folder From Folder List", &TSetFolder1::DelFileBtnClick},
       {"DelAllBtn", "Clear", "Clear all Folders in List", &TSetFolder1::DelAllBtnClick},
       {"UpBtn", "Up", "Move Selected or Highlighted Folder Up one Position", &TSetFolder1::UpBtnClick},
       {"DownBtn", "Down", "Move Selected or Highlighted Folder Down one Position",
        &TSetFolder1::DownBtnClick}});
  middle->addStretch();
  panes->addLayout(middle);
  ListBox1 = new QListWidget(this);
  ListBox1->setObjectName(QStringLiteral("ListBox1"));
  ListBox1->setToolTip(QStringLiteral("List of Folders and File Filters for Folder"));
  ListBox1->setMinimumWidth(320);
  panes->addWidget(ListBox1, 1);
  column->addLayout(panes, 1);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  addDialogButtons<TSetFolder1>(
      this, buttons,
      {{"OKBtn1", "OK", "Create List of Folders and Filter Settings", &TSetFolder1::OKBtn1Click},
       {"CancelBtn", "Cancel", "Close List of Folders and Filter Settings Window",
        &TSetFolder1::CancelBtnClick},
       {"HelpBtn", "Help", "Help with List of Folders and Filter Settings Window",
        &TSetFolder1::HelpBtnClick}});
  column->addLayout(buttons);

  // FocusIn goes to the pane and not to the dialog, so a filter is needed to learn which one was
  // entered.
  PTxShTree1->installEventFilter(this);
  PTxShList1->installEventFilter(this);
  // The activated signal comes from a user's choice, so setCurrentIndex in FormShow does not
  // override the mask taken from the host.
  connect(CMBFILTER, &QComboBox::activated, this, &TSetFolder1::CMBFILTERClick);
  // A folder chosen in the tree is what Add takes, as one chosen in the list is.
  connect(PTxShTree1, &QTreeView::clicked, this, [this](const QModelIndex& index) {
    PTxShTree1Enter();
    selected_ = folders_->filePath(index);
    PTxShList1->setFolder(selected_);
  });
  connect(PTxShList1, &TShellList::currentItemChanged, this,
          [this](const QString&, const QString& path) { selected_ = path; });
  resize(820, 520);
}

bool TSetFolder1::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusIn) {
    if (watched == PTxShTree1) PTxShTree1Enter();
    if (watched == PTxShList1) PTxShList1Enter();
  }
  // Passing the event on lets the tree and the shell list still handle their own focus changes.
  return QDialog::eventFilter(watched, event);
}

void TSetFolder1::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormShow();
}

void TSetFolder1::FormShow() {
  focus_ = QStringLiteral("T");
  InitColors();
  CMBFILTER->clear();
  CMBFILTER->addItems(host_.filterTexts());
  CMBFILTER->setCurrentIndex(host_.filterIndex());
  ListBox1->clear();
  ListBox1->addItems(host_.quickFolders());
  PTxShList1->setMask(host_.listMask());
  // An empty shell list takes the host's folder; on a later show it keeps the folder it was left
  // at.
  if (PTxShList1->folder().isEmpty()) PTxShList1->setFolder(host_.listFolder());
}

void TSetFolder1::InitColors() {
  const QStringList buttons{QStringLiteral("AddFileBtn"), QStringLiteral("DelFileBtn"),
                            QStringLiteral("DelAllBtn"),  QStringLiteral("UpBtn"),
                            QStringLiteral("DownBtn"),    QStringLiteral("OKBtn1"),
                            QStringLiteral("CancelBtn"),  QStringLiteral("HelpBtn")};
  const colors::WindowColoring table{
      colors::Row::SelectWindow,
      true,
      {{colors::Kind::SmoothLabel, {QStringLiteral("Label1")}},
       {colors::Kind::ListWithGridLines, {QStringLiteral("PTxShList1")}},
       {colors::Kind::List,
        {QStringLiteral("PTxShTree1"), QStringLiteral("ListBox1"), QStringLiteral("CMBFILTER")}},
       {colors::Kind::GlowButton, buttons}},
      {QStringLiteral("Label1"), QStringLiteral("PTxShList1"), QStringLiteral("PTxShTree1"),
       QStringLiteral("ListBox1"), QStringLiteral("CMBFILTER"), QStringLiteral("OKBtn1"),
       QStringLiteral("CancelBtn"), QStringLiteral("HelpBtn")}};
  colors::applySchemeColoring(this, table, Globals1);
}

void TSetFolder1::PTxShTree1Enter() { focus_ = QStringLiteral("T"); }
void TSetFolder1::PTxShList1Enter() { focus_ = QStringLiteral("L"); }

void TSetFolder1::CMBFILTERClick() {
  const int row = CMBFILTER->currentIndex();
  // The row indexes filterMasks directly, so the box and the masks must keep the same order. With
  // no current row the index is -1 and the mask stays as it was.
  if (row >= 0) PTxShList1->setMask(filetypes::filterMasks().value(row));
}

// The tree's current folder wins; the shell list's folder serves while the tree has no current
// item.
QString TSetFolder1::treeFolder() const {
  const QModelIndex at = PTxShTree1->currentIndex();
  return at.isValid() ? folders_->filePath(at) : PTxShList1->folder();
}

void TSetFolder1::AddFileBtnClick() {
  if (selected_.isEmpty()) return;
  // With the shell list entered last, a path with a suffix counts as a file: "/data/notes.txt" has
  // the suffix "txt" and adds nothing, while "/data/notes" has none and goes on.
  if (focus_ == u"L" && !QFileInfo(selected_).suffix().isEmpty()) return;
  if (focus_ != u"T" && focus_ != u"L") return;
  const QString folder = treeFolder();
  if (folder.isEmpty()) return;
  ListBox1->addItem(quicklist::makeLine(folder, CMBFILTER->currentText(), CMBFILTER->currentIndex()));
}

void TSetFolder1::DelFileBtnClick() {
  const int row = ListBox1->currentRow();
  // takeItem gives up the list box's ownership, so the item has to be deleted here.
  if (row >= 0) delete ListBox1->takeItem(row);
}

void TSetFolder1::DelAllBtnClick() { ListBox1->clear(); }

void TSetFolder1::UpBtnClick() {
  const int row = ListBox1->currentRow();
  if (row <= 0) return;
  // takeItem runs before the insert because its result is an argument. With A, B, C and row 2, C
  // is taken out and put back at 1, giving A, C, B.
  ListBox1->insertItem(row - 1, ListBox1->takeItem(row));
  // The current row follows the moved line, so repeated clicks keep moving the same one.
  ListBox1->setCurrentRow(row - 1);
}

void TSetFolder1::DownBtnClick() {
  const int row = ListBox1->currentRow();
  if (row < 0 || row + 1 >= ListBox1->count()) return;
  // The target row counts in the list already shortened by takeItem: with A, B, C and row 0, B and
  // C remain and A goes in at 1, giving B, A, C.
  ListBox1->insertItem(row + 1, ListBox1->takeItem(row));
  ListBox1->setCurrentRow(row + 1);
}

bool TSetFolder1::SaveFolderList() {
  QStringList lines;
  for (int i = 0; i < ListBox1->count(); ++i) lines << ListBox1->item(i)->text();
  QString error;
  // Returning before replaceFolderList keeps the host on its old list when the write fails.
  if (!writer(Globals1.ROOTPATH, lines, &error)) {
    ui::warning(this, applicationTitle(), QStringLiteral("The folder list was not saved: ") + error);
    return false;
  }
  host_.replaceFolderList(lines);
  return true;
}

void TSetFolder1::OKBtn1Click() {
  // After a failed save the dialog stays open with its lines, so the user can try again or cancel.
  if (SaveFolderList()) accept();
}

void TSetFolder1::CancelBtnClick() { reject(); }

void TSetFolder1::HelpBtnClick() {
  host_.ShowHelpPage(QStringLiteral("Selecting Folders fo a Quick List.htm"));
}

}  // namespace vardex
