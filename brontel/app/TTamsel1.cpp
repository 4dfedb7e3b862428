/*
 * Builds and runs the program's main window: eleven tab pages, a hidden menu bar, a status line
 * and two timers. Every page receives the window by reference, and paths, flags and option values
 * are kept in the window's upper-case fields. The constructor makes the widgets; startUp then sets
 * the paths, opens the data files, reads the options and creates the dialogs, and the first show
 * finishes the job in FormShow. A command-line argument selects single-file mode, which leaves the
 * data files and the options unread. Closing settles unsaved work first, then closes files, saves
 * the geometry and empties Temp.
 */
#include "brontel/app/TTamsel1.h"

#include "common/displayname.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScreen>
#include <QSlider>
#include <QStatusBar>
#include <QDateTime>
#include <QTabWidget>
#include <QTimer>
#include <QTemporaryDir>

#include "brontel/app/DataFolders.h"
#include "brontel/app/OptionsRecord.h"
#include "brontel/app/Styles.h"
#include "brontel/app/TAbout1.h"
#include "brontel/share/ftp/TFTPFM1.h"
#include "brontel/share/web/TGetUrl1.h"
#include "brontel/share/mail/MailPage.h"
#include "brontel/app/THelpWin1.h"
#include "brontel/app/TMessageWin1.h"
#include "brontel/app/TQuikStart1.h"
#include "brontel/app/TSetOptn1.h"
#include "brontel/app/WindowPlacement.h"
#include "brontel/browse/FoldersTab.h"
#include "brontel/browse/ThumbnailsTab.h"
#include "brontel/browse/Volumes.h"
#include "brontel/catalog/CatalogTab.h"
#include "brontel/organizer/OrganizeTab.h"
#include "brontel/print/PrintCommands.h"
#include "brontel/share/CloudTab.h"
#include "brontel/share/DistributeTab.h"
#include "brontel/share/Tethering.h"
#include "brontel/app/TetheringShare.h"
#include "brontel/share/TTetherWin1.h"
#include "brontel/viewers/DatabaseTab.h"
#include "brontel/viewers/DocumentsTab.h"
#include "brontel/viewers/MusicTab.h"
#include "brontel/viewers/PhotosTab.h"
#include "brontel/viewers/PlayLists.h"
#include "brontel/viewers/TRastel1.h"
#include "brontel/viewers/VideosTab.h"
#include "platform/cds/Dataset.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Prompter.h"

namespace brontel {

TTamsel1::TTamsel1(QWidget* parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("TTamsel1"));
  setWindowTitle(HLDCAPTION);
  systemVolumes_ = std::make_unique<SystemVolumes>();
  // A plain pointer into systemVolumes_, which keeps ownership; fillDriveBox reads the drives
  // through this pointer.
  volumes_ = systemVolumes_.get();
  manager_ = new TetheringManager(this);
  profile_ = new TetheringAppProfile(manager_, this);
  buildWindow();
  buildMenu();
  tethering_ = new TetheringShare(*this);
  // The filter sits on the application rather than on this window because mouse moves are
  // delivered to the child widget under the pointer, and eventFilter has to see those too.
  qApp->installEventFilter(this);
}

TTamsel1::~TTamsel1() {
  // qApp is null once the application object is gone, so a window destroyed after it has nothing
  // to unregister from.
  if (qApp) qApp->removeEventFilter(this);
}

