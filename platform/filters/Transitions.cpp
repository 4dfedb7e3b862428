// Slide-show transitions. Each takes "Input" (from), "Target" (to) and "Progress" 0..100:
// 0 gives Input, 100 gives Target. A Target of another size is scaled to Input's size.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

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

// Where a swirl of angle0 around the middle takes each point of a coarse grid from (as in the
// Swirl effect, 16.16 fixed point, shifted to pixel corners); pixels between grid points take
// the interpolated position, which is smooth because the swirl's angle changes slowly.
struct SwirlGrid {
  static constexpr int kStep = 8;
  // Table entries per pixel of distance; between them the cosine and sine are interpolated,
  // which is exact to a hundredth of a pixel since the angle changes slowly.
  static constexpr int kPerPixel = 2;
  int columns = 0, rows = 0;
  std::vector<int32_t> x, y;

  SwirlGrid(int w, int h, double angle0) {
    columns = w / kStep + 2;
    rows = h / kStep + 2;
    x.resize(size_t(columns) * rows);
    y.resize(x.size());
    const double cx = w / 2.0, cy = h / 2.0, radius = std::max(1.0, std::min(w, h) / 2.0);
    // The swirl turns a point by an angle that depends only on its distance from the middle:
    // one table of that angle's cosine and sine per frame, rather than trigonometry per point.
    const int entries = int(radius * kPerPixel) + 2;
    std::vector<double> cosines(static_cast<size_t>(entries)), sines(static_cast<size_t>(entries));
    for (int i = 0; i < entries; ++i) {
      const double f = std::max(0.0, 1 - double(i) / kPerPixel / radius), t = angle0 * f * f;
      cosines[size_t(i)] = std::cos(t);
      sines[size_t(i)] = std::sin(t);
    }
    const auto fixed = [](double v) { return int32_t(std::floor(v * 65536 + 0.5)); };
    for (int gy = 0; gy < rows; ++gy)
      for (int gx = 0; gx < columns; ++gx) {
        const double px0 = gx * kStep + 0.5, py0 = gy * kStep + 0.5;
        const double dx = px0 - cx, dy = py0 - cy, d = std::sqrt(dx * dx + dy * dy);
        double sx = px0, sy = py0;
        if (d < radius) {
          const double at = d * kPerPixel;
          const int i = int(at);
          const double part = at - i;
          const double cs = cosines[size_t(i)] + (cosines[size_t(i) + 1] - cosines[size_t(i)]) * part;
          const double sn = sines[size_t(i)] + (sines[size_t(i) + 1] - sines[size_t(i)]) * part;
          sx = cx + dx * cs - dy * sn;
          sy = cy + dx * sn + dy * cs;
        }
        x[size_t(gy) * columns + gx] = fixed(sx - 0.5);
        y[size_t(gy) * columns + gx] = fixed(sy - 0.5);
      }
  }
  size_t at(int gx, int gy) const { return size_t(gy) * columns + gx; }
};

// The nearest pixel to a 16.16 fixed-point position (shifted to pixel corners), edges clamped.
struct NearestPixels {
  const uchar* bits;
  qsizetype stride;
  int w, h;
  explicit NearestPixels(const QImage& img)
      : bits(img.constBits()), stride(img.bytesPerLine()), w(img.width()), h(img.height()) {}
  const uint32_t* address(int32_t fx, int32_t fy) const {
    const int x = std::clamp((fx + 0x8000) >> 16, 0, w - 1), y = std::clamp((fy + 0x8000) >> 16, 0, h - 1);
    return reinterpret_cast<const uint32_t*>(bits + qsizetype(y) * stride) + x;
  }
  uint32_t at(int32_t fx, int32_t fy) const { return *address(fx, fy); }
  // Without the clamps, for positions known to lie inside.
  uint32_t inside(int32_t fx, int32_t fy) const {
    return reinterpret_cast<const uint32_t*>(bits + qsizetype((fy + 0x8000) >> 16) * stride)[(fx + 0x8000) >> 16];
  }
  // Whether every position between these (a cell's corners) rounds to a pixel of the picture,
  // with a pixel to spare for the rounding of the steps between them.
  bool holds(std::initializer_list<std::pair<int32_t, int32_t>> corners) const {
    for (const auto& [fx, fy] : corners)
      if (fx < 65536 || fy < 65536 || fx > (w - 2) * 65536 || fy > (h - 2) * 65536) return false;
    return true;
  }
  // Asks for the memory of a pixel ahead of its read: swirled reads follow no pattern the
  // processor foresees, and each would otherwise wait for memory in turn.
  void fetch(int32_t fx, int32_t fy) const { __builtin_prefetch(address(fx, fy)); }
};

