/*
 * A media window that plays one file, a CD track or a play list, and can run a slide show or a
 * colour cycle beside the sound. The constructor builds the controls; the first show event runs
 * FormShow, which takes the file and mode flags from Globals1 and picks the visible view. After
 * that, player signals move the position bar and the list, while Timer1 drives slides or colours.
 * Several such windows can be open over the same globals and CD device, so ownsList_, ownsShow_
 * and the device's owner decide which window may advance or reset them.
 */
#include "vardex/viewers/media/TMDIChild3.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSignalBlocker>
#include <QSlider>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/paths.h"
#include "platform/media/Player.h"
#include "platform/media/VideoView.h"
#include "platform/ui/ToolBarOverflow.h"
#include "vardex/app/ButtonPictures.h"
#include "vardex/app/Globals.h"
#include "vardex/app/DataFolder.h"
#include "vardex/app/FrameHost.h"
#include "vardex/app/MainFields.h"
#include "vardex/app/ToolWindows.h"
#include "vardex/browse/MenuMerger.h"
#include "vardex/browse/TShellList.h"
#include "vardex/settings/ColorScheme.h"
#include "vardex/settings/GradientPanel.h"
#include "vardex/settings/SchemeColoring.h"
#include "vardex/viewers/media/CdAudio.h"
#include "vardex/viewers/media/MediaControl.h"
#include "vardex/viewers/media/MediaRules.h"
#include "vardex/viewers/thumbs/TQuikShow1.h"

