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
  // The four upright faces of a box centred on the axis, turned by the angle and seen in
  // perspective from a point in front of it; only faces turned towards the viewer are drawn,
  // the farther one first.
  const double a = qDegreesToRadians(angle_);
  const double ca = qCos(a), sa = qSin(a);
  const double eye = 3.0 * std::max({w, h, d});
  const QPointF centre(width() / 2.0, height() / 2.0);
  auto project = [&](double x, double y, double z) {
    const double xr = x * ca + z * sa;
    const double zr = -x * sa + z * ca;  // towards the viewer
    const double scale = eye / (eye - zr);
    return QPointF(centre.x() + xr * scale, centre.y() + y * scale);
  };
  struct Face {
    double depth;
    QPolygonF corners;  // top left, top right, bottom right, bottom left
  };
  QList<Face> faces;
  // Each face: its outward normal (nx, nz) and half extent along the face (ex, ez).
  const double hw = w / 2, hh = h / 2, hd = d / 2;
  const struct {
    double nx, nz, ex, ez;
  } sides[] = {{0, hd, hw, 0}, {hw, 0, 0, -hd}, {0, -hd, -hw, 0}, {-hw, 0, 0, hd}};
  for (const auto& f : sides) {
    const double normalTowardsViewer = -f.nx * sa + f.nz * ca;
    if (normalTowardsViewer <= 0.001) continue;
    QPolygonF q;
    q << project(f.nx - f.ex, -hh, f.nz - f.ez) << project(f.nx + f.ex, -hh, f.nz + f.ez)
      << project(f.nx + f.ex, hh, f.nz + f.ez) << project(f.nx - f.ex, hh, f.nz - f.ez);
    faces.append({normalTowardsViewer, q});
  }
  std::sort(faces.begin(), faces.end(), [](const Face& a, const Face& b) { return a.depth < b.depth; });
  if (picture_.isNull()) return;
  const QRectF source(picture_.rect());
  const QPolygonF sourceQuad({source.topLeft(), source.topRight(), source.bottomRight(), source.bottomLeft()});
  for (const Face& f : faces) {
    QTransform t;
    if (!QTransform::quadToQuad(sourceQuad, f.corners, t)) continue;
    p.setTransform(t);
    p.drawImage(source, picture_);
    p.resetTransform();
    p.setPen(QPen(Qt::black, 1));
    p.drawPolygon(f.corners);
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
