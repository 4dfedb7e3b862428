/*
 * Builds the music page and passes its controls' signals on to three helpers. The player makes the
 * sound, PlayerBars keeps the position and volume sliders in step with it, and PlayLists, once
 * wirePlayLists has supplied it, runs the slide show and reports back through signals. The slide
 * show handlers check that pointer and do nothing before then. The host gets status texts and the
 * help and open requests, and the path of the current song is read from the shared state.
 */
#include "brontel/viewers/MusicTab.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QToolBar>
#include <QLabel>
#include <QListWidget>
#include <QMetaMethod>
#include <QSlider>
#include <QVBoxLayout>

#include "brontel/app/Controls.h"
#include "brontel/app/SharedState.h"
#include "brontel/app/TabHost.h"
#include "brontel/viewers/MediaBars.h"
#include "brontel/viewers/PlayLists.h"
#include "brontel/viewers/SlideView.h"
#include "platform/filters/Filter.h"
#include "platform/media/Player.h"

namespace brontel {

MusicTab::MusicTab(TabHost& host, QWidget* parent) : QWidget(parent), host_(host), state_(host.state()) {
  setObjectName(QStringLiteral("TabMusic"));
  // The tab owns the player as a Qt child. bars_ keeps plain pointers to it and to the sliders; as
  // a member it is destroyed before the children are.
  player_ = new media::Player(this);
  player_->setObjectName(QStringLiteral("MediaPlayer2"));

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(4, 4, 4, 4);
  // Tool bars fold what does not fit into their menus, so the window can be narrow.
  auto* toolBar4 = makeNamed<QToolBar>(this, "ToolBar4");
  column->addWidget(toolBar4);
  TrackBar3_ = makeNamed<MediaTrackBar>(toolBar4, "TrackBar3");
  auto* play = makeButton(toolBar4, "PlayBtn2", tr("Play"), QStringLiteral("Play Music File"));
  auto* stop = makeButton(toolBar4, "StopBtn2", tr("Stop"), QStringLiteral("Stop Playing Music"));
  TrackBar4_ = makeNamed<MediaTrackBar>(toolBar4, "TrackBar4");
  TrackBar4_->setToolTip(QStringLiteral("Adjust Volume"));
  TrackBar4_->setMaximumWidth(120);
  // Must exist before the sliders' changed signals are connected below, because both handlers use
  // bars_ unchecked.
  bars_ = std::make_unique<PlayerBars>(player_, TrackBar3_, TrackBar4_);
  TrackBar5_ = makeNamed<QSlider>(toolBar4, "TrackBar5", Qt::Horizontal);
  // The position of this slider is the progress of a transition from 0 to 100; each change is
  // handed to ApplyTransition.
  TrackBar5_->setRange(0, 100);
  TrackBar5_->setFixedWidth(1);
  auto* add = makeButton(toolBar4, "MAddBtn", tr("Add"),
                         QStringLiteral("Add current song to current music list"));
  Label28_ = makeNamed<QLabel>(toolBar4, "Label28");
  auto* open = makeButton(toolBar4, "MusOpnBtn", tr("Open"));
  TrackBar3_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  TrackBar3_->setMinimumWidth(160);
  // The order of this list is the order on the tool bar.
  for (QWidget* w : std::initializer_list<QWidget*>{TrackBar3_, play, stop, TrackBar4_, TrackBar5_, add, Label28_, open}) {
    QAction* action = toolBar4->addWidget(w);
    // A tool bar shows and hides its widgets through their actions.
    if (w == Label28_) (label28Action_ = action)->setVisible(false);
  }

  auto* toolBar6 = makeNamed<QToolBar>(this, "ToolBar6");
  column->addWidget(toolBar6);
  CMBALBUM_ = makeNamed<QComboBox>(toolBar6, "CMBALBUM");
  CMBALBUM_->setToolTip(QStringLiteral("Select Photo Album for Slide Show"));
  CMBPLYLST_ = makeNamed<QComboBox>(toolBar6, "CMBPLYLST");
  CMBPLYLST_->setToolTip(QStringLiteral("Select Music Play List for Slide Show"));
  auto* go = makeNamed<QWidget>(toolBar6, "MGoBTN");
  auto* goLayout = new QHBoxLayout(go);
  goLayout->setContentsMargins(0, 0, 0, 0);
  ImgeMGo_ = makeButton(go, "ImgeMGo", QStringLiteral("\u25B6"), QStringLiteral("Play Slide Show"));
  goLayout->addWidget(ImgeMGo_);
  ListBox1_ = makeNamed<QListWidget>(toolBar6, "ListBox1");
  ListBox1_->setMaximumHeight(80);
  CMBTIME_ = makeNamed<QComboBox>(toolBar6, "CMBTIME");
  CMBTIME_->setToolTip(QStringLiteral("Select Picture Display Length"));
  for (int seconds : {3, 4, 5, 6, 7, 8, 9, 10, 15, 30})
    CMBTIME_->addItem(QStringLiteral("%1 Seconds").arg(seconds));
  // Index 2 is "5 Seconds". The whole text, not the number, is what PlayLists receives.
  CMBTIME_->setCurrentIndex(2);
  auto* help = makeButton(toolBar6, "HelpBtn5", tr("Help"));
  auto* stopShow = makeNamed<QWidget>(toolBar6, "MStopBtn");
  auto* stopLayout = new QHBoxLayout(stopShow);
  stopLayout->setContentsMargins(0, 0, 0, 0);
  auto* imgeStop = makeButton(stopShow, "ImgeStop", QStringLiteral("\u25A0"), QStringLiteral("Stop Slide Show"));
  stopLayout->addWidget(imgeStop);
  auto* send = makeButton(toolBar6, "SendMusBtn", tr("Send"));
  for (QWidget* w : std::initializer_list<QWidget*>{CMBALBUM_, CMBPLYLST_, go, ListBox1_, CMBTIME_, help, stopShow, send})
    toolBar6->addWidget(w);
  // The slide show fills the tab under the tool bars while it runs; the previous and next
  // pictures of the transition are held, never shown.
  Image3_ = makeNamed<SlideView>(this, "Image3");
  Image3_->hide();
  column->addWidget(Image3_, 1);
  // Filler and Image3_ have the same stretch and take turns: slideViewShown hides one as the other
  // appears, which keeps the tool bars at the top in both cases.
  auto* filler = new QWidget(this);  // takes the room while there is no show
  column->addWidget(filler, 1);
  connect(this, &MusicTab::slideViewShown, filler, [filler](bool shown) { filler->setVisible(!shown); });
  Image4_ = makeNamed<SlideView>(this, "Image4");
  Image4_->hide();
  Image5_ = makeNamed<SlideView>(this, "Image5");
  Image5_->hide();

  connect(play, &QPushButton::clicked, this, &MusicTab::PlayBtn2Click);
  connect(stop, &QPushButton::clicked, this, &MusicTab::StopBtn2Click);
  connect(TrackBar3_, &MediaTrackBar::changed, this, &MusicTab::TrackBar3Change);
  connect(TrackBar4_, &MediaTrackBar::changed, this, &MusicTab::TrackBar4Change);
  connect(help, &QPushButton::clicked, this, [this] { host_.mnuHelpContClick(); });
  connect(open, &QPushButton::clicked, this, [this] { host_.openFiles(); });
  connect(player_, &media::Player::errorOccurred, this, [this](const QString& m) { host_.showStatus(m); });
  // The container holds a single push button, ImgeMGo_, so the search finds that one.
  connect(go->findChild<QPushButton*>(), &QPushButton::clicked, this, &MusicTab::MGoBTNClick);
  connect(imgeStop, &QPushButton::clicked, this, &MusicTab::MStopBtnClick);
  connect(add, &QPushButton::clicked, this, &MusicTab::MAddBtnClick);
  connect(send, &QPushButton::clicked, this, &MusicTab::SendMusBtnClick);
  // Only the user's choice shows the label, not the filling of the box.
  connect(CMBPLYLST_, &QComboBox::activated, this, &MusicTab::CMBPLYLSTChange);
  connect(CMBTIME_, &QComboBox::activated, this, &MusicTab::CMBTIMEClick);
  // Also fires when the program clears or fills the list, so the handler has to cope with there
  // being no current item.
  connect(ListBox1_, &QListWidget::currentRowChanged, this, &MusicTab::ListBox1Click);
  connect(TrackBar5_, &QSlider::valueChanged, this, &MusicTab::TrackBar5Change);
}

// Call this once, since a second call would double the connections. The lists are kept by pointer
// and must outlive their use here; in turn they hold a callback into this tab for the canvas size.
void MusicTab::wirePlayLists(PlayLists& lists) {
  lists_ = &lists;
  lists.setCanvasSource([this] { return slideCanvas(); });
  connect(&lists, &PlayLists::slideShowEnabled, ImgeMGo_, &QWidget::setEnabled);
  // The next file of a list replaces whatever the status still says about the last one (an
  // error for a file that could not be opened would otherwise stay under a playing file).
  connect(&lists, &PlayLists::musicOpened, this, [this] {
    // Bars and status are both read from player_, so the list must have opened its file there
    // before it emits musicOpened.
    bars_->opened();
    host_.showStatus(player_->source());
  });
  connect(&lists, &PlayLists::showStarted, this, [this] {
    Image3_->show();
    emit slideViewShown(true);
    // Lays the tab out at once instead of at the next event, so that slideCanvas can return the
    // real size of Image3_ straight away. The filler has to be hidden first, or it would still
    // take half the room.
    layout()->activate();
  });
  connect(&lists, &PlayLists::showStopped, this, [this] {
    Image3_->hide();
    emit slideViewShown(false);
  });
  connect(&lists, &PlayLists::pictureChanged, Image3_, &SlideView::setPicture);
  connect(&lists, &PlayLists::slidesPrepared, this, [this](const QImage& previous, const QImage& next) {
    Image4_->setPicture(previous);
    Image5_->setPicture(next);
  });
}

QSize MusicTab::slideCanvas() const {
  if (Image3_->isVisible() && !Image3_->size().isEmpty()) return Image3_->size();
  // Not laid out yet (a hidden window): the room the tab has.
  return size().expandedTo(QSize(320, 240));
}

void MusicTab::MGoBTNClick() {
  if (!lists_) return;
  // An empty box or one without a selection yields an empty string, as does a missing transition,
  // so PlayLists is called even when nothing is chosen.
  auto chosen = [](QComboBox* box) { return box->count() > 0 && box->currentIndex() >= 0 ? box->currentText() : QString(); };
  QListWidgetItem* transition = ListBox1_->currentItem();
  lists_->MGoBTNClick(chosen(CMBALBUM_), chosen(CMBPLYLST_), transition ? transition->text() : QString(),
                      CMBTIME_->currentText());
}

void MusicTab::MStopBtnClick() {
  if (lists_) lists_->MStopBtnClick();
}

void MusicTab::MAddBtnClick() {
  if (CMBPLYLST_->count() == 0 || CMBPLYLST_->currentIndex() < 0) return;
  // The path comes from the shared state, which openMedia does not write; it has to be set
  // elsewhere when a song starts.
  addPlayingToList(host_, PlayLists::kMusicLists, CMBPLYLST_->currentText(), state_.CURRMUSIC_PATH);
}

void MusicTab::CMBPLYLSTChange() {
  if (CMBPLYLST_->count() == 0 || CMBPLYLST_->currentIndex() < 0) return;
  // The label names the list that MAddBtnClick adds to, and it stays hidden until the user first
  // picks one.
  Label28_->setText(CMBPLYLST_->currentText());
  label28Action_->setVisible(true);
}

void MusicTab::CMBTIMEClick() {
  if (lists_) lists_->CMBTIMEClick(CMBTIME_->currentText());
}

void MusicTab::ListBox1Click() {
  // Clearing the list leaves no current item, and that change must not reach PlayLists.
  if (lists_ && ListBox1_->currentItem()) lists_->ListBox1Click(ListBox1_->currentItem()->text());
}

void MusicTab::TrackBar5Change() {
  if (lists_) lists_->ApplyTransition(TrackBar5_->value());
}

void MusicTab::SendMusBtnClick() {
  // With no receiver the signal would vanish unnoticed, so the user gets a status text instead.
  if (isSignalConnected(QMetaMethod::fromSignal(&MusicTab::sendRequested))) emit sendRequested(state_.CURRMUSIC_PATH);
  else host_.showStatus(QStringLiteral("Sending to a peer is not available yet"));
}

// Defined here because the header only declares PlayerBars, and unique_ptr needs the complete type
// to delete it.
MusicTab::~MusicTab() = default;

bool MusicTab::openMedia(const QString& path) {
  // Returning before play and before the bars are touched leaves the display as it was when a file
  // cannot be opened.
  if (!player_->open(path)) return false;
  player_->play();
  bars_->opened();
  return true;
}

bool MusicTab::isPlaying() const { return player_->isPlaying(); }

void MusicTab::activated() {
  // A duration that was not yet above 0 when the file opened was ignored by the bar, so it is
  // taken again here.
  if (player_->isPlaying()) bars_->spanDuration();
}

// Moves the bar under its tag, so the change that arrives in TrackBar3Change does not seek.
void MusicTab::clockTick() { bars_->follow(); }

void MusicTab::PlayBtn2Click() { player_->play(); }

void MusicTab::StopBtn2Click() {
  // Pauses without resetting the position. The slide show's start button is then enabled again,
  // whether or not a show had disabled it.
  player_->pause();
  ImgeMGo_->setEnabled(true);
}

void MusicTab::TrackBar3Change() { bars_->positionMoved(); }

void MusicTab::TrackBar4Change() { bars_->volumeMoved(); }

void MusicTab::loadTransitions() { setTransitions(filters::Filter::transitionNames()); }

void MusicTab::setTransitions(const QStringList& names) {
  ListBox1_->clear();
  ListBox1_->addItems(names);
  // Selecting a row triggers ListBox1Click, so PlayLists learns the first transition at once if it
  // is already wired. If not, MGoBTNClick passes the selected name later.
  if (ListBox1_->count() > 0) ListBox1_->setCurrentRow(0);
}

}  // namespace brontel
