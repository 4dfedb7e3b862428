/*
 * Runs a file browser window in which a folder tree, a file list with an icon page and a tool bar
 * stay in step. Folder changes are made on the list; it reports folderChanged, and that one
 * handler updates the caption, the tree and the history. Filters travel separately, as masks set
 * on the list. Setup is split: the constructor builds and connects the widgets, while the first
 * show event sizes the panes and fills them from the host and Globals1. The file the user picks is
 * passed on through Globals1.CURRENT_FILE.
 */
#include "vardex/locate/TMDIChild8.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QSignalBlocker>
#include <QMenu>
#include <QSplitter>
#include <QStackedWidget>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include "common/paths.h"
#include "platform/thumbs/TileProvider.h"
#include "platform/ui/Prompter.h"
#include "platform/ui/ToolBarOverflow.h"
#include "vardex/app/AppTitle.h"
#include "vardex/app/ButtonPictures.h"
#include "vardex/app/FileTypes.h"
#include "vardex/app/Globals.h"
#include "vardex/app/FrameHost.h"
#include "vardex/app/ToolButton.h"
#include "vardex/app/ToolWindows.h"
#include "vardex/browse/CreateFolder.h"
#include "vardex/browse/TShellList.h"
#include "vardex/locate/ThumbTileDelegate.h"
#include "vardex/settings/SchemeColoring.h"

namespace vardex {

namespace {

// True while a window of this kind sets itself up on show: the item handlers stay quiet.
bool settingUp = false;

// Goes both to the delegate that paints a tile and to the list that lays tiles out, so the two
// sizes agree.
constexpr int kTileSize = 96;

thumbs::TileProvider::Options tileOptions() {
  thumbs::TileProvider::Options o;
  o.program = QStringLiteral("vardex");
  o.software = QStringLiteral("Vardex");
  o.threads = 2;
  return o;
}

}  // namespace

TMDIChild8::TMDIChild8(FrameHost& host, QWidget* parent) : QWidget(parent), host_(host) {
  setObjectName(QStringLiteral("TMDIChild8"));
  setWindowTitle(QStringLiteral("Locate Files"));
  // Closing destroys the window, so a plain pointer to it must not be used after a close.
  setAttribute(Qt::WA_DeleteOnClose);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  // The tool bar folds what does not fit: the window can be as small as the area it lives in.
  column->setSizeConstraint(QLayout::SetNoConstraint);
  buildToolBar();
  column->addWidget(AdvToolBar1);

  PTSplitter1 = new QSplitter(Qt::Horizontal, this);
  PTSplitter1->setObjectName(QStringLiteral("PTSplitter1"));
  PTShellTree1 = new QTreeView(PTSplitter1);
  PTShellTree1->setObjectName(QStringLiteral("PTShellTree1"));
  folders_ = new QFileSystemModel(PTShellTree1);
  // Directories only, hidden ones included; files appear in the list alone.
  folders_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Hidden);
  folders_->setReadOnly(true);
  folders_->setRootPath(QStringLiteral("/"));
  PTShellTree1->setModel(folders_);
  // An empty path gives the invalid index, which puts the tree at the very top of the model
  // instead of inside "/".
  PTShellTree1->setRootIndex(folders_->index(QString()));
  // Column 0 holds the name; the model's other columns are of no use in a narrow tree.
  for (int c = 1; c < folders_->columnCount(); ++c) PTShellTree1->hideColumn(c);
  PTShellTree1->setHeaderHidden(true);

  ListPages = new QStackedWidget(PTSplitter1);
  ListPages->setObjectName(QStringLiteral("ListPages"));
  PTShellList1 = new TShellList(ListPages);
  PTShellList1->setObjectName(QStringLiteral("PTShellList1"));
  PTShellList1->setContextMenuPolicy(Qt::CustomContextMenu);
  ListPages->addWidget(PTShellList1);
  // Owned by the window and not by a view, so the destructor can remove the views while the
  // provider still exists.
  tiles_ = new thumbs::TileProvider(tileOptions(), this);
  QListView* icons = PTShellList1->iconView(ListPages);
  PTShellList1->setThumbnailDelegate(new ThumbTileDelegate(*tiles_, kTileSize, icons), kTileSize);
  ListPages->addWidget(icons);
  PTSplitter1->addWidget(PTShellTree1);
  PTSplitter1->addWidget(ListPages);
  PTSplitter1->setStretchFactor(0, 0);  // the tree keeps its width, the list takes the rest
  PTSplitter1->setStretchFactor(1, 1);
  // In a short window the panes give up height, never the bar its 44 pixels.
  PTSplitter1->setMinimumHeight(1);
  column->addWidget(PTSplitter1, 1);

