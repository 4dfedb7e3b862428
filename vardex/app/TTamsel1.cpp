#include "vardex/app/TTamsel1.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMdiSubWindow>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "common/paths.h"
#include "platform/ui/Prompter.h"
#include "vardex/app/AppTitle.h"
#include "vardex/app/DataFolder.h"
#include "vardex/app/Globals.h"
#include "vardex/app/OptionsFile.h"
#include "vardex/app/TMDIChild9.h"
#include "vardex/app/ToolWindows.h"
#include "vardex/app/standins/ShellListStandin.h"
#include "vardex/app/standins/ShellTreeStandin.h"
#include "vardex/catalog/CatalogPage.h"
#include "vardex/catalog/TCataLog1.h"

namespace vardex {

namespace {

// Runs one start-up or close step; a failing step is skipped so the steps after it still run
// (an unreadable data file must not keep the command-line files from opening).
template <typename F>
void step(F&& f) {
  try {
    f();
  } catch (...) {
  }
}

QToolButton* makeButton(QWidget* parent, const char* name, const QString& hint,
                        const QString& text) {
  auto* b = new QToolButton(parent);
  b->setObjectName(QString::fromLatin1(name));
  b->setToolTip(hint);
  b->setText(text);
  return b;
}

}  // namespace

TTamsel1::TTamsel1(StartupContext context, QWidget* parent)
    : QMainWindow(parent), context_(std::move(context)),
      factory_(std::make_unique<DefaultChildFactory>()) {
  setObjectName(QStringLiteral("TTamsel1"));
  setWindowTitle(QStringLiteral("Vardex"));
  // FormCreate.
  Globals1.TOTAL_FILTERS = filetypes::TOTAL_FILTERS;
  LOADING_FLG = true;
  buildControls();
  Tools = std::make_unique<TToolWindows>();
  Tools->replace(&TToolWindows::CataLog1, new catalog::TCataLog1(*this, *CatalogPage1, this));
}

void TTamsel1::CatalogEntireDisk1Click() { CatalogPage1->CatalogEntireDisk1Click(); }

TTamsel1::~TTamsel1() {
  if (helpWindow_) delete helpWindow_.data();
}

void TTamsel1::setChildFactory(std::unique_ptr<ChildFactory> factory) {
  factory_ = std::move(factory);
}

void TTamsel1::buildControls() {
  auto* toolbar = addToolBar(QStringLiteral("Tools"));
  toolbar->setObjectName(QStringLiteral("ToolBar1"));
  TExplorerBtn = makeButton(toolbar, "TExplorerBtn", QStringLiteral("Locate Files"), QStringLiteral("Locate"));
  TFindBtn = makeButton(toolbar, "TFindBtn", QStringLiteral("Find Files by Type"), QStringLiteral("Find"));
  TFindNxtBtn = makeButton(toolbar, "TFindNxtBtn", QStringLiteral("Find Next Folder by Type"), QStringLiteral("Next"));
  toolbar->addWidget(TExplorerBtn);
  toolbar->addWidget(TFindBtn);
  toolbar->addWidget(TFindNxtBtn);
  TCatlBtn = makeButton(toolbar, "TCatlBtn", QStringLiteral("Catalog Disk, CD Rom or DVD Device"),
                        QStringLiteral("Catalog"));
  toolbar->addWidget(TCatlBtn);
  TCMBWIN = new QComboBox(toolbar);
  TCMBWIN->setObjectName(QStringLiteral("TCMBWIN"));
  TCMBWIN->setMinimumWidth(200);
  toolbar->addWidget(TCMBWIN);
  connect(TExplorerBtn, &QToolButton::clicked, this, &TTamsel1::TExplorerBtnClick);

  // The Window menu lists the open child windows; the Help menu leads to the contents page.
  QMenu* windowMenu = menuBar()->addMenu(QStringLiteral("&Window"));
  windowMenu->setObjectName(QStringLiteral("Window1"));
  connect(windowMenu, &QMenu::aboutToShow, this, [this, windowMenu] {
    windowMenu->clear();
    windowMenu->addAction(QStringLiteral("&Cascade"), MDIArea, &QMdiArea::cascadeSubWindows);
    windowMenu->addAction(QStringLiteral("&Tile"), MDIArea, &QMdiArea::tileSubWindows);
    windowMenu->addSeparator();
    for (QMdiSubWindow* sub : MDIArea->subWindowList()) {
      QAction* item = windowMenu->addAction(sub->windowTitle(), this,
                                            [this, sub] { MDIArea->setActiveSubWindow(sub); });
      item->setCheckable(true);
      item->setChecked(sub == MDIArea->activeSubWindow());
    }
  });
  QMenu* helpMenu = menuBar()->addMenu(QStringLiteral("&Help"));
  helpMenu->setObjectName(QStringLiteral("Help1"));
  QAction* contents = helpMenu->addAction(QStringLiteral("Help Table of Contents"), this,
                                          [this] { ShowHelpPage(QStringLiteral("Index.htm")); });
  contents->setObjectName(QStringLiteral("HelpTableofContents1"));

  Splitter1 = new QSplitter(Qt::Horizontal, this);
  Splitter1->setObjectName(QStringLiteral("Splitter1"));

  PageControl1 = new QTabWidget(Splitter1);
  PageControl1->setObjectName(QStringLiteral("PageControl1"));

  TabSheet1 = new QWidget;
  TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
  auto* system = new QVBoxLayout(TabSheet1);
  PTxShCombo1 = new QComboBox(TabSheet1);
  PTxShCombo1->setObjectName(QStringLiteral("PTxShCombo1"));
  PTxShTree1 = new ShellTreeStandin(TabSheet1);
  PTxShTree1->setObjectName(QStringLiteral("PTxShTree1"));
  PTxShList1 = new ShellListStandin(TabSheet1);
  PTxShList1->setObjectName(QStringLiteral("PTxShList1"));
  CMBFILTER = new QComboBox(TabSheet1);
  CMBFILTER->setObjectName(QStringLiteral("CMBFILTER"));
  CMBFILTER->setEditable(true);
  system->addWidget(PTxShCombo1);
  system->addWidget(PTxShTree1, 1);
  system->addWidget(PTxShList1, 2);
  system->addWidget(CMBFILTER);
  auto* buttons = new QHBoxLayout;
  FPictBtn = makeButton(TabSheet1, "FPictBtn", QStringLiteral("Filter Pictures"), QStringLiteral("Pic"));
  FVideoBtn = makeButton(TabSheet1, "FVideoBtn", QStringLiteral("Filter Videos"), QStringLiteral("Vid"));
  FMusicBtn = makeButton(TabSheet1, "FMusicBtn", QStringLiteral("Filter Music"), QStringLiteral("Mus"));
  FSoundBtn = makeButton(TabSheet1, "FSoundBtn", QStringLiteral("Filter Sounds"), QStringLiteral("Snd"));
  FTextBtn = makeButton(TabSheet1, "FTextBtn", QStringLiteral("Filter Text and Documents"), QStringLiteral("Txt"));
  FDataBtn = makeButton(TabSheet1, "FDataBtn", QStringLiteral("Filter Database Tables"), QStringLiteral("Dat"));
  FZipBtn = makeButton(TabSheet1, "FZipBtn", QStringLiteral("Filter Zip Files"), QStringLiteral("Zip"));
  FAllBtn = makeButton(TabSheet1, "FAllBtn", QStringLiteral("Display All File Types"), QStringLiteral("All"));
  FFolderListBtn = makeButton(TabSheet1, "FFolderListBtn", QStringLiteral("Quick Folder List"), QStringLiteral("Fav"));
  for (QToolButton* b : {FPictBtn, FVideoBtn, FMusicBtn, FSoundBtn, FTextBtn, FDataBtn, FZipBtn,
                         FAllBtn, FFolderListBtn}) {
    b->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);  // the row follows the panel
    buttons->addWidget(b);
  }
  system->addLayout(buttons);
  connect(FPictBtn, &QToolButton::clicked, this, &TTamsel1::FPictBtnClick);
  connect(FVideoBtn, &QToolButton::clicked, this, &TTamsel1::FVideoBtnClick);
  connect(FMusicBtn, &QToolButton::clicked, this, &TTamsel1::FMusicBtnClick);
  connect(FSoundBtn, &QToolButton::clicked, this, &TTamsel1::FSoundBtnClick);
  connect(FTextBtn, &QToolButton::clicked, this, &TTamsel1::FTextBtnClick);
  connect(FDataBtn, &QToolButton::clicked, this, &TTamsel1::FDataBtnClick);
  connect(FZipBtn, &QToolButton::clicked, this, &TTamsel1::FZipBtnClick);
  connect(FAllBtn, &QToolButton::clicked, this, &TTamsel1::FAllBtnClick);
  connect(CMBFILTER, &QComboBox::activated, this, &TTamsel1::CMBFILTERClick);
  PageControl1->addTab(TabSheet1, QStringLiteral("System"));

