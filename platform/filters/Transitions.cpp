// Slide-show transitions. Each takes "Input" (from), "Target" (to) and "Progress" 0..100:
// 0 gives Input, 100 gives Target. A Target of another size is scaled to Input's size.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/filters/Catalogue.h"
#include "platform/filters/Pixels.h"
#include "platform/filters/TransitionEffects.h"

namespace filters {
namespace {

struct Pair {
  QImage from, to;
  int w, h;
};

Pair prepare(const QImage& input, const QImage& target) {
  const QImage to = target.size() == input.size()
                        ? target
                        : target.scaled(input.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  // Both in one format, so rows can be mixed. Converting to the format an image already has
  // shares its pixels: the transitions only read these two and write a picture of their own.
  const QImage::Format f = input.hasAlphaChannel() || to.hasAlphaChannel() ? QImage::Format_ARGB32
                                                                           : QImage::Format_RGB32;
  return {input.convertToFormat(f), to.convertToFormat(f), input.width(), input.height()};
}

double progress(const Args& a) { return std::clamp(a.num(0), 0.0, 100.0) / 100.0; }

// Per pixel: true takes Target.
template <typename Pick>
QImage choose(const QImage& input, const QImage& target, Pick pick) {
  Pair p = prepare(input, target);
  QImage out = p.from;
  for (int y = 0; y < p.h; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(out.scanLine(y));
    const auto* to = reinterpret_cast<const uint32_t*>(p.to.constScanLine(y));
    for (int x = 0; x < p.w; ++x)
      if (pick(x, y, p.w, p.h)) row[x] = to[x];
  }
  return out;
}

QImage fade(const QImage& input, const QImage& target, const Args& a) {
  const unsigned k = unsigned(std::lround(progress(a) * 256)), ik = 256 - k;
  Pair p = prepare(input, target);
  QImage out = px::blankLike(p.from);
  const int bytes = p.w * 4;
  for (int y = 0; y < p.h; ++y) {
    // Channel by channel over the bytes of the row, which the compiler turns into vector code.
    uint8_t* row = out.scanLine(y);
    const uint8_t* from = p.from.constScanLine(y);
    const uint8_t* to = p.to.constScanLine(y);
    for (int i = 0; i < bytes; ++i) row[i] = uint8_t((from[i] * ik + to[i] * k) >> 8);
  }
  return out;
}

// A fixed scatter: each pixel has its own threshold in [0, 1).
QImage dissolve(const QImage& input, const QImage& target, const Args& a) {
  // The threshold in the hash's own 24-bit units, so the test per pixel stays in integers.
  const uint32_t limit = uint32_t(std::lround(progress(a) * double(1u << 24)));
  return choose(input, target, [limit](int x, int y, int, int) {
    uint32_t hsh = uint32_t(x) * 0x9E3779B1u ^ (uint32_t(y) * 0x85EBCA77u);
    hsh ^= hsh >> 15;
    hsh *= 0x2C1B3C6Du;
    hsh ^= hsh >> 12;
    return (hsh >> 8) < limit;
  });
}

// Per row: the pixels [left, right) take Target, the others Input.
template <typename Span>
QImage spans(const QImage& input, const QImage& target, Span span) {
  Pair p = prepare(input, target);
  QImage out = p.from;
  for (int y = 0; y < p.h; ++y) {
    auto [left, right] = span(y, p.w, p.h);
    left = std::clamp(left, 0, p.w);
    right = std::clamp(right, left, p.w);
    if (left == right) continue;
    auto* row = reinterpret_cast<uint32_t*>(out.scanLine(y));
    const auto* to = reinterpret_cast<const uint32_t*>(p.to.constScanLine(y));
    std::copy(to + left, to + right, row + left);
  }
  return out;
}

// Target slides in from the right, pushing Input out to the left.
QImage slide(const QImage& input, const QImage& target, const Args& a) {
  Pair p = prepare(input, target);
  const int offset = int(std::lround(p.w * (1 - progress(a))));
  QImage out = px::blankLike(p.from);
  for (int y = 0; y < p.h; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(out.scanLine(y));
    const auto* from = reinterpret_cast<const uint32_t*>(p.from.constScanLine(y));
    const auto* to = reinterpret_cast<const uint32_t*>(p.to.constScanLine(y));
    for (int x = 0; x < p.w; ++x) row[x] = x < offset ? from[x + p.w - offset] : to[x - offset];
  }
  return out;
}

QImage wipe(const QImage& input, const QImage& target, const Args& a) {
  const double t = progress(a);
  return spans(input, target, [t](int, int w, int) { return std::pair{0, int(std::lround(w * t))}; });
}

// Horizontal slats, each opening from its top.
QImage blinds(const QImage& input, const QImage& target, const Args& a) {
  const double t = progress(a);
  return spans(input, target, [t](int y, int w, int h) {
    const int slat = std::max(4, h / 12);
    return (y % slat) < std::lround(slat * t) ? std::pair{0, w} : std::pair{0, 0};
  });
}

// A circle that grows from the middle until it covers the corners.
QImage circle(const QImage& input, const QImage& target, const Args& a) {
  const double t = progress(a);
  return spans(input, target, [t](int y, int w, int h) {
    // The pixel centres x + 0.5 with hypot(x + 0.5 - w / 2, y + 0.5 - h / 2) < r.
    const double r = (std::hypot(w, h) / 2 + 1) * t;
    const double dy = y + 0.5 - h / 2.0;
    if (std::abs(dy) >= r) return std::pair{0, 0};
    const double half = std::sqrt(r * r - dy * dy);
    const double cx = w / 2.0 - 0.5;
    // Strictly inside: the first x with x > cx - half, the first x with x >= cx + half.
    return std::pair{int(std::floor(cx - half)) + 1, int(std::ceil(cx + half))};
  });
}

// Input breaks up into ever larger blocks, then Target comes together from them.
QImage pixelate(const QImage& input, const QImage& target, const Args& a) {
  const double t = progress(a);
  Pair p = prepare(input, target);
  const QImage& src = t < 0.5 ? p.from : p.to;
  const int maxBlock = std::max(2, std::min(p.w, p.h) / 10);
  const int block = 1 + int(std::lround((maxBlock - 1) * (1 - std::abs(2 * t - 1))));
  if (block == 1) return src;
  QImage out = px::blankLike(src);
  for (int y = 0; y < p.h; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(out.scanLine(y));
    const int sy = std::min(p.h - 1, y / block * block + block / 2);
    const auto* in = reinterpret_cast<const uint32_t*>(src.constScanLine(sy));
    for (int x = 0; x < p.w; ++x) row[x] = in[std::min(p.w - 1, x / block * block + block / 2)];
  }
  return out;
}

// Bilinear sample at a 16.16 fixed-point position (already shifted to pixel corners), edges
// clamped.
struct FixedSampler {
  const uchar* bits;
  qsizetype stride;
  int w, h;
  explicit FixedSampler(const QImage& img)
      : bits(img.constBits()), stride(img.bytesPerLine()), w(img.width()), h(img.height()) {}
  uint32_t at(int32_t fx, int32_t fy) const {
    const int ix = fx >> 16, iy = fy >> 16;
    const int kx = (fx >> 8) & 255, ky = (fy >> 8) & 255;
    int x0 = ix, x1 = ix + 1, y0 = iy, y1 = iy + 1;
    if (unsigned(ix) >= unsigned(w - 1) || unsigned(iy) >= unsigned(h - 1)) {
      x0 = std::clamp(ix, 0, w - 1), x1 = std::clamp(ix + 1, 0, w - 1);
      y0 = std::clamp(iy, 0, h - 1), y1 = std::clamp(iy + 1, 0, h - 1);
    }
    const auto* r0 = reinterpret_cast<const uint32_t*>(bits + qsizetype(y0) * stride);
    const auto* r1 = reinterpret_cast<const uint32_t*>(bits + qsizetype(y1) * stride);
    return px::mix(px::mix(r0[x0], r0[x1], kx), px::mix(r1[x0], r1[x1], kx), ky);
  }
  // The nearest pixel: a quarter of the reads of at().
  uint32_t nearest(int32_t fx, int32_t fy) const {
    const int x = std::clamp((fx + 0x8000) >> 16, 0, w - 1), y = std::clamp((fy + 0x8000) >> 16, 0, h - 1);
    return reinterpret_cast<const uint32_t*>(bits + qsizetype(y) * stride)[x];
  }
};

// Where a swirl of angle0 around the middle takes each point of a coarse grid from (as in the
// Swirl effect, 16.16 fixed point, shifted to pixel corners); pixels between grid points take
// the interpolated position, which is smooth because the swirl's angle changes slowly.
struct SwirlGrid {
  static constexpr int kStep = 8;
  int columns = 0;
  std::vector<int32_t> x, y;

  SwirlGrid(int w, int h, double angle0) {
    columns = w / kStep + 2;
    const int rows = h / kStep + 2;
    x.resize(size_t(columns) * rows);
    y.resize(x.size());
    const double cx = w / 2.0, cy = h / 2.0, radius = std::max(1.0, std::min(w, h) / 2.0);
    for (int gy = 0; gy < rows; ++gy)
      for (int gx = 0; gx < columns; ++gx) {
        const double px0 = gx * kStep + 0.5, py0 = gy * kStep + 0.5;
        const double dx = px0 - cx, dy = py0 - cy, d = std::hypot(dx, dy);
        double sx = px0, sy = py0;
        if (d < radius) {
          const double f = 1 - d / radius, t = angle0 * f * f;
          const double cs = std::cos(t), sn = std::sin(t);
          sx = cx + dx * cs - dy * sn;
          sy = cy + dx * sn + dy * cs;
        }
        x[size_t(gy) * columns + gx] = int32_t(std::lround((sx - 0.5) * 65536));
        y[size_t(gy) * columns + gx] = int32_t(std::lround((sy - 0.5) * 65536));
      }
  }
  // The positions of one row of pixels, interpolated between the grid rows around it.
  void row(int py, std::vector<int32_t>& rx, std::vector<int32_t>& ry) const {
    const int gy = py / kStep, f = py % kStep;
    rx.resize(size_t(columns));
    ry.resize(size_t(columns));
    const size_t a = size_t(gy) * columns, b = a + columns;
    for (int gx = 0; gx < columns; ++gx) {
      rx[gx] = int32_t(x[a + gx] + (int64_t(x[b + gx]) - x[a + gx]) * f / kStep);
      ry[gx] = int32_t(y[a + gx] + (int64_t(y[b + gx]) - y[a + gx]) * f / kStep);
    }
  }
};

// Input swirls up while fading into Target, which unwinds. Outside the swirl's circle both
// pictures stay in place and only fade.
QImage swirlTransition(const QImage& input, const QImage& target, const Args& a) {
  const double t = progress(a);
  Pair p = prepare(input, target);
  const int k = int(std::lround(t * 256));
  if (k == 0) return p.from;
  if (k == 256) return p.to;
  const SwirlGrid fromGrid(p.w, p.h, 4 * t), toGrid(p.w, p.h, -4 * (1 - t));
  const double cx = p.w / 2.0, cy = p.h / 2.0, radius = std::max(1.0, std::min(p.w, p.h) / 2.0);
  QImage out = px::blankLike(p.from);
  const FixedSampler fromPixels(p.from), toPixels(p.to);
  constexpr int kStep = SwirlGrid::kStep;
  // A band of grid-cell height at a time, walked cell by cell: the swirled reads of one cell lie
  // close together, so they stay in the cache.
  struct RowSpan {
    int left = 0, right = 0;
    std::vector<int32_t> fx, fy, tx, ty;
  };
  std::vector<RowSpan> band(kStep);
  for (int top = 0; top < p.h; top += kStep) {
    const int bottom = std::min(p.h, top + kStep);
    int bandLeft = p.w, bandRight = 0;
    for (int y = top; y < bottom; ++y) {
      RowSpan& r = band[y - top];
      auto* row = reinterpret_cast<uint32_t*>(out.scanLine(y));
      const auto* from = reinterpret_cast<const uint32_t*>(p.from.constScanLine(y));
      const auto* to = reinterpret_cast<const uint32_t*>(p.to.constScanLine(y));
      // The part of the row inside the circle, widened to whole grid cells.
      const double dy = y + 0.5 - cy;
      r.left = r.right = p.w;
      if (std::abs(dy) < radius) {
        const double half = std::sqrt(radius * radius - dy * dy);
        r.left = std::clamp(int(std::floor(cx - half)) / kStep * kStep, 0, p.w);
        r.right = std::clamp((int(std::ceil(cx + half)) / kStep + 1) * kStep, 0, p.w);
      }
      for (int x = 0; x < r.left; ++x) row[x] = px::mix(from[x], to[x], k);
      for (int x = r.right; x < p.w; ++x) row[x] = px::mix(from[x], to[x], k);
      if (r.left >= r.right) continue;
      fromGrid.row(y, r.fx, r.fy);
      toGrid.row(y, r.tx, r.ty);
      bandLeft = std::min(bandLeft, r.left);
      bandRight = std::max(bandRight, r.right);
    }
    for (int gx = bandLeft / kStep; gx * kStep < bandRight; ++gx)
      for (int y = top; y < bottom; ++y) {
        const RowSpan& r = band[y - top];
        const int x0 = std::max(gx * kStep, r.left), x1 = std::min(r.right, gx * kStep + kStep);
        if (x0 >= x1) continue;
        auto* row = reinterpret_cast<uint32_t*>(out.scanLine(y));
        const int32_t dfx = (r.fx[gx + 1] - r.fx[gx]) / kStep, dfy = (r.fy[gx + 1] - r.fy[gx]) / kStep;
        const int32_t dtx = (r.tx[gx + 1] - r.tx[gx]) / kStep, dty = (r.ty[gx + 1] - r.ty[gx]) / kStep;
        const int skip = x0 - gx * kStep;
        int32_t sfx = r.fx[gx] + dfx * skip, sfy = r.fy[gx] + dfy * skip;
        int32_t stx = r.tx[gx] + dtx * skip, sty = r.ty[gx] + dty * skip;
        for (int x = x0; x < x1; ++x) {
          row[x] = px::mix(fromPixels.nearest(sfx, sfy), toPixels.nearest(stx, sty), k);
          sfx += dfx;
          sfy += dfy;
          stx += dtx;
          sty += dty;
        }
      }
  }
  return out;
}

FilterDef transition(const char* name, const char* description, FilterFn fn) {
  return {{name, kTransitionCategory, description, {number("Progress", 0, 100, 0)}}, fn};
}

}  // namespace

void addTransitions(QList<FilterDef>& out) {
  out << transition("Fade", "Fades from one picture into the next", fade);
  out << transition("Dissolve", "The next picture appears in scattered pixels", dissolve);
  out << transition("Slide", "The next picture slides in from the right", slide);
  out << transition("Wipe", "The next picture is wiped on from the left", wipe);
  out << transition("Blinds", "The next picture opens like blinds", blinds);
  out << transition("Circle", "The next picture grows from the middle in a circle", circle);
  out << transition("Pixelate", "Breaks up into blocks and comes together as the next picture", pixelate);
  out << transition("SwirlTransition", "Swirls from one picture into the next", swirlTransition);
  // The numbered transition effects follow under their own names, so a slide show that picks
  // its transition by name can play them too.
  const QStringList effects = transitionEffectNames();
  for (int n = 1; n <= effects.size(); ++n)
    out << FilterDef{{effects.at(n - 1), kTransitionCategory, QStringLiteral("Transition effect %1").arg(n),
                      {number("Progress", 0, 100, 0)}},
                     [n](const QImage& input, const QImage& target, const Args& a) {
                       return transitionEffect(n, input, target, progress(a));
                     }};
}

}  // namespace filters