  PopupMenu3 = new QMenu(this);
  PopupMenu3->setObjectName(QStringLiteral("PopupMenu3"));
  QAction* back = PopupMenu3->addAction(QStringLiteral("Back"), this, &TMDIChild8::Back1Click);
  back->setObjectName(QStringLiteral("Back1"));
  QAction* forward =
      PopupMenu3->addAction(QStringLiteral("Forward"), this, &TMDIChild8::Forward1Click);
  forward->setObjectName(QStringLiteral("Forward1"));
  // Either page can be the visible one, so both get the same menu. For scroll areas the signal
  // gives the point in viewport coordinates, hence the mapping through the viewport and not the
  // view.
  for (QAbstractItemView* view : {static_cast<QAbstractItemView*>(PTShellList1),
                                  static_cast<QAbstractItemView*>(icons)}) {
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(view, &QWidget::customContextMenuRequested, this,
            [this, view](const QPoint& at) { PopupMenu3->popup(view->viewport()->mapToGlobal(at)); });
  }

  // The two hidden boxes hold state and are not meant to be seen. ListBox1 has the quick list
  // lines, its current row marking the one the next press shows; ListBox2 mirrors the folders and
  // position of history_.
  ListBox1 = new QListWidget(this);
  ListBox1->setObjectName(QStringLiteral("ListBox1"));
  ListBox1->hide();
  ListBox2 = new QListWidget(this);
  ListBox2->setObjectName(QStringLiteral("ListBox2"));
  ListBox2->hide();

  connect(PTShellList1, &TShellList::folderChanged, this, &TMDIChild8::PTShellList1FolderChanged);
  connect(PTShellList1, &TShellList::currentItemChanged, this,
          [this](const QString& caption, const QString& path) { PTShellList1Change(caption, path); });
  connect(PTShellList1, &TShellList::itemSelected, this,
          [this](const QString& caption, const QString& path) { PTShellList1SelectItem(caption, path); });
  connect(PTShellList1, &TShellList::fileActivated, this, &TMDIChild8::PTShellList1DblClick);
  // Details is drawn by the list itself; the other styles share the icon page.
  connect(PTShellList1, &TShellList::viewStyleChanged, this, [this, icons](TShellList::ViewStyle s) {
    ListPages->setCurrentWidget(s == TShellList::ViewStyle::Details
                                    ? static_cast<QWidget*>(PTShellList1)
                                    : static_cast<QWidget*>(icons));
  });
  // Listens to clicks, not to changes of the current index: the folder handler sets that index
  // itself, and would otherwise send the folder straight back to the list.
  connect(PTShellTree1, &QTreeView::clicked, this,
          [this](const QModelIndex& index) { PTShellList1->setFolder(folders_->filePath(index)); });
  // The model reads directories in the background, so the tree may not be able to scroll to a deep
  // folder when the list opens it. The selection is repeated as its parents arrive: for "/a/b" the
  // loading of "/" and "/a" counts, that of "/c" is ignored.
  connect(folders_, &QFileSystemModel::directoryLoaded, this, [this](const QString& loaded) {
    const QString folder = PTShellList1->folder();
    if (folder.isEmpty() || !folder.startsWith(loaded)) return;
    const QModelIndex at = folders_->index(folder);
    if (at.isValid()) {
      PTShellTree1->setCurrentIndex(at);
      PTShellTree1->scrollTo(at);
    }
  });
  resize(420, 300);  // fits the area at the first start; the user enlarges it
}

TMDIChild8::~TMDIChild8() {
  // The delegate reads the provider while painting: the views go first.
  delete PTSplitter1;
  PTSplitter1 = nullptr;
}