  CatalogPage1 = new catalog::CatalogPage(*this);
  CMBSORT = CatalogPage1->CMBSORT;
  TreeView1 = CatalogPage1->TreeView1;
  addActions(CatalogPage1->TreeView1->actions());
  connect(TCatlBtn, &QToolButton::clicked, this, &TTamsel1::CatalogEntireDisk1Click);
  PageControl1->addTab(CatalogPage1, QStringLiteral("Catalogs"));

  TreeView2 = new QTreeWidget;
  TreeView2->setObjectName(QStringLiteral("TreeView2"));
  TreeView2->setHeaderHidden(true);
  PageControl1->addTab(TreeView2, QStringLiteral("Organizer"));
  TreeView3 = new QTreeWidget;
  TreeView3->setObjectName(QStringLiteral("TreeView3"));
  TreeView3->setHeaderHidden(true);
  PageControl1->addTab(TreeView3, QStringLiteral("History"));

  auto* right = new QWidget(Splitter1);
  auto* rightLayout = new QVBoxLayout(right);
  rightLayout->setContentsMargins(0, 0, 0, 0);
  rightLayout->setSpacing(0);
  AdvOfficeMDITabSet1 = new QTabBar(right);
  AdvOfficeMDITabSet1->setObjectName(QStringLiteral("AdvOfficeMDITabSet1"));
  AdvOfficeMDITabSet1->setExpanding(false);
  MDIArea = new QMdiArea(right);
  MDIArea->setObjectName(QStringLiteral("MDIArea"));
  rightLayout->addWidget(AdvOfficeMDITabSet1);
  rightLayout->addWidget(MDIArea, 1);
  Splitter1->setStretchFactor(1, 1);
  setCentralWidget(Splitter1);
  connect(AdvOfficeMDITabSet1, &QTabBar::tabBarClicked, this, [this](int index) {
    const auto tab = AdvOfficeMDITabSet1->tabData(index).value<QMdiSubWindow*>();
    if (MDIArea->subWindowList().contains(tab)) MDIArea->setActiveSubWindow(tab);
  });
  connect(MDIArea, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* active) {
    for (int i = 0; i < AdvOfficeMDITabSet1->count(); ++i)
      if (AdvOfficeMDITabSet1->tabData(i).value<QMdiSubWindow*>() == active)
        AdvOfficeMDITabSet1->setCurrentIndex(i);
  });

  StatusBar1 = statusBar();
  StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
  for (int i = 0; i < 5; ++i) {
    auto* panel = new QLabel(StatusBar1);
    panel->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
    StatusBar1->addPermanentWidget(panel, i == 0 ? 1 : 0);
    StatusPanels << panel;
  }

  // Hidden holders other windows read.
  Image1 = new QLabel(this);
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->hide();
  Image2 = new QLabel(this);
  Image2->setObjectName(QStringLiteral("Image2"));
  Image2->hide();
  ListBox2 = new QListWidget(this);
  ListBox2->setObjectName(QStringLiteral("ListBox2"));
  ListBox2->hide();
  ListBox3 = new QListWidget(this);
  ListBox3->setObjectName(QStringLiteral("ListBox3"));
  ListBox3->hide();
  ListBox4 = new QListWidget(this);
  ListBox4->setObjectName(QStringLiteral("ListBox4"));
  ListBox4->hide();
  Label3 = new QLabel(this);
  Label3->setObjectName(QStringLiteral("Label3"));
  Label3->hide();
}