namespace vardex {

namespace {

// The same strings that buildToolBar sets as object names; a button renamed there has to be
// renamed here too.
const char* const kButtons[] = {"PlayBtn",    "PauseBtn",     "StopBtn",    "PrevFrameBtn", "NextFrameBtn",
                                "MedStrtBtn", "PrevBtn",      "NextBtn",    "MedLastBtn",   "CaptureBtn",
                                "ReptBtn",    "MedMaxBtn",    "MuteBtn",    "MedBtnSave",   "AddMedBtn"};

// Built on the first call and then shared by every window of this class, so it holds names rather
// than pointers to one window's buttons.
const colors::WindowColoring& coloring() {
  static const colors::WindowColoring table = [] {
    colors::WindowColoring t{colors::Row::SelectWindow, true, {}, {}};
    QStringList names;
    for (const char* n : kButtons) names << QString::fromLatin1(n);
    t.controls.push_back({colors::Kind::GlowButton, names});
    t.boldList = {QStringLiteral("CaptureBtn")};
    return t;
  }();
  return table;
}

QColor colour(qint32 value) { return colorFromValue(value); }

}  // namespace

// Builds the window without opening anything: the file is opened in FormShow. The child objects
// have this window as parent, directly or through the toolbar and menus, and are destroyed with
// it.
TMDIChild3::TMDIChild3(FrameHost& host, QWidget* parent) : QWidget(parent), host_(host) {
  setObjectName(QStringLiteral("TMDIChild3"));
  // An accepted close destroys the window, so closeEvent has to give back everything shared with
  // other windows.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("Play Music and Multimedia"));
  MediaPlayer1 = new MediaControl(MediaDevices::of(host).audioOutput(), this);
  MediaPlayer1->setObjectName(QStringLiteral("MediaPlayer1"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  VideoView1 = new media::VideoView(this);
  VideoView1->setObjectName(QStringLiteral("VideoView1"));
  VideoView1->setPlayer(&MediaPlayer1->player());
  Image1 = new SlideView(this);
  Image1->hide();
  Frame1 = new GradientPanel(this);
  Frame1->setObjectName(QStringLiteral("Frame1"));
  Frame1->hide();
  // The three views share one column with equal stretch. Hidden widgets take no room, so the
  // visible one fills the space above the controls.
  layout->addWidget(VideoView1, 1);
  layout->addWidget(Image1, 1);
  layout->addWidget(Frame1, 1);
  Timer1 = new QTimer(this);
  Timer1->setObjectName(QStringLiteral("Timer1"));
  buildMenus();
  buildToolBar();
  layout->addWidget(ToolBar1);
  connect(Timer1, &QTimer::timeout, this, &TMDIChild3::Timer1Timer);
  connect(MediaPlayer1, &MediaControl::stateChanged, this, &TMDIChild3::MediaPlayer1StateChanged);
  connect(MediaPlayer1, &MediaControl::trackingPositionChanged, this,
          &TMDIChild3::MediaPlayer1TrackingPositionChanged);
  connect(MediaPlayer1, &MediaControl::endOfFile, this, &TMDIChild3::MediaPlayer1EndOfFile);
  // FormCreate
  resize(560, 420);
}

TMDIChild3::~TMDIChild3() = default;

CdAudio* TMDIChild3::cd() const { return MediaDevices::of(host_).cd(); }

// Fills a menu bar that stays hidden in this window and gives its two menus group numbers for
// merging. Object names are set because the entries are otherwise known just by their captions.
void TMDIChild3::buildMenus() {
  MainMenu1 = new QMenuBar(this);
  MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
  MainMenu1->hide();
  using H = void (TMDIChild3::*)();
  auto item = [this](QMenu* menu, const char* name, const QString& text, H handler,
                     const QKeySequence& key = {}) {
    QAction* a = menu->addAction(text);
    a->setObjectName(QString::fromLatin1(name));
    if (!key.isEmpty()) {
      a->setShortcut(key);
      a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
      // The menu bar is hidden, so the action is also added to the window itself; its shortcut
      // then works while the focus is in this window or one of its children.
      addAction(a);
    }
    // A null handler leaves the entry without an effect; the callers that pass one hide or disable
    // the entry afterwards.
    if (handler) connect(a, &QAction::triggered, this, handler);
    return a;
  };
  QMenu* view = MainMenu1->addMenu(QStringLiteral("&View"));
  MaximizePlayer1 = item(view, "MaximizePlayer1", QStringLiteral("Maximize Player Size"),
                         &TMDIChild3::MaximizePlayer1Click, QKeySequence(QStringLiteral("Shift+F1")));
  ReducePlayerSize1 = item(view, "ReducePlayerSize1", QStringLiteral("Reduce Player Size"),
                           &TMDIChild3::ReducePlayerSize1Click, QKeySequence(QStringLiteral("Shift+F2")));
  ContinousPlay1 = item(view, "ContinousPlay1", QStringLiteral("Continous Play"), &TMDIChild3::ReptBtnClick,
                        QKeySequence(QStringLiteral("Shift+F5")));
  ContinousPlay1->setCheckable(true);
  // The check follows the toggle, not the click.
  connect(ContinousPlay1, &QAction::triggered, this, [this] { ContinousPlay1->setChecked(CONTINUOUS_FLG); });
  Stop1 = item(view, "Stop1", QStringLiteral("Stop"), &TMDIChild3::Stop1Click, QKeySequence(QStringLiteral("Shift+F6")));
  ShowStatusBar1 = item(view, "ShowStatusBar1", QStringLiteral("Show Status Bar"), nullptr);
  ShowControlBar1 = item(view, "ShowControlBar1", QStringLiteral("Show Control Bar"), nullptr);
  ShowStatusBar1->setVisible(false);
  ShowControlBar1->setVisible(false);

  QMenu* help = MainMenu1->addMenu(QStringLiteral("&Help"));
  item(help, "HelpwtihMultimediaPlayer1", QStringLiteral("Help wtih Multimedia Player"),
       &TMDIChild3::HelpwtihMultimediaPlayer1Click);
  item(help, "HelpTableofContents1", QStringLiteral("Help Table of Contents"), &TMDIChild3::HelpTableofContents1Click,
       QKeySequence(QStringLiteral("F1")));
  SearchforHelpTopic1 = item(help, "SearchforHelpTopic1", QStringLiteral("Search for Help Topic"), nullptr);
  SearchforHelpTopic1->setEnabled(false);
  item(help, "GettingStarted1", QStringLiteral("Getting Started"), &TMDIChild3::GettingStarted1Click);
  item(help, "QuickTips1", QStringLiteral("Quick Tips"), &TMDIChild3::QuickTips1Click);
  item(help, "AboutBrontel1", QStringLiteral("About Brontel"), &TMDIChild3::AboutBrontel1Click);
  setMenuGroup(view->menuAction(), 8);
  setMenuGroup(help->menuAction(), 13);
}

// The order of the addWidget calls is the order on the bar. The buttons come in three tables so
// that the volume slider and the position slider can stand between them.
void TMDIChild3::buildToolBar() {
  ToolBar1 = new QToolBar(QStringLiteral("Player Controls"), this);
  ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
  ToolBar1->setToolButtonStyle(Qt::ToolButtonTextOnly);
  // One row per button: the address of the member that receives the new button, its object name,
  // caption and tooltip, and the slot for its click.
  struct B {
    QToolButton** field;
    const char* name;
    const char* caption;
    const char* hint;
    void (TMDIChild3::*handler)();
  };
  const B buttons[] = {
      {&PlayBtn, "PlayBtn", "Play", "Play Music or Video", &TMDIChild3::PlayBtnClick},
      {&PauseBtn, "PauseBtn", "Pause", "Pause Media File Play", &TMDIChild3::PauseBtnClick},
      {&StopBtn, "StopBtn", "Stop", "Stop Media File Play", &TMDIChild3::StopBtnClick},
      {&PrevBtn, "PrevBtn", "Start", "Start Video Selection", &TMDIChild3::PrevBtnClick},
      {&MedStrtBtn, "MedStrtBtn", "|<", "Go to Begining of File", &TMDIChild3::MedStrtBtnClick},
      {&MedLastBtn, "MedLastBtn", ">|", "Go to the end of File", &TMDIChild3::MedLastBtnClick},
      {&NextBtn, "NextBtn", "End", "End Video Selection", &TMDIChild3::NextBtnClick},
      {&CaptureBtn, "CaptureBtn", "Capture", "Capture Picture Frame", &TMDIChild3::CaptureBtnClick},
      {&ReptBtn, "ReptBtn", "Repeat", "Repeat Video", &TMDIChild3::ReptBtnClick},
      {&MedMaxBtn, "MedMaxBtn", "Fit", "View Video at Maximum", &TMDIChild3::MedMaxBtnClick},
  };
  for (const B& b : buttons) {
    *b.field = new QToolButton(ToolBar1);
    (*b.field)->setObjectName(QString::fromLatin1(b.name));
    (*b.field)->setText(QString::fromLatin1(b.caption));
    (*b.field)->setToolTip(QString::fromLatin1(b.hint));
    ToolBar1->addWidget(*b.field);
    connect(*b.field, &QToolButton::clicked, this, b.handler);
  }
  TrackBar1 = new QSlider(Qt::Horizontal, ToolBar1);
  TrackBar1->setObjectName(QStringLiteral("TrackBar1"));
  TrackBar1->setToolTip(QStringLiteral("Volume Control"));
  // The same units and limits as MediaControl's volume, so slider values need no conversion.
  TrackBar1->setRange(-10000, 0);
  TrackBar1->setPageStep(500);
  TrackBar1->setMaximumWidth(90);
  ToolBar1->addWidget(TrackBar1);
  // valueChanged also fires when code moves the slider, which is why FormShow blocks signals while
  // it loads the stored volume.
  connect(TrackBar1, &QSlider::valueChanged, this, &TMDIChild3::TrackBar1Change);
  const B more[] = {
      {&MuteBtn, "MuteBtn", "Mute", "Mute Sound", &TMDIChild3::MuteBtnClick},
      {&PrevFrameBtn, "PrevFrameBtn", "<", "Show Previous Frame When Stopped.", &TMDIChild3::PrevFrameBtnClick},
  };
  for (const B& b : more) {
    *b.field = new QToolButton(ToolBar1);
    (*b.field)->setObjectName(QString::fromLatin1(b.name));
    (*b.field)->setText(QString::fromLatin1(b.caption));
    (*b.field)->setToolTip(QString::fromLatin1(b.hint));
    ToolBar1->addWidget(*b.field);
    connect(*b.field, &QToolButton::clicked, this, b.handler);
  }
  TrackBar2 = new QSlider(Qt::Horizontal, ToolBar1);
  TrackBar2->setObjectName(QStringLiteral("TrackBar2"));
  TrackBar2->setToolTip(QStringLiteral("Track Media File Playing"));
  // The scale of mediarules::trackingPosition, 0 to 10000 over the whole file, so 2500 is a
  // quarter of the way through.
  TrackBar2->setRange(0, 10000);
  TrackBar2->setPageStep(500);
  TrackBar2->setMinimumWidth(120);
  ToolBar1->addWidget(TrackBar2);
  connect(TrackBar2, &QSlider::valueChanged, this, &TMDIChild3::TrackBar2Change);
  const B last[] = {
      {&NextFrameBtn, "NextFrameBtn", ">", "Show Next Frame When Stopped.", &TMDIChild3::NextFrameBtnClick},
      {&MedBtnSave, "MedBtnSave", "Save", "Save Video File", &TMDIChild3::MedBtnSaveClick},
      {&AddMedBtn, "AddMedBtn", "Add", "Add Video, Music, or Sound File to Play List", &TMDIChild3::AddMedBtnClick},
  };
  for (const B& b : last) {
    *b.field = new QToolButton(ToolBar1);
    (*b.field)->setObjectName(QString::fromLatin1(b.name));
    (*b.field)->setText(QString::fromLatin1(b.caption));
    (*b.field)->setToolTip(QString::fromLatin1(b.hint));
    ToolBar1->addWidget(*b.field);
    connect(*b.field, &QToolButton::clicked, this, b.handler);
  }
  setButtonPicture(ReptBtn, "Undo3.Bmp");
  setButtonPicture(MuteBtn, "Sound.Bmp");
  setButtonPicture(MedMaxBtn, "ETIRER.BMP");
  setButtonPicture(AddMedBtn, "Add.bmp");
  setButtonPicture(StopBtn, "Stop.bmp");
  // At the window's default size part of the bar is reached through "»".
  ui::giveOverflowMenu(ToolBar1);
}

// Gives a button a picture from the program's folder, or falls back to its caption. The name is
// kept as a property even when no file is found, so the intended picture can still be read from
// the button.
void TMDIChild3::setButtonPicture(QToolButton* button, const char* name) {
  const QString file = pictures::pathOf(Globals1.ROOTPATH, QString::fromLatin1(name));
  button->setProperty("picture", QString::fromLatin1(name));
  button->setIcon(file.isEmpty() ? QIcon() : QIcon(file));
  // A button without an icon in icon-only style would be blank, so its text is shown instead.
  button->setToolButtonStyle(button->icon().isNull() ? Qt::ToolButtonTextOnly : Qt::ToolButtonIconOnly);
}

void TMDIChild3::showStatus(const QString& text) {
  host_.setStatusPanel(0, text);
}

// Sets or clears the message about a file that will not play. An empty reason means the file
// opened: the note is cleared and the label hidden. Otherwise the status text gets the short file
// name and the label the name as passed in.
void TMDIChild3::showPlayProblem(const QString& file, const QString& reason) {
  if (reason.isEmpty()) {
    showNote_.clear();
    if (PlayNote) PlayNote->hide();
    return;
  }
  showNote_ = QStringLiteral("Cannot play %1: %2").arg(common::fileNameOf(file), reason);
  // The label is created at the first problem and reused for later ones.
  if (!PlayNote) {
    // A line of its own above the controls: seen whichever view (video, music panel, slides)
    // the window shows.
    PlayNote = new QLabel(this);
    PlayNote->setObjectName(QStringLiteral("PlayNote"));
    PlayNote->setWordWrap(true);
    PlayNote->setMargin(6);
    // File names may contain characters such as < or &, which automatic text detection could take
    // for markup.
    PlayNote->setTextFormat(Qt::PlainText);
    PlayNote->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The cast relies on the constructor having installed a QVBoxLayout on this window.
    auto* column = static_cast<QVBoxLayout*>(layout());
    column->insertWidget(column->indexOf(ToolBar1), PlayNote);
  }
  PlayNote->setText(QStringLiteral("Cannot play %1: %2").arg(file, reason));
  PlayNote->show();
}

// Show events also come when a window is restored or shown again; shown_ makes the setup run for
// the first one alone, so a playing file is not reopened.
void TMDIChild3::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (shown_) return;
  // Set before the steps below, so a show event raised while the window is being maximised returns
  // at once.
  shown_ = true;
  connect(host_.mdiArea(), &QMdiArea::subWindowActivated, this, &TMDIChild3::subWindowActivated);
  // FormCreate's maximising, once the window has its frame.
  if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()); sub && Globals1.WINMAX_FLG && !sub->isMaximized())
    sub->showMaximized();
  FormShow();
}

