// The main window's toolbar, menus and "System" page, and how their controls are wired.
#include <QAction>
#include <QComboBox>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <QListWidget>
#include "common/displayname.h"
#include "platform/ui/Prompter.h"
#include "vardex/app/AppTitle.h"
#include "vardex/app/Globals.h"
#include "vardex/app/TTamsel1.h"
#include "vardex/organizer/OrganizePage.h"
#include "vardex/app/ToolWindows.h"
#include "vardex/browse/Controls.h"
#include "vardex/browse/MenuMerger.h"
#include "vardex/browse/ShellFolders.h"
#include "vardex/browse/TShellList.h"
#include "vardex/catalog/CatalogPage.h"

namespace vardex {

void TTamsel1::buildToolbar() {
  auto* toolbar = addToolBar(QStringLiteral("Tools"));
  toolbar->setObjectName(QStringLiteral("ToolBar1"));
  toolbar->setMovable(false);
  toolbar->setIconSize(QSize(20, 20));
  struct B {
    QToolButton* TTamsel1::*member;
    const char* name;
    const char* hint;
    const char* text;
    void (TTamsel1::*slot)();
  };
  const B buttons[] = {
      {&TTamsel1::TOpenFile, "TOpenFile", "Open File", "Open", &TTamsel1::FileOpenItemClick},
      {&TTamsel1::TSaveBtn, "TSaveBtn", "Save File As", "Save As", &TTamsel1::TSaveBtnClick},
      {&TTamsel1::TCloseBtn, "TCloseBtn", "Close Window", "Close", &TTamsel1::TCloseBtnClick},
      {&TTamsel1::TPrintBtn, "TPrintBtn", "Print File", "Print", &TTamsel1::TPrintBtnClick},
      {&TTamsel1::TFindBtn, "TFindBtn", "Find Files by Type", "Find", &TTamsel1::TFindBtnClick},
      {&TTamsel1::TFindNxtBtn, "TFindNxtBtn", "Find Next Folder by Type", "Next",
       &TTamsel1::TFindNxtBtnClick},
      {&TTamsel1::TThumbBtn, "TThumbBtn", "View Thumb Nails", "Thumbs", &TTamsel1::TBrowseClick},
      {&TTamsel1::TExplorerBtn, "TExplorerBtn", "Open another Folder/File Explorer Window",
       "Locate", &TTamsel1::TExplorerBtnClick},
      {&TTamsel1::TCatlBtn, "TCatlBtn", "Catalog Disk, CD Rom or DVD Device", "Catalog",
       &TTamsel1::CatalogEntireDisk1Click},
      {&TTamsel1::NewFldrBtn, "NewFldrBtn", "Create New Folder", "New Folder",
       &TTamsel1::NewFldrBtnClick},
      {&TTamsel1::TFldrUpBtn, "TFldrUpBtn", "Go Up one Folder", "Up", &TTamsel1::TFldrUpBtnClick},
      {&TTamsel1::TCollapseBtn, "TCollapseBtn", "Collapse System Tree View", "Collapse",
       &TTamsel1::TCollapseBtnClick},
      {&TTamsel1::TSysBtn, "TSysBtn", "View System Folders - Right Click Mouse", "System", nullptr},
      {&TTamsel1::TBackBtn, "TBackBtn", "Previous Window", "<", &TTamsel1::TBackBtnClick},
      {&TTamsel1::TNextBtn, "TNextBtn", "Next Window", ">", &TTamsel1::TNextBtnClick},
      {&TTamsel1::TOrgnBtn, "TOrgnBtn", "Create Albums and Play Lists", "Albums",
       &TTamsel1::CreateAlbumsandPlayLists1Click},
      {&TTamsel1::TDistBtn, "TDistBtn", "Copy, Move, Rename, Delete or Zip a Batch of Files",
       "Batch", &TTamsel1::TDistBtnClick},
      {&TTamsel1::TEMailBtn, "TEMailBtn", "Receive EMail", "EMail", &TTamsel1::TEMailBtnClick},
      {&TTamsel1::TFTPBtn, "TFTPBtn", "FTP Files", "FTP", &TTamsel1::TFTPBtnClick},
      {&TTamsel1::TSystemBtn, "TSystemBtn", "View System Information", "Info",
       &TTamsel1::TSystemBtnClick},
      {&TTamsel1::THelpBtn, "THelpBtn", "Help Table of Contents", "Help", &TTamsel1::THelpBtnClick},
  };
  // The pictures are our own artwork (the find button's two are the ones its states name).
  const QHash<QString, QString> pictures = {
      {QStringLiteral("TOpenFile"), QStringLiteral("Open.bmp")},
      {QStringLiteral("TSaveBtn"), QStringLiteral("SaveAs.bmp")},
      {QStringLiteral("TCloseBtn"), QStringLiteral("Close.bmp")},
      {QStringLiteral("TPrintBtn"), QStringLiteral("Print.bmp")},
      {QStringLiteral("TFindBtn"), QStringLiteral("search16_h.bmp")},
      {QStringLiteral("TFindNxtBtn"), QStringLiteral("FindNext.bmp")},
      {QStringLiteral("TThumbBtn"), QStringLiteral("Thumbs.bmp")},
      {QStringLiteral("TExplorerBtn"), QStringLiteral("Locate.bmp")},
      {QStringLiteral("TCatlBtn"), QStringLiteral("Catalog.bmp")},
      {QStringLiteral("NewFldrBtn"), QStringLiteral("NewFolder.bmp")},
      {QStringLiteral("TFldrUpBtn"), QStringLiteral("FolderUp.bmp")},
      {QStringLiteral("TCollapseBtn"), QStringLiteral("Collapse.bmp")},
      {QStringLiteral("TSysBtn"), QStringLiteral("System.bmp")},
      {QStringLiteral("TBackBtn"), QStringLiteral("Back.bmp")},
      {QStringLiteral("TNextBtn"), QStringLiteral("Next.bmp")},
      {QStringLiteral("TOrgnBtn"), QStringLiteral("Albums.bmp")},
      {QStringLiteral("TDistBtn"), QStringLiteral("Batch.bmp")},
      {QStringLiteral("TEMailBtn"), QStringLiteral("EMail.bmp")},
      {QStringLiteral("TFTPBtn"), QStringLiteral("FTP.bmp")},
      {QStringLiteral("TSystemBtn"), QStringLiteral("Info.bmp")},
      {QStringLiteral("THelpBtn"), QStringLiteral("Help.bmp")},
  };
  for (const B& b : buttons) {
    QToolButton* button = makeToolButton(toolbar, b.name, QString::fromLatin1(b.hint),
                                     QString::fromLatin1(b.text));
    button->setProperty("picture", pictures.value(button->objectName()));
    this->*b.member = button;
    toolbar->addWidget(button);
    if (b.slot) connect(button, &QToolButton::clicked, this, b.slot);
  }
  // The window box on a row of its own, so that every button stays in reach at the first
  // start's width.
  addToolBarBreak();
  toolbar = addToolBar(QStringLiteral("Windows"));
  toolbar->setObjectName(QStringLiteral("ToolBar2"));
  toolbar->setMovable(false);
  TCMBWIN = new QComboBox(toolbar);
  TCMBWIN->setObjectName(QStringLiteral("TCMBWIN"));
  TCMBWIN->setToolTip(QStringLiteral("Click on File to View"));
  TCMBWIN->setEditable(true);
  TCMBWIN->setInsertPolicy(QComboBox::NoInsert);
  TCMBWIN->setFixedWidth(250);
  toolbar->addWidget(TCMBWIN);
  // The settings buttons sit on this row, where there is room for them at the first size.
  TColorBtn = makeToolButton(toolbar, "TColorBtn", QStringLiteral("Set Program Colors"), QStringLiteral("Colors"));
  TToolsBtn = makeToolButton(toolbar, "TToolsBtn", QStringLiteral("Set Program Options"), QStringLiteral("Options"));
  TColorBtn->setProperty("picture", QStringLiteral("Colors.bmp"));
  TToolsBtn->setProperty("picture", QStringLiteral("Options.bmp"));
  for (QToolButton* b : {TColorBtn, TToolsBtn}) toolbar->addWidget(b);
  connect(TColorBtn, &QToolButton::clicked, this, &TTamsel1::SetApplicationColors1Click);
  connect(TToolsBtn, &QToolButton::clicked, this, &TTamsel1::SetApplicationOptions1Click);
  connect(TCMBWIN, &QComboBox::activated, this, &TTamsel1::TCMBWINChange);
  connect(TCMBWIN->lineEdit(), &QLineEdit::returnPressed, this, &TTamsel1::TCMBWINKeyDown);

  // The special shell folders, on the drop-down and the right click of their button.
  PopupMenu2 = new QMenu(this);
  PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
  for (const specialfolders::SpecialFolder& f : specialfolders::table()) {
    QAction* item = PopupMenu2->addAction(QString::fromLatin1(f.caption));
    item->setObjectName(QString::fromLatin1(f.item));
    item->setEnabled(!f.folder.isEmpty());
    const QString title = QString::fromLatin1(f.title), folder = f.folder;
    connect(item, &QAction::triggered, this, [this, title, folder] { SetFileList(title, folder); });
  }
  TSysBtn->setMenu(PopupMenu2);
  TSysBtn->setPopupMode(QToolButton::InstantPopup);
  TSysBtn->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(TSysBtn, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { PopupMenu2->popup(TSysBtn->mapToGlobal(at)); });
}

void TTamsel1::buildBrowsing() {
  TabSheet1 = new QWidget;
  TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
  auto* system = new QVBoxLayout(TabSheet1);
  PTxShCombo1 = new QComboBox(TabSheet1);
  PTxShCombo1->setObjectName(QStringLiteral("PTxShCombo1"));
  PTxShCombo1->setEditable(true);
  PTxShCombo1->setInsertPolicy(QComboBox::NoInsert);
  PTxShTree1 = new QTreeView(TabSheet1);
  PTxShTree1->setObjectName(QStringLiteral("PTxShTree1"));
  FolderModel = new QFileSystemModel(PTxShTree1);
  FolderModel->setFilter(QDir::AllDirs | QDir::Drives | QDir::NoDotAndDotDot | QDir::Hidden);
  FolderModel->setReadOnly(true);
  FolderModel->setRootPath(QStringLiteral("/"));
  PTxShTree1->setModel(FolderModel);
  PTxShTree1->setRootIndex(FolderModel->index(QString()));  // shows "/" itself as the root
  for (int c = 1; c < FolderModel->columnCount(); ++c) PTxShTree1->hideColumn(c);
  PTxShTree1->setHeaderHidden(true);
  PTxShList1 = new TShellList(TabSheet1);
  PTxShList1->setObjectName(QStringLiteral("PTxShList1"));
  CMBFILTER = new QComboBox(TabSheet1);
  CMBFILTER->setObjectName(QStringLiteral("CMBFILTER"));
  CMBFILTER->setEditable(true);
  CMBFILTER->setInsertPolicy(QComboBox::NoInsert);
  // Long captions and paths must not widen the pager.
  for (QComboBox* box : {CMBFILTER, PTxShCombo1}) {
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->setMinimumContentsLength(12);
  }
  system->addWidget(PTxShCombo1);
  system->addWidget(PTxShTree1, 1);
  system->addWidget(PTxShList1, 2);
  // Entries whose names are not valid UTF-8: shown apart, marked, with their odd bytes as
  // escapes; nothing can be done with them here.
  PTxShOddNames = new QListWidget(TabSheet1);
  PTxShOddNames->setObjectName(QStringLiteral("PTxShOddNames"));
  PTxShOddNames->setToolTip(QStringLiteral("Names that are not valid UTF-8 - rename them to use them"));
  PTxShOddNames->setMaximumHeight(60);
  PTxShOddNames->hide();
  system->addWidget(PTxShOddNames);
  system->addWidget(CMBFILTER);
  auto* buttons = new QHBoxLayout;
  FPictBtn = makeToolButton(TabSheet1, "FPictBtn", QStringLiteral("Filter Pictures"), QStringLiteral("Pic"));
  FVideoBtn = makeToolButton(TabSheet1, "FVideoBtn", QStringLiteral("Filter Videos"), QStringLiteral("Vid"));
  FMusicBtn = makeToolButton(TabSheet1, "FMusicBtn", QStringLiteral("Filter Music"), QStringLiteral("Mus"));
  FSoundBtn = makeToolButton(TabSheet1, "FSoundBtn", QStringLiteral("Filter Sounds"), QStringLiteral("Snd"));
  FTextBtn = makeToolButton(TabSheet1, "FTextBtn", QStringLiteral("Filter Text and Documents"), QStringLiteral("Txt"));
  FDataBtn = makeToolButton(TabSheet1, "FDataBtn", QStringLiteral("Filter Database Tables"), QStringLiteral("Dat"));
  FZipBtn = makeToolButton(TabSheet1, "FZipBtn", QStringLiteral("Filter Zip Files"), QStringLiteral("Zip"));
  FAllBtn = makeToolButton(TabSheet1, "FAllBtn", QStringLiteral("Display All File Types"), QStringLiteral("All"));
  FFolderListBtn = makeToolButton(TabSheet1, "FFolderListBtn", QStringLiteral("Go to Next Folder/Filter on the List"), QStringLiteral("Fav"));
  const std::pair<QToolButton*, const char*> filterPictures[] = {
      {FPictBtn, "Pictures.bmp"}, {FVideoBtn, "Videos.bmp"}, {FMusicBtn, "Music.bmp"},
      {FSoundBtn, "Sound.Bmp"},   {FTextBtn, "Text.bmp"},    {FDataBtn, "Data.bmp"},
      {FZipBtn, "Zip.bmp"},       {FAllBtn, "All.bmp"},      {FFolderListBtn, "FolderList.bmp"}};
  for (const auto& [button, picture] : filterPictures)
    button->setProperty("picture", QString::fromLatin1(picture));
  for (QToolButton* b : {FPictBtn, FVideoBtn, FMusicBtn, FSoundBtn, FTextBtn, FDataBtn, FZipBtn,
                         FAllBtn, FFolderListBtn}) {
    b->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);  // the row follows the panel
    buttons->addWidget(b);
  }
  system->addLayout(buttons);
  PageControl1->addTab(TabSheet1, QStringLiteral("System"));
  // One close button for the pager (it collapses it, closing no page), and every page's tab
  // in sight: no scroll arrows hiding the last ones.
  PagerCloseBtn = makeToolButton(PageControl1, "PagerCloseBtn", QStringLiteral("Hide the Folder Panel"),
                                 QStringLiteral("x"));
  PagerCloseBtn->setAutoRaise(true);
  PagerCloseBtn->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
  PageControl1->setCornerWidget(PagerCloseBtn, Qt::TopRightCorner);
  PageControl1->setUsesScrollButtons(false);
  PageControl1->setDocumentMode(true);
  connect(PagerCloseBtn, &QToolButton::clicked, this, &TTamsel1::PageControl1ClosePage);
}

