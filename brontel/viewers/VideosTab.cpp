#include "brontel/viewers/VideosTab.h"

#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QVBoxLayout>

#include "brontel/app/Controls.h"
#include "brontel/app/TTamsel1.h"

namespace brontel {

VideosTab::VideosTab(TTamsel1& main, QWidget* parent) : QWidget(parent), main_(main) {
  setObjectName(QStringLiteral("TabVideos"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(4, 4, 4, 4);
  auto* bar = new QHBoxLayout;
  column->addLayout(bar);
  TrackBar1_ = makeNamed<QSlider>(this, "TrackBar1", Qt::Horizontal);
  TrackBar2_ = makeNamed<QSlider>(this, "TrackBar2", Qt::Horizontal);
  TrackBar2_->setToolTip(QStringLiteral("Volume"));
  TrackBar2_->setMaximumWidth(120);
  CMBVPLST_ = makeNamed<QComboBox>(this, "CMBVPLST");
  CMBVPLST_->setToolTip(QStringLiteral("Select PlayList"));
  auto* label29 = makeNamed<QLabel>(this, "Label29");
  label29->hide();
  auto* help = makeButton(this, "HelpBtn4", tr("Help"));
  bar->addWidget(TrackBar1_, 1);
  bar->addWidget(TrackBar2_);
  bar->addWidget(CMBVPLST_);
  bar->addWidget(label29);
  bar->addWidget(help);
  MediaPlayerControl1_ = makeNamed<QWidget>(this, "MediaPlayerControl1");
  column->addWidget(MediaPlayerControl1_, 1);
  connect(help, &QPushButton::clicked, &main_, &TTamsel1::mnuHelpContClick);
}

bool VideosTab::openMedia(const QString& path) { return QFileInfo(path).isFile(); }

void VideosTab::setViewVisible(bool visible) { MediaPlayerControl1_->setVisible(visible); }

}  // namespace brontel