// Looks through the open sub-windows for another media window that holds the play list; windows of
// other kinds fail the cast and are skipped.
bool TMDIChild3::anotherWindowOwnsList() const {
  for (QMdiSubWindow* sub : host_.mdiArea()->subWindowList())
    if (auto* other = qobject_cast<TMDIChild3*>(sub->widget()); other && other != this && other->ownsPlayList())
      return true;
  return false;
}

// Sets the window up for the file in Globals1.CURRENT_FILE. The globals and the host's kind flags
// must be filled in before the window is first shown, because they are read here. A file that
// cannot be opened does not end the setup: the window stays, with the reason in its note.
void TMDIChild3::FormShow() {
  // 1.
  PLAYLIST_POS = 0;
  SHADER_STEP = 0;
  MUTE_FLG = false;
  FIT_FLG = false;
  const QString file = Globals1.CURRENT_FILE;
  FILE_SIZE = datafolder::fileSize(file);
  // The full path serves as title and as the key of the window's entry in the host; showKindView
  // also takes the caption from it.
  setWindowTitle(file);
  InitColors();
  Frame1->hide();
  host_.fields().LASTFILE_NAME = file;
  FILE_EXT = common::upperExtension(file);
  // The flag belongs to the file being opened now; a later dispatch must not turn this window
  // into a CD player or the reverse.
  CDAUDIO_FLG = Globals1.CDAUDIO_FLG;
  // A window opened while another one plays the list gets false here, so the end of its own file
  // does not advance that list.
  ownsList_ = Globals1.PLAYLIST_FLG && !anotherWindowOwnsList();

  if (CDAUDIO_FLG) {
    // 2.
    enableFileControls(false);
    VideoView1->hide();
    openCd();
  } else {
    // 3.
    MediaPlayer1->setVolume(Globals1.MEDIA_VOLUME);
    if (!MediaPlayer1->open(file)) showPlayProblem(file, MediaPlayer1->lastError());
    else showPlayProblem(file, QString());
    VideoView1->show();
    enableFileControls(true);
    {
      // Loading the stored volume must not reach TrackBar1Change as if the user had moved the
      // slider.
      const QSignalBlocker blocker(TrackBar1);
      TrackBar1->setValue(Globals1.MEDIA_VOLUME);
    }
    // Set for files alone; a CD window keeps the false from the reset above when applyFit runs.
    FIT_FLG = Globals1.MAXMEDIA_FLG;
  }
  applyFit();
  // 4.
  const int interval = mediarules::timerInterval(Globals1.SLIDE_INTERVAL);
  Timer1->setInterval(interval);
  // A QTimer with interval 0 fires on every pass of the event loop, so a slide interval of 0
  // leaves the timer off. An interval of 4000 gives 6000 ms.
  if (interval > 0) Timer1->start();
  // 5.
  VIDEO_FLG = host_.fields().VIDEOFILE_FLG;
  MUSIC_FLG = host_.fields().MUSICFILE_FLG;
  SOUND_FLG = host_.fields().SOUNDFILE_FLG;
  if (MUSIC_FLG) setButtonPicture(AddMedBtn, "AddMusic.Bmp");
  else if (SOUND_FLG) setButtonPicture(AddMedBtn, "AddSound.Bmp");
  // Runs before the slide show is set up, because that hides both the video and the panel again.
  showKindView();
  // 6. The window that plays the list shows its slide show; a show without a list (the list
  // never started) is this window's too.
  ownsShow_ = Globals1.SLIDESHOW_FLG && (ownsList_ || !Globals1.PLAYLIST_FLG);
  if (ownsShow_) {
    VideoView1->hide();
    Frame1->hide();
    Image1->show();
    // The first picture is read at the view's size: the view gets it now.
    layout()->activate();
    const int album = host_.FindOrganizerNode(Globals1.SLIDE_ALBUM);
    slides_.start(host_.albumPictures(album));
    // Puts the first picture up now instead of after a whole timer interval.
    if (album >= 0) ShowNextSlide();
  }
  // 7.
  Globals1.TIPS_TOPIC = QStringLiteral("M");
  if (Globals1.STARTTIPS_FLG) host_.QuickTips1Click();
  // The activation signal is connected in showEvent, so an activation before that would be missed;
  // the handler is called once by hand with the current sub-window.
  subWindowActivated(host_.mdiArea()->activeSubWindow());
  // What went wrong while opening stays readable after the activation's file name.
  if (!showNote_.isEmpty()) showStatus(showNote_);
}