void TTamsel1::buildMenus() {
  QMenuBar* bar = menuBar();
  struct Item {
    const char* name;  // object name of the menu item ("" for a separator)
    const char* caption;
    QKeySequence shortcut;
    void (TTamsel1::*slot)();
  };
  const auto fill = [this](QMenu* menu, std::initializer_list<Item> items) {
    for (const Item& i : items) {
      if (!*i.name) {
        menu->addSeparator();
        continue;
      }
      QAction* a = menu->addAction(QString::fromLatin1(i.caption));
      a->setObjectName(QString::fromLatin1(i.name));
      a->setShortcut(i.shortcut);
      a->setShortcutContext(Qt::ApplicationShortcut);
      connect(a, &QAction::triggered, this, i.slot);
    }
  };
  QMenu* file = bar->addMenu(QStringLiteral("&File"));
  file->setObjectName(QStringLiteral("File1"));
  fill(file, {
      {"FileOpenItem", "&Open", QKeySequence(Qt::CTRL | Qt::Key_O), &TTamsel1::FileOpenItemClick},
      {"FileOpenFilewithanotherProgram1", "Open File with another Program",
       QKeySequence(Qt::CTRL | Qt::Key_A), &TTamsel1::FileOpenFilewithanotherProgram1Click},
      {"FileOpenFileLocatedontheInternet1", "Open File Located on the Internet",
       QKeySequence(Qt::CTRL | Qt::Key_I), &TTamsel1::FileOpenFileLocatedontheInternet1Click},
      {"FileCloseItem", "&Close", QKeySequence(Qt::CTRL | Qt::Key_L), &TTamsel1::TCloseBtnClick},
      {"FileSaveItem1", "&Save As", QKeySequence(), &TTamsel1::TSaveBtnClick},
      {"", "", {}, nullptr},
      {"RenameFile1", "Rename File", QKeySequence(Qt::CTRL | Qt::Key_N), &TTamsel1::RenameFile1Click},
      {"MoveFile1", "Move File", QKeySequence(Qt::CTRL | Qt::Key_M), &TTamsel1::MoveFile1Click},
      {"DeleteFile1", "Delete File", QKeySequence(Qt::CTRL | Qt::Key_D), &TTamsel1::DeleteFile1Click},
      {"FileProperties1", "File Properties", QKeySequence(Qt::CTRL | Qt::Key_T),
       &TTamsel1::FileProperties1Click},
      {"CreateNewFolder1", "Create New Folder", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_F),
       &TTamsel1::NewFldrBtnClick},
      {"", "", {}, nullptr},
      {"PrintFile1", "Print File", QKeySequence(Qt::CTRL | Qt::Key_P), &TTamsel1::TPrintBtnClick},
      {"SetUpPrinter1", "Set Up Printer", QKeySequence(), &TTamsel1::SetUpPrinter1Click},
      {"", "", {}, nullptr},
      {"Exit1", "Exit", QKeySequence(Qt::Key_F12), &TTamsel1::Exit1Click},
  });
  QMenu* search = bar->addMenu(QStringLiteral("&Search"));
  search->setObjectName(QStringLiteral("Search1"));
  fill(search, {
      {"FindFilesbyType1", "Find Files by Type", QKeySequence(Qt::CTRL | Qt::Key_F),
       &TTamsel1::TFindBtnClick},
      {"FindNextFolderbyType1", "Find Next Folder by Type", QKeySequence(Qt::Key_F3),
       &TTamsel1::TFindNxtBtnClick},
      {"ViewThumbNails1", "View Thumb Nails", QKeySequence(Qt::CTRL | Qt::Key_B),
       &TTamsel1::TBrowseClick},
  });
  FindFilesbyType1 = search->findChild<QAction*>(QStringLiteral("FindFilesbyType1"));
  FindNextFolderbyType1 = search->findChild<QAction*>(QStringLiteral("FindNextFolderbyType1"));
  QMenu* tools = bar->addMenu(QStringLiteral("&Tools"));
  tools->setObjectName(QStringLiteral("Tools1"));
  fill(tools, {
      {"SendPicturesandFiles1", "Send Pictures and Files", QKeySequence(Qt::CTRL | Qt::Key_E),
       &TTamsel1::SendPicturesandFiles1Click},
      {"ReceiveEMail1", "Receive EMail", QKeySequence(Qt::CTRL | Qt::Key_K),
       &TTamsel1::ReceiveEMail1Click},
      {"AddressBook1", "Address Book", QKeySequence(), &TTamsel1::AddressBook1Click},
      {"CreateAlbumsandPlayLists1", "Create Albums and Play Lists", QKeySequence(Qt::Key_F4),
       &TTamsel1::CreateAlbumsandPlayLists1Click},
      {"", "", {}, nullptr},
      {"RenameaBatchofFiles1", "Rename a Batch of Files", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_R),
       &TTamsel1::RenameaBatchofFiles1Click},
      {"CopyaBatchofFiles1", "Copy a Batch of Files", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_C),
       &TTamsel1::CopyaBatchofFiles1Click},
      {"MoveaBatchofFiles1", "Move a Batch of Files", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_M),
       &TTamsel1::MoveaBatchofFiles1Click},
      {"DeleteaBatchofFiles1", "Delete a Batch of Files", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_D),
       &TTamsel1::DeleteaBatchofFiles1Click},
      {"CreateaZipFilefromaBatchofFiles1", "Create a Zip File from a Batch of Files",
       QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Z), &TTamsel1::CreateaZipFilefromaBatchofFiles1Click},
  });
  QMenu* utilities = bar->addMenu(QStringLiteral("&Utilities"));
  utilities->setObjectName(QStringLiteral("Utilities1"));
  fill(utilities, {
      {"SetApplicationColors1", "Set Application Colors", QKeySequence(),
       &TTamsel1::SetApplicationColors1Click},
      {"SetApplicationOptions1", "Set Application Options", QKeySequence(),
       &TTamsel1::SetApplicationOptions1Click},
      {"", "", {}, nullptr},
      {"CreateorChangeFolderList1", "Create or Change Folder List", QKeySequence(),
       &TTamsel1::CreateorChangeFolderList1Click},
  });

  QMenu* organize = bar->addMenu(QStringLiteral("&Organize"));
  organize->setObjectName(QStringLiteral("Organize1"));
  organize->addActions({OrganizePage1->PrintAlbumsandPlayLists1, OrganizePage1->SaveAlbumsandPlayLists1,
                        OrganizePage1->RestoreAlbumsandPlayLists1});
  organize->addSeparator();
  organize->addActions(CatalogPage1->catalogActions());

  // The frame's window menu: five window actions, then the open child windows.
  QMenu* windowMenu = bar->addMenu(QStringLiteral("&Window"));
  windowMenu->setObjectName(QStringLiteral("Window1"));
  connect(windowMenu, &QMenu::aboutToShow, this, [this, windowMenu] {
    windowMenu->clear();
    const bool any = !MDIArea->subWindowList().isEmpty();
    const auto add = [&](const QString& caption, auto slot) {
      QAction* a = windowMenu->addAction(caption, this, slot);
      a->setEnabled(any);
    };
    add(QStringLiteral("&Cascade"), [this] { MDIArea->cascadeSubWindows(); });
    add(QStringLiteral("&Minimize All"), [this] {
      for (QMdiSubWindow* sub : MDIArea->subWindowList()) sub->showMinimized();
    });
    add(QStringLiteral("Tile &Horizontally"), [this] { MDIArea->tileSubWindows(); });
    add(QStringLiteral("&Tile Vertically"), [this] { MDIArea->tileSubWindows(); });
    add(QStringLiteral("&Arrange"), [this] { MDIArea->cascadeSubWindows(); });
    windowMenu->addSeparator();
    for (QMdiSubWindow* sub : MDIArea->subWindowList()) {
      QAction* item = windowMenu->addAction(sub->windowTitle(), this,
                                            [this, sub] { MDIArea->setActiveSubWindow(sub); });
      item->setCheckable(true);
      item->setChecked(sub == MDIArea->activeSubWindow());
    }
  });
  QMenu* helpMenu = bar->addMenu(QStringLiteral("&Help"));
  helpMenu->setObjectName(QStringLiteral("Help1"));
  fill(helpMenu, {
      {"HelpTableofContents1", "Help Table of Contents", QKeySequence(Qt::Key_F1),
       &TTamsel1::THelpBtnClick},
      {"QuickTips1", "Quick Tips", QKeySequence(Qt::CTRL | Qt::Key_Q), &TTamsel1::QuickTips1Click},
      {"GettingStartedwithBrontel1", "Getting Started with Brontel", QKeySequence(),
       &TTamsel1::GettingStartedwithBrontel1Click},
      {"HelpAboutBrontel", "&About Brontel", QKeySequence(), &TTamsel1::HelpAboutBrontelClick},
  });
  // Groups leave 5..11 to the child windows' menus and let a child's Help (13) take the place of
  // the frame's.
  setMenuGroup(file->menuAction(), 0);
  setMenuGroup(search->menuAction(), 1);
  setMenuGroup(tools->menuAction(), 2);
  setMenuGroup(utilities->menuAction(), 3);
  setMenuGroup(organize->menuAction(), 4);
  setMenuGroup(windowMenu->menuAction(), 12);
  setMenuGroup(helpMenu->menuAction(), 13);
  menuMerger_ = std::make_unique<MenuMerger>(bar, windowMenu->menuAction());
  buildButtonMenus();

  // Back and Forward on the right click of the tree and the list.
  PopupMenu3 = new QMenu(this);
  PopupMenu3->setObjectName(QStringLiteral("PopupMenu3"));
  QAction* back = PopupMenu3->addAction(QStringLiteral("Back"), this, &TTamsel1::Back1Click);
  back->setObjectName(QStringLiteral("Back1"));
  QAction* forward = PopupMenu3->addAction(QStringLiteral("Forward"), this, &TTamsel1::Forward1Click);
  forward->setObjectName(QStringLiteral("Forward1"));
  for (QWidget* view : {static_cast<QWidget*>(PTxShTree1), static_cast<QWidget*>(PTxShList1)}) {
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(view, &QWidget::customContextMenuRequested, this,
            [this, view](const QPoint& at) { PopupMenu3->popup(view->mapToGlobal(at)); });
  }

  // The files opened this session, one item each, also after their windows are closed.
  PopupMenu1 = new QMenu(this);
  PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
  AdvOfficeMDITabSet1->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(AdvOfficeMDITabSet1, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    if (!PopupMenu1->isEmpty()) PopupMenu1->popup(AdvOfficeMDITabSet1->mapToGlobal(at));
  });

  Timer1 = new QTimer(this);
  Timer1->setObjectName(QStringLiteral("Timer1"));
  Timer1->setInterval(1000);
  connect(Timer1, &QTimer::timeout, this, &TTamsel1::Timer1Timer);
  Timer1->start();
}