void TMDIChild8::buildToolBar() {
  AdvToolBar1 = new QToolBar(this);
  AdvToolBar1->setObjectName(QStringLiteral("AdvToolBar1"));
  AdvToolBar1->setFixedHeight(44);
  AdvToolBar1->setIconSize(QSize(20, 20));
  // One row describes one button. A picture file is preferred, then a standard icon without text;
  // with neither, makeToolButton's result stays as it is. SP_CustomBase stands for "no standard
  // icon".
  struct B {
    const char* name;
    const char* hint;
    const char* text;
    const char* picture;  // from "Bmps", or the style's own icon where none ships
    void (TMDIChild8::*slot)();
    QStyle::StandardPixmap standard = QStyle::SP_CustomBase;
  };
  // Two tables, because the filter box sits between them on the bar; the order of rows is the
  // order of buttons.
  const B before[] = {
      {"TNewFldrBtn", "Create New Folder in Current Folder or Device", "New", "NewFolder.bmp",
       &TMDIChild8::TNewFldrBtnClick},
      {"IconsLargBtn", "View Large Icons", "Large", "", &TMDIChild8::IconsLargBtnClick,
       QStyle::SP_FileDialogContentsView},
      {"IconsSmallBtn", "Display Small Icons", "Small", "", &TMDIChild8::IconsSmallBtnClick,
       QStyle::SP_FileDialogInfoView},
      {"IconListBtn", "Display List", "List", "", &TMDIChild8::IconListBtnClick,
       QStyle::SP_FileDialogListView},
      {"IconReportBtn", "Display Detail", "Detail", "", &TMDIChild8::IconReportBtnClick,
       QStyle::SP_FileDialogDetailedView},
      {"FoldrUpBtn", "Go Up one Folder", "Up", "FolderUp.bmp", &TMDIChild8::FoldrUpBtnClick},
      {"TThumbBtn", "View ThumbNails", "Thumbs", "Thumbs.bmp", &TMDIChild8::TThumbBtnClick},
      {"TBackBtn", "Go To Previous Folder", "<", "Back.bmp", &TMDIChild8::TBackBtnClick},
      {"TFrwdBtn", "Go To Next Folder", ">", "Next.bmp", &TMDIChild8::TFrwdBtnClick},
  };
  const B after[] = {
      {"FPictBtn", "Filter Files by Pictures", "Pic", "Pictures.bmp", &TMDIChild8::FPictBtnClick},
      {"FVideoBtn", "Filter Files by Video", "Vid", "Videos.bmp", &TMDIChild8::FVideoBtnClick},
      {"FMusicBtn", "Filter Files by Music", "Mus", "Music.bmp", &TMDIChild8::FMusicBtnClick},
      {"FWaveBtn", "Filter Files by Sounds", "Snd", "Sound.Bmp", &TMDIChild8::FWaveBtnClick},
      {"FTextBtn", "Filter Files by Text and Documents", "Txt", "Text.bmp",
       &TMDIChild8::FTextBtnClick},
      {"FDataBtn", "Filter Files by Database Files", "Dat", "Data.bmp", &TMDIChild8::FDataBtnClick},
      {"FAllBtn", "View All Files", "All", "All.bmp", &TMDIChild8::FAllBtnClick},
      {"SetExpBtn", "Set Folder/File Explorer on Left to Folders and Filter used here.", "Set",
       "Locate.bmp", &TMDIChild8::SetExpBtnClick},
      {"FolderBtn", "Use Folder List to Display Folders with Filters", "Fav", "FolderList.bmp",
       &TMDIChild8::FolderBtnClick},
      {"THelpBtn", "Help with File Explorer Window", "Help", "Help.bmp", &TMDIChild8::THelpBtnClick},
  };
  const auto add = [this](const B& b) {
    QToolButton* button =
        makeToolButton(AdvToolBar1, b.name, QString::fromLatin1(b.hint), QString::fromLatin1(b.text));
    button->setFixedSize(25, 25);
    if (*b.picture) {
      pictures::setPicture(button, QString::fromLatin1(b.picture));
    } else if (b.standard != QStyle::SP_CustomBase) {
      button->setIcon(style()->standardIcon(b.standard));
      button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    }
    connect(button, &QToolButton::clicked, this, b.slot);
    AdvToolBar1->addWidget(button);
  };
  for (const B& b : before) add(b);
  CMBFILTER = new QComboBox(AdvToolBar1);
  CMBFILTER->setObjectName(QStringLiteral("CMBFILTER"));
  CMBFILTER->setEditable(true);
  // Typed text does not become a row, so row numbers keep matching the filter labels and masks.
  CMBFILTER->setInsertPolicy(QComboBox::NoInsert);
  CMBFILTER->setFixedWidth(175);
  CMBFILTER->setMaxVisibleItems(20);
  connect(CMBFILTER, &QComboBox::activated, this, &TMDIChild8::CMBFILTERClick);
  AdvToolBar1->addWidget(CMBFILTER);
  for (const B& b : after) add(b);
  // The bar keeps its height: what does not fit is reached through "»". Its own layout would
  // otherwise take the minimum back to nothing once the bar folds.
  AdvToolBar1->layout()->setSizeConstraint(QLayout::SetNoConstraint);
  AdvToolBar1->setFixedHeight(44);
  ui::giveOverflowMenu(AdvToolBar1);
}

