#include "vardex/viewers/picture/EffectDialogs.h"
#include "vardex/app/TTamsel1.h"
#include "vardex/app/WebPictureOpen.h"
#include "vardex/transfer/distribute/TMDIChild7.h"

#include "vardex/transfer/mail/TEMailCfg1.h"
#include "vardex/transfer/mail/TMailAddr1.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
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
#include <exception>

#include "common/paths.h"
#include "platform/ui/Prompter.h"
#include "vardex/app/AppTitle.h"
#include "vardex/app/ButtonPictures.h"
#include "vardex/app/DataFolder.h"
#include "vardex/app/Globals.h"
#include "vardex/app/OptionsFile.h"
#include "vardex/app/TMDIChild9.h"
#include "vardex/app/ToolWindows.h"
#include "vardex/print/TPrintFile1.h"
#include "vardex/tools/InstallTools.h"
#include "vardex/transfer/Transfer.h"
#include "vardex/browse/Controls.h"
#include "vardex/browse/FindThread.h"
#include "vardex/browse/TFindFile1.h"
#include "vardex/browse/TNewFolder1.h"
#include "vardex/organizer/OrganizePage.h"
#include "vardex/viewers/thumbs/TQuikShow1.h"
#include "platform/safefile/SafeFile.h"
#include "vardex/browse/MenuMerger.h"
#include "vardex/browse/TShellList.h"
#include "vardex/catalog/CatalogPage.h"
#include "vardex/catalog/InstallCatalogTools.h"
#include "vardex/catalog/TCataLog1.h"

namespace vardex {

QString captionWithoutRepeat(const QString& caption) {
  if (!caption.endsWith(u']')) return caption;
  const qsizetype open = caption.lastIndexOf(QStringLiteral(" - ["));
  if (open < 0) return caption;
  const QString child = caption.mid(open + 4).chopped(1);
  const QString before = caption.left(open);
  return !child.isEmpty() && before.endsWith(QStringLiteral(" - ") + child) ? before : caption;
}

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

// A close step whose failure the user must hear of: what it throws is kept for one box.
template <typename F>
void savingStep(QStringList* unsaved, F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    *unsaved << QString::fromUtf8(e.what());
  } catch (...) {
  }
}

}  // namespace

TTamsel1::TTamsel1(StartupContext context, QWidget* parent)
    : QMainWindow(parent), context_(std::move(context)),
      factory_(std::make_unique<DefaultChildFactory>()),
      fileOps_(std::make_unique<safefile::FileOps>()) {
  setObjectName(QStringLiteral("TTamsel1"));
  setWindowTitle(QStringLiteral("Vardex"));
  // FormCreate.
  Globals1.TOTAL_FILTERS = filetypes::TOTAL_FILTERS;
  LOADING_FLG = true;
  buildControls();
  Tools = std::make_unique<TToolWindows>();
  Tools->replace(&TToolWindows::CataLog1, new catalog::TCataLog1(*this, *CatalogPage1, this));
  catalog::installCatalogTools(*this, *CatalogPage1);
  auto* accounts = new mail::TEMailCfg1(this);
  accounts->showHelp = [this](const QString& page) { ShowHelpPage(page); };
  Tools->replace(&TToolWindows::EMailCfg1, accounts);
  auto* book = new mail::TMailAddr1(this);
  book->showHelp = [this](const QString& page) { ShowHelpPage(page); };
  Tools->replace(&TToolWindows::MailAddr1, book);
  installSmallTools(*this);
  installPrintFileDialog(*this);
  installTransferWindows(*this);
  // A web picture that arrived and opened joins the web download window's list.
  connect(&WebPictureOpener::of(*this), &WebPictureOpener::opened, this, &TTamsel1::addSuccessfulUrl);
  connect(findDialog(), &TFindFile1::helpRequested, this, &TTamsel1::ShowHelpPage);
  connect(newFolderDialog(), &TNewFolder1::helpRequested, this, &TTamsel1::ShowHelpPage);
  if (auto* d = qobject_cast<TImagPrmpt1*>(Tools->ImagPrmpt1)) connect(d, &TImagPrmpt1::helpRequested, this, &TTamsel1::ShowHelpPage);
  if (auto* d = qobject_cast<TReSize1*>(Tools->ReSize1)) connect(d, &TReSize1::helpRequested, this, &TTamsel1::ShowHelpPage);
  if (TQuikShow1* show = quickSlideShow(*Tools)) {
    connect(show, &TQuikShow1::helpRequested, this, &TTamsel1::ShowHelpPage);
    show->albumNames = [this] { return OrganizePage1->photoAlbumNames(); };
  }
}

