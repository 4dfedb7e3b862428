#include "brontel/viewers/MusicTab.h"

#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QSlider>
#include <QVBoxLayout>

#include "brontel/app/Controls.h"
#include "brontel/app/TTamsel1.h"

namespace brontel {

MusicTab::MusicTab(TTamsel1& main, QWidget* parent) : QWidget(parent), main_(main) {
  setObjectName(QStringLiteral("TabMusic"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(4, 4, 4, 4);
  auto* bar = new QHBoxLayout;
  column->addLayout(bar);
  TrackBar3_ = makeNamed<QSlider>(this, "TrackBar3", Qt::Horizontal);
  TrackBar4_ = makeNamed<QSlider>(this, "TrackBar4", Qt::Horizontal);
  TrackBar4_->setToolTip(QStringLiteral("Adjust Volume"));
  TrackBar4_->setMaximumWidth(120);
  TrackBar5_ = makeNamed<QSlider>(this, "TrackBar5", Qt::Horizontal);
  TrackBar5_->setRange(0, 100);
  TrackBar5_->setFixedWidth(1);
  auto* label28 = makeNamed<QLabel>(this, "Label28");
  label28->hide();
  bar->addWidget(TrackBar3_, 1);
  bar->addWidget(TrackBar4_);
  bar->addWidget(label28);
  bar->addWidget(TrackBar5_);

  auto* bar6 = new QHBoxLayout;
  column->addLayout(bar6);
  CMBALBUM_ = makeNamed<QComboBox>(this, "CMBALBUM");
  CMBALBUM_->setToolTip(QStringLiteral("Select Photo Album for Slide Show"));
  CMBPLYLST_ = makeNamed<QComboBox>(this, "CMBPLYLST");
  CMBPLYLST_->setToolTip(QStringLiteral("Select Music Play List for Slide Show"));
  ListBox1_ = makeNamed<QListWidget>(this, "ListBox1");
  ListBox1_->setMaximumHeight(80);
  auto* help = makeButton(this, "HelpBtn5", tr("Help"));
  bar6->addWidget(CMBALBUM_);
  bar6->addWidget(CMBPLYLST_);
  bar6->addWidget(ListBox1_, 1);
  bar6->addWidget(help);
  column->addStretch(1);
  connect(help, &QPushButton::clicked, &main_, &TTamsel1::mnuHelpContClick);
}

bool MusicTab::openMedia(const QString& path) { return QFileInfo(path).isFile(); }

void MusicTab::loadTransitions() { setTransitions({}); }

void MusicTab::setTransitions(const QStringList& names) {
  ListBox1_->clear();
  ListBox1_->addItems(names);
  if (ListBox1_->count() > 0) ListBox1_->setCurrentRow(0);
}

}  // namespace brontel