// Creates the pages first and wires them afterwards, because the hooks, the play lists and the
// tab-change handler all reach into pages that must already exist.
void TTamsel1::buildWindow() {
  tabControl_ = new QTabWidget(this);
  tabControl_->setObjectName(QStringLiteral("TabControl1"));
  tabControl_->setTabPosition(QTabWidget::South);
  folders_ = new FoldersTab(*this, tabControl_);
  thumbnails_ = new ThumbnailsTab(*this, tabControl_);
  photos_ = new PhotosTab(*this, tabControl_);
  videos_ = new VideosTab(*this, tabControl_);
  music_ = new MusicTab(*this, tabControl_);
  documents_ = new DocumentsTab(*this, tabControl_);
  database_ = new DatabaseTab(*this, tabControl_);
  organize_ = new OrganizeTab(*this, tabControl_);
  catalog_ = new CatalogTab(*this, tabControl_);
  cloud_ = new CloudTab(*this, tabControl_);
  distribute_ = new DistributeTab(*this, tabControl_);
  const std::pair<QWidget*, const char*> tabs[] = {
      {folders_, "Folders"},   {thumbnails_, "ThumbNails"}, {photos_, "Photos"},
      {videos_, "Videos"},     {music_, "Music"},           {documents_, "Documents"},
      {database_, "Database"}, {organize_, "Organize"},     {catalog_, "Catalog"},
      {cloud_, "Cloud/EMail"}, {distribute_, "Distribute"}};
  // The order here is the order on screen only. The rest of the class compares page pointers, not
  // indexes, so a tab can be moved without touching TabControl1Change.
  for (const auto& [page, text] : tabs) tabControl_->addTab(page, QString::fromLatin1(text));
  // The Open command ends on the tab that asked for it.
  OpenDialogHooks& open = folders_->openHooks();
  // The hooks let the Folders page hand opened files to Organize or Distribute without knowing
  // those pages. The lambdas read the page pointers when called, so the window must outlive the
  // hooks.
  open.organizeFilterChoice = [this] { return organize_->addFilesFilterIndex(); };
  open.AddOpenedFilesToGroup = [this](const QStringList& files) {
    organize_->AddOpenedFilesToGroup(files);
  };
  open.distributeFilterChoice = [this] { return distribute_->distributeFilterChoice(); };
  open.AddOpenedFilesToDistribution = [this](const QStringList& files) {
    distribute_->AddOpenedFilesToDistribution(files);
  };
  tabControl_->setStyleSheet(QStringLiteral("QTabBar::tab { height: 28px; }"));
  setCentralWidget(tabControl_);

  label1_ = new QLabel(this);
  label1_->setObjectName(QStringLiteral("Label1"));
  label2_ = new QLabel(this);
  label2_->setObjectName(QStringLiteral("Label2"));
  label2_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  statusBar()->setObjectName(QStringLiteral("StatusBar1"));
  statusBar()->addWidget(label1_, 1);
  statusBar()->addPermanentWidget(label2_);

  // Connected after the tabs were added: adding the first tab already emits currentChanged, and
  // the handler writes to label1_ and calls page methods that should not run during construction.
  connect(tabControl_, &QTabWidget::currentChanged, this,
          ui::guard(this, [this](int index) { TabControl1Change(index); }));

  auto* timer1 = new QTimer(this);
  timer1->setObjectName(QStringLiteral("Timer1"));
  connect(timer1, &QTimer::timeout, this, &TTamsel1::Timer1Timer);
  timer1->start(1000);
  // Comes last because it takes the organizer and both media players from pages created above.
  buildPlayLists();
}

// Joins the play lists to the two media players, to the file-open hooks and to their own timer.
// PlayLists reports through signals, so status text and warnings reach the user through this
// window.
void TTamsel1::buildPlayLists() {
  timer2_ = new QTimer(this);
  timer2_->setObjectName(QStringLiteral("Timer2"));
  playLists_ = new PlayLists(*this, organize_->organizer(), *videos_->MediaPlayer1(), *music_->MediaPlayer2(),
                             *timer2_, this);
  connect(timer2_, &QTimer::timeout, this, &TTamsel1::Timer2Timer);
  connect(playLists_, &PlayLists::status, this, &TTamsel1::showStatus);
  connect(playLists_, &PlayLists::warning, this,
          [this](const QString& text) { ui::warning(this, QStringLiteral("Brontel Express"), text); });
  OpenDialogHooks& open = folders_->openHooks();
  open.setVideoList = [this](const QStringList& files) { playLists_->setVideoList(files); };
  open.setMusicList = [this](const QStringList& files) { playLists_->setMusicList(files); };
  videos_->wirePlayLists(*playLists_);
  music_->wirePlayLists(*playLists_);
  // Started after the video and music pages are wired, so the first tick finds the play lists
  // complete.
  timer2_->start(1000);
}

void TTamsel1::Timer2Timer() { playLists_->Timer2Timer(); }

// Runs once a second: refreshes the clock at the right of the status bar and passes the tick to
// the video or music page, but only while that page is the one in front.
void TTamsel1::Timer1Timer() {
  label2_->setText(QDateTime::currentDateTime().toString());
  if (activeTab() == videos_) videos_->clockTick();
  if (activeTab() == music_) music_->clockTick();
}