// Swaps the video for the captioned panel when there is sound alone. VIDEO_FLG wins if a file is
// marked as both video and music, but a CD gets the panel whatever the flags say.
void TMDIChild3::showKindView() {
  if (CDAUDIO_FLG || ((MUSIC_FLG || SOUND_FLG) && !VIDEO_FLG)) {
    VideoView1->hide();
    Frame1->setCaption(common::fileNameOf(windowTitle()));
    Frame1->show();
  }
}

void TMDIChild3::enableFileControls(bool on) {
  // The list type is spelled out because buttons and a slider have different pointer types and
  // would not deduce to one.
  for (QWidget* w : std::initializer_list<QWidget*>{PrevBtn, NextBtn, CaptureBtn, MedMaxBtn, MedBtnSave, ReptBtn,
                                                    TrackBar1, MuteBtn})
    w->setEnabled(on);
}

// Opens the shared CD device and starts a track. Problems go into showNote_, which FormShow writes
// to the status panel as its last step.
void TMDIChild3::openCd() {
  CdAudio* device = cd();
  const QString drive = mediarules::cdDevice();
  if (!device->open(drive)) {
    showNote_ = QStringLiteral("No audio CD to play: %1").arg(device->lastError());
    return;
  }
  // Ownership is taken after a successful open. closeEvent compares it, so a window that failed to
  // open the disc does not close it for another.
  device->owner = this;
  int track = mediarules::cdaTrackOfFile(Globals1.CURRENT_FILE);
  if (track == 0) {
    // Without a track in the file, the place of the file in the main list is the track.
    track = std::max(host_.selectedListRow(), 0) + 1;
  }
  if (!device->playTrack(track)) showNote_ = QStringLiteral("The disc has no track %1").arg(track);
}

