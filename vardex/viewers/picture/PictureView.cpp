/*
 * Shows one picture in a scroll area and reports the mouse in picture pixels. scale() settles
 * which of stretch, fit and zoom rules, and origin() places the picture from that scale and the
 * scroll bars. Painting and toPicture() share these two, so a click names the pixel drawn under
 * it. Whatever changes the scale or the viewport size must call updateBars(), or the scroll ranges
 * go stale. While panning is on, drags move the bars and no press, move in a drag or release is
 * signalled.
 */
#include "vardex/viewers/picture/PictureView.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <cmath>

namespace vardex {

PictureView::PictureView(QWidget* parent) : QAbstractScrollArea(parent) {
  setObjectName(QStringLiteral("Image1"));
  viewport()->setMouseTracking(true);
  setMinimumSize(64, 64);
}

void PictureView::setImage(const QImage& image) {
  image_ = image;
  updateBars();
  viewport()->update();
}

void PictureView::setZoom(double percent) {
  if (percent <= 0) return;
  zoom_ = percent;
  // scale() looks at these two before zoom_, so the new percentage would have no effect with
  // either still set.
  fit_ = stretch_ = false;
  updateBars();
  viewport()->update();
}

void PictureView::setAutoFit(bool on) {
  fit_ = on;
  updateBars();
  viewport()->update();
}

void PictureView::setAutoStretch(bool on) {
  stretch_ = on;
  updateBars();
  viewport()->update();
}

void PictureView::fitToWindow() {
  if (image_.isNull()) return;
  const double sx = double(viewport()->width()) / image_.width();
  const double sy = double(viewport()->height()) / image_.height();
  // This stores a plain percentage, so a later resize does not fit again as auto fit does. A 1000
  // × 500 picture in a 500 × 400 viewport gives 0.5 and 0.8, hence 50 per cent.
  setZoom(std::min(sx, sy) * 100.0);
}

void PictureView::setBackground(const QColor& colour) {
  background_ = colour;
  viewport()->update();
}

void PictureView::setSelection(const QPainterPath& path) {
  selection_ = path;
  viewport()->update();
}

double PictureView::scale() const {
  if (image_.isNull()) return 1;
  const double fitScale = std::min(double(viewport()->width()) / image_.width(),
                                   double(viewport()->height()) / image_.height());
  // Stretch wins over fit, and fit over zoom. Fit does not enlarge: a 100 × 100 picture in a 400 ×
  // 300 viewport gets 3 when stretched but 1 when fitted.
  if (stretch_) return fitScale;
  if (fit_) return std::min(fitScale, 1.0);
  return zoom_ / 100.0;
}

double PictureView::zoom() const { return scale() * 100.0; }

QPointF PictureView::origin() const {
  const double s = scale();
  const double w = image_.width() * s, h = image_.height() * s;
  // A picture narrower than the viewport is centred; a wider one starts left of it by the scroll
  // value.
  const double x = w < viewport()->width() ? (viewport()->width() - w) / 2 : -horizontalScrollBar()->value();
  const double y = h < viewport()->height() ? (viewport()->height() - h) / 2 : -verticalScrollBar()->value();
  return {x, y};
}

QPointF PictureView::toPicture(QPoint p) const {
  const QPointF o = origin();
  const double s = scale();
  return {(p.x() - o.x()) / s, (p.y() - o.y()) / s};
}

void PictureView::updateBars() {
  const double s = scale();
  const int w = int(std::ceil(image_.width() * s)), h = int(std::ceil(image_.height() * s));
  horizontalScrollBar()->setRange(0, std::max(0, w - viewport()->width()));
  verticalScrollBar()->setRange(0, std::max(0, h - viewport()->height()));
  horizontalScrollBar()->setPageStep(viewport()->width());
  verticalScrollBar()->setPageStep(viewport()->height());
}

void PictureView::paintEvent(QPaintEvent* event) {
  QPainter p(viewport());
  p.fillRect(event->rect(), background_.isValid() ? background_ : palette().color(QPalette::Window));
  if (image_.isNull()) return;
  const double s = scale();
  const QPointF o = origin();
  // Only the source pixels that reach the damaged area are drawn.
  const QRectF area = QRectF(event->rect()).intersected(QRectF(o, QSizeF(image_.width() * s, image_.height() * s)));
  if (!area.isEmpty()) {
    QRectF source((area.left() - o.x()) / s, (area.top() - o.y()) / s, area.width() / s, area.height() / s);
    // The source grows to whole pixels and the target is worked out from it again, so partial
    // repaints line up. At scale 4 with the origin at 0, damage from x = 10 gives 2.5, so drawing
    // starts at pixel 2, which is x = 8.
    QRect src = source.toAlignedRect().intersected(image_.rect());
    const QRectF target(o.x() + src.x() * s, o.y() + src.y() * s, src.width() * s, src.height() * s);
    p.setRenderHint(QPainter::SmoothPixmapTransform, s < 1.0);
    p.drawImage(target, image_, src);
    if (paints_++ == 0) emit firstPaint();
  }
  if (!selection_.isEmpty()) {
    p.setRenderHint(QPainter::Antialiasing, false);
    p.translate(o);
    p.scale(s, s);
    // Width 0 makes a cosmetic pen, one device pixel wide whatever the scale. Black dots over
    // white dashes show on light and dark pictures.
    QPen pen(Qt::white, 0, Qt::DashLine);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawPath(selection_);
    p.setPen(QPen(Qt::black, 0, Qt::DotLine));
    p.drawPath(selection_);
  }
}

void PictureView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  updateBars();
}

void PictureView::mousePressEvent(QMouseEvent* event) {
  if (panning_) {
    dragging_ = true;
    dragFrom_ = event->position().toPoint();
    return;
  }
  emit pressed(toPicture(event->position().toPoint()).toPoint(), event->button());
}

void PictureView::mouseMoveEvent(QMouseEvent* event) {
  if (panning_ && dragging_) {
    const QPoint d = event->position().toPoint() - dragFrom_;
    dragFrom_ = event->position().toPoint();
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() - d.x());
    verticalScrollBar()->setValue(verticalScrollBar()->value() - d.y());
    viewport()->update();
    return;
  }
  emit moved(toPicture(event->position().toPoint()).toPoint());
}

void PictureView::mouseReleaseEvent(QMouseEvent* event) {
  if (panning_) {
    dragging_ = false;
    return;
  }
  emit released(toPicture(event->position().toPoint()).toPoint(), event->button());
}

void PictureView::mouseDoubleClickEvent(QMouseEvent*) { emit doubleClicked(); }

}  // namespace vardex
