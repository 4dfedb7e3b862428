// The picture window's edits over scan lines.
#include "platform/filters/Edits.h"

#include <QPainter>
#include <QTransform>
#include <array>
#include <cstring>
#include <cmath>
#include <numbers>
#include <vector>

#include "platform/filters/Pixels.h"

namespace filters::edit {
namespace {

using px::Lut;

// The non-const scanLine() detaches an image that shares its pixels, so writing through this
// pointer leaves other copies alone. Reads go through crow(), which never triggers such a copy.
uint32_t* row(QImage& img, int y) { return reinterpret_cast<uint32_t*>(img.scanLine(y)); }
const uint32_t* crow(const QImage& img, int y) {
  return reinterpret_cast<const uint32_t*>(img.constScanLine(y));
}

QImage withLut(const QImage& in, const Lut& lut) {
  QImage out = px::workCopy(in);
  px::applyLut(out, lut);
  return out;
}

// Replaces each pixel by f of its old value. f returns the whole pixel, so it must carry the alpha
// over itself, and it cannot see neighbours; edits that need those run their own loops.
template <typename F>
QImage perPixel(const QImage& in, F f) {
  QImage out = px::workCopy(in);
  for (int y = 0; y < out.height(); ++y) {
    uint32_t* r = row(out, y);
    for (int x = 0; x < out.width(); ++x) r[x] = f(r[x]);
  }
  return out;
}

}  // namespace

QImage contrast(const QImage& in, int amount) {
  // 0 keeps the picture, 100 doubles the distance from mid-grey.
  const double factor = 1.0 + amount / 100.0;
  Lut lut;
  // The pivot 127.5 lies midway between 0 and 255. With amount 50, v = 200 becomes 236; with
  // amount -100 every value becomes 128.
  for (int v = 0; v < 256; ++v) lut[v] = uint8_t(px::clamp255(int(std::lround((v - 127.5) * factor + 127.5))));
  return withLut(in, lut);
}

QImage hsl(const QImage& in, int hue, int saturation, int luminosity) {
  // Leaving early spares an unchanged picture the rounding of a trip to HSL and back.
  if (hue == 0 && saturation == 0 && luminosity == 0) return px::workCopy(in);
  return perPixel(in, [&](uint32_t p) {
    QColor c = QColor::fromRgb(px::red(p), px::green(p), px::blue(p));
    float h, s, l;
    c.getHslF(&h, &s, &l);
    if (h < 0) h = 0;  // greys have no hue
    // Adding a full turn keeps the fmod argument from going negative for hue down to -360: h = 0.1
    // with hue -90 gives 0.85.
    h = std::fmod(h + hue / 360.0f + 1.0f, 1.0f);
    s = std::clamp(s * (1.0f + saturation / 100.0f), 0.0f, 1.0f);
    // The step is a share of the distance to white, so l = 0.4 with luminosity 50 becomes 0.7.
    // Negative steps can pass zero, hence the clamp.
    l = std::clamp(l + luminosity / 100.0f * (1.0f - l), 0.0f, 1.0f);
    const QColor o = QColor::fromHslF(h, s, l);
    return px::rgba(o.red(), o.green(), o.blue(), p);
  });
}

QImage intensityRgb(const QImage& in, int red, int green, int blue) {
  return perPixel(in, [&](uint32_t p) {
    return px::rgba(px::clamp255(px::red(p) + red), px::clamp255(px::green(p) + green),
                    px::clamp255(px::blue(p) + blue), p);
  });
}

QImage gamma(const QImage& in, int value) {
  const double g = 1.0 + (std::max(value, 1) - 1) / 10.0;  // 1..50 gives gamma 1.0..5.9
  Lut lut;
  // The exponent 1/g lifts the midtones while 0 and 255 stay fixed. Value 11 means g = 2, which
  // takes v = 64 to 128.
  for (int v = 0; v < 256; ++v) lut[v] = uint8_t(px::clamp255(int(std::lround(255.0 * std::pow(v / 255.0, 1.0 / g)))));
  return withLut(in, lut);
}

QImage brightness(const QImage& in, double factor) {
  Lut lut;
  for (int v = 0; v < 256; ++v) lut[v] = uint8_t(px::clamp255(int(std::lround(v * factor))));
  return withLut(in, lut);
}

QImage edgeDetect(const QImage& in) {
  const QImage src = px::workCopy(in);
  const std::vector<uint8_t> l = px::lumaPlane(src);
  QImage out = px::blankLike(src);
  const int w = src.width(), h = src.height();
  // Coordinates past the border read the nearest edge pixel, so the border gets a gradient without
  // a special case.
  auto at = [&](int x, int y) { return int(l[size_t(std::clamp(y, 0, h - 1)) * w + std::clamp(x, 0, w - 1)]); };
  for (int y = 0; y < h; ++y) {
    uint32_t* r = row(out, y);
    const uint32_t* s = crow(src, y);
    for (int x = 0; x < w; ++x) {
      // Sobel gradients: the right column minus the left here, the lower row minus the upper
      // below, the middle neighbours counted twice. Flat areas give 0, and a vertical edge from
      // luma 0 to 20 gives gx = 80.
      const int gx = at(x + 1, y - 1) + 2 * at(x + 1, y) + at(x + 1, y + 1) - at(x - 1, y - 1) -
                     2 * at(x - 1, y) - at(x - 1, y + 1);
      const int gy = at(x - 1, y + 1) + 2 * at(x, y + 1) + at(x + 1, y + 1) - at(x - 1, y - 1) -
                     2 * at(x, y - 1) - at(x + 1, y - 1);
      const int m = px::clamp255(int(std::lround(std::sqrt(double(gx * gx + gy * gy)))));
      r[x] = px::rgba(m, m, m, s[x]);
    }
  }
  return out;
}

QImage flipVertical(const QImage& in) { return px::workCopy(in).mirrored(false, true); }
QImage mirror(const QImage& in) { return px::workCopy(in).mirrored(true, false); }

QImage negative(const QImage& in) {
  return perPixel(in, [](uint32_t p) { return p ^ 0x00ffffffu; });
}

QImage grey(const QImage& in) {
  return perPixel(in, [](uint32_t p) {
    const int g = px::luma(p);
    return px::rgba(g, g, g, p);
  });
}

QImage redEye(const QImage& in) {
  // Strongly red pixels take the mean of their green and blue.
  return perPixel(in, [](uint32_t p) {
    const int r = px::red(p), g = px::green(p), b = px::blue(p);
    // Red must be more than twice the larger of the other two, and above 80 so that dark pixels
    // are spared. (200, 90, 60) becomes (75, 90, 60), while (100, 60, 60) stays.
    if (r > 80 && r > 2 * std::max(g, b)) return px::rgba((g + b) / 2, g, b, p);
    return p;
  });
}

QImage fill(const QImage& in, const QColor& colour) {
  // The colour's own alpha is dropped; each pixel keeps the alpha it had.
  const uint32_t c = colour.rgb() & 0x00ffffffu;
  return perPixel(in, [c](uint32_t p) { return (p & 0xff000000u) | c; });
}

QImage deinterlace(const QImage& in) {
  QImage out = px::workCopy(in);
  const qsizetype bytes = out.bytesPerLine();
  for (int y = out.height() - 1; y >= 1; y -= 2) std::memcpy(out.scanLine(y - 1), out.constScanLine(y), size_t(bytes));
  return out;
}

QImage motionBlur(const QImage& in, int angleDegrees, int radius) {
  const QImage src = px::workCopy(in);
  if (radius <= 0) return src;
  QImage out = px::blankLike(src);
  const double a = angleDegrees * std::numbers::pi / 180.0;
  // Image rows count downwards, so the sine is negated to make positive angles point up.
  const double dx = std::cos(a), dy = -std::sin(a);
  const int w = src.width(), h = src.height(), n = radius + 1;
  std::vector<QPoint> steps;
  // The samples start at the pixel itself and run one way only, so radius 3 at angle 0 averages
  // offsets 0 to 3. Rounding may repeat an offset: at 45 degrees steps 1 and 2 both land on (1,
  // -1), which then counts twice.
  for (int i = 0; i < n; ++i) steps.emplace_back(int(std::lround(dx * i)), int(std::lround(dy * i)));
  for (int y = 0; y < h; ++y) {
    uint32_t* r = row(out, y);
    for (int x = 0; x < w; ++x) {
      int sa = 0, sr = 0, sg = 0, sb = 0;
      for (const QPoint& s : steps) {
        const uint32_t p = crow(src, std::clamp(y + s.y(), 0, h - 1))[std::clamp(x + s.x(), 0, w - 1)];
        sa += int(p >> 24);
        sr += px::red(p);
        sg += px::green(p);
        sb += px::blue(p);
      }
      // Adding n / 2 rounds the integer division to nearest. Alpha is averaged like the colours.
      r[x] = (uint32_t((sa + n / 2) / n) << 24) | (uint32_t((sr + n / 2) / n) << 16) |
             (uint32_t((sg + n / 2) / n) << 8) | uint32_t((sb + n / 2) / n);
    }
  }
  return out;
}

QImage median(const QImage& in, int width, int height) {
  const QImage src = px::workCopy(in);
  width = std::max(width, 1);
  height = std::max(height, 1);
  QImage out = src.copy();
  const int w = src.width(), h = src.height(), rx = width / 2, ry = height / 2;
  // The rank of the wanted value: 5 of 9 for a 3 by 3 window. For an even count it is the upper of
  // the two middle values, 3 of 4 for 2 by 2.
  const int count = width * height, half = count / 2 + 1;
  // A running histogram per channel slides along each line.
  for (int y = 0; y < h; ++y) {
    std::array<std::array<int, 256>, 3> hist{};
    // Adds (sign 1) or removes (sign -1) one window column. Both clamp coordinates the same way,
    // so what was added is later removed exactly and the counts total width * height.
    auto column = [&](int cx, int sign) {
      cx = std::clamp(cx, 0, w - 1);
      for (int k = -ry; k < height - ry; ++k) {
        const uint32_t p = crow(src, std::clamp(y + k, 0, h - 1))[cx];
        hist[0][size_t(px::red(p))] += sign;
        hist[1][size_t(px::green(p))] += sign;
        hist[2][size_t(px::blue(p))] += sign;
      }
    };
    for (int k = -rx; k < width - rx; ++k) column(k, 1);
    uint32_t* r = row(out, y);
    for (int x = 0; x < w; ++x) {
      int m[3];
      for (int c = 0; c < 3; ++c) {
        // Walks up the histogram until the running count reaches the rank; the value where it
        // stops is that channel's median.
        int acc = 0, v = 0;
        while (v < 255 && (acc += hist[size_t(c)][size_t(v)]) < half) ++v;
        m[c] = v;
      }
      r[x] = px::rgba(m[0], m[1], m[2], r[x]);
      // Moves the window on for x + 1 once this pixel is done. With width 3 it drops column x - 1
      // and takes in x + 2.
      column(x - rx, -1);
      column(x + width - rx, 1);
    }
  }
  return out;
}

QImage sharpen(const QImage& in, int intensity) {
  const QImage src = px::workCopy(in);
  if (intensity <= 0) return src;
  QImage out = px::blankLike(src);
  const int w = src.width(), h = src.height();
  const double k = intensity / 25.0;
  for (int y = 0; y < h; ++y) {
    const uint32_t* up = crow(src, std::max(y - 1, 0));
    const uint32_t* mid = crow(src, y);
    const uint32_t* down = crow(src, std::min(y + 1, h - 1));
    uint32_t* r = row(out, y);
    for (int x = 0; x < w; ++x) {
      const uint32_t n[4] = {up[x], down[x], mid[std::max(x - 1, 0)], mid[std::min(x + 1, w - 1)]};
      auto ch = [&](int (*get)(uint32_t)) {
        const int c = get(mid[x]);
        const int avg = (get(n[0]) + get(n[1]) + get(n[2]) + get(n[3]) + 2) / 4;
        // Pushes the channel away from the mean of its four neighbours, so flat areas stay as they
        // are. At intensity 25, k is 1, and 120 among neighbours averaging 100 becomes 140.
        return px::clamp255(int(std::lround(c + k * (c - avg))));
      };
      r[x] = px::rgba(ch(px::red), ch(px::green), ch(px::blue), mid[x]);
    }
  }
  return out;
}

QImage wave(const QImage& in, int amplitude, int wavelength, int phaseDegrees) {
  const QImage src = px::workCopy(in);
  if (amplitude == 0 || wavelength <= 0) return src;
  QImage out = px::blankLike(src);
  const int w = src.width(), h = src.height();
  const double phase = phaseDegrees * std::numbers::pi / 180.0;
  for (int y = 0; y < h; ++y) {
    // One shift for the whole row: amplitude 10, wavelength 40 and phase 0 give 10 at y = 10. A
    // positive shift reads from the right, so the content moves left and the edge pixel fills the
    // gap.
    const int shift = int(std::lround(amplitude * std::sin(2 * std::numbers::pi * y / wavelength + phase)));
    const uint32_t* s = crow(src, y);
    uint32_t* r = row(out, y);
    for (int x = 0; x < w; ++x) r[x] = s[std::clamp(x + shift, 0, w - 1)];
  }
  return out;
}

QImage rotate(const QImage& in, int degrees, const QColor& background) {
  const QImage src = px::workCopy(in);
  // Brings the angle into 0..359, also for negative input: -90 becomes 270.
  const int turn = ((degrees % 360) + 360) % 360;
  // Quarter turns only rearrange pixels, so they skip the sampling below and lose nothing.
  if (turn % 90 == 0) return turn == 0 ? src : src.transformed(QTransform().rotate(turn));
  const double a = turn * std::numbers::pi / 180.0, c = std::cos(a), s = std::sin(a);
  const int w = src.width(), h = src.height();
  // The size of the box around the turned picture. Subtracting 1e-9 keeps floating-point noise
  // from adding an empty column; 100 by 50 at 30 degrees gives 112 by 94.
  const int ow = int(std::ceil(std::abs(w * c) + std::abs(h * s) - 1e-9));
  const int oh = int(std::ceil(std::abs(w * s) + std::abs(h * c) - 1e-9));
  QImage out(ow, oh, src.format());
  if (out.isNull()) return {};  // past the allocation limit
  const uint32_t bg = background.rgb() | 0xff000000u;
  for (int y = 0; y < oh; ++y) {
    uint32_t* r = row(out, y);
    const double oy = y + 0.5 - oh / 2.0;
    for (int x = 0; x < ow; ++x) {
      const double ox = x + 0.5 - ow / 2.0;
      // The inverse of a clockwise turn on screen coordinates.
      const int sx = int(std::floor(ox * c + oy * s + w / 2.0));
      const int sy = int(std::floor(-ox * s + oy * c + h / 2.0));
      // Going from each output pixel back to its source leaves no holes; those that fall outside
      // the source, such as the corners, take the opaque background.
      r[x] = (sx >= 0 && sy >= 0 && sx < w && sy < h) ? crow(src, sy)[sx] : bg;
    }
  }
  return out;
}

QImage resample(const QImage& in, int width, int height) {
  if (width <= 0 || height <= 0) return {};
  // Fast transformation picks existing pixels instead of blending, so no new colours appear.
  return px::workCopy(in).scaled(width, height, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

QImage resizeCanvas(const QImage& in, int width, int height, const QColor& background) {
  if (width <= 0 || height <= 0) return {};
  const QImage src = px::workCopy(in);
  QImage out(width, height, src.format());
  if (out.isNull()) return {};
  out.fill(background.rgb() | 0xff000000u);
  // The picture stays anchored at the top left: a smaller canvas cuts the right and bottom, a
  // larger one shows background there.
  const int cw = std::min(width, src.width()), ch = std::min(height, src.height());
  for (int y = 0; y < ch; ++y) std::memcpy(out.scanLine(y), src.constScanLine(y), size_t(cw) * 4);
  return out;
}

qint64 countColours(const QImage& in) {
  const QImage src = px::workCopy(in);
  // Colours are told apart by red, green and blue: a 2 MB bit set.
  std::vector<uint64_t> seen((size_t(1) << 24) / 64, 0);
  qint64 n = 0;
  for (int y = 0; y < src.height(); ++y) {
    const uint32_t* r = crow(src, y);
    for (int x = 0; x < src.width(); ++x) {
      const uint32_t p = r[x] & 0x00ffffffu;
      // The upper bits choose the 64-bit word and the low six the bit in it: colour 65 is bit 1 of
      // word 1.
      uint64_t& word = seen[p >> 6];
      const uint64_t bit = uint64_t(1) << (p & 63);
      if (!(word & bit)) {
        word |= bit;
        ++n;
      }
    }
  }
  return n;
}

QImage maskFromPath(QSize size, const QPainterPath& path) {
  QImage mask(size, QImage::Format_Grayscale8);
  mask.fill(0);
  QPainter p(&mask);
  // Without antialiasing the mask holds just 0 and 255. The functions that use a mask test for
  // nonzero, so soft edge pixels would count as fully selected.
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(255, 255, 255));
  p.drawPath(path);
  return mask;
}

QImage magicWand(const QImage& in, QPoint seed, int tolerance) {
  const QImage src = px::workCopy(in);
  QImage mask(src.size(), QImage::Format_Grayscale8);
  mask.fill(0);
  const int w = src.width(), h = src.height();
  if (!QRect(0, 0, w, h).contains(seed)) return mask;
  const uint32_t ref = crow(src, seed.y())[seed.x()];
  // Compares with the seed's colour, not the neighbour's, so a slow gradient cannot carry the
  // selection away. With tolerance 10 and a seed red of 100, red may be 90 to 110.
  auto near = [&](uint32_t p) {
    return std::abs(px::red(p) - px::red(ref)) <= tolerance && std::abs(px::green(p) - px::green(ref)) <= tolerance &&
           std::abs(px::blue(p) - px::blue(ref)) <= tolerance;
  };
  std::vector<QPoint> stack{seed};
  // The mask also records visited pixels. Marking them when they are pushed, not when popped, puts
  // each on the stack once at most.
  mask.scanLine(seed.y())[seed.x()] = 255;
  while (!stack.empty()) {
    const QPoint p = stack.back();
    stack.pop_back();
    const QPoint next[4] = {{p.x() + 1, p.y()}, {p.x() - 1, p.y()}, {p.x(), p.y() + 1}, {p.x(), p.y() - 1}};
    for (const QPoint& q : next) {
      if (q.x() < 0 || q.y() < 0 || q.x() >= w || q.y() >= h) continue;
      uchar& m = mask.scanLine(q.y())[q.x()];
      if (m || !near(crow(src, q.y())[q.x()])) continue;
      m = 255;
      stack.push_back(q);
    }
  }
  return mask;
}

QRect maskBounds(const QImage& mask) {
  // The bounds start inverted, so the first set pixel fixes all four; x1 still at -1 afterwards
  // means an empty mask.
  int x0 = mask.width(), y0 = mask.height(), x1 = -1, y1 = -1;
  for (int y = 0; y < mask.height(); ++y) {
    const uchar* m = mask.constScanLine(y);
    for (int x = 0; x < mask.width(); ++x)
      if (m[x]) {
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
        y0 = std::min(y0, y);
        y1 = std::max(y1, y);
      }
  }
  return x1 < 0 ? QRect() : QRect(QPoint(x0, y0), QPoint(x1, y1));
}

QImage keepOutside(const QImage& edited, const QImage& original, const QImage& mask) {
  QImage out = px::workCopy(original);
  // Both images need the same pixel format before raw 32-bit values are copied between them. If
  // the sizes differ, the original comes back unedited.
  const QImage e = edited.convertToFormat(out.format());
  if (e.size() != out.size() || mask.size() != out.size()) return out;
  for (int y = 0; y < out.height(); ++y) {
    const uchar* m = mask.constScanLine(y);
    uint32_t* r = row(out, y);
    const uint32_t* s = crow(e, y);
    for (int x = 0; x < out.width(); ++x)
      if (m[x]) r[x] = s[x];
  }
  return out;
}

QImage maskedCopy(const QImage& in, const QImage& mask) {
  const QRect box = maskBounds(mask);
  if (box.isEmpty()) return {};
  // The cut-out needs an alpha channel, because pixels outside the mask are set to 0, fully
  // transparent.
  QImage out = px::workCopy(in).copy(box).convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < box.height(); ++y) {
    // The mask is addressed in picture coordinates and the output from the box's corner, hence the
    // two offsets.
    const uchar* m = mask.constScanLine(y + box.y()) + box.x();
    uint32_t* r = row(out, y);
    for (int x = 0; x < box.width(); ++x)
      if (!m[x]) r[x] = 0;
  }
  return out;
}

QImage pasteInto(const QImage& in, const QImage& patch, const QImage& mask) {
  const QRect box = maskBounds(mask);
  QImage out = px::workCopy(in);
  if (box.isEmpty() || patch.isNull()) return out;
  // The patch is stretched to the mask's bounding box without keeping its proportions; the mask
  // then decides which of its pixels land.
  const QImage scaled = px::workCopy(patch).scaled(box.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation)
                            .convertToFormat(out.format());
  for (int y = 0; y < box.height(); ++y) {
    const uchar* m = mask.constScanLine(y + box.y()) + box.x();
    uint32_t* r = row(out, y + box.y()) + box.x();
    const uint32_t* s = crow(scaled, y);
    for (int x = 0; x < box.width(); ++x)
      if (m[x]) r[x] = s[x];
  }
  return out;
}

}  // namespace filters::edit