// Both pictures mixed, channel by channel, over pixels [left, right) of a row: 16 bytes at a time
// in vector registers, where the compiler would make byte code of the plain loop.
void mixSpan(uint8_t* out, const uint8_t* from, const uint8_t* to, int left, int right, unsigned k) {
  int i = left * 4;
  const int end = right * 4;
#ifdef __SSE2__
  const __m128i zero = _mm_setzero_si128();
  const __m128i wk = _mm_set1_epi16(short(k)), wik = _mm_set1_epi16(short(256 - k));
  for (; i + 16 <= end; i += 16) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(to + i));
    const __m128i lo = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(a, zero), wik),
                                                    _mm_mullo_epi16(_mm_unpacklo_epi8(b, zero), wk)), 8);
    const __m128i hi = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(a, zero), wik),
                                                    _mm_mullo_epi16(_mm_unpackhi_epi8(b, zero), wk)), 8);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(lo, hi));
  }
#endif
  const unsigned ik = 256 - k;
  for (; i < end; ++i) out[i] = uint8_t((from[i] * ik + to[i] * k) >> 8);
}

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
  uchar* outBits = out.bits();
  const qsizetype outStride = out.bytesPerLine();
  const NearestPixels fromPixels(p.from), toPixels(p.to);
  constexpr int kStep = SwirlGrid::kStep;
  // Cells of the grid are swirled where they reach into the circle; the rest only fades.
  const auto reaches = [&](int gx, int gy) {
    const double nx = std::clamp(cx, double(gx * kStep), double(gx * kStep + kStep));
    const double ny = std::clamp(cy, double(gy * kStep), double(gy * kStep + kStep));
    return (nx - cx) * (nx - cx) + (ny - cy) * (ny - cy) < radius * radius;
  };
  const int cellColumns = (p.w + kStep - 1) / kStep, cellRows = (p.h + kStep - 1) / kStep;
  // The swirled reads of one output block lie close together in both pictures, but those of a
  // whole row of cells are spread over most of them: cells are walked in square blocks, so that
  // neighbouring cells read what is still in the cache.
  constexpr int kBlockCells = 4;
  struct Span {
    int first = 0, end = 0;  // cells [first, end) of a cell row reach into the circle
  };
  Span spans[kBlockCells];
  for (int top = 0; top < cellRows; top += kBlockCells) {
    const int bandRows = std::min(kBlockCells, cellRows - top);
    int bandFirst = cellColumns, bandEnd = 0;
    for (int r = 0; r < bandRows; ++r) {
      const int gy = top + r;
      Span& s = spans[r];
      // The cells that reach into the circle are one run: the circle is convex.
      int mid = std::clamp(int(cx) / kStep, 0, cellColumns - 1);
      s = {0, 0};
      if (reaches(mid, gy)) {
        s.first = mid;
        while (s.first > 0 && reaches(s.first - 1, gy)) --s.first;
        s.end = mid + 1;
        while (s.end < cellColumns && reaches(s.end, gy)) ++s.end;
      }
      const int left = std::min(p.w, s.first * kStep), right = std::min(p.w, s.end * kStep);
      for (int y = gy * kStep; y < std::min(p.h, gy * kStep + kStep); ++y) {
        uint8_t* row = outBits + qsizetype(y) * outStride;
        const uint8_t* from = p.from.constScanLine(y);
        const uint8_t* to = p.to.constScanLine(y);
        mixSpan(row, from, to, 0, left, unsigned(k));
        mixSpan(row, from, to, std::max(left, right), p.w, unsigned(k));
      }
      if (s.first < s.end) {
        bandFirst = std::min(bandFirst, s.first);
        bandEnd = std::max(bandEnd, s.end);
      }
    }
    for (int block = bandFirst / kBlockCells * kBlockCells; block < bandEnd; block += kBlockCells)
      for (int r = 0; r < bandRows; ++r) {
        const int gy = top + r;
        for (int gx = std::max(block, spans[r].first); gx < std::min(block + kBlockCells, spans[r].end); ++gx) {
          // The cell's corners, and its rows' ends interpolated between them.
          const size_t c00 = fromGrid.at(gx, gy), c01 = c00 + 1, c10 = c00 + size_t(fromGrid.columns), c11 = c10 + 1;
          const int x0 = gx * kStep, x1 = std::min(p.w, x0 + kStep);
          const bool safe =
              fromPixels.holds({{fromGrid.x[c00], fromGrid.y[c00]}, {fromGrid.x[c01], fromGrid.y[c01]},
                                {fromGrid.x[c10], fromGrid.y[c10]}, {fromGrid.x[c11], fromGrid.y[c11]}}) &&
              toPixels.holds({{toGrid.x[c00], toGrid.y[c00]}, {toGrid.x[c01], toGrid.y[c01]},
                              {toGrid.x[c10], toGrid.y[c10]}, {toGrid.x[c11], toGrid.y[c11]}});
          for (int f = 0, y = gy * kStep; f < kStep && y < p.h; ++f, ++y) {
            const auto down = [f](int32_t a, int32_t b) { return int32_t(a + (int64_t(b) - a) * f / kStep); };
            int32_t fx = down(fromGrid.x[c00], fromGrid.x[c10]), fy = down(fromGrid.y[c00], fromGrid.y[c10]);
            int32_t tx = down(toGrid.x[c00], toGrid.x[c10]), ty = down(toGrid.y[c00], toGrid.y[c10]);
            const int32_t dfx = (down(fromGrid.x[c01], fromGrid.x[c11]) - fx) / kStep;
            const int32_t dfy = (down(fromGrid.y[c01], fromGrid.y[c11]) - fy) / kStep;
            const int32_t dtx = (down(toGrid.x[c01], toGrid.x[c11]) - tx) / kStep;
            const int32_t dty = (down(toGrid.y[c01], toGrid.y[c11]) - ty) / kStep;
            auto* row = reinterpret_cast<uint32_t*>(outBits + qsizetype(y) * outStride);
            // This row's reads in the next cells along, which lie nearly on the same line: asked
            // for now, they have arrived when those cells are drawn.
            for (const int ahead : {12, 20}) {
              fromPixels.fetch(fx + ahead * dfx, fy + ahead * dfy);
              toPixels.fetch(tx + ahead * dtx, ty + ahead * dty);
            }
            if (safe) {
              // The cell's row of both pictures gathered first, then mixed in vector registers.
              uint32_t fromRow[kStep], toRow[kStep];
              for (int i = 0; i < x1 - x0; ++i) {
                fromRow[i] = fromPixels.inside(fx, fy);
                toRow[i] = toPixels.inside(tx, ty);
                fx += dfx;
                fy += dfy;
                tx += dtx;
                ty += dty;
              }
              mixSpan(reinterpret_cast<uint8_t*>(row + x0), reinterpret_cast<const uint8_t*>(fromRow),
                      reinterpret_cast<const uint8_t*>(toRow), 0, x1 - x0, unsigned(k));
              continue;
            }
            for (int x = x0; x < x1; ++x) {
              row[x] = px::mix(fromPixels.at(fx, fy), toPixels.at(tx, ty), k);
              fx += dfx;
              fy += dfy;
              tx += dtx;
              ty += dty;
            }
          }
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
