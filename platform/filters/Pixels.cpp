#include "platform/filters/Pixels.h"

#include <cmath>

namespace filters::px {

QImage workCopy(const QImage& in) {
  const QImage::Format f = in.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32;
  QImage out = in.convertToFormat(f);
  out.detach();
  if (out.constBits() == in.constBits()) out = out.copy();
  return out;
}

QImage blankLike(const QImage& like) { return QImage(like.size(), like.format()); }

void applyLut(QImage& img, const Lut& lut) {
  const int w = img.width();
  for (int y = 0; y < img.height(); ++y) {
    auto* row = reinterpret_cast<uint32_t*>(img.scanLine(y));
    for (int x = 0; x < w; ++x) {
      const uint32_t p = row[x];
      row[x] = rgba(lut[red(p)], lut[green(p)], lut[blue(p)], p);
    }
  }
}

std::vector<uint8_t> lumaPlane(const QImage& img) {
  const int w = img.width(), h = img.height();
  std::vector<uint8_t> out(size_t(w) * h);
  for (int y = 0; y < h; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(img.constScanLine(y));
    uint8_t* o = out.data() + size_t(y) * w;
    for (int x = 0; x < w; ++x) o[x] = uint8_t(luma(row[x]));
  }
  return out;
}

uint32_t sample(const QImage& src, double x, double y) {
  const int w = src.width(), h = src.height();
  x -= 0.5;
  y -= 0.5;
  const double fx = std::floor(x), fy = std::floor(y);
  const int kx = int(std::lround((x - fx) * 256)), ky = int(std::lround((y - fy) * 256));
  const int x0 = std::clamp(int(fx), 0, w - 1), x1 = std::clamp(int(fx) + 1, 0, w - 1);
  const int y0 = std::clamp(int(fy), 0, h - 1), y1 = std::clamp(int(fy) + 1, 0, h - 1);
  const auto* r0 = reinterpret_cast<const uint32_t*>(src.constScanLine(y0));
  const auto* r1 = reinterpret_cast<const uint32_t*>(src.constScanLine(y1));
  return mix(mix(r0[x0], r0[x1], kx), mix(r1[x0], r1[x1], kx), ky);
}

QImage remap(const QImage& in, const std::function<void(double, double, double&, double&)>& map) {
  const QImage src = workCopy(in);
  QImage out = blankLike(src);
  const int w = src.width(), h = src.height();
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(out.scanLine(y));
    for (int x = 0; x < w; ++x) {
      double sx = 0, sy = 0;
      map(x + 0.5, y + 0.5, sx, sy);
      row[x] = sample(src, sx, sy);
    }
  }
  return out;
}

}  // namespace filters::px