QMdiSubWindow* TTamsel1::addChildWindow(QWidget* child) {
  if (!child) return nullptr;
  QMdiSubWindow* sub = MDIArea->addSubWindow(child);
  sub->setAttribute(Qt::WA_DeleteOnClose);
  const int tab = AdvOfficeMDITabSet1->addTab(child->windowTitle());
  AdvOfficeMDITabSet1->setTabData(tab, QVariant::fromValue(sub));
  // The tab bar is the context: while the main window is torn down it may go first.
  QTabBar* tabs = AdvOfficeMDITabSet1;
  connect(child, &QWidget::windowTitleChanged, tabs, [tabs, sub](const QString& title) {
    for (int i = 0; i < tabs->count(); ++i)
      if (tabs->tabData(i).value<QMdiSubWindow*>() == sub) tabs->setTabText(i, title);
  });
  connect(sub, &QObject::destroyed, tabs, [tabs, sub] {
    for (int i = tabs->count() - 1; i >= 0; --i)
      if (tabs->tabData(i).value<QMdiSubWindow*>() == sub) tabs->removeTab(i);
  });
  // A child shows at the size it asked for, with room for the frame; a new one cascades.
  sub->resize(sub->sizeHint().expandedTo(child->size() + QSize(8, 30)));
  sub->show();
  return sub;
}