void TTamsel1::CatalogEntireDisk1Click() { CatalogPage1->CatalogEntireDisk1Click(); }

TTamsel1::~TTamsel1() {
  // No thread may be destroyed while it runs: a find still under way is stopped and waited for,
  // and a distribution run (it works through fileOps_, which goes before the child windows).
  waitForFind(5000);
  delete distributionWindow(*this);
  if (helpWindow_) delete helpWindow_.data();
}

void TTamsel1::setFileOps(std::unique_ptr<safefile::FileOps> ops) { fileOps_ = std::move(ops); }

void TTamsel1::setChildFactory(std::unique_ptr<ChildFactory> factory) {
  factory_ = std::move(factory);
}

void TTamsel1::buildControls() {
  buildToolbar();

  Splitter1 = new QSplitter(Qt::Horizontal, this);
  Splitter1->setObjectName(QStringLiteral("Splitter1"));

  PageControl1 = new QTabWidget(Splitter1);
  PageControl1->setObjectName(QStringLiteral("PageControl1"));
  buildBrowsing();

  CatalogPage1 = new catalog::CatalogPage(*this);
  CMBSORT = CatalogPage1->CMBSORT;
  TreeView1 = CatalogPage1->TreeView1;
  addActions(CatalogPage1->TreeView1->actions());
  PageControl1->addTab(CatalogPage1, QStringLiteral("Catalog"));

  OrganizePage1 = new organizer::OrganizePage(*this);
  TreeView2 = OrganizePage1->TreeView2;
  Label3 = OrganizePage1->Label3;
  PageControl1->addTab(OrganizePage1, QStringLiteral("Organize"));
  auto* history = new QWidget;
  history->setObjectName(QStringLiteral("TabSheet4"));
  auto* historyLayout = new QVBoxLayout(history);
  auto* historyButtons = new QHBoxLayout;
  HistClrBtn = makeToolButton(history, "HistClrBtn", QStringLiteral("Clear Viewing History"), QStringLiteral("Clear"));
  HistDelBtn = makeToolButton(history, "HistDelBtn", QStringLiteral("Delete Selected Viewing History"), QStringLiteral("Delete"));
  HistClrBtn->setProperty("picture", QStringLiteral("Clear.bmp"));
  HistDelBtn->setProperty("picture", QStringLiteral("Delete.bmp"));
  historyButtons->addWidget(HistClrBtn);
  historyButtons->addWidget(HistDelBtn);
  historyButtons->addStretch();
  historyLayout->addLayout(historyButtons);
  TreeView3 = new QTreeWidget(history);
  TreeView3->setObjectName(QStringLiteral("TreeView3"));
  TreeView3->setHeaderHidden(true);
  TreeView3->setSelectionMode(QAbstractItemView::ExtendedSelection);
  TreeView3->setDragEnabled(true);
  TreeView3->setEditTriggers(QAbstractItemView::NoEditTriggers);
  historyLayout->addWidget(TreeView3);
  PageControl1->addTab(history, QStringLiteral("History"));

  auto* right = new QWidget(Splitter1);
  auto* rightLayout = new QVBoxLayout(right);
  rightLayout->setContentsMargins(0, 0, 0, 0);
  rightLayout->setSpacing(0);
  AdvOfficeMDITabSet1 = new QTabBar(right);
  AdvOfficeMDITabSet1->setObjectName(QStringLiteral("AdvOfficeMDITabSet1"));
  AdvOfficeMDITabSet1->setExpanding(false);
  AdvOfficeMDITabSet1->setTabsClosable(true);
  MDIArea = new QMdiArea(right);
  MDIArea->setObjectName(QStringLiteral("MDIArea"));
  rightLayout->addWidget(AdvOfficeMDITabSet1);
  rightLayout->addWidget(MDIArea, 1);
  Splitter1->setStretchFactor(1, 1);
  setCentralWidget(Splitter1);
  StatusBar1 = statusBar();
  StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
  for (int i = 0; i < 5; ++i) {
    auto* panel = new QLabel(StatusBar1);
    panel->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
    // Panels show names from files (paths, sheet names): never read as markup.
    panel->setTextFormat(Qt::PlainText);
    // The first panel takes the room the others leave: a long text there never pushes the
    // others (the date last) past the window's edge at its default width.
    if (i == 0) panel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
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
  ListBox1 = new QListWidget(this);
  ListBox1->setObjectName(QStringLiteral("ListBox1"));
  ListBox1->hide();
  ListBox2 = new QListWidget(this);
  ListBox2->setObjectName(QStringLiteral("ListBox2"));
  ListBox2->hide();
  ListBox3 = new QListWidget(this);
  ListBox3->setObjectName(QStringLiteral("ListBox3"));
  ListBox3->hide();
  ListBox4 = new QListWidget(this);
  ListBox4->setObjectName(QStringLiteral("ListBox4"));
  ListBox4->hide();

  buildMenus();
  connectBrowsing();
}

QWidget* TTamsel1::openChild(ChildKind kind, bool addTab) {
  QWidget* child = factory_->create(kind, *this);
  addChildWindow(child, addTab);
  return child;
}

void TTamsel1::RemoveWindowEntry(const QString& file) {
  const int at = TCMBWIN->findText(file, Qt::MatchExactly | Qt::MatchCaseSensitive);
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
  if (GetPath(optionsPath, this, &Globals1).isEmpty()) {
    QString error;
    if (!MakePath(optionsPath, *this, Globals1, &error))
      ui::warning(this, applicationTitle(), QStringLiteral("The options were not saved: ") + error);
  }

  pictures::applyPictures(this);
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
  // No folder yet (a first start): the user's home, where a file manager opens.
  PTxShList1->setFolder(CURRENT_FOLDER.isEmpty() ? QDir::homePath() : CURRENT_FOLDER);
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
  if (event->type() == QEvent::WindowTitleChange) {
    // A maximised child adds " - [its caption]" to the caption, which already names it.
    const QString shown = captionWithoutRepeat(windowTitle());
    if (shown != windowTitle()) setWindowTitle(shown);
  }
  if (event->type() == QEvent::Paint || event->type() == QEvent::UpdateRequest) FormPaint();
  if (event->type() == QEvent::WindowActivate && !focusWidget()) setFocus();  // FormActivate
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
  // Every window holding work not written is asked before anything closes: Cancel, or a save
  // that did not go through, keeps the program open as it was.
  if (shown_ && !settleUnsavedWork()) {
    StatusPanels[0]->setText(QStringLiteral("Vardex stays open"));
    event->ignore();
    return;
  }
  waitForFind(5000);
  FormCloseQuery();
  FormClose();
  event->accept();
}

void TTamsel1::FormCloseQuery() {
  step([&] {
    if (Globals1.FRMORGN_FLG) SaveOrganizer();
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
  // The lists of open tool windows say themselves when they cannot be saved.
  QStringList unsaved;
  if (!Globals1.ROOTPATH.isEmpty()) {
    QString error;
    if (!MakePath(common::joinPath(Globals1.ROOTPATH, QStringLiteral("Options.INI")), *this,
                  Globals1, &error))
      unsaved << error;
  }
  step([&] {
    if (Globals1.FTPWIN_FLG) SaveIPList();
  });
  step([&] {
    if (Globals1.FRMGETURL_FLG) SaveUrlList();
  });
  step([&] { deleteHistoryTree(); });
  savingStep(&unsaved, [&] { SaveHistory(); });
  if (!unsaved.isEmpty())
    ui::warning(this, applicationTitle(),
                QStringLiteral("These were not saved; the files keep what they held before:\n") +
                    unsaved.join(u'\n'));
}

}  // namespace vardex