// Fills the menu bar and then hides it. Handlers run inside ui::guard, and they look up pages and
// dialogs when triggered, so the menu can be built before the dialogs exist.
void TTamsel1::buildMenu() {
  menuBar1_ = new QMenuBar(this);
  menuBar1_->setObjectName(QStringLiteral("MenuBar1"));
  setMenuBar(menuBar1_);
  // Each item is also an action of the window itself, so its shortcut works while the menu
  // bar stays hidden.
  auto item = [this](QMenu* menu, const char* name, const QString& text, const QKeySequence& keys,
                     auto handler) {
    auto* a = new QAction(text, this);
    a->setObjectName(QString::fromLatin1(name));
    if (!keys.isEmpty()) {
      a->setShortcut(keys);
      a->setShortcutContext(Qt::WindowShortcut);
    }
    // The handler is captured by value because the lambda passed to item is a temporary that is
    // gone once the call returns.
    connect(a, &QAction::triggered, this, ui::guard(this, [handler](bool) { handler(); }));
    menu->addAction(a);
    addAction(a);
    return a;
  };
  QMenu* file = menuBar1_->addMenu(QStringLiteral("   File"));
  file->setObjectName(QStringLiteral("mnuFile"));
  item(file, "mnuOpen", QStringLiteral("Open"), QKeySequence(Qt::CTRL | Qt::Key_O),
       [this] { folders_->mnuOpenClick(); });
  item(file, "mnuFind", QStringLiteral("Find"), QKeySequence(Qt::CTRL | Qt::Key_F),
       [this] { folders_->FindBtnClick(); });
  item(file, "mnuFindNext", QStringLiteral("Find Next"), QKeySequence(Qt::CTRL | Qt::Key_N),
       [this] { folders_->FindNxtBtnClick(); });
  file->addSeparator();
  item(file, "mnuExit", QStringLiteral("Exit"), QKeySequence(Qt::CTRL | Qt::Key_F12),
       [this] { mnuExitClick(); });
  QMenu* edit = menuBar1_->addMenu(QStringLiteral("   Edit"));
  edit->setObjectName(QStringLiteral("mnuEdit"));
  // The Edit menu has no items, so its title is kept out of the bar.
  edit->menuAction()->setVisible(false);
  QMenu* view = menuBar1_->addMenu(QStringLiteral("   View"));
  view->setObjectName(QStringLiteral("mnuView"));
  item(view, "mnuThumb", QStringLiteral("ThumbNails"), {}, [this] { mnuThumbClick(); });
  item(view, "mnuOrganize", QStringLiteral("Organize"), {}, [this] { OrgBtnClick(); });
  QMenu* print = menuBar1_->addMenu(QStringLiteral("   Print"));
  print->setObjectName(QStringLiteral("mnuPrint"));
  item(print, "mnuPrntOrg", QStringLiteral("Print Organizer"), {}, [this] { mnuPrntOrgClick(); });
  item(print, "mnuPrntCatl", QStringLiteral("Print Catalog"), {}, [this] { mnuPrntCatlClick(); });
  item(print, "mnuPrntFile", QStringLiteral("Print File"), {}, [this] { mnuPrntFileClick(); });
  QMenu* options = menuBar1_->addMenu(QStringLiteral("   Options"));
  options->setObjectName(QStringLiteral("mnuOptions"));
  item(options, "mnuSetOptions", QStringLiteral("Set Options"), {},
       [this] { mnuSetOptionsClick(); });
  QMenu* help = menuBar1_->addMenu(QStringLiteral("   Help"));
  help->setObjectName(QStringLiteral("mnuHelp"));
  item(help, "mnuHelpCont", QStringLiteral("Table of Contents"), QKeySequence(Qt::Key_F1),
       [this] { mnuHelpContClick(); });
  item(help, "MenuItem2", QStringLiteral("About Brontel"), {}, [this] { MenuItem2Click(); });
  menuBar1_->hide();
}

// Sets the state a fresh start needs. It must run before placeWindow, which reads the WIN fields.
void TTamsel1::setInitialValues() {
  SetDefaultOptions();
  CANCEL_FLG = false;
  // Stays true until the mouse first moves over the window; FormClose saves no geometry and clears
  // no Temp while it is still set.
  FIRST_TIME_FLG = true;
  SKIP_FLG = false;
  IMAGE_ARRPOS = 0;
}

// Derives the folder fields from one root. With the root "/data/brontel/", ROOTPATH becomes
// "/data/brontel" and BMP_PATH becomes "/data/brontel/Bmps/". Folder fields made by below end in
// the delimiter, so callers append a file name directly, while ROOTPATH needs FILE_DELIM added.
void TTamsel1::setDataPaths(const QString& root) {
  ROOTPATH = QDir::cleanPath(root);
  FILE_DELIM = QStringLiteral("/");
  FILE_DELIM2 = u'/';
  ICON_TYPE = QStringLiteral(".ico");
  ICON_TYPE3 = QStringLiteral(".png");
  auto below = [this](const char* name) {
    return ROOTPATH + FILE_DELIM + QString::fromLatin1(name) + FILE_DELIM;
  };
  BMP_PATH = below("Bmps");
  STYLE_PATH = below("Styles");
  TEMP_PATH = below("Temp");
  DATABASE_FPATH = below("DatabaseFiles");
  CATALOG_FPATH = below("Catalogs");
  SAVETOFLDR = below("MediaFiles");
  setWindowTitle(QStringLiteral("Brontel Express for Windows"));
  SETFOLDER = QStringLiteral("/");
  ROOT_USER = rootUserOf(ROOTPATH);
  START_THUMBNAILS = QStringLiteral("/");
  HLDSTART_THUMBNAILS = QStringLiteral("/");
  // Keeps the bare title. FormShow builds its longer title from this copy, so it must be taken
  // after the title is set above.
  HLDCAPTION = windowTitle();
  CLOUDTRNPATH = ROOTPATH;
  WKDWNLD_PATH = SAVETOFLDR;
}

QString TTamsel1::optionsPath() const { return ROOTPATH + FILE_DELIM + optionsFileName(); }

