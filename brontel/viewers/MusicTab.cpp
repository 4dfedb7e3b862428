#include "brontel/viewers/MusicTab.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QToolBar>
#include <QLabel>
#include <QListWidget>
#include <QSlider>
#include <QVBoxLayout>

#include "brontel/app/Controls.h"
#include "brontel/app/TTamsel1.h"
#include "brontel/browse/FoldersTab.h"
#include "brontel/viewers/MediaBars.h"
#include "platform/media/Player.h"

namespace brontel {

MusicTab::MusicTab(TTamsel1& main, QWidget* parent) : QWidget(parent), main_(main) {
  setObjectName(QStringLiteral("TabMusic"));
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
  bars_ = std::make_unique<PlayerBars>(player_, TrackBar3_, TrackBar4_);
  TrackBar5_ = makeNamed<QSlider>(toolBar4, "TrackBar5", Qt::Horizontal);
  TrackBar5_->setRange(0, 100);
  TrackBar5_->setFixedWidth(1);
  // Play-list controls: in place, inert until play lists and the slide show are built.
  auto* add = makeButton(toolBar4, "MAddBtn", tr("Add"),
                         QStringLiteral("Add current song to current music list"));
  auto* label28 = makeNamed<QLabel>(toolBar4, "Label28");
  label28->hide();
  auto* open = makeButton(toolBar4, "MusOpnBtn", tr("Open"));
  TrackBar3_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  TrackBar3_->setMinimumWidth(160);
  for (QWidget* w : std::initializer_list<QWidget*>{TrackBar3_, play, stop, TrackBar4_, TrackBar5_, add, label28, open})
    toolBar4->addWidget(w);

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
  CMBTIME_->setCurrentIndex(2);
  auto* help = makeButton(toolBar6, "HelpBtn5", tr("Help"));
  auto* stopShow = makeNamed<QWidget>(toolBar6, "MStopBtn");
  auto* stopLayout = new QHBoxLayout(stopShow);
  stopLayout->setContentsMargins(0, 0, 0, 0);
  stopLayout->addWidget(makeButton(stopShow, "ImgeStop", QStringLiteral("\u25A0"), QStringLiteral("Stop Slide Show")));
  auto* send = makeButton(toolBar6, "SendMusBtn", tr("Send"));
  for (QWidget* w : std::initializer_list<QWidget*>{CMBALBUM_, CMBPLYLST_, go, ListBox1_, CMBTIME_, help, stopShow, send})
    toolBar6->addWidget(w);
  column->addStretch(1);

  connect(play, &QPushButton::clicked, this, &MusicTab::PlayBtn2Click);
  connect(stop, &QPushButton::clicked, this, &MusicTab::StopBtn2Click);
  connect(TrackBar3_, &MediaTrackBar::changed, this, &MusicTab::TrackBar3Change);
  connect(TrackBar4_, &MediaTrackBar::changed, this, &MusicTab::TrackBar4Change);
  connect(help, &QPushButton::clicked, &main_, &TTamsel1::mnuHelpContClick);
  connect(open, &QPushButton::clicked, this, [this] { main_.folders()->mnuOpenClick(); });
  connect(player_, &media::Player::errorOccurred, this, [this](const QString& m) { main_.showStatus(m); });
}

MusicTab::~MusicTab() = default;

bool MusicTab::openMedia(const QString& path) {
  if (!player_->open(path)) return false;
  player_->play();
  bars_->opened();
  return true;
}

bool MusicTab::isPlaying() const { return player_->isPlaying(); }

void MusicTab::activated() {
  if (player_->isPlaying()) bars_->spanDuration();
}

void MusicTab::clockTick() { bars_->follow(); }

void MusicTab::PlayBtn2Click() { player_->play(); }

void MusicTab::StopBtn2Click() {
  player_->pause();
  ImgeMGo_->setEnabled(true);
}

void MusicTab::TrackBar3Change() { bars_->positionMoved(); }

void MusicTab::TrackBar4Change() { bars_->volumeMoved(); }

void MusicTab::loadTransitions() { setTransitions({}); }

void MusicTab::setTransitions(const QStringList& names) {
  ListBox1_->clear();
  ListBox1_->addItems(names);
  if (ListBox1_->count() > 0) ListBox1_->setCurrentRow(0);
}

}  // namespace brontel
