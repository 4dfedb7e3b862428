// Switch fields of straight and shaped wipes: edges, doors and shapes that grow or close in.
#include <array>
#include <cmath>
#include <numbers>

#include "platform/filters/FxKit.h"

namespace filters::fx {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr int kAngleSteps = 2048;

// Calls at(px, py) with each pixel's centre and stores what it gives, row by row.
template <typename At>
void fillField(int w, int h, float* out, At at) {
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) *out++ = float(at(x + 0.5, y + 0.5));
}

// The outline of a shape that is star-shaped about its middle: its distance from the middle at
// each angle (atan2 order, y down), the farthest point being 1.
using Outline = std::array<float, kAngleSteps>;

int angleStep(double angle) {
  const int i = int(std::floor((angle + kPi) / (2 * kPi) * kAngleSteps));
  return ((i % kAngleSteps) + kAngleSteps) % kAngleSteps;
}

double stepAngle(int i) { return (i + 0.5) / kAngleSteps * 2 * kPi - kPi; }

// Five points up: ten corners alternating between the outer and the inner radius.
Outline starOutline() {
  Outline out{};
  constexpr double inner = 0.382;
  const double corner = kPi / 5;
  for (int i = 0; i < kAngleSteps; ++i) {
    const double a = stepAngle(i);
    const double fromTop = std::fmod(a + kPi / 2 + 4 * kPi, 2 * kPi);
    const int k = int(fromTop / corner) % 10;
    const double a0 = -kPi / 2 + k * corner, a1 = a0 + corner;
    const double r0 = k % 2 == 0 ? 1.0 : inner, r1 = k % 2 == 0 ? inner : 1.0;
    const double px = r0 * std::cos(a0), py = r0 * std::sin(a0);
    const double qx = r1 * std::cos(a1), qy = r1 * std::sin(a1);
    // Where the ray at angle a meets the edge p-q.
    const double dx = std::cos(a), dy = std::sin(a);
    const double cross = px * qy - py * qx, along = dx * (qy - py) - dy * (qx - px);
    out[i] = float(std::abs(along) > 1e-12 ? cross / along : r0);
  }
  return out;
}

// The classic heart curve, point down, its middle at the middle of its bounding box.
Outline heartOutline() {
  Outline out{};
  out.fill(0);
  constexpr int kSamples = 40000;
  double top = 1e9, bottom = -1e9;
  std::vector<std::pair<double, double>> points(kSamples);
  for (int i = 0; i < kSamples; ++i) {
    const double s = 2 * kPi * i / kSamples;
    const double x = 16 * std::pow(std::sin(s), 3);
    const double y = -(13 * std::cos(s) - 5 * std::cos(2 * s) - 2 * std::cos(3 * s) - std::cos(4 * s));
    points[i] = {x, y};
    top = std::min(top, y);
    bottom = std::max(bottom, y);
  }
  const double middle = (top + bottom) / 2;
  double farthest = 0;
  for (auto [x, y] : points) {
    const double r = std::hypot(x, y - middle);
    float& slot = out[angleStep(std::atan2(y - middle, x))];
    slot = std::max(slot, float(r));
    farthest = std::max(farthest, r);
  }
  // Steps no sample fell in take the one before.
  for (int pass = 0; pass < 2; ++pass)
    for (int i = 0; i < kAngleSteps; ++i)
      if (out[i] == 0) out[i] = out[(i + kAngleSteps - 1) % kAngleSteps];
  for (float& r : out) r = float(r / farthest);
  return out;
}

double outlineGauge(const Outline& outline, double x, double y) {
  return std::hypot(x, y) / std::max(1e-6f, outline[angleStep(std::atan2(y, x))]);
}

// A regular polygon with `sides` sides, inner radius 1, the first side's normal at `first`.
double polygonGauge(double x, double y, int sides, double first) {
  double g = -1e9;
  for (int i = 0; i < sides; ++i) {
    const double a = first + 2 * kPi * i / sides;
    g = std::max(g, x * std::cos(a) + y * std::sin(a));
  }
  return g;
}

// How far out (x, y) lies in units of the shape's own size: the shape scaled by g passes
// through it. x and y are relative to the middle, in halves of the picture's height (or of its
// width and height for the shapes that take the picture's proportions).
double gauge(Shape shape, double x, double y) {
  static const Outline heart = heartOutline();
  static const Outline star = starOutline();
  const double ax = std::abs(x), ay = std::abs(y);
  switch (shape) {
    case Shape::Circle:
    case Shape::Ellipse:
      return std::hypot(x, y);
    case Shape::Diamond:
      return ax + ay;
    case Shape::Square:
    case Shape::Rectangle:
      return std::max(ax, ay);
    case Shape::Cross: {
      constexpr double arm = 0.3;
      return std::min(std::max(ax, ay / arm), std::max(ax / arm, ay));
    }
    case Shape::Triangle:
      return polygonGauge(x, y, 3, kPi / 2);
    case Shape::Hexagon:
      return polygonGauge(x, y, 6, kPi / 2);
    case Shape::Octagon:
      return polygonGauge(x, y, 8, 0);
    case Shape::Heart:
      return outlineGauge(heart, x, y);
    case Shape::Star:
      return outlineGauge(star, x, y);
  }
  return 0;
}

}  // namespace