// To be called once before the window is shown, since showEvent skips FormShow while started_ is
// false. On false the dialogs have not been created, and their pointers are not to be relied on.
bool TTamsel1::startUp(const QString& root, const QStringList& arguments) {
  started_ = true;
  if (!FormCreate(root, arguments)) return false;
  tethering_->configure();
  // Runs after FormCreate, so the dialogs are built when paths and options already have their
  // values.
  createDialogs();
  return true;
}

// Loads everything the pages need, in a fixed order: paths, defaults, file-type tables, then
// either the short single-file route or the full data route. Returns false only when the data
// folders cannot be created.
bool TTamsel1::FormCreate(const QString& root, const QStringList& arguments) {
  setDataPaths(root);
  setInitialValues();
  placeWindow();
  // The type tables are filled before the Folders filter is built from them; the picture filters
  // below follow the same pairing.
  InitFileTypeTables(*this, BMP_PATH, ICON_TYPE);
  folders_->fillTypeFilter();
  InitPictureFilters(*this);
  thumbnails_->fillPictureFilter();
  STYLE_NAME = QStringLiteral("Air.Style");
  applyStyle(STYLE_NAME);

  // With several arguments the last one is the file to open. It is processed later, from
  // setVisible, not here.
  PARM_FILE = arguments.isEmpty() ? QString() : arguments.last();
  if (!arguments.isEmpty()) {
    // Single-file mode touches no data files; its work files go to a folder of its own.
    singleFile_ = true;
    // QTemporaryDir removes its folder when the object is destroyed, which is why FormClose can
    // return early in this mode without clearing Temp itself.
    privateTemp_ = std::make_unique<QTemporaryDir>();
    // If the private folder could not be made, TEMP_PATH is left empty instead of falling back to
    // the shared Temp folder under the root.
    TEMP_PATH = privateTemp_->isValid() ? privateTemp_->path() + FILE_DELIM : QString();
    if (!TEMP_PATH.isEmpty()) markTempFolder(TEMP_PATH);
    PICTFOLDER = TEMP_PATH;
    secrets_.load(ROOTPATH, false);
    // Returning here means the options file is not read, so the defaults from setInitialValues
    // stay in force, and transitionAni_ is not created.
    return true;
  }

  QString error;
  if (!createDataFolders(ROOTPATH, &error)) {
    ui::critical(this, QStringLiteral("Brontel Express"), error);
    return false;
  }
  markTempFolder(TEMP_PATH);  // an empty Temp left by an older run becomes ours too
  // Assigned again after the Temp folder is settled, so that pictures use the same work folder in
  // both modes.
  PICTFOLDER = TEMP_PATH;
  // Failing to load the secrets does not stop the start; the reason is put in the status line.
  if (!secrets_.load(ROOTPATH, true, &error)) showStatus(error);
  music_->loadTransitions();
  organize_->InitOrganizerTree();
  organize_->OpenDataFile();
  organize_->OpenDataFile2();
  organize_->LoadOrganizerTree();
  // Drives the music page's transition slider from 0 to 100. It animates a widget of that page but
  // belongs to this window.
  transitionAni_ = new QPropertyAnimation(music_->transitionSlider(), "value", this);
  transitionAni_->setObjectName(QStringLiteral("TransitionAni"));
  transitionAni_->setStartValue(0);
  transitionAni_->setEndValue(100);
  transitionAni_->setDuration(5000);
  transitionAni_->setLoopCount(1);
  connect(playLists_, &PlayLists::transitionStarted, transitionAni_, [this] {
    // start does nothing on an animation that is already running, so without the stop a second
    // transition during the first would not begin again from 0. The duration set here replaces the
    // 5000 ms given above.
    transitionAni_->stop();
    transitionAni_->setDuration(PlayLists::kTransitionMs);
    transitionAni_->start();
  });
  cloud_->InitPasswordAlphabet();
  cloud_->OpenEMailConfig();

  // Defaults go in first, so a value that the options file does not supply still has a usable
  // setting.
  SetDefaultOptions();
  SKIP_FLG = true;
  OpenOptions();

  // SETFOLDER is borrowed to point the catalog list at its folder and set back to "/" right after,
  // so the Catalogs folder does not remain the folder shown at start.
  SETFOLDER = ROOTPATH + FILE_DELIM + QStringLiteral("Catalogs");
  folders_->selectAllFilesFilter();
  SKIP_FLG = false;
  catalog_->LoadCatalogList(SETFOLDER);
  SETFOLDER = QStringLiteral("/");
  organize_->LoadListCombos();
  // Applied a second time because STYLE_NAME may have been changed by the options read above.
  applyStyle(STYLE_NAME);

  // An empty START_THUMBNAILS keeps "/"; otherwise the chosen start folder becomes the one that
  // LoadThumbnails works from.
  if (!START_THUMBNAILS.isEmpty()) SETFOLDER = START_THUMBNAILS;
  try {
    thumbnails_->LoadThumbnails();
  } catch (...) {
    // The thumbnails are a convenience; the program starts without them.
  }
  cloud_->OpenEMailAddressFile();
  distribute_->InitDistributionTree();
  cloud_->setupDropbox(secrets_.value(Secret::DropboxKey), secrets_.value(Secret::DropboxSecret),
                       ROOTPATH + FILE_DELIM + QStringLiteral("dropbox.ini"));
  folders_->setupTreeColumns();
  // SETFOLDER is saved around clearDrives and put back, so emptying the drive box cannot change
  // the folder that FormShow opens.
  HLDSTART_THUMBNAILS = SETFOLDER;
  folders_->clearDrives();
  SETFOLDER = HLDSTART_THUMBNAILS;
  return true;
}

