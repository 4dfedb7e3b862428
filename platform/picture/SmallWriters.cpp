// Simple formats Qt does not write, and the bitmap with alpha, which Qt writes without it.
#include <algorithm>

#include "platform/picture/Bytes.h"
#include "platform/picture/Codecs.h"
#include "platform/picture/Picture.h"

namespace picture::codecs {

using namespace bytes;

// Uncompressed Targa, rows from the top: 32 bits with alpha, otherwise 24.
QByteArray encodeTga(const QImage& image) {
  const bool alpha = image.hasAlphaChannel();
  const QImage src = image.convertToFormat(alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  QByteArray out;
  put8(out, 0);  // no image id
  put8(out, 0);  // no colour map
  put8(out, 2);  // true colour
  out.append(5, '\0');
  put16(out, 0);
  put16(out, 0);
  put16(out, src.width());
  put16(out, src.height());
  put8(out, alpha ? 32 : 24);
  put8(out, 0x20 | (alpha ? 8 : 0));  // top-left origin, alpha bits
  out.reserve(out.size() + qsizetype(src.width()) * src.height() * (alpha ? 4 : 3));
  for (int y = 0; y < src.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(src.constScanLine(y));
    for (int x = 0; x < src.width(); ++x) {
      put8(out, qBlue(row[x]));
      put8(out, qGreen(row[x]));
      put8(out, qRed(row[x]));
      if (alpha) put8(out, qAlpha(row[x]));
    }
  }
  // The version 2 footer, which readers look for to trust the header.
  put32(out, 0);
  put32(out, 0);
  out.append("TRUEVISION-XFILE.", 17);
  put8(out, 0);
  return out;
}

// OS/2 1.x bitmap: the 12-byte core header and 24-bit rows from the bottom.
QByteArray encodeOs2Bmp(const QImage& image, QString* error) {
  if (image.width() > 65535 || image.height() > 65535) {
    if (error) *error = QStringLiteral("An OS/2 bitmap holds pictures up to 65535 pixels a side");
    return {};
  }
  const QImage src = image.convertToFormat(QImage::Format_RGB32);
  const int w = src.width(), h = src.height();
  const int stride = (w * 3 + 3) & ~3;
  QByteArray out;
  put8(out, 'B');
  put8(out, 'M');
  put32(out, uint32_t(26 + qint64(stride) * h));
  put32(out, 0);
  put32(out, 26);
  put32(out, 12);
  put16(out, w);
  put16(out, h);
  put16(out, 1);
  put16(out, 24);
  for (int y = h - 1; y >= 0; --y) {
    const auto* row = reinterpret_cast<const QRgb*>(src.constScanLine(y));
    for (int x = 0; x < w; ++x) {
      put8(out, qBlue(row[x]));
      put8(out, qGreen(row[x]));
      put8(out, qRed(row[x]));
    }
    out.append(stride - w * 3, '\0');
  }
  return out;
}

// A 32-bit bitmap whose fourth byte is alpha, told by the channel masks of a version 4 (108-byte)
// or version 5 (124-byte) header; rows from the bottom, in sRGB.
QByteArray encodeBmpWithAlpha(const QImage& image, int headerSize) {
  const QImage src = image.convertToFormat(QImage::Format_ARGB32);
  const int w = src.width(), h = src.height();
  const uint32_t pixelBytes = uint32_t(qint64(w) * h * 4);
  QByteArray out;
  put8(out, 'B');
  put8(out, 'M');
  put32(out, uint32_t(14 + headerSize) + pixelBytes);
  put32(out, 0);
  put32(out, uint32_t(14 + headerSize));
  put32(out, uint32_t(headerSize));
  put32(out, uint32_t(w));
  put32(out, uint32_t(h));
  put16(out, 1);
  put16(out, 32);
  put32(out, 3);  // channels told by masks
  put32(out, pixelBytes);
  put32(out, uint32_t(std::max(0, src.dotsPerMeterX())));
  put32(out, uint32_t(std::max(0, src.dotsPerMeterY())));
  put32(out, 0);
  put32(out, 0);
  for (const uint32_t mask : {0x00ff0000u, 0x0000ff00u, 0x000000ffu, 0xff000000u}) put32(out, mask);
  put32(out, 0x73524742);  // "sRGB": no end points or gamma follow
  out.append(36 + 12, '\0');
  if (headerSize == 124) {
    put32(out, 4);  // rendering intent: pictures
    out.append(12, '\0');
  }
  out.reserve(out.size() + pixelBytes);
  for (int y = h - 1; y >= 0; --y) {
    const auto* row = reinterpret_cast<const QRgb*>(src.constScanLine(y));
    for (int x = 0; x < w; ++x) put32(out, row[x]);
  }
  return out;
}

}  // namespace picture::codecs
