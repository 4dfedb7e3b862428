// Effects that move pixels: sine waves, ripples, a lens, a swirl, and the crop.
// Centres are fractions of the picture's size ((0.5, 0.5) is the middle); the crop's corners
// are pixel positions.
#include <cmath>
#include <numbers>

#include "platform/filters/Catalogue.h"
#include "platform/filters/Pixels.h"

namespace filters {
namespace {

constexpr double kTau = 2 * std::numbers::pi;

// Sine displacement in both directions; WaveSize is the wavelength in pixels and the
// amplitude grows with it. Time shifts the phase.
QImage wave(const QImage& in, const QImage&, const Args& a) {
  const double time = a.num(0), size = a.num(1), amp = size / 8.0;
  // The sideways shift depends on the row only and the vertical one on the column only.
  std::vector<double> byRow(in.height()), byColumn(in.width());
  for (int y = 0; y < in.height(); ++y) byRow[y] = amp * std::sin(kTau * (y + 0.5) / size + time);
  for (int x = 0; x < in.width(); ++x) byColumn[x] = amp * std::sin(kTau * (x + 0.5) / size + time);
  return px::remap(in, [&](double x, double y, double& sx, double& sy) {
    sx = x + byRow[int(y)];
    sy = y + byColumn[int(x)];
  });
}

// Circular ripples around the centre: each pixel moves along its radius by
// Amplitude × 5 % of the larger side × sin(distance × Frequency + Phase).
QImage ripple(const QImage& in, const QImage&, const Args& a) {
  const double w = in.width(), h = in.height(), side = std::max(w, h);
  const QPointF c(a.point(0).x() * w, a.point(0).y() * h);
  const double amp = a.num(1) * 0.05 * side, freq = a.num(2), phase = a.num(3);
  if (amp == 0) return px::workCopy(in);
  return px::remap(in, [&](double x, double y, double& sx, double& sy) {
    const double dx = x - c.x(), dy = y - c.y(), d = std::hypot(dx, dy);
    if (d < 1e-9) {
      sx = x;
      sy = y;
      return;
    }
    const double shift = amp * std::sin(d / side * freq + phase);
    sx = x + dx / d * shift;
    sy = y + dy / d * shift;
  });
}

// A round lens: inside Radius (fraction of the smaller side) the picture is enlarged by
// Magnification around the centre; AspectRatio stretches the lens sideways.
QImage magnify(const QImage& in, const QImage&, const Args& a) {
  const double w = in.width(), h = in.height();
  const QPointF c(a.point(0).x() * w, a.point(0).y() * h);
  const double radius = a.num(1) * std::min(w, h), mag = a.num(2), aspect = a.num(3);
  return px::remap(in, [&](double x, double y, double& sx, double& sy) {
    const double dx = (x - c.x()) / aspect, dy = y - c.y();
    if (dx * dx + dy * dy < radius * radius) {
      sx = c.x() + (x - c.x()) / mag;
      sy = c.y() + (y - c.y()) / mag;
    } else {
      sx = x;
      sy = y;
    }
  });
}

// Turns pixels around the centre by an angle that is largest in the middle and falls to
// nothing at half the smaller side; SpiralStrength / 10 is the angle in radians at the centre.
QImage swirlImage(const QImage& in, QPointF centreFraction, double strength, double aspect) {
  const double w = in.width(), h = in.height();
  const QPointF c(centreFraction.x() * w, centreFraction.y() * h);
  const double radius = std::max(1.0, std::min(w, h) / 2.0), angle0 = strength / 10.0;
  return px::remap(in, [&](double x, double y, double& sx, double& sy) {
    const double dx = (x - c.x()) / aspect, dy = y - c.y(), d = std::hypot(dx, dy);
    if (d >= radius || angle0 == 0) {
      sx = x;
      sy = y;
      return;
    }
    const double f = 1 - d / radius, t = angle0 * f * f;
    const double cs = std::cos(t), sn = std::sin(t);
    sx = c.x() + (dx * cs - dy * sn) * aspect;
    sy = c.y() + dx * sn + dy * cs;
  });
}

QImage swirl(const QImage& in, const QImage&, const Args& a) {
  return swirlImage(in, a.point(0), a.num(1), a.num(2));
}

// Cuts the picture to the rectangle between the two corners (in either order), clamped.
QImage crop(const QImage& in, const QImage&, const Args& a) {
  const QRectF r = QRectF(a.point(0), a.point(1)).normalized();
  const QRect cut = QRect(QPoint(int(std::floor(r.left())), int(std::floor(r.top()))),
                          QPoint(int(std::ceil(r.right())) - 1, int(std::ceil(r.bottom())) - 1))
                        .intersected(in.rect());
  if (cut.isEmpty()) return px::workCopy(in);
  return px::workCopy(in.copy(cut));
}

}  // namespace

void addDistortEffects(QList<FilterDef>& out) {
  out << FilterDef{{"Wave", "Distortion", "Sine waves; WaveSize is the wavelength in pixels",
                    {number("Time", 0, 2048, 0), number("WaveSize", 32, 256, 64)}},
                   wave};
  out << FilterDef{{"Ripple", "Distortion", "Circular ripples around the centre",
                    {point("Centre", {0.5, 0.5}), number("Amplitude", 0, 1, 0.1),
                     number("Frequency", 0, 100, 70), number("Phase", -20, 20, 0)}},
                   ripple};
  out << FilterDef{{"Magnify", "Distortion", "A round magnifying lens",
                    {point("Center", {0.5, 0.5}), number("Radius", 0, 1, 0.25),
                     number("Magnification", 1, 5, 2), number("AspectRatio", 0.1, 10, 1)}},
                   magnify};
  out << FilterDef{{"Swirl", "Distortion", "Swirls the middle of the picture",
                    {point("Center", {0.5, 0.5}), number("SpiralStrength", -70, 70, 0.5),
                     number("AspectRatio", 0.1, 10, 1)}},
                   swirl};
  out << FilterDef{{"Crop", "Geometry", "Cuts the picture to the rectangle between two corners",
                    {point("LeftTop", {0, 0}), point("RightBottom", {150, 150})}},
                   crop};
}

}  // namespace filters