// Creates the dialogs and connects the pages' request signals to them. Until this has run, the
// menu and button handlers that test these pointers do nothing.
void TTamsel1::createDialogs() {
  setOptn1_ = new TSetOptn1(*this, this);
  quikStart1_ = new TQuikStart1(*this, this);
  auto* getUrl1 = new TGetUrl1(*this, this);  // found by its object name "TGetUrl1"
  connect(photos_, &PhotosTab::internetRequested, getUrl1, &TGetUrl1::InternetBtnClick);
  messageWin1_ = new TMessageWin1(*this, this);
  printing_ = new PrintCommands(*this);
  printing_->createDialogs();
  // The tabs' print buttons.
  connect(photos_, &PhotosTab::printRequested, printing_, &PrintCommands::mnuPrntFileClick);
  connect(documents_, &DocumentsTab::printRequested, printing_, &PrintCommands::showPrintFiles);
  connect(catalog_, &CatalogTab::printRequested, printing_, &PrintCommands::mnuPrntCatlClick);
  if (TRastel1* workbook = database_->Rastel1())
    connect(workbook, &TRastel1::printRequested, printing_,
            [this, workbook](const QString& title) { printing_->printWorkbookGrid(*workbook, title); });
  about1_ = new TAbout1(*this, this);
  tetherWin1_ = new TTetherWin1(*this, this);
  auto* ftpFM1 = new TFTPFM1(*this, this);  // found by its object name "TFTPFM1"
  connect(cloud_->mail(), &MailPage::ftpRequested, ftpFM1, [ftpFM1] {
    // show alone does not bring forward a window that is already open behind others, hence the
    // raise and the activation.
    ftpFM1->show();
    ftpFM1->raise();
    ftpFM1->activateWindow();
  });
}

// Moves the window to the WIN fields after placeOnScreens has fitted them to the current screens.
// Called once with the defaults and again from OpenOptions when the file held a geometry.
void TTamsel1::placeWindow() {
  QList<QRect> screens;
  for (QScreen* s : QGuiApplication::screens()) screens << s->availableGeometry();
  const QScreen* primary = QGuiApplication::primaryScreen();
  const QRect wanted(WINLEFT, WINTOP, WINWIDTH, WINHEIGHT);
  const QRect placed =
      placeOnScreens(wanted, screens, primary ? primary->availableGeometry() : QRect());
  move(placed.topLeft());
  resize(placed.size());
}

// Runs FormShow on the first show after startUp; later shows, for example after minimizing, skip
// it. shown_ is set beforehand, so a show event arriving during FormShow does not start it again.
void TTamsel1::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (shown_ || !started_) return;
  shown_ = true;
  ui::guarded(this, [this] { FormShow(); });
}

// Finishes what needs a started window: title, tethering, grid colours, the drive box and the
// folder tree.
void TTamsel1::FormShow() {
  documents_->hideFileButtons();
  folders_->setTreeButtonHints();
  // bounded(150) gives 0 to 149. With 42 drawn, a LOCAL_USER of "desk" gives the suffix "desk 42",
  // and a blank one gives just "42". The window title and the tethering profile carry the same
  // suffix, so the two can be matched.
  const int number = int(QRandomGenerator::global()->bounded(150));
  const QString user = LOCAL_USER.trimmed();
  const QString suffix =
      user.isEmpty() ? QString::number(number) : LOCAL_USER + u' ' + QString::number(number);
  setWindowTitle(HLDCAPTION + QStringLiteral(" - ") + suffix);
  // The text is set before the profile and the manager are enabled, so the profile already carries
  // its name when it goes live.
  profile_->setText(QStringLiteral("LumadexiaApp1:") + suffix);
  profile_->setEnabled(true);
  manager_->setEnabled(true);
  manager_->FindList();
  SetGridColor();
  setActiveTab(folders_);
  cloud_->LayoutCloudLists();
  // SKIP_FLG is raised while the drive box and the tree are filled by code, and lowered once both
  // are done.
  SKIP_FLG = true;
  fillDriveBox();
  folders_->ShowFolderTree(SETFOLDER.trimmed());
  SKIP_FLG = false;
  // The window is not on the screen yet while it is being shown: the file waits for it.
  openParmFile_ = !PARM_FILE.isEmpty();
  if (!openParmFile_ && RUNQKSTRT_FLG && quikStart1_) quikStart1_->show();
}