void TTamsel1::buildButtonMenus() {
  // The drop-down arrows of the batch, catalog and album buttons repeat those commands (the
  // same actions, so the same shortcuts); a command whose window is not built reaches its
  // stand-in as the menu bar does.
  const auto dropDown = [this](QToolButton* button, const char* name, const QList<QAction*>& items) {
    auto* menu = new QMenu(this);
    menu->setObjectName(QString::fromLatin1(name));
    menu->addActions(items);
    button->setMenu(menu);
    button->setPopupMode(QToolButton::MenuButtonPopup);
  };
  const auto named = [this](const char* name) {
    return findChild<QAction*>(QString::fromLatin1(name));
  };
  dropDown(TDistBtn, "DistPopupMenu",
           {named("RenameaBatchofFiles1"), named("CopyaBatchofFiles1"), named("MoveaBatchofFiles1"),
            named("DeleteaBatchofFiles1"), named("CreateaZipFilefromaBatchofFiles1")});
  dropDown(TCatlBtn, "CatlPopupMenu", CatalogPage1->catalogActions());
  // The album commands: the editor, and the print, backup and restore dialogs (their keys
  // work wherever the main window has the focus).
  addActions({OrganizePage1->PrintAlbumsandPlayLists1, OrganizePage1->SaveAlbumsandPlayLists1,
              OrganizePage1->RestoreAlbumsandPlayLists1});
  dropDown(TOrgnBtn, "OrgnPopupMenu",
           {named("CreateAlbumsandPlayLists1"), OrganizePage1->PrintAlbumsandPlayLists1,
            OrganizePage1->SaveAlbumsandPlayLists1, OrganizePage1->RestoreAlbumsandPlayLists1});
}

