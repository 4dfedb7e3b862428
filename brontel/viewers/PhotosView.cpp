/*
 * Shows one picture in a widget and turns mouse input into signals in the view's own coordinates,
 * leaving it to the listener to work out a crop and hand it back through setRubberBand. A new
 * picture or mode updates the geometry as well as the paint, because both size hints depend on
 * them.
 */
#include "brontel/viewers/PhotosView.h"

#include <QMouseEvent>
#include <QPainter>

namespace brontel {

PhotosView::PhotosView(QWidget* parent) : QWidget(parent) {
  setObjectName("Image1");
  setMouseTracking(false);
}

void PhotosView::setPicture(const QImage& picture) {
  picture_ = picture;
  updateGeometry();
  update();
}

void PhotosView::setWrapMode(WrapMode mode) {
  mode_ = mode;
  updateGeometry();
  update();
}

void PhotosView::setRubberBand(const QRectF& rect) {
  band_ = rect;
  update();
}

QRectF PhotosView::drawnRect() const {
  if (picture_.isNull()) return {};
  if (mode_ == WrapMode::Stretch) return QRectF(rect());
  const QSizeF s = picture_.size();
  // The max pins a picture larger than the view to the left or top edge: in a view 500 wide, a
  // picture 300 wide starts at x = 100 and one 800 wide at 0, not at -150.
  return QRectF(QPointF(std::max(0.0, (width() - s.width()) / 2), std::max(0.0, (height() - s.height()) / 2)), s);
}

QSize PhotosView::sizeHint() const { return picture_.isNull() ? QSize(100, 100) : picture_.size(); }

QSize PhotosView::minimumSizeHint() const {
  return mode_ == WrapMode::Original && !picture_.isNull() ? picture_.size() : QSize(0, 0);
}

void PhotosView::paintEvent(QPaintEvent*) {
  if (picture_.isNull()) return;
  QPainter p(this);
  p.setRenderHint(QPainter::SmoothPixmapTransform, mode_ == WrapMode::Stretch);
  p.drawImage(drawnRect(), picture_);
  if (!band_.isNull()) {
    QPen pen(Qt::white, 1, Qt::DashLine);
    // Solid black goes under the white dashes, so the gaps show black and the band stands out on
    // light and dark pictures.
    p.setPen(QPen(Qt::black, 1));
    p.drawRect(band_);
    p.setPen(pen);
    p.drawRect(band_);
  }
}

void PhotosView::mousePressEvent(QMouseEvent* event) { emit pressed(event->position(), event->button()); }
void PhotosView::mouseMoveEvent(QMouseEvent* event) { emit moved(event->position()); }
void PhotosView::mouseReleaseEvent(QMouseEvent* event) { emit released(event->position()); }
void PhotosView::mouseDoubleClickEvent(QMouseEvent*) { emit doubleClicked(); }

}  // namespace brontel