// The base call delivers the show event, so FormShow has already decided openParmFile_ by the time
// it is tested here.
void TTamsel1::setVisible(bool visible) {
  QMainWindow::setVisible(visible);
  if (!visible || !openParmFile_) return;
  // Cleared before the file is processed, so a hide and show in the meantime does not open it
  // twice.
  openParmFile_ = false;
  ui::guarded(this, [this] {
    ProcessFile(PARM_FILE);
    if (RUNQKSTRT_FLG && quikStart1_) quikStart1_->show();
  });
}

void TTamsel1::fillDriveBox() {
  WKDRV = folders_->fillDrives(*volumes_).WKDRV;
}

// Asks first, closes afterwards. Once closed_ is set the decision stands, and a further close
// event is accepted without asking again.
void TTamsel1::closeEvent(QCloseEvent* event) {
  if (closed_) {
    event->accept();
    return;
  }
  // Every window and tab holding unsaved work is asked, in one pass, before anything closes:
  // Cancel, or a save that did not go through, keeps everything open as it was.
  if (started_ && !settleUnsavedWork()) {
    showStatus(QStringLiteral("The window stays open: what is not saved is kept."));
    event->ignore();
    return;
  }
  closed_ = true;
  // Nothing outlives the main window: the workbook window, a window of its own, goes with it
  // (its typed changes were settled above), before Temp is emptied of its work files.
  if (TRastel1* workbook = database_->Rastel1()) workbook->close();
  // Data files are closed before FormClose, which may empty the Temp folder.
  FormCloseQuery();
  ui::guarded(this, [this] { FormClose(); });
  for (QWidget* w : {static_cast<QWidget*>(quikStart1_), static_cast<QWidget*>(about1_),
                     static_cast<QWidget*>(helpWin1_.data())})
    if (w) w->close();
  event->accept();
}

// Returns true when everything is settled. The hold on the typed cell is released only when
// closing is called off, so the user can go on editing.
bool TTamsel1::settleUnsavedWork() {
  // A cell's editor would write what was typed as soon as the first question took the keyboard
  // from it: it is held for the whole pass, and stays unwritten when the window then closes.
  database_->holdTypedCell(true);
  if (askAboutUnsavedWork()) return true;
  database_->holdTypedCell(false);
  return false;
}

// Asks page by page and stops at the first refusal, so later pages are not questioned once the
// user has cancelled.
bool TTamsel1::askAboutUnsavedWork() {
  const QString when = QStringLiteral("before Brontel closes");
  if (!photos_->settleEdits(when)) return false;
  if (!documents_->settleEdits(when)) return false;
  if (!database_->settleTypedCell(when)) return false;
  if (!organize_->settleNewList(when)) return false;
  TRastel1* workbook = database_->Rastel1();
  // Only a workbook that is both visible and edited is asked about, and it is raised so the
  // question appears with the window it concerns.
  if (workbook && workbook->isVisible() && workbook->isEdited()) {
    workbook->raise();
    if (!workbook->settleEdits(QStringLiteral("before the window closes with Brontel"))) return false;
  }
  return true;
}

void TTamsel1::FormCloseQuery() {
  try {
    organize_->closeDataFiles();
    catalog_->closeDataFiles();
    cloud_->closeDataFiles();
    database_->closeTable();
    if (iconFolders_) iconFolders_->close();
  } catch (...) {
    // Closing must never be stopped by a file that would not close.
  }
}

void TTamsel1::FormClose() {
  // An edited picture is offered for saving however the window was started or used.
  if (started_) photos_->ChkSaveEdits();
  CANCEL_FLG = true;
  // The stored geometry and the shared Temp folder are left alone when the window was not used,
  // ran in single-file mode or was not started.
  if (FIRST_TIME_FLG || singleFile_ || !started_) return;
  // x and y include the window frame while width and height do not, which matches the move and
  // resize calls in placeWindow, so the window returns to the same place.
  WINLEFT = x();
  WINTOP = y();
  WINHEIGHT = height();
  WINWIDTH = width();
  IMAGE1_HEIGHT = photos_->pictureHeight();
  // Closing the window updates an options file that exists but does not bring a new one into
  // being.
  if (QFileInfo::exists(optionsPath())) SaveWindowOptions();
  ClearTempFiles();
}

// Notes the first mouse move over this window or its children. Dialogs have a window of their own
// and do not count. The event itself is passed on through the base class.
bool TTamsel1::eventFilter(QObject* watched, QEvent* event) {
  if (FIRST_TIME_FLG && event->type() == QEvent::MouseMove && watched->isWidgetType() &&
      static_cast<QWidget*>(watched)->window() == this)
    FormMouseMove();
  return QMainWindow::eventFilter(watched, event);
}

void TTamsel1::FormMouseMove() { FIRST_TIME_FLG = false; }