QWidget* TTamsel1::openChild(ChildKind kind) {
  QWidget* child = factory_->create(kind, *this);
  addChildWindow(child);
  return child;
}

void TTamsel1::RemoveWindowEntry(const QString& caption) {
  const int at = TCMBWIN->findText(caption, Qt::MatchExactly | Qt::MatchCaseSensitive);
  if (at >= 0) TCMBWIN->removeItem(at);
}

TMDIChild9* TTamsel1::helpWindow() const { return helpWindow_.data(); }

void TTamsel1::InitVariables() {
  EXT_PICT_ARR = filetypes::pictureExtensions();
  EXT_MULT_ARR = filetypes::mediaExtensions();
  EXT_TEXT_ARR = filetypes::textExtensions();
  EXT_DATA_ARR = filetypes::databaseExtensions();
  FILELABEL_ARR = filetypes::filterLabels();
  FILEFILTR_ARR = filetypes::filterMasks();
  LASTPICTURE = filetypes::LASTPICTURE;
  LASTMEDIA = filetypes::LASTMEDIA;
  LASTTEXT = filetypes::LASTTEXT;
  LASTDATA = filetypes::LASTDATA;
  kindFlags() = KindFlags{};
  CMBFILTER_INDEX = 0;
  FINDTYPE_MASK = QStringLiteral("*.JPG");
  LASTFIND_MASK = FINDTYPE_MASK;
  SELFILE_NAME.clear();
  LASTAUTO_FILE.clear();
  FLDRNAV_FLG = false;
  HISTNODE_INDEX = 0;
  HISTSEL_INDEX = 0;
  PAGER_WIDTH = 250;
  SetStartValues(Globals1);
  CMBFILTER->clear();
  CMBFILTER->addItems(FILELABEL_ARR);
  CMBSORT->clear();
  CMBSORT->addItems({QStringLiteral("File Name"), QStringLiteral("File Type"),
                     QStringLiteral("File Extension"), QStringLiteral("File Size"),
                     QStringLiteral("Search Word"), QStringLiteral("Priority"),
                     QStringLiteral("File Date")});
  CMBSORT->setCurrentIndex(1);
}

void TTamsel1::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (shown_) return;
  shown_ = true;
  FormShow();
}

void TTamsel1::failStartup(const QString& message) {
  startupExitCode_ = 1;
  ui::critical(this, applicationTitle(), message);
}

void TTamsel1::FormShow() {
  // The loading window goes at the end whatever happens on the way.
  struct FreeLoadForm {
    QPointer<QWidget>& form;
    ~FreeLoadForm() {
      if (form) {
        form->hide();
        delete form.data();
      }
    }
  } freeLoadForm{LoadForm1};

  WINTITLE = QStringLiteral(" Vardex ");
  Globals1.PROGNAME = QStringLiteral("Vardex");
  move(20, 20);
  resize(740, 626);
  PTxShTree1->tieTo(PTxShList1);
  InitVariables();
  Splitter1->setSizes({PAGER_WIDTH, width() - PAGER_WIDTH});
  SetDefaultColors();
  SetDefaultOptions(Globals1);

  const QString root = datafolder::chooseForProgram(context_.programFolder);
  QString error;
  if (!datafolder::prepareRoot(root, context_.programFolder, &error)) {
    failStartup(error);
    return;
  }
  Globals1.ROOTPATH = root;

  const QString optionsPath = common::joinPath(root, QStringLiteral("Options.INI"));
  if (GetPath(optionsPath, this, &Globals1).isEmpty()) MakePath(optionsPath, *this, Globals1);

  applyStoredFilter();
  step([&] {
    LoadColors();
    InitColors();
  });
  step([&] { LoadFolderList(); });
  applyStoredRectangle();

  if (!datafolder::createDataFolders(root, &error)) {
    failStartup(error);
    return;
  }
  Globals1.CURRENT_FILE = LASTFILE_NAME;
  step([&] { LoadOrganizer(); });
  StatusPanels[3]->setFixedWidth(250);
  StatusPanels[4]->setFixedWidth(150);
  step([&] { LoadHistory(); });
  step([&] { AddTodayHistoryNode(); });
  step([&] { TExplorerBtnClick(); });
  step([&] { openStartDocument(); });
  ListBox3->clear();
  Label3->clear();
  for (const QString& argument : context_.arguments) step([&] { ProcessFile(argument); });
  PageControl1->setCurrentIndex(0);
  TFindBtn->setProperty("tag", 0);
}

