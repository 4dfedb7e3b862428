/*
 * Prepares 32-bit pictures for filters and runs table and luma loops over them; both loops read a
 * pixel as one uint32_t, so they need that format.
 */
#include "platform/filters/Pixels.h"


namespace filters::px {

QImage workCopy(const QImage& in) {
  const QImage::Format f = in.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32;
  QImage out = in.convertToFormat(f);
  // A picture already in this format comes back sharing its pixels, so the copy is separated here.
  out.detach();
  if (out.constBits() == in.constBits()) out = out.copy();
  return out;
}

// Pixels start uninitialised; the caller must write them all.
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
    // The weights sum to 1024, so white gives (255 * 1024 + 512) >> 10 = 255, which fits the byte.
    for (int x = 0; x < w; ++x) o[x] = uint8_t(luma(row[x]));
  }
  return out;
}

}  // namespace filters::px
