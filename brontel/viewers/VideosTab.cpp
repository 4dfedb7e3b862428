/*
 * Builds the video tab and turns its controls into calls on the player. The constructor makes the
 * player, the tool bar and the view, then connects the buttons to slots that pass the work to
 * player_, bars_, the play lists or host_. What changes the video also tells bars_, so the
 * position bar keeps matching the player: openMedia, setSpeed and a play list's next file do so,
 * and clockTick lets it follow in between. lists_ stays null until wirePlayLists is called, so the
 * play list button does nothing before that.
 */
#include "brontel/viewers/VideosTab.h"

#include <QAction>
#include <QComboBox>
#include <QToolBar>
#include <QImageWriter>
#include <QLabel>
#include <QMetaMethod>
#include <QVBoxLayout>
#include <cmath>

#include "brontel/app/Controls.h"
#include "brontel/app/SharedState.h"
#include "brontel/app/TabHost.h"
#include "brontel/viewers/MediaBars.h"
#include "brontel/viewers/PlayLists.h"
#include "platform/media/Player.h"
#include "platform/media/VideoView.h"
#include "platform/safefile/Replace.h"

namespace brontel {

namespace {
// Normal speed as a pair of filters: setpts multiplies the time stamps of the frames and atempo
// the tempo of the sound, so 1.0 leaves both unchanged.
const QString kNormalVideo = QStringLiteral("setpts=1.0*PTS");
const QString kNormalAudio = QStringLiteral("atempo=1.0");
}  // namespace

VideosTab::VideosTab(TabHost& host, QWidget* parent) : QWidget(parent), host_(host), state_(host.state()) {
  setObjectName(QStringLiteral("TabVideos"));
  // Made before the controls because both bars_ and the view are given this player below.
  player_ = new media::Player(this);
  player_->setObjectName(QStringLiteral("MediaPlayer1"));

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(4, 4, 4, 4);
  // A tool bar folds what does not fit into its menu, so the window can be narrow.
  auto* toolBar = makeNamed<QToolBar>(this, "ToolBar3");
  column->addWidget(toolBar);

  TrackBar1_ = makeNamed<MediaTrackBar>(toolBar, "TrackBar1");
  auto* play = makeButton(toolBar, "PlayBtn", tr("Play"), QStringLiteral("Play Video"));
  auto* stop = makeButton(toolBar, "StopBtn", tr("Stop"), QStringLiteral("Stop Playing Video"));
  TrackBar2_ = makeNamed<MediaTrackBar>(toolBar, "TrackBar2");
  TrackBar2_->setToolTip(QStringLiteral("Volume"));
  TrackBar2_->setMaximumWidth(120);
  auto* help = makeButton(toolBar, "HelpBtn4", tr("Help"));
  CMBVPLST_ = makeNamed<QComboBox>(toolBar, "CMBVPLST");
  CMBVPLST_->setToolTip(QStringLiteral("Select PlayList"));
  auto* add = makeButton(toolBar, "AddPLstBtn", tr("Add"), QStringLiteral("Add to Playlist"));
  ImageVLstGo_ = makeButton(toolBar, "ImageVLstGo", QStringLiteral("\u25B6"), QStringLiteral("Run PlayList"));
  Label29_ = makeNamed<QLabel>(toolBar, "Label29");
  auto* send = makeButton(toolBar, "SendVidBtn", tr("Send"));
  auto* capture = makeButton(toolBar, "CaptureBtn", tr("Capture"));
  auto* faster = makeButton(toolBar, "FastBtn", tr("Faster"));
  auto* slower = makeButton(toolBar, "SlowBtn", tr("Slower"));
  auto* step = makeButton(toolBar, "StepFrwdBtn", tr("Step Next"));
  auto* open = makeButton(toolBar, "VidOpnBtn", tr("Open"));
  TrackBar1_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  TrackBar1_->setMinimumWidth(160);
  toolBar->addWidget(TrackBar1_);
  // The order here is the order on the bar, after the position bar added above.
  for (QWidget* w : std::initializer_list<QWidget*>{play, stop, TrackBar2_, help, CMBVPLST_, add, ImageVLstGo_,
                                                    Label29_, send, capture, faster, slower, step, open}) {
    QAction* action = toolBar->addWidget(w);
    // A tool bar shows and hides its widgets through their actions.
    if (w == Label29_) (label29Action_ = action)->setVisible(false);
  }

  // Needs the player and both track bars, so it is made after them. As a member it is destroyed
  // before the QWidget base deletes its child widgets.
  bars_ = std::make_unique<PlayerBars>(player_, TrackBar1_, TrackBar2_);

  MediaPlayerControl1_ = makeNamed<media::VideoView>(this, "MediaPlayerControl1");
  MediaPlayerControl1_->setPlayer(player_);
  // The stretch of 1 gives the view the height that the tool bar leaves.
  column->addWidget(MediaPlayerControl1_, 1);

  connect(play, &QPushButton::clicked, this, &VideosTab::PlayBtnClick);
  connect(stop, &QPushButton::clicked, this, &VideosTab::StopBtnClick);
  connect(step, &QPushButton::clicked, this, &VideosTab::StepFrwdBtnClick);
  connect(slower, &QPushButton::clicked, this, &VideosTab::SlowBtnClick);
  connect(faster, &QPushButton::clicked, this, &VideosTab::FastBtnClick);
  connect(capture, &QPushButton::clicked, this, &VideosTab::CaptureBtnClick);
  connect(TrackBar1_, &MediaTrackBar::changed, this, &VideosTab::TrackBar1Change);
  connect(TrackBar2_, &MediaTrackBar::changed, this, &VideosTab::TrackBar2Change);
  connect(help, &QPushButton::clicked, this, [this] { host_.mnuHelpContClick(); });
  connect(open, &QPushButton::clicked, this, [this] { host_.openFiles(); });
  connect(player_, &media::Player::errorOccurred, this, [this](const QString& m) { host_.showStatus(m); });
  connect(send, &QPushButton::clicked, this, &VideosTab::SendVidBtnClick);
  connect(add, &QPushButton::clicked, this, &VideosTab::AddPLstBtnClick);
  connect(ImageVLstGo_, &QPushButton::clicked, this, &VideosTab::ImageVLstGoClick);
  // Only the user's choice shows the label, not the filling of the box.
  connect(CMBVPLST_, &QComboBox::activated, this, &VideosTab::CMBVPLSTChange);
}

// Keeps the address of lists, not a copy, so it must outlive the use of the buttons. Call it once:
// a second call with the same lists would connect the signals again and run the handler below
// twice.
void VideosTab::wirePlayLists(PlayLists& lists) {
  lists_ = &lists;
  connect(&lists, &PlayLists::runPlayListEnabled, ImageVLstGo_, &QWidget::setEnabled);
  // The next file of a list replaces whatever the status still says about the last one (an
  // error for a file that could not be opened would otherwise stay under a playing file).
  connect(&lists, &PlayLists::videoOpened, this, [this] {
    bars_->opened();
    host_.showStatus(player_->source());
  });
}

// Defined here because the header only declares PlayerBars, and unique_ptr needs the complete type
// to delete it.
VideosTab::~VideosTab() = default;

bool VideosTab::openMedia(const QString& path) {
  // A failed open returns before play, filters or bars are touched.
  if (!player_->open(path)) return false;
  player_->play();
  // Both filters go back to normal, so a video opened after FastBtnClick does not start at double
  // speed.
  player_->setVideoFilter(kNormalVideo);
  player_->setAudioFilter(kNormalAudio);
  bars_->opened();
  return true;
}

bool VideosTab::isPlaying() const { return player_->isPlaying(); }

void VideosTab::setViewVisible(bool visible) { MediaPlayerControl1_->setVisible(visible); }

void VideosTab::activated() {
  if (player_->isPlaying()) bars_->spanDuration();
}

void VideosTab::clockTick() { bars_->follow(); }

void VideosTab::PlayBtnClick() { player_->play(); }

void VideosTab::StopBtnClick() {
  // Only pauses, so PlayBtnClick can go on with the same video. The run button is enabled again
  // because the play lists may have disabled it through runPlayListEnabled.
  player_->pause();
  ImageVLstGo_->setEnabled(true);
}

void VideosTab::StepFrwdBtnClick() { player_->stepFrame(); }

void VideosTab::SlowBtnClick() {
  // Half speed: a frame stamped 3 s is shown at 6 s, and the sound runs at 0.5 to match. The two
  // factors must multiply to 1 (2.0 * 0.5), or picture and sound drift apart.
  setSpeed(QStringLiteral("setpts=2.0*PTS"), QStringLiteral("atempo=0.5"));
}

void VideosTab::FastBtnClick() {
  // Double speed: a frame stamped 3 s is shown at 1.5 s, with the sound at 2.0.
  setSpeed(QStringLiteral("setpts=0.5*PTS"), QStringLiteral("atempo=2.0"));
}

void VideosTab::setSpeed(const QString& videoFilter, const QString& audioFilter) {
  // From normal speed each time, so the speeds do not pile up.
  player_->setVideoFilter(kNormalVideo);
  player_->setAudioFilter(kNormalAudio);
  // Positions stay in source time at every speed, so the bar keeps the duration as its end.
  bars_->spanDuration();
  // Read before the new filters are set and put back after them, so the video goes on from the
  // same place. No scaling is needed: 90 s is 90 s at either speed.
  const double at = player_->position();
  player_->setVideoFilter(videoFilter);
  player_->setAudioFilter(audioFilter);
  player_->setPosition(at);
}

void VideosTab::CaptureBtnClick() {
  // copy() detaches the pixels from the player's picture, so the frame stays the same while it is
  // written and shown. A null picture stays null and is caught next.
  const QImage frame = player_->currentImage().copy();
  if (frame.isNull()) {
    host_.showStatus(tr("There is no video picture to capture"));
    return;
  }
  // The name is fixed, so each capture replaces the one before.
  const QString target = state_.ROOTPATH + state_.FILE_DELIM + QStringLiteral("a.bmp");
  safefile::Replacement file(target);
  // The format is named because the writer gets a device and has no file suffix to take it from.
  QImageWriter writer(&file, "bmp");
  const bool opened = file.open();
  // A reason the file has already recorded is kept; the encoding message is set only when there is
  // none.
  if (opened && !writer.write(frame) && file.failure().isEmpty())
    file.fail(tr("the picture could not be encoded"));
  // commit() is tried only on an opened file. On failure the photo view is not given the frame.
  if (!opened || !file.commit()) {
    host_.showStatus(file.failure());
    return;
  }
  // An edited photo that is not saved yet is left alone. The frame goes to the photo view
  // while this tab stays in front.
  if (!state_.NEEDSAVE_FLG) {
    // Noted before the picture is loaded, since loading may bring another tab to the front.
    const TabHost::Tab active = host_.currentTab();
    host_.loadNewPicture(frame);
    host_.showTab(active);
  }
}

void VideosTab::ImageVLstGoClick() {
  // With no entry chosen the index is -1, and the play lists get an empty name.
  if (lists_) lists_->ImageVLstGoClick(CMBVPLST_->currentIndex() >= 0 ? CMBVPLST_->currentText() : QString());
}

void VideosTab::AddPLstBtnClick() {
  // Without a chosen list there is nothing to add to.
  if (CMBVPLST_->currentIndex() < 0) return;
  addPlayingToList(host_, PlayLists::kVideoLists, CMBVPLST_->currentText(), state_.CURRVIDEO_PATH);
}

void VideosTab::CMBVPLSTChange() {
  // Also guards a direct call, as this is a public slot: an empty box has no text to show.
  if (CMBVPLST_->count() == 0 || CMBVPLST_->currentIndex() < 0) return;
  Label29_->setText(CMBVPLST_->currentText());
  label29Action_->setVisible(true);
}

void VideosTab::SendVidBtnClick() {
  // Asked first because emitting a signal with no receiver does nothing, and the user would see no
  // answer to the click.
  if (isSignalConnected(QMetaMethod::fromSignal(&VideosTab::sendRequested))) emit sendRequested(state_.CURRVIDEO_PATH);
  else host_.showStatus(QStringLiteral("Sending to a peer is not available yet"));
}

void VideosTab::TrackBar1Change() { bars_->positionMoved(); }

void VideosTab::TrackBar2Change() { bars_->volumeMoved(); }

}  // namespace brontel
