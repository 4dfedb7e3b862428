#include "brontel/viewers/PhotosTab.h"

#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>
#include <QScrollArea>
#include <QVBoxLayout>

#include "brontel/app/Controls.h"
#include "brontel/app/TTamsel1.h"

namespace brontel {

PhotosTab::PhotosTab(TTamsel1& main, QWidget* parent) : QWidget(parent), main_(main) {
  setObjectName(QStringLiteral("TabPhotos"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(4, 4, 4, 4);
  auto* bar = new QHBoxLayout;
  column->addLayout(bar);
  auto* help = makeButton(this, "HelpBtn3", tr("Help"));
  bar->addStretch(1);
  bar->addWidget(help);
  scroll_ = makeNamed<QScrollArea>(this, "PhotoScroll");
  Image1_ = makeNamed<QLabel>(scroll_, "Image1");
  Image1_->setAlignment(Qt::AlignCenter);
  scroll_->setWidget(Image1_);
  scroll_->setWidgetResizable(true);
  column->addWidget(scroll_, 1);
  Image2_ = makeNamed<QLabel>(this, "Image2");
  Image2_->hide();
  connect(help, &QPushButton::clicked, &main_, &TTamsel1::mnuHelpContClick);
}

bool PhotosTab::loadPicture(const QString& path) {
  QImageReader reader(path);
  reader.setAutoTransform(true);
  QImage image = reader.read();
  if (image.isNull()) return false;
  picture_ = image;
  original_ = image;
  showPicture();
  SetupImage(path);
  return true;
}

void PhotosTab::loadNewPicture(const QImage& picture) {
  ChkSaveEdits();
  picture_ = picture;
  original_ = picture;
  showPicture();
  main_.PICTFILEPATH.clear();
  main_.CURRENT_PATH.clear();
  main_.NEEDSAVE_FLG = true;
  main_.setActiveTab(this);
}

void PhotosTab::SetupImage(const QString& path) {
  main_.PICTFILEPATH = path;
  main_.NEEDSAVE_FLG = false;
  main_.showStatus(path);
}

bool PhotosTab::needSave() const { return main_.NEEDSAVE_FLG; }

void PhotosTab::ChkSaveEdits() {}

void PhotosTab::restartUndo() { main_.IMAGE_ARRPOS = 0; }

int PhotosTab::pictureHeight() const {
  return picture_.isNull() ? main_.IMAGE1_HEIGHT : Image1_->height();
}

void PhotosTab::showPicture() {
  Image1_->setPixmap(QPixmap::fromImage(picture_));
  Image2_->setPixmap(QPixmap::fromImage(original_));
}

}  // namespace brontel