void TMDIChild8::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Show events come again after hiding or minimizing. The flag is set before anything else, so a
  // further one, even one caused by showMaximized below, does not repeat the setup and reset the
  // folder and filter.
  if (shown_) return;
  shown_ = true;
  // The divider once the window has its size.
  PTSplitter1->setSizes({258, qMax(1, PTSplitter1->width() - 258)});
  // Done here because the parent is the MDI subwindow only once the window has been placed in one;
  // without such a parent nothing is maximized.
  if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()); sub && Globals1.WINMAX_FLG &&
                                                                 !sub->isMaximized())
    sub->showMaximized();
  FormShow();
}

void TMDIChild8::FormShow() {
  // Opening the folder below runs the list's handlers. Until the flag is cleared they leave
  // CURRENT_FILE alone on a change of current item and keep the caption change from being
  // signalled.
  settingUp = true;
  CMBFILTER->clear();
  const QStringList& labels = filetypes::filterLabels();
  // TOTAL_FILTERS is the last row and not a count: a value of 5 gives rows 0 to 5, fewer when
  // there are not that many labels.
  for (int i = 0; i <= Globals1.TOTAL_FILTERS && i < labels.size(); ++i) CMBFILTER->addItem(labels[i]);
  CMBFILTER->setCurrentIndex(host_.filterIndex());
  // Setting the box's index from code does not emit activated, so the mask has to be set as well.
  // It goes in before the folder, so that the folder is listed with it from the start.
  PTShellList1->setMask(host_.listMask());
  PTShellList1->setFolder(host_.listFolder());
  LoadFolderList();
  settingUp = false;
  InitColors();
}

void TMDIChild8::setListFolder(const QString& folder, const QString& mask) {
  PTShellList1->setMask(mask);
  PTShellList1->setFolder(folder);
}

// load empties the lines first, so a missing or unreadable file leaves an empty box, and the next
// press of the folder button tells the user. Refilling also drops the current row, so stepping
// starts again at the first line.
bool TMDIChild8::LoadFolderList() {
  QStringList lines;
  const bool read = quicklist::load(Globals1.ROOTPATH, &lines);
  ListBox1->clear();
  ListBox1->addItems(lines);
  return read;
}

bool TMDIChild8::event(QEvent* event) {
  // Colors are applied again on each activation, which picks up a scheme changed while another
  // window was in front.
  if (event->type() == QEvent::WindowActivate) InitColors();
  return QWidget::event(event);
}

void TMDIChild8::closeEvent(QCloseEvent* event) {
  // The next thumbnail request of the main window builds a new thumbnail window.
  Globals1.THMBCHG_FLG = true;
  Globals1.THUMBWIN_FLG = false;
  // The entry is found by caption, and the caption follows the folder, so the title must still be
  // the current one at this point.
  host_.RemoveWindowEntry(windowTitle());
  event->accept();
}

