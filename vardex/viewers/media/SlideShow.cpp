/*
 * Collects an album's pictures from the organizer tree, hands them out one per tick and draws them
 * with an optional blend. A picture enters the view through showFile or showPicture, which set the
 * pair from_ and to_; compose then derives shown_ from that pair and the progress, and paintEvent
 * draws nothing but shown_.
 */
#include "vardex/viewers/media/SlideShow.h"

#include <QFileInfo>
#include <QPainter>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include "platform/filters/TransitionEffects.h"
#include "platform/picture/Scaled.h"
#include "vardex/organizer/OrganizerTreeWidget.h"

namespace vardex {

namespace {
int depthOf(const QTreeWidgetItem* item) {
  int depth = 0;
  for (const QTreeWidgetItem* p = item->parent(); p; p = p->parent()) ++depth;
  return depth;
}
}  // namespace

QStringList albumPictures(QTreeWidget* tree, int albumNode) {
  QStringList out;
  if (!tree || albumNode < 0) return out;
  QTreeWidgetItemIterator it(tree);
  // Steps past nodes 0 to albumNode: for node 3 the iterator advances four times and stands on
  // node 4. The check of *it ends the walk if the tree is shorter.
  for (int i = 0; *it && i <= albumNode; ++i) ++it;
  // Top-level nodes have depth 0. The first node at another depth ends the album, so pictures of a
  // later album are not collected.
  for (; *it && depthOf(*it) == 2; ++it) out << organizer::recordOf(*it).ORPath;
  return out;
}

void SlideShow::start(const QStringList& pictures) {
  pictures_ = pictures;
  current_ = 0;
}

QString SlideShow::next() {
  if (current_ >= pictures_.size()) {
    current_ = 0;  // the album starts again on the next tick
    return QString();
  }
  return pictures_.at(current_++);
}

SlideView::SlideView(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("Image1"));
  setAttribute(Qt::WA_OpaquePaintEvent);
  animation_.setStartValue(0);
  animation_.setEndValue(100);
  animation_.setDuration(kTransitionMs);
  connect(&animation_, &QVariantAnimation::valueChanged, this,
          [this](const QVariant& v) { setProgress(v.toInt()); });
}

void SlideView::showPicture(const QImage& picture, int transition) {
  // Stopped before the pair changes, so the old animation's ticks cannot drive the new blend.
  animation_.stop();
  // If a blend was under way, shown_ is its half-mixed image, and the next one continues from what
  // is on screen.
  from_ = shown_;
  to_ = picture;
  // The picture before may have been read for another size of the view: it is put, as it is,
  // in the middle of a canvas of the new one's size, so the blend runs at the new size.
  if (!from_.isNull() && from_.size() != to_.size()) {
    QImage canvas(to_.size(), QImage::Format_RGB32);
    canvas.fill(background_);
    QPainter p(&canvas);
    // A larger old picture gets negative offsets and is cropped evenly: 800 wide on a 640 canvas
    // starts at -80.
    p.drawImage(QPoint((canvas.width() - from_.width()) / 2, (canvas.height() - from_.height()) / 2), from_);
    p.end();
    from_ = canvas;
  }
  effect_ = transition >= 1 && transition <= filters::transitionEffectCount() && !from_.isNull() ? transition : 0;
  if (effect_ != 0) {
    progress_ = 0;
    compose();
    animation_.start();
  } else {
    progress_ = 100;
    compose();
  }
}

bool SlideView::showFile(const QString& path, int transition) {
  if (!QFileInfo(path).isFile()) return false;
  // Before the first layout the view can have no area, and a picture cannot be scaled to an empty
  // box.
  const QSize box = size().isEmpty() ? QSize(640, 480) : size();
  const QImage picture = picture::readScaled(path, box);
  if (picture.isNull()) return false;
  showPicture(picture, transition);
  return true;
}

void SlideView::setProgress(int progress) {
  progress_ = std::clamp(progress, 0, 100);
  compose();
}

void SlideView::compose() {
  if (effect_ == 0 || progress_ >= 100 || from_.isNull()) {
    shown_ = to_;
  } else {
    try {
      shown_ = filters::transitionEffect(effect_, from_, to_, progress_ / 100.0);
    } catch (const std::exception&) {
      shown_ = to_;  // a blend that cannot be made: the new picture at once
    }
  }
  update();
}

void SlideView::setFit(bool fit) {
  fit_ = fit;
  update();
}

void SlideView::setBackground(const QColor& colour) {
  background_ = colour;
  update();
}

void SlideView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), background_);
  if (shown_.isNull()) return;
  QSize s = shown_.size();
  // Without fit the size stays that of the image; if it exceeds the view, the centred target
  // starts at a negative offset and the edges are cut.
  if (fit_) s.scale(size(), Qt::KeepAspectRatio);
  const QRect target(QPoint((width() - s.width()) / 2, (height() - s.height()) / 2), s);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(target, shown_);
}

}  // namespace vardex