void TMDIChild3::InitColors() {
  colors::applySchemeColoring(this, coloring(), Globals1);
  // The palette is read after the scheme has been applied, so changing the text colour keeps what
  // the scheme set.
  QPalette p = palette();
  p.setColor(QPalette::WindowText, colour(Globals1.MAINWINTXT_CLR));
  setPalette(p);
  Image1->setBackground(colour(Globals1.PICTURE_CLR));
}

// Keeps the shortcut keys with the active window: claimed when this window becomes active,
// released when another one does. A null sub means that no sub-window is active, and the keys stay
// as they are.
void TMDIChild3::subWindowActivated(QMdiSubWindow* sub) {
  // Closing can activate another window or this one again; after closeEvent has released the keys
  // they must not be claimed anew.
  if (closing_) return;
  if (sub && sub == parentWidget()) {
    keys_.claim(*this, *host_.frameWidget());
    FormActivate();
  } else if (sub) {
    keys_.release();
  }
}

void TMDIChild3::FormActivate() {
  host_.announceActiveChild(this);
  for (const char* name : {"FileSaveItem1", "TSaveBtn"}) {
    host_.enableFrameCommand(QString::fromLatin1(name), true);
  }
  // A size below 1 is not written. The number is grouped by locale: 1234567 reads 1,234,567 Bytes
  // in US English.
  if (FILE_SIZE >= 1) host_.setStatusPanel(2, QLocale().toString(FILE_SIZE) + QStringLiteral(" Bytes"));
  host_.setStatusPanel(3, QString());
}