FieldMaker linearField(int dx, int dy) {
  return [dx, dy](int w, int h, float* out) {
    fillField(w, h, out, [&](double px, double py) { return -(dx * px / w + dy * py / h); });
  };
}

FieldMaker wavyField(int dx, int dy) {
  return [dx, dy](int w, int h, float* out) {
    fillField(w, h, out, [&](double px, double py) {
      const double wave = dx != 0 ? std::sin(2 * kPi * 3 * py / h) : std::sin(2 * kPi * 4 * px / w);
      return -(dx * px / w + dy * py / h) + 0.08 * wave;
    });
  };
}

FieldMaker chevronField(int dx, int dy) {
  return [dx, dy](int w, int h, float* out) {
    fillField(w, h, out, [&](double px, double py) {
      const double u = px / w, v = py / h;
      return dx != 0 ? -dx * u + std::abs(v - 0.5) : -dy * v + std::abs(u - 0.5);
    });
  };
}

FieldMaker barnDoorField(bool vertical, bool open) {
  return [vertical, open](int w, int h, float* out) {
    fillField(w, h, out, [&](double px, double py) {
      const double d = vertical ? std::abs(py / h - 0.5) : std::abs(px / w - 0.5);
      return open ? d : -d;
    });
  };
}

FieldMaker diagonalBarnDoorField(bool rising, bool open) {
  return [rising, open](int w, int h, float* out) {
    fillField(w, h, out, [&](double px, double py) {
      const double u = px / w, v = py / h;
      const double d = rising ? std::abs(u + v - 1) : std::abs(u - v);
      return open ? d : -d;
    });
  };
}

FieldMaker shapeField(Shape shape, ShapeMode mode) {
  return [shape, mode](int w, int h, float* out) {
    const bool ownProportions = shape == Shape::Ellipse || shape == Shape::Rectangle;
    const double sx = ownProportions ? w / 2.0 : h / 2.0, sy = h / 2.0;
    const size_t n = size_t(w) * h;
    fillField(w, h, out,
              [&](double px, double py) { return gauge(shape, (px - w / 2.0) / sx, (py - h / 2.0) / sy); });
    if (mode == ShapeMode::Out) return;
    float far = 0;
    for (size_t i = 0; i < n; ++i) far = std::max(far, out[i]);
    for (size_t i = 0; i < n; ++i) out[i] = mode == ShapeMode::In ? -out[i] : std::min(out[i], far - out[i]);
  };
}

FieldMaker circleFromField(int ax, int ay) {
  return [ax, ay](int w, int h, float* out) {
    const double cx = ax * w / 2.0, cy = ay * h / 2.0;
    fillField(w, h, out, [&](double px, double py) { return std::hypot(px - cx, py - cy); });
  };
}

namespace {
// Cells of a grid `down` cells high: the position of a pixel centre in its cell, -1 .. 1 on each
// axis, and the cell's middle as a share of the picture's width.
struct CellPoint {
  double x, y, across;
};
CellPoint cellPoint(double px, double py, int w, int h, int down) {
  const double size = std::max(4.0, double(h) / down);
  const double cx = std::floor(px / size), cy = std::floor(py / size);
  return {(px - (cx + 0.5) * size) / (size / 2), (py - (cy + 0.5) * size) / (size / 2),
          (cx + 0.5) * size / w};
}
}  // namespace

FieldMaker polkaDotsField() {
  return [](int w, int h, float* out) {
    fillField(w, h, out, [&](double px, double py) {
      const CellPoint c = cellPoint(px, py, w, h, 5);
      return std::hypot(c.x, c.y);
    });
  };
}

FieldMaker boxGridField(bool staggered) {
  return [staggered](int w, int h, float* out) {
    fillField(w, h, out, [&](double px, double py) {
      const CellPoint c = cellPoint(px, py, w, h, staggered ? 6 : 8);
      const double grow = std::max(std::abs(c.x), std::abs(c.y));
      return staggered ? 0.4 * grow + 0.6 * c.across : grow;
    });
  };
}

FieldMaker smallClocksField() {
  return [](int w, int h, float* out) {
    fillField(w, h, out, [&](double px, double py) {
      const CellPoint c = cellPoint(px, py, w, h, 4);
      return std::fmod(std::atan2(c.y, c.x) + kPi / 2 + 2 * kPi, 2 * kPi);
    });
  };
}

}  // namespace filters::fx
