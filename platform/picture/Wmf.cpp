// Windows metafiles holding a bitmap. Writing: a placeable metafile with one StretchDIB record
// that draws the picture at its pixel size. Reading: the first bitmap record of the file.
#include <QBuffer>
#include <QImageWriter>

#include "platform/picture/Bytes.h"
#include "platform/picture/Codecs.h"
#include "platform/picture/Picture.h"

namespace picture::codecs {
namespace {

using namespace bytes;

constexpr uint32_t kPlaceableKey = 0x9AC6CDD7u;
constexpr int kStretchDib = 0x0f43, kDibStretchBlt = 0x0b41, kDibBitBlt = 0x0940,
              kSetDibToDev = 0x0d33, kEof = 0x0000;

// The device-independent bitmap of a picture: Qt's BMP without its 14-byte file header.
QByteArray dibOf(const QImage& image) {
  QByteArray bmp;
  QBuffer buf(&bmp);
  buf.open(QIODevice::WriteOnly);
  QImageWriter writer(&buf, "bmp");
  if (!writer.write(image.convertToFormat(QImage::Format_RGB32))) return {};
  return bmp.mid(14);
}

// A DIB found in a record, given a file header again so Qt's BMP reader takes it.
QImage imageOfDib(const QByteArray& dib, QString* error) {
  const uint32_t headerSize = get32(dib, 0);
  qint64 w = 0, h = 0;
  int bits = 0;
  uint32_t colours = 0, compression = 0;
  if (headerSize == 12) {
    w = get16(dib, 4);
    h = get16(dib, 6);
    bits = get16(dib, 10);
  } else if (headerSize >= 40 && headerSize <= 124) {
    w = int32_t(get32(dib, 4));
    h = int32_t(get32(dib, 8));
    bits = get16(dib, 14);
    compression = get32(dib, 16);
    colours = get32(dib, 32);
  } else {
    if (error) *error = QStringLiteral("The metafile's bitmap has an unknown header");
    return {};
  }
  if (w <= 0 || h == 0 || !sizeAllowed(w, std::abs(h))) {
    if (error) *error = QStringLiteral("The metafile's bitmap is empty or too large");
    return {};
  }
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) {
    if (error) *error = QStringLiteral("The metafile's bitmap cannot be read");
    return {};
  }
  const int entry = headerSize == 12 ? 3 : 4;
  qint64 palette = bits <= 8 ? qint64(colours ? colours : (1u << bits)) * entry : 0;
  if (headerSize == 40 && (compression == 3 || compression == 6)) palette += compression == 3 ? 12 : 16;
  // Uncoded rows must all be there before a picture of their size is made.
  const bool uncoded = headerSize == 12 || compression == 0 || compression == 3 || compression == 6;
  if (uncoded && dib.size() < headerSize + palette + ((w * bits + 31) / 32) * 4 * std::abs(h)) {
    if (error) *error = QStringLiteral("The metafile's bitmap is cut short");
    return {};
  }
  QByteArray file;
  put8(file, 'B');
  put8(file, 'M');
  put32(file, uint32_t(14 + dib.size()));
  put32(file, 0);
  put32(file, uint32_t(14 + headerSize + palette));
  file += dib;
  QImage img = QImage::fromData(file, "BMP");
  if (img.isNull() && error) *error = QStringLiteral("The metafile's bitmap cannot be read");
  return img;
}

}  // namespace

bool isWmf(const QByteArray& b) {
  if (get32(b, 0) == kPlaceableKey) return true;
  const int type = get16(b, 0);
  return (type == 1 || type == 2) && get16(b, 2) == 9 && (get16(b, 4) == 0x0300 || get16(b, 4) == 0x0100);
}

QImage decodeWmf(const QByteArray& b, QString* error) {
  if (!isWmf(b)) {
    if (error) *error = QStringLiteral("Not a Windows metafile");
    return {};
  }
  qsizetype at = get32(b, 0) == kPlaceableKey ? 22 : 0;
  at += qsizetype(get16(b, at + 2)) * 2;  // the header's own size, in words
  while (at + 6 <= b.size()) {
    const qint64 words = get32(b, at);
    const int function = get16(b, at + 4);
    if (words < 3 || at + words * 2 > b.size()) break;
    qsizetype dibAt = -1;
    switch (function) {
      case kStretchDib: dibAt = at + 28; break;
      case kDibStretchBlt: dibAt = at + 26; break;
      case kDibBitBlt: dibAt = at + 22; break;
      case kSetDibToDev: dibAt = at + 24; break;
      case kEof: break;
      default: break;
    }
    if (function == kEof) break;
    const qsizetype end = at + words * 2;
    if (dibAt > 0 && dibAt + 12 <= end) return imageOfDib(b.mid(dibAt, end - dibAt), error);
    at = end;
  }
  if (error) *error = QStringLiteral("The metafile holds no bitmap that can be shown");
  return {};
}

QByteArray encodeWmf(const QImage& image, QString* error) {
  if (image.width() > 32767 || image.height() > 32767) {
    if (error) *error = QStringLiteral("A metafile holds pictures up to 32767 pixels a side");
    return {};
  }
  const QByteArray dib = dibOf(image);
  if (dib.isEmpty()) {
    if (error) *error = QStringLiteral("The picture cannot be converted to a bitmap");
    return {};
  }
  const int w = image.width(), h = image.height();
  QByteArray records;
  auto record = [&](int function, const QByteArray& params) {
    put32(records, uint32_t(3 + (params.size() + 1) / 2));
    put16(records, function);
    records += params;
    if (params.size() % 2) put8(records, 0);
  };
  QByteArray p;
  put16(p, 0);  // SetWindowOrg: y, x
  put16(p, 0);
  record(0x020b, p);
  p.clear();
  put16(p, h);  // SetWindowExt: height, width
  put16(p, w);
  record(0x020c, p);
  p.clear();
  put32(p, 0x00CC0020u);  // SRCCOPY
  put16(p, 0);            // DIB_RGB_COLORS
  for (int v : {h, w, 0, 0, h, w, 0, 0}) put16(p, v);  // source h, w, y, x; destination h, w, y, x
  p += dib;
  record(kStretchDib, p);
  const uint32_t largest = uint32_t(3 + (p.size() + 1) / 2);
  record(kEof, {});

  QByteArray out;
  // Placeable header: bounds in twips-per-inch units of 96 per inch, i.e. one unit a pixel.
  QByteArray ph;
  put32(ph, kPlaceableKey);
  put16(ph, 0);
  for (int v : {0, 0, w, h}) put16(ph, v);
  put16(ph, 96);
  put32(ph, 0);
  int checksum = 0;
  for (int i = 0; i < 20; i += 2) checksum ^= get16(ph, i);
  put16(ph, checksum);
  out += ph;
  put16(out, 1);       // memory metafile
  put16(out, 9);       // header words
  put16(out, 0x0300);  // version
  put32(out, uint32_t((18 + records.size()) / 2));
  put16(out, 0);  // objects
  put32(out, largest);
  put16(out, 0);
  out += records;
  return out;
}

}  // namespace picture::codecs
