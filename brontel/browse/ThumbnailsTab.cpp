#include "brontel/browse/ThumbnailsTab.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "brontel/app/Controls.h"
#include "brontel/app/TTamsel1.h"

namespace brontel {

ThumbnailsTab::ThumbnailsTab(TTamsel1& main, QWidget* parent) : QWidget(parent), main_(main) {
  setObjectName(QStringLiteral("TabThmbs"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(4, 4, 4, 4);
  auto* bar = new QHBoxLayout;
  column->addLayout(bar);
  CMBALBUM2_ = makeNamed<QComboBox>(this, "CMBALBUM2");
  CMBALBUM2_->setToolTip(QStringLiteral("View Photo Albums as ThumbNails"));
  CMBFILTER2_ = makeNamed<QComboBox>(this, "CMBFILTER2");
  CMBFILTER2_->setToolTip(QStringLiteral("Set File Filter for THumbNails"));
  CMBFILTER2_->setMaxVisibleItems(20);
  auto* help = makeButton(this, "HelpBtn2", tr("Help"));
  bar->addWidget(CMBALBUM2_);
  bar->addWidget(CMBFILTER2_);
  bar->addStretch(1);
  bar->addWidget(help);
  column->addStretch(1);
  connect(help, &QPushButton::clicked, &main_, &TTamsel1::mnuHelpContClick);
}

void ThumbnailsTab::fillPictureFilter() {
  main_.SKIP_FLG = true;
  CMBFILTER2_->clear();
  CMBFILTER2_->addItems(main_.THUMBFILTER_ITEMS);
  CMBFILTER2_->setCurrentIndex(int(main_.THUMBFILTER_ITEMS.size()) - 1);
  main_.SKIP_FLG = false;
}

void ThumbnailsTab::LoadThumbnails() {
  main_.RELOADTHMBS_FLG = false;
  main_.CURRENT_THUMBS = main_.SETFOLDER;
}

}  // namespace brontel
