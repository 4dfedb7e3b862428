#include "brontel/app/CubeView.h"

#include <QEasingCurve>
#include <QPainter>
#include <QtMath>
#include <algorithm>

namespace brontel {

CubeView::CubeView(QWidget* parent) : QWidget(parent) { setObjectName(QStringLiteral("Cube1")); }

void CubeView::setPicture(const QImage& picture) {
  picture_ = picture;
  update();
}

void CubeView::setAngle(double degrees) {
  angle_ = degrees;
  update();
}

void CubeView::setBoxSize(double width, double height, double depth) {
  width_ = std::max(0.0, width);
  height_ = std::max(0.0, height);
  depth_ = std::max(0.0, depth);
  update();
}

void CubeView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  double w, h, d;
  if (width_ > 0 && height_ > 0 && depth_ > 0) {
    w = width_ * kUnit;
    h = height_ * kUnit;
    d = depth_ * kUnit;
    // The turning box is at most its diagonal wide.
    const double reach = std::hypot(w, d);
    const double fit = std::min({1.0, width() * 0.95 / reach, height() * 0.9 / h});
    w *= fit;
    h *= fit;
    d *= fit;
  } else {
    w = h = d = qMin(width(), height()) * 0.6;
  }
  // Four upright faces around the axis; only those turned towards the viewer are drawn, the
  // farther one first. Faces 0 and 2 are as wide as the box, 1 and 3 as deep.
  struct Visible {
    double depth;
    double theta;
    double faceWidth;
    double offset;
  };
  QList<Visible> faces;
  for (int i = 0; i < 4; ++i) {
    const double theta = angle_ + 90.0 * i;
    const double offset = (i % 2 == 0 ? d : w) / 2;
    const double depth = qCos(qDegreesToRadians(theta));
    if (depth > 0.001) faces.append({depth * offset, theta, i % 2 == 0 ? w : d, offset});
  }
  std::sort(faces.begin(), faces.end(),
            [](const Visible& a, const Visible& b) { return a.depth < b.depth; });
  for (const Visible& v : faces) {
    QTransform t;
    t.translate(width() / 2.0 + qSin(qDegreesToRadians(v.theta)) * v.offset, height() / 2.0);
    t.rotate(v.theta, Qt::YAxis);
    p.setTransform(t);
    const QRectF face(-v.faceWidth / 2, -h / 2, v.faceWidth, h);
    p.drawImage(face, picture_);
    p.setPen(QPen(Qt::black, 1));
    p.drawRect(face);
  }
}

CubeTurn::CubeTurn(CubeView* cube, double to, int ms, QObject* parent)
    : QVariantAnimation(parent), cube_(cube), to_(to) {
  setStartValue(0.0);
  setEndValue(2.0);
  setDuration(2 * ms);
  setLoopCount(-1);
}

void CubeTurn::begin() {
  stop();
  from_ = cube_->angle();
  start();
}

void CubeTurn::updateCurrentValue(const QVariant& value) {
  // 0..1 forward, 1..2 the same path played backwards.
  const double v = value.toDouble();
  const double progress = v <= 1.0 ? v : 2.0 - v;
  static const QEasingCurve outExpo(QEasingCurve::OutExpo);
  cube_->setAngle(from_ + (to_ - from_) * outExpo.valueForProgress(progress));
}

}  // namespace brontel