void TMDIChild8::InitColors() {
  // Built once, on the first call. These are the names buildToolBar gives to makeToolButton; a
  // button added or renamed there has to be changed here too.
  static const QStringList buttons = [] {
    QStringList names;
    for (const char* n : {"TNewFldrBtn", "IconsLargBtn", "IconsSmallBtn", "IconListBtn",
                          "IconReportBtn", "FoldrUpBtn", "TThumbBtn", "TBackBtn", "TFrwdBtn",
                          "FPictBtn", "FVideoBtn", "FMusicBtn", "FWaveBtn", "FTextBtn", "FDataBtn",
                          "FAllBtn", "SetExpBtn", "FolderBtn", "THelpBtn"})
      names << QString::fromLatin1(n);
    return names;
  }();
  const colors::WindowColoring table{
      colors::Row::SelectWindow,
      true,
      {{colors::Kind::ListWithGridLines, {QStringLiteral("PTShellList1")}},
       {colors::Kind::List,
        {QStringLiteral("PTShellTree1"), QStringLiteral("CMBFILTER"), QStringLiteral("PTShellList1Icons")}},
       {colors::Kind::GlowButton, buttons}},
      {QStringLiteral("PTShellList1"), QStringLiteral("PTShellTree1"), QStringLiteral("CMBFILTER"),
       QStringLiteral("PTShellList1Icons")}};
  colors::applySchemeColoring(this, table, Globals1);
}

void TMDIChild8::PTShellList1FolderChanged(const QString& folder) {
  // The window's own tab follows its caption, but not while the window is being set up: the
  // tab keeps the caption it was added with until the opener has titled the window.
  {
    // Given a null pointer the blocker does nothing. The braces limit it to the caption, so the
    // window's signals are free again before the tree and the history are updated.
    const QSignalBlocker quietTab(settingUp ? this : nullptr);
    setWindowTitle(QStringLiteral("Folder - ") + folder);
  }
  const QModelIndex at = folders_->index(folder);
  if (at.isValid()) {
    PTShellTree1->setCurrentIndex(at);
    PTShellTree1->scrollTo(at);
  }
  // A step back or forward has already moved the position, and showHistoryEntry updates the box
  // itself.
  if (navigating_) return;
  history_.visit(folder);
  syncHistoryBox();
}

void TMDIChild8::syncHistoryBox() {
  // Comparing counts is enough, because the history only ever grows at its end: while the counts
  // agree, so do the rows, and just the current row has to move.
  if (ListBox2->count() != history_.folders().size()) {
    ListBox2->clear();
    ListBox2->addItems(history_.folders());
  }
  ListBox2->setCurrentRow(history_.position());
}

void TMDIChild8::PTShellList1Change(const QString&, const QString& path) {
  // An item made current while the window fills is not the user's choice and must not replace the
  // file already in CURRENT_FILE.
  if (settingUp) return;
  Globals1.CURRENT_FILE = path;
}

void TMDIChild8::PTShellList1SelectItem(const QString&, const QString& path) {
  Globals1.CURRENT_FILE = path;
}

void TMDIChild8::PTShellList1DblClick(const QString& path) {
  Globals1.CURRENT_FILE = path;
  // An exception must not leave a slot and pass through Qt's event loop, so a failure while
  // processing the file ends here and the window stays open.
  try {
    host_.ProcessFile(Globals1.CURRENT_FILE);
  } catch (...) {
  }
}

void TMDIChild8::IconsLargBtnClick() { PTShellList1->setViewStyle(TShellList::ViewStyle::LargeIcons); }
void TMDIChild8::IconsSmallBtnClick() { PTShellList1->setViewStyle(TShellList::ViewStyle::SmallIcons); }
void TMDIChild8::IconListBtnClick() { PTShellList1->setViewStyle(TShellList::ViewStyle::List); }
void TMDIChild8::IconReportBtnClick() { PTShellList1->setViewStyle(TShellList::ViewStyle::Details); }
void TMDIChild8::TThumbBtnClick() { PTShellList1->setViewStyle(TShellList::ViewStyle::Thumbnails); }