void TTamsel1::setActiveTab(QWidget* tab) { tabControl_->setCurrentWidget(tab); }

QWidget* TTamsel1::activeTab() const { return tabControl_->currentWidget(); }

// The status bar keeps one line: a line break in a file name shows as "\n".
void TTamsel1::showStatus(const QString& text) { label1_->setText(common::oneLine(text)); }

void TTamsel1::mnuPrntFileClick() {
  if (printing_) printing_->mnuPrntFileClick();
}

void TTamsel1::mnuPrntOrgClick() {
  if (printing_) printing_->mnuPrntOrgClick();
}

void TTamsel1::mnuPrntCatlClick() {
  if (printing_) printing_->mnuPrntCatlClick();
}

// Gives the status line to the page now in front and lets it catch up on pending work. Index -1,
// which Qt sends when no tab is current, yields a null page and falls through to the empty line.
void TTamsel1::TabControl1Change(int index) {
  QWidget* tab = tabControl_->widget(index);
  // Called on every change, whichever page is shown, so the video view is also switched off when
  // its page is left.
  videos_->setViewVisible(tab == videos_);
  if (tab == folders_) {
    showStatus(SETFOLDER);
  } else if (tab == thumbnails_) {
    // Thumbnails are reloaded on arrival only if something has flagged them as out of date.
    if (RELOADTHMBS_FLG) thumbnails_->LoadThumbnails();
    showStatus(CURRENT_THUMBS);
  } else if (tab == videos_) {
    videos_->activated();
    // Every other tab replaces the text too: what another action said does not stay behind.
    showStatus(videos_->isPlaying() ? CURRVIDEO_PATH : QString());
  } else if (tab == music_) {
    music_->activated();
    showStatus(music_->isPlaying() ? CURRMUSIC_PATH : QString());
  } else if (tab == photos_) {
    showStatus(PICTFILEPATH);
  } else if (tab == documents_) {
    showStatus(DOCFILE);
  } else if (tab == database_) {
    showStatus(DATABASE_FILE);
  } else if (tab == catalog_) {
    catalog_->LayoutCatalogDetail();
    showStatus(CATALOG_PATH);
  } else if (tab == organize_) {
    showStatus(CURRENTGRP_NAME);
    organize_->focusListName();
  } else if (tab == distribute_) {
    showStatus(DIST_STATUS);
    distribute_->focusResultFolder();
  } else {
    // A tab with no file of its own (Cloud/EMail): another tab's line does not stay behind.
    showStatus(QString());
  }
}

void TTamsel1::mnuExitClick() { close(); }

void TTamsel1::mnuThumbClick() { setActiveTab(photos_); }

void TTamsel1::OrgBtnClick() { setActiveTab(organize_); }

void TTamsel1::AboutBtnClick() {
  if (about1_) about1_->show();
}

// Runs the About window through the prompter, whereas AboutBtnClick just shows the same window and
// returns.
void TTamsel1::MenuItem2Click() {
  if (about1_) ui::prompter().exec(about1_);
}

// Created on first use and kept for later calls. The stored pointer is checked each time, so a
// help window that has been destroyed is replaced by a new one.
THelpWin1* TTamsel1::HelpWin1() {
  if (!helpWin1_) helpWin1_ = new THelpWin1(*this, this);
  return helpWin1_;
}

void TTamsel1::mnuHelpContClick() { HelpWin1()->showHelp(false); }

void TTamsel1::mnuSetOptionsClick() {
  if (!setOptn1_) return;
  // FormShow and FormClose bracket the dialog by hand: the first before it opens, the second after
  // exec returns, whatever the answer was.
  setOptn1_->FormShow();
  ui::prompter().exec(setOptn1_);
  setOptn1_->FormClose();
}

// Opens the icon folder table afresh, closing an earlier one first. Single-file mode leaves the
// table unopened.
void TTamsel1::OpenIconOptions() {
  if (singleFile_) return;
  if (iconFolders_) iconFolders_->close();
  iconFolders_ = std::make_unique<cds::Dataset>(iconFolderFieldDefs());
  if (!iconFolders_->open(ROOTPATH + FILE_DELIM + iconFoldersFileName())) {
    showStatus(iconFolders_->errorString());
    // Dropped on failure so that iconFolders_ is either an open table or null, which is what
    // FormCloseQuery tests.
    iconFolders_.reset();
    return;
  }
  iconFolders_->setIndexFieldNames(QStringLiteral("FolderPath"));
}

void TTamsel1::OptionsBtnClick() {
  mnuSetOptionsClick();
  // The dialog may have changed STYLE_NAME, so the style is applied again after it closes.
  applyStyle(STYLE_NAME);
}

bool TTamsel1::AddFileToGroup(const QString& fileName, const QString& filePath) {
  return organize_->AddFileToGroup(fileName, filePath);
}