// ---- the player's events

void TMDIChild3::MediaPlayer1StateChanged(int, int) {}

void TMDIChild3::MediaPlayer1TrackingPositionChanged(int position) {
  // Moving the bar from here is not the user's move: it never seeks.
  const QSignalBlocker blocker(TrackBar2);
  TrackBar2->setValue(position);
}

// Only the end of a file moves the list on (a Stop does not), and only in the window that
// plays the list.
void TMDIChild3::MediaPlayer1EndOfFile() {
  // ownsList_ tells whether this window plays the list, the global flag whether the list is still
  // running; both are needed.
  if (!ownsList_ || !Globals1.PLAYLIST_FLG) return;
  for (;;) {
    // FormShow left the position at 0 for the file it opened, so the first end of file moves to
    // entry 1. Every pass moves on by one, so the loop ends even if no entry can be played.
    ++PLAYLIST_POS;
    // Fetched anew on each pass, so entries added or removed during play count. With three
    // entries, positions 1 and 2 are tried and 3 ends the list.
    const QStringList list = host_.playList();
    if (PLAYLIST_POS >= list.size()) {
      // The list has ended; with it the slide show stops moving (the panel cycles again).
      Globals1.PLAYLIST_FLG = false;
      Globals1.SLIDESHOW_FLG = false;
      // From here on this is an ordinary window: later ends of file return at the top, and a new
      // window may take a new list.
      ownsList_ = false;
      return;
    }
    const QString entry = list.at(PLAYLIST_POS);
    if (MediaPlayer1->open(entry)) {
      showPlayProblem(entry, QString());
      break;
    }
    // An entry that cannot be played is passed over, so the list does not stall on it.
    showPlayProblem(entry, MediaPlayer1->lastError());
    showStatus(showNote_);
  }
  // The old title is saved first because the host needs it to find the entry. closeEvent removes
  // the entry by the current title, so the two must stay equal.
  const QString before = windowTitle();
  setWindowTitle(MediaPlayer1->sourcefile());
  // The window box names the window by its caption; it follows the new one.
  host_.renameWindowEntry(before, windowTitle());
  Frame1->setCaption(common::fileNameOf(windowTitle()));
}