void TTamsel1::applyStoredFilter() {
  // A stored row outside the table (-1 after a typed mask) selects nothing and shows every
  // file; the stored value itself is kept so that it is written back unchanged.
  const bool inTable = CMBFILTER_INDEX >= 0 && CMBFILTER_INDEX <= filetypes::TOTAL_FILTERS;
  CURRENT_FILTER = inTable ? filetypes::maskOfRow(CMBFILTER_INDEX) : QStringLiteral("*.*");
  CMBFILTER->setCurrentIndex(inTable ? CMBFILTER_INDEX : -1);
  PTxShList1->setMask(CURRENT_FILTER);
  PTxShList1->setFolder(CURRENT_FOLDER);
}

void TTamsel1::applyStoredRectangle() {
  // A first start has no stored rectangle (all zero); a rectangle off every screen would put
  // the window out of reach. Either way the placement of the first showing stays.
  const QRect stored(WINLEFT, WINTOP, WINWIDTH, WINHEIGHT);
  if (stored.width() <= 0 || stored.height() <= 0) return;
  bool onScreen = false;
  for (QScreen* screen : QGuiApplication::screens())
    onScreen = onScreen || screen->geometry().intersects(stored);
  if (!onScreen) return;
  const int left = WINLEFT, top = WINTOP, width = WINWIDTH, height = WINHEIGHT;
  move(left, top);
  resize(width, height);
}

void TTamsel1::openStartDocument() {
  if (LASTFILE_NAME.trimmed().isEmpty() || !context_.arguments.isEmpty()) return;
  if (LASTFILE_NAME == QStringLiteral("C:\\Program Files\\Vardex\\Help\\introduction.htm"))
    LASTFILE_NAME = common::joinPath(Globals1.ROOTPATH, QStringLiteral("Help/introduction.htm"));
  if (datafolder::isRegularFile(LASTFILE_NAME)) ProcessFile(LASTFILE_NAME);
  Globals1.PRINT_PATH = LASTFILE_NAME;
}

bool TTamsel1::event(QEvent* event) {
  if (event->type() == QEvent::Paint || event->type() == QEvent::UpdateRequest) FormPaint();
  return QMainWindow::event(event);
}

void TTamsel1::FormPaint() {
  if (!LOADING_FLG) return;
  LOADING_FLG = false;
  unsetCursor();
}

void TTamsel1::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  FormResize();
}

void TTamsel1::moveEvent(QMoveEvent* event) {
  QMainWindow::moveEvent(event);
  FormResize();
}

void TTamsel1::recordRectangle() {
  // The position of the frame and the size of the window, the pair move() and resize() take.
  WINLEFT = pos().x();
  WINTOP = pos().y();
  WINHEIGHT = height();
  WINWIDTH = width();
}

void TTamsel1::FormResize() {
  if (!LOADING_FLG) recordRectangle();
}

void TTamsel1::closeEvent(QCloseEvent* event) {
  FormCloseQuery();
  FormClose();
  event->accept();
}

void TTamsel1::FormCloseQuery() {
  step([&] {
    if (Globals1.FRMORGN_FLG) SaveOrganizer();
  });
  step([&] {
    for (QMdiSubWindow* sub : MDIArea->subWindowList())
      if (sub->widget() && sub->widget()->property("tag").toInt() == 1) sub->close();
  });
  step([&] { ClearTempFolder(); });
  // The help window closes first, so the rectangle it writes back reaches the options file.
  step([&] {
    if (helpWindow_) helpWindow_->close();
  });
}

void TTamsel1::FormClose() {
  CURRENT_FOLDER = PTxShList1->folder();
  recordRectangle();
  if (!Globals1.ROOTPATH.isEmpty())
    MakePath(common::joinPath(Globals1.ROOTPATH, QStringLiteral("Options.INI")), *this, Globals1);
  step([&] {
    if (Globals1.FTPWIN_FLG) SaveIPList();
  });
  step([&] {
    if (Globals1.FRMGETURL_FLG) SaveUrlList();
  });
  step([&] {
    int nodes = 0;
    for (QTreeWidgetItemIterator it(TreeView3); *it; ++it) ++nodes;
    if (nodes > 1100 &&
        ui::question(this, applicationTitle(),
                     QStringLiteral("More than 1,000 History Log Entries - Do you want to "
                                    "Delete the History ?")) == QMessageBox::Yes)
      TreeView3->clear();
  });
  step([&] { SaveHistory(); });
}

}  // namespace vardex
