// Neighbourhood effects: relief, pencil and paper sketches, box blur and unsharp-mask sharpening.
#include <cmath>

#include "platform/filters/Blur.h"
#include "platform/filters/Catalogue.h"
#include "platform/filters/Pixels.h"

namespace filters {
namespace {

// Grey relief: mid-grey plus Amount times the luma step across Width pixels diagonally.
QImage emboss(const QImage& in, const QImage&, const Args& a) {
  const double amount = a.num(0);
  const int step = std::max(1, int(std::lround(a.num(1))));
  QImage out = px::workCopy(in);
  const int w = out.width(), h = out.height();
  const std::vector<uint8_t> l = px::lumaPlane(out);
  const int k = int(std::lround(amount * 4 * 256));
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(out.scanLine(y));
    const uint8_t* before = l.data() + size_t(std::max(y - step, 0)) * w;
    const uint8_t* after = l.data() + size_t(std::min(y + step, h - 1)) * w;
    for (int x = 0; x < w; ++x) {
      const int d = before[std::max(x - step, 0)] - after[std::min(x + step, w - 1)];
      const int v = px::clamp255(128 + ((d * k) >> 8));
      row[x] = px::rgba(v, v, v, row[x]);
    }
  }
  return out;
}

// Dark strokes where the picture is darker than its surroundings within brushSize pixels,
// drawn grey on white like a pencil.
QImage pencilStroke(const QImage& in, const QImage&, const Args& a) {
  const int r = std::max(1, int(std::lround(a.num(0))));
  QImage out = px::workCopy(in);
  const int w = out.width(), h = out.height();
  const std::vector<uint8_t> l = px::lumaPlane(out);
  const std::vector<uint8_t> blurred = px::boxBlurPlane(l, w, h, r);
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(out.scanLine(y));
    const size_t o = size_t(y) * w;
    for (int x = 0; x < w; ++x) {
      const int dark = std::max(0, blurred[o + x] - l[o + x]);
      const int v = px::clamp255(255 - dark * 4);
      row[x] = px::rgba(v, v, v, row[x]);
    }
  }
  return out;
}

// The grey picture "dodged" by its blurred negative: flat areas turn to paper white and
// outlines stay; brushSize sets the blur radius (times two, in pixels).
QImage paperSketch(const QImage& in, const QImage&, const Args& a) {
  const int r = std::max(1, int(std::lround(a.num(0) * 2)));
  QImage out = px::workCopy(in);
  const int w = out.width(), h = out.height();
  std::vector<uint8_t> l = px::lumaPlane(out);
  std::vector<uint8_t> neg(l.size());
  for (size_t i = 0; i < l.size(); ++i) neg[i] = uint8_t(255 - l[i]);
  const std::vector<uint8_t> blurred = px::boxBlurPlane(neg, w, h, r);
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(out.scanLine(y));
    const size_t o = size_t(y) * w;
    for (int x = 0; x < w; ++x) {
      const int b = blurred[o + x];
      const int v = b >= 255 ? 255 : px::clamp255(l[o + x] * 255 / (255 - b));
      row[x] = px::rgba(v, v, v, row[x]);
    }
  }
  return out;
}

// A box of radius round(2 × BlurAmount) pixels, at least one.
QImage boxBlur(const QImage& in, const QImage&, const Args& a) {
  const int r = std::max(1, int(std::lround(a.num(0) * 2)));
  return px::boxBlur(px::workCopy(in), r);
}

// Unsharp mask: each channel moves away from its 3 × 3 average by Amount times the difference.
QImage sharpen(const QImage& in, const QImage&, const Args& a) {
  QImage out = px::workCopy(in);
  const int k = int(std::lround(a.num(0) * 256));
  if (k == 0) return out;
  const QImage blurred = px::boxBlur(out, 1);
  const int w = out.width();
  for (int y = 0; y < out.height(); ++y) {
    auto* row = reinterpret_cast<uint32_t*>(out.scanLine(y));
    const auto* b = reinterpret_cast<const uint32_t*>(blurred.constScanLine(y));
    for (int x = 0; x < w; ++x) {
      const uint32_t p = row[x], q = b[x];
      const int r = px::red(p) + (((px::red(p) - px::red(q)) * k) >> 8);
      const int g = px::green(p) + (((px::green(p) - px::green(q)) * k) >> 8);
      const int bl = px::blue(p) + (((px::blue(p) - px::blue(q)) * k) >> 8);
      row[x] = px::rgba(px::clamp255(r), px::clamp255(g), px::clamp255(bl), p);
    }
  }
  return out;
}

}  // namespace

void addStyleEffects(QList<FilterDef>& out) {
  out << FilterDef{{"Emboss", "Style", "Grey relief; Amount is its depth",
                    {number("Amount", 0, 1, 0.5), number("Width", 1, 10, 3)}},
                   emboss};
  out << FilterDef{{"PencilStroke", "Style", "A pencil drawing of the outlines",
                    {number("brushSize", 1, 19, 5)}},
                   pencilStroke};
  out << FilterDef{{"PaperSketch", "Style", "A sketch on white paper",
                    {number("brushSize", 0.6, 10, 2)}},
                   paperSketch};
  out << FilterDef{{"BoxBlur", "Blur", "Box blur; the box reaches 2 × BlurAmount pixels each way",
                    {number("BlurAmount", 0.01, 10, 1.5)}},
                   boxBlur};
  out << FilterDef{{"Sharpen", "Sharpen", "Unsharp mask; Amount 0 leaves the picture as it is",
                    {number("Amount", 0, 2, 0.5)}},
                   sharpen};
}

}  // namespace filters
