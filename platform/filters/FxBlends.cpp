// Transition effects that blend the two pictures pixel by pixel: fades, fades through a colour,
// brightness-ordered blends and pixelation.
#include <algorithm>
#include <cmath>

#include "platform/filters/FxKit.h"
#include "platform/filters/Pixels.h"

namespace filters::fx {

namespace {

int share256(double share) { return std::clamp(int(std::lround(share * 256)), 0, 256); }

// a * ka + b * kb per channel (ka + kb <= 256, so the sum fits a channel), byte by byte so the
// compiler vectorizes it; then alpha mixes plainly by kAlpha, so an opaque pair stays opaque
// while the colours darken.
QImage weigh(const Frames& f, int ka, int kb, int kAlpha) {
  QImage out(f.from.size(), f.from.format());
  const int bytes = f.w * 4;
  const bool opaque = f.from.format() == QImage::Format_RGB32;
  for (int y = 0; y < f.h; ++y) {
    uint8_t* row = out.scanLine(y);
    const uint8_t* a = f.from.constScanLine(y);
    const uint8_t* b = f.to.constScanLine(y);
    for (int i = 0; i < bytes; ++i) row[i] = uint8_t((a[i] * ka + b[i] * kb) >> 8);
    auto* pixels = reinterpret_cast<uint32_t*>(row);
    if (opaque) {
      for (int x = 0; x < f.w; ++x) pixels[x] |= 0xff000000u;
    } else {
      const auto* p = reinterpret_cast<const uint32_t*>(a);
      const auto* q = reinterpret_cast<const uint32_t*>(b);
      for (int x = 0; x < f.w; ++x)
        pixels[x] = (pixels[x] & 0x00ffffffu) | (px::mix(p[x], q[x], kAlpha) & 0xff000000u);
    }
  }
  return out;
}

// Each pixel of `base` mixed with one colour by k (0 .. 256): towards it, or from it when
// colourFirst.
QImage mixed(const QImage& base, uint32_t colour, bool colourFirst, int k) {
  QImage out(base.size(), base.format());
  for (int y = 0; y < base.height(); ++y) {
    auto* row = reinterpret_cast<uint32_t*>(out.scanLine(y));
    const auto* a = reinterpret_cast<const uint32_t*>(base.constScanLine(y));
    for (int x = 0; x < base.width(); ++x)
      row[x] = colourFirst ? px::mix(colour, a[x], k) : px::mix(a[x], colour, k);
  }
  return out;
}

// Both pictures in square blocks, each the colour of the pixel at its middle, mixed by k
// (0 .. 256). One picture is made per frame: a show keeps its memory steady.
QImage blockedMix(const Frames& f, int block, int k) {
  QImage out(f.from.size(), f.from.format());
  std::vector<int> columns(static_cast<size_t>(f.w));
  for (int x = 0; x < f.w; ++x) columns[x] = std::min(f.w - 1, x / block * block + block / 2);
  for (int y = 0; y < f.h; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(out.scanLine(y));
    if (y % block != 0) {  // a row of blocks repeats its first row
      std::copy_n(reinterpret_cast<const uint32_t*>(out.constScanLine(y - 1)), f.w, row);
      continue;
    }
    const int sy = std::min(f.h - 1, y / block * block + block / 2);
    const auto* a = reinterpret_cast<const uint32_t*>(f.from.constScanLine(sy));
    const auto* b = reinterpret_cast<const uint32_t*>(f.to.constScanLine(sy));
    for (int x = 0; x < f.w; ++x) {
      const int c = columns[x];
      row[x] = k == 0 ? a[c] : k == 256 ? b[c] : px::mix(a[c], b[c], k);
    }
  }
  return out;
}

}  // namespace

Effect crossFade() {
  return [](const Frames& f, double t) {
    const int k = share256(t);
    return weigh(f, 256 - k, k, k);
  };
}

Effect fadeOut() {
  // The picture shown darkens away while the next one comes up late.
  return [](const Frames& f, double t) { return weigh(f, share256(1 - t), share256(t * t), share256(t)); };
}

Effect fadeIn() {
  // The picture shown gives way early while the next one comes up steadily.
  return [](const Frames& f, double t) {
    return weigh(f, share256((1 - t) * (1 - t)), share256(t), share256(t));
  };
}

Effect fadeOutThenIn() {
  return [](const Frames& f, double t) {
    if (t < 0.5) return weigh(f, share256(1 - 2 * t), 0, 0);
    return weigh(f, 0, share256(2 * t - 1), 256);
  };
}

Effect fadeThroughWhite() {
  return [](const Frames& f, double t) {
    if (t < 0.5) return mixed(f.from, 0xffffffffu, false, share256(2 * t));
    return mixed(f.to, 0xffffffffu, true, share256(2 * t - 1));
  };
}

Effect byBrightness(bool darkFirst) {
  return [darkFirst](const Frames& f, double t) {
    // Each pixel turns as the front passes its brightness in the picture shown, blending over a
    // band of brightness so the front is soft.
    constexpr int kBand = 64;
    const int front = int(std::lround(t * (256 + kBand)));
    // How far each brightness has turned, once per frame rather than once per pixel.
    int turned[256];
    for (int l = 0; l < 256; ++l) turned[l] = std::clamp(front - (darkFirst ? l : 255 - l), 0, kBand) * 256 / kBand;
    QImage out(f.from.size(), f.from.format());
    uchar* bits = out.bits();
    const qsizetype stride = out.bytesPerLine();
    for (int y = 0; y < f.h; ++y) {
      auto* row = reinterpret_cast<uint32_t*>(bits + qsizetype(y) * stride);
      const auto* a = reinterpret_cast<const uint32_t*>(f.from.constScanLine(y));
      const auto* b = reinterpret_cast<const uint32_t*>(f.to.constScanLine(y));
      for (int x = 0; x < f.w; ++x) row[x] = px::mix(a[x], b[x], turned[px::luma(a[x])]);
    }
    return out;
  };
}

Effect pixelate(bool fade) {
  return [fade](const Frames& f, double t) {
    // Blocks grow to their largest at the middle of the run and shrink again; the plain kind
    // changes picture there, the fading kind blends all the way.
    const int largest = std::max(2, std::min(f.w, f.h) / 10);
    const int block = 1 + int(std::lround((largest - 1) * (1 - std::abs(2 * t - 1))));
    if (block <= 1 && !fade) return t < 0.5 ? f.from : f.to;
    return blockedMix(f, block, fade ? share256(t) : t < 0.5 ? 0 : 256);
  };
}

}  // namespace filters::fx