// The pane with the focus decides. The tree steps to the parent of its own current folder, which
// may differ from the list's, and stays put at the top level; the list or its icon page goes up
// from the folder shown. With the focus elsewhere, as in the filter box, nothing happens.
void TMDIChild8::FoldrUpBtnClick() {
  QWidget* focus = focusWidget();
  if (focus == PTShellTree1) {
    const QModelIndex parent = PTShellTree1->currentIndex().parent();
    if (parent.isValid()) {
      PTShellTree1->setCurrentIndex(parent);
      PTShellList1->setFolder(folders_->filePath(parent));
    }
  } else if (focus == PTShellList1 || focus == PTShellList1->iconViewIfMade()) {
    PTShellList1->goUp();
  }
}

void TMDIChild8::showHistoryEntry(const QString& folder) {
  // The flag is up only during the call, so it relies on the list reporting folderChanged before
  // setFolder returns.
  navigating_ = true;
  PTShellList1->setFolder(folder);
  navigating_ = false;
  syncHistoryBox();
}

void TMDIChild8::TBackBtnClick() {
  const QString folder = history_.back();
  if (!folder.isEmpty()) showHistoryEntry(folder);
}

void TMDIChild8::TFrwdBtnClick() {
  // On the last entry this gives that same folder again, so the press returns the list to it after
  // a visit to a folder seen earlier.
  const QString folder = history_.forward();
  if (!folder.isEmpty()) showHistoryEntry(folder);
}

void TMDIChild8::applyRow(int row) {
  CMBFILTER->setCurrentIndex(row);
  // value() returns a default for a row without a mask, where at() would fail.
  PTShellList1->setMask(filetypes::filterMasks().value(row));
}

void TMDIChild8::CMBFILTERClick() {
  const int row = CMBFILTER->currentIndex();
  // The user's choice has already set the row, so just the mask is needed; -1 means no row is
  // chosen and keeps the present mask.
  if (row >= 0) PTShellList1->setMask(filetypes::filterMasks().value(row));
}

void TMDIChild8::ButtonFilterClick(int row) { applyRow(row); }

void TMDIChild8::SetExpBtnClick() {
  host_.showListFolder(PTShellList1->folder());
  const int row = CMBFILTER->currentIndex();
  const QString typed = CMBFILTER->currentText();
  // An editable box keeps its row while the user types, so the row alone proves nothing. With row
  // 2 chosen and the text changed to "*.abc", the index is still 2 but the texts differ, and the
  // typed text is used.
  if (row >= 0 && typed == CMBFILTER->itemText(row)) {
    host_.applyFilterRow(row);
  } else {
    // Text typed into the box: the main window takes it as a typed mask.
    host_.applyTypedFilter(typed);
  }
}

void TMDIChild8::FolderBtnClick() {
  quicklist::stepList(this, ListBox1, [this](const quicklist::Entry& entry) {
    // A filter number without a row in the box leaves the present filter in place; the entry's
    // folder is opened all the same.
    if (entry.filter >= 0 && entry.filter < CMBFILTER->count()) applyRow(entry.filter);
    PTShellList1->setFolder(entry.folder);
  });
}

void TMDIChild8::TNewFldrBtnClick() {
  Globals1.FTPDIR_FLG = false;
  // The name travels both ways: it holds the list's folder when the dialog opens and is read back
  // afterwards as the folder to create.
  Globals1.NEWFLDR_NAME = PTShellList1->folder();
  auto* dialog = qobject_cast<QDialog*>(host_.tools().NewFolder1);
  // Without a dialog the result counts as rejected, and no folder is made.
  const int result = dialog ? ui::prompter().exec(dialog) : QDialog::Rejected;
  if (result == QDialog::Accepted && !Globals1.NEWFLDR_NAME.isEmpty() && !Globals1.CANCEL_FLG)
    createFolderOrTell(this, Globals1.NEWFLDR_NAME);
  // Cleared however the dialog ended, so that a cancel here does not block the next request.
  Globals1.CANCEL_FLG = false;
}

void TMDIChild8::THelpBtnClick() {
  host_.ShowHelpPage(QStringLiteral("Using_the_DeviceDiskFolderFil.htm"));
}

}  // namespace vardex