void TTamsel1::showUndecodableNames() {
  PTxShOddNames->clear();
  for (const QByteArray& raw : PTxShList1->undecodableNames())
    PTxShOddNames->addItem(QStringLiteral("[not UTF-8] ") + common::displayName(raw).text);
  PTxShOddNames->setVisible(PTxShOddNames->count() > 0);
}

void TTamsel1::connectBrowsing() {
  connect(FPictBtn, &QToolButton::clicked, this, &TTamsel1::FPictBtnClick);
  connect(FVideoBtn, &QToolButton::clicked, this, &TTamsel1::FVideoBtnClick);
  connect(FMusicBtn, &QToolButton::clicked, this, &TTamsel1::FMusicBtnClick);
  connect(FSoundBtn, &QToolButton::clicked, this, &TTamsel1::FSoundBtnClick);
  connect(FTextBtn, &QToolButton::clicked, this, &TTamsel1::FTextBtnClick);
  connect(FDataBtn, &QToolButton::clicked, this, &TTamsel1::FDataBtnClick);
  connect(FZipBtn, &QToolButton::clicked, this, &TTamsel1::FZipBtnClick);
  connect(FAllBtn, &QToolButton::clicked, this, &TTamsel1::FAllBtnClick);
  connect(FFolderListBtn, &QToolButton::clicked, this, &TTamsel1::FFolderListBtnClick);
  connect(CMBFILTER, &QComboBox::activated, this, &TTamsel1::CMBFILTERClick);
  connect(CMBFILTER->lineEdit(), &QLineEdit::returnPressed, this, &TTamsel1::CMBFILTERKeyDown);

  connect(PTxShList1, &TShellList::folderChanged, this, &TTamsel1::listFolderChanged);
  connect(PTxShList1->fileModel(), &QFileSystemModel::directoryLoaded, this,
          [this] { showUndecodableNames(); });
  connect(PTxShList1, &TShellList::folderChanged, this, [this] { showUndecodableNames(); });
  connect(PTxShOddNames, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
    ui::information(this, applicationTitle(),
                    QStringLiteral("The name %1 is not valid UTF-8: no program here can name the "
                                   "file. Rename it with a tool that works on raw names first.")
                        .arg(item->text()));
  });
  // Every change of the list's filter makes the next thumbnail window a new one.
  connect(PTxShList1, &TShellList::maskChanged, this, [] { Globals1.THMBCHG_FLG = true; });
  connect(PTxShList1, &TShellList::currentItemChanged, this, &TTamsel1::listItemChanged);
  connect(PTxShList1, &TShellList::itemSelected, this, &TTamsel1::listItemSelected);
  connect(PTxShList1, &TShellList::fileActivated, this, &TTamsel1::listFileActivated);
  connect(PTxShList1, &TShellList::filesDropped, this, &TTamsel1::filesDropped);
  // The tree reads folders in the background: it shows the list's folder once it has read it.
  connect(FolderModel, &QFileSystemModel::directoryLoaded, this, [this](const QString& loaded) {
    const QString folder = PTxShList1->folder();
    if (folder.isEmpty() || !folder.startsWith(loaded)) return;
    const QModelIndex at = FolderModel->index(folder);
    if (!at.isValid()) return;
    PTxShTree1->setCurrentIndex(at);
    PTxShTree1->scrollTo(at);
  });
  connect(PTxShTree1, &QTreeView::clicked, this, [this](const QModelIndex& index) {
    PTxShList1->setFolder(FolderModel->filePath(index));
  });
  connect(PTxShCombo1->lineEdit(), &QLineEdit::returnPressed, this,
          [this] { PTxShList1->setFolder(PTxShCombo1->currentText().trimmed()); });
  connect(PTxShCombo1, &QComboBox::activated, this,
          [this](int row) { PTxShList1->setFolder(PTxShCombo1->itemText(row)); });

  connect(PageControl1, &QTabWidget::tabCloseRequested, this, &TTamsel1::PageControl1ClosePage);
  connect(HistClrBtn, &QToolButton::clicked, this, &TTamsel1::HistClrBtnClick);
  connect(HistDelBtn, &QToolButton::clicked, this, &TTamsel1::HistDelBtnClick);
  connect(TreeView3, &QTreeWidget::itemClicked, this, &TTamsel1::TreeView3Click);
  connect(TreeView3, &QTreeWidget::itemDoubleClicked, this, &TTamsel1::TreeView3DblClick);

  connect(AdvOfficeMDITabSet1, &QTabBar::tabBarClicked, this, [this](int index) {
    const auto tab = AdvOfficeMDITabSet1->tabData(index).value<QMdiSubWindow*>();
    if (MDIArea->subWindowList().contains(tab)) MDIArea->setActiveSubWindow(tab);
  });
  connect(AdvOfficeMDITabSet1, &QTabBar::tabCloseRequested, this, [this](int index) {
    const auto tab = AdvOfficeMDITabSet1->tabData(index).value<QMdiSubWindow*>();
    if (MDIArea->subWindowList().contains(tab)) tab->close();
  });
  connect(MDIArea, &QMdiArea::subWindowActivated, this, &TTamsel1::childActivated);
}

}  // namespace vardex