// One timer serves both uses. Slides move while the list runs, the show is on and this window owns
// it; once MediaPlayer1EndOfFile clears the flags, the same ticks turn the colours. A video window
// ignores the ticks.
void TMDIChild3::Timer1Timer() {
  if (VIDEO_FLG) return;
  if (Globals1.PLAYLIST_FLG && Globals1.SLIDESHOW_FLG && ownsShow_) ShowNextSlide();
  else CycleShaderColors();
}

void TMDIChild3::CycleShaderColors() {
  const mediarules::ShaderColours c = mediarules::shaderStep(Globals1, SHADER_STEP);
  Frame1->setGradient({colour(c.start), colour(c.end), colour(c.end), colour(c.start)});
  Frame1->setCaptionColor(colour(c.text));
  // Advanced after use, so the cycle starts with step 0 and returns to it after step 8.
  SHADER_STEP = (SHADER_STEP + 1) % mediarules::kShaderSteps;
}

void TMDIChild3::ShowNextSlide() {
  const QString next = slides_.next();
  // The empty tick after the last picture changes nothing, so that picture stays up for one more
  // interval before the album restarts.
  if (!next.isEmpty()) ShowSlide(next);
}

// Asks the dialog for the transition at each slide, so a new choice applies from the next picture
// on. Without a dialog the number is 0 and the picture appears without a blend. False means it
// could not be read and the old one remains.
bool TMDIChild3::ShowSlide(const QString& fileName) {
  TQuikShow1* dialog = quickSlideShow(host_.tools());
  const int transition = dialog ? dialog->transitionNumber() : 0;
  return Image1->showFile(fileName, transition);
}

// ---- closing

void TMDIChild3::closeEvent(QCloseEvent* event) {
  // Set first, so that activations caused by the steps below are ignored.
  closing_ = true;
  keys_.release();
  Timer1->stop();
  // Has to use the title under which the entry is listed at this moment, which may be that of a
  // later list entry.
  host_.RemoveWindowEntry(windowTitle());
  if (CDAUDIO_FLG) {
    CdAudio* device = cd();
    // Another window may have opened the disc since and become its owner; then it keeps playing
    // there.
    if (device->owner == this) device->close();
    Globals1.CDAUDIO_FLG = false;
  } else {
    MediaPlayer1->player().close();
  }
  // Closing a window that owns neither the list nor the show leaves both running in the window
  // that does.
  if (ownsList_ || ownsShow_) {
    Globals1.PLAYLIST_FLG = false;
    Globals1.SLIDESHOW_FLG = false;
  }
  event->accept();
}

}  // namespace vardex