// The question travels through MESSAGEWIN_MSG, so it must be set before ask. Without a message
// window the answer is false, which callers see as a refusal.
bool TTamsel1::confirm(const QString& question) {
  MESSAGEWIN_MSG = question;
  return messageWin1_ && messageWin1_->ask();
}

// The namespace is spelled out because the member hides the free function of the same name.
void TTamsel1::SetDefaultOptions() { brontel::SetDefaultOptions(*this); }

// Reads the options into this window's fields and passes on what belongs elsewhere: mail addresses
// to the Cloud page, geometry to placeWindow.
void TTamsel1::OpenOptions() {
  const OptionsReadResult read = brontel::OpenOptions(*this, optionsPath());
  // Remembered for UpDateOptionsFile, which must not write over a file that could not be read.
  optionsRefused_ = read.refused;
  if (read.refused)
    ui::warning(this, QStringLiteral("Brontel Options"),
                QStringLiteral("The options file %1 could not be read: %2\nThe default options are "
                               "in use. The file is left as it is unless you change an option.")
                    .arg(optionsPath(), read.error));
  if (read.fromEMail) cloud_->setFromAddress(*read.fromEMail);
  if (read.toEMail) cloud_->setToAddress(*read.toEMail);
  if (read.geometryRead) placeWindow();
  if (USETOEMAIL_FLG) cloud_->FillToAddresses();
}

// Writes the options and returns whether they were saved; on failure the user has already been
// told. An unreadable file is first renamed out of the way.
bool TTamsel1::UpDateOptionsFile() {
  QString error;
  const OptionsDialogTexts texts = setOptn1_ ? setOptn1_->dialogTexts() : OptionsDialogTexts{};
  if (optionsRefused_) {
    // The user changed an option: the unreadable file makes way for a new one, kept beside it
    // under another name rather than lost.
    QString aside = optionsPath() + QStringLiteral(".unreadable");
    // Finds a free name: ".unreadable", then ".unreadable2", ".unreadable3" and so on. The link
    // test is needed because exists reports false for a link whose target is gone, though the name
    // is taken.
    for (int n = 2; QFileInfo::exists(aside) || QFileInfo(aside).isSymLink(); ++n)
      aside = optionsPath() + QStringLiteral(".unreadable%1").arg(n);
    if (!QFile::rename(optionsPath(), aside)) {
      ui::warning(this, QStringLiteral("Brontel Options"),
                  QStringLiteral("The options could not be saved: %1 cannot be set aside.").arg(optionsPath()));
      return false;
    }
    // Cleared only after the rename worked, so a failed attempt leaves the old file protected and
    // the next save tries again.
    optionsRefused_ = false;
  }
  if (brontel::UpDateOptionsFile(*this, texts, optionsPath(), &error)) return true;
  ui::warning(this, QStringLiteral("Brontel Options"),
              QStringLiteral("The options could not be saved: %1").arg(error));
  return false;
}

void TTamsel1::SaveWindowOptions() { brontel::SaveWindowOptions(*this, optionsPath()); }

// Colours the text of the named grids for the selected style. Without the options dialog the index
// is -1, and gridTextColour chooses for that case.
void TTamsel1::SetGridColor() {
  const int index = setOptn1_ ? setOptn1_->selectedStyleIndex() : -1;
  GRIDTEXT_CLR = gridTextColour(index);
  static const char* const kGrids[] = {
      "Grid1",          "Grid2",          "Grid3",          "StringGrid1",
      "StringGrid4",    "CloudListView1", "CloudListView3", "CloudListView4",
      "ListVewAlbs",    "ListVewPhots",   "ListVewPhots2",  "ListVewSets"};
  for (const char* name : kGrids) {
    // The search covers children at any depth, so grids inside pages and child dialogs are
    // reached; a name with no match is simply passed over.
    for (auto* w : findChildren<QAbstractItemView*>(QString::fromLatin1(name))) {
      // The sheet's own colours are only in the palette once the widget is polished.
      w->ensurePolished();
      QPalette p = w->palette();
      // The style's colour is weighed against this widget's own background and text colours, so
      // two grids may end up with different text colours.
      p.setColor(QPalette::Text, readableGridText(GRIDTEXT_CLR, p.color(QPalette::Base),
                                                  p.color(QPalette::Text)));
      w->setPalette(p);
    }
  }
}

// Looks for the name under STYLE_PATH, so "Air.Style" means the file of that name in the Styles
// folder. If it is not there, the current look stays.
void TTamsel1::applyStyle(const QString& styleName) {
  const QString path = STYLE_PATH + styleName;
  if (QFileInfo(path).isFile()) applyStyleFile(path);
}

// Empties the work folder and then resets the undo state, even when the clearing threw, so that
// undo does not refer to work files that may be gone.
void TTamsel1::ClearTempFiles() {
  try {
    clearMarkedTempFolder(TEMP_PATH);
  } catch (...) {
  }
  photos_->restartUndo();
  IMAGE_ARRPOS = 0;
}

}  // namespace brontel
