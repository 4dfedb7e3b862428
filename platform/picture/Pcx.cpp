// PCX and its multi-page wrapper DCX. We write 24-bit PCX (three colour planes, run-length
// coded) and read that, 8-bit paletted and 1-bit pictures.
#include "platform/picture/Bytes.h"
#include "platform/picture/Codecs.h"
#include "platform/picture/Picture.h"

namespace picture::codecs {
namespace {

using namespace bytes;

constexpr uint32_t kDcxMagic = 987654321u;

// A byte with both top bits set is a count, its low six bits holding up to 63, followed by the
// value. So 5 5 5 becomes 0xc3 5, a single 0x20 stands for itself, and a single 0xc8 has to become
// 0xc1 0xc8 or it would be read as a count.
void encodeLine(QByteArray& out, const uint8_t* line, int n) {
  int i = 0;
  while (i < n) {
    int run = 1;
    while (i + run < n && run < 63 && line[i + run] == line[i]) ++run;
    if (run > 1 || line[i] >= 0xc0) put8(out, 0xc0 | run);
    put8(out, line[i]);
    i += run;
  }
}

}  // namespace

bool isDcx(const QByteArray& b) { return b.size() >= 8 && get32(b, 0) == kDcxMagic; }

// 128 bytes is the fixed header, so the header reads in decodePcx stay within the array once this
// holds.
bool isPcx(const QByteArray& b) {
  return b.size() >= 128 && get8(b, 0) == 0x0a && get8(b, 1) <= 5 && get8(b, 2) == 1;
}

QByteArray encodePcx(const QImage& image) {
  const QImage src = image.convertToFormat(QImage::Format_RGB32);
  const int w = src.width(), h = src.height();
  // Rows are padded to an even length: 5 pixels take 6 bytes in each plane.
  const int bytesPerLine = (w + 1) & ~1;
  QByteArray out;
  put8(out, 0x0a);
  put8(out, 5);  // version 3.0 with 24-bit support
  put8(out, 1);  // run-length coding
  put8(out, 8);  // bits per pixel per plane
  // The first four are the corners, the last pixel included: a width of 640 is stored as 639, and
  // decodePcx adds the 1 back.
  for (int v : {0, 0, w - 1, h - 1, 96, 96}) put16(out, v);
  out.append(48, '\0');  // EGA palette, unused
  put8(out, 0);
  put8(out, 3);  // planes
  put16(out, bytesPerLine);
  put16(out, 1);  // colour palette
  put16(out, 0);
  put16(out, 0);
  // Pixel data starts at byte 128, whatever the fields above add up to.
  out.append(128 - out.size(), '\0');
  // Only the first `w` bytes are ever set, so the padding byte stays 0 in every line.
  std::vector<uint8_t> plane(bytesPerLine, 0);
  for (int y = 0; y < h; ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(src.constScanLine(y));
    for (int c = 0; c < 3; ++c) {
      for (int x = 0; x < w; ++x)
        plane[x] = uint8_t(c == 0 ? qRed(row[x]) : c == 1 ? qGreen(row[x]) : qBlue(row[x]));
      // Each plane is coded on its own, so no run crosses from one colour into the next.
      encodeLine(out, plane.data(), bytesPerLine);
    }
  }
  return out;
}

QImage decodePcx(const QByteArray& b, QString* error) {
  auto fail = [&](const char* text) {
    if (error) *error = QString::fromLatin1(text);
    return QImage();
  };
  if (!isPcx(b)) return fail("Not a PCX picture");
  const int bits = get8(b, 3), planes = get8(b, 65), bytesPerLine = get16(b, 66);
  const qint64 w = qint64(get16(b, 8)) - get16(b, 4) + 1, h = qint64(get16(b, 10)) - get16(b, 6) + 1;
  if (w <= 0 || h <= 0 || !sizeAllowed(w, h)) return fail("The PCX picture is empty or too large");
  const bool rgb = bits == 8 && (planes == 3 || planes == 4);
  const bool paletted = bits == 8 && planes == 1;
  const bool mono = bits == 1 && planes == 1;
  if (!rgb && !paletted && !mono) return fail("This kind of PCX picture is not supported");
  // Ensures that the pixel loop stays inside its plane: 10 pixels of 1 bit need 2 bytes a line.
  if (bytesPerLine * 8 < w * bits) return fail("The PCX picture is damaged");
  const qsizetype lineBytes = qsizetype(bytesPerLine) * planes;
  // A coded pair gives 63 bytes at most: a file too short to fill every line is refused before
  // the picture is made.
  if ((b.size() - 128) * 63 < lineBytes * h) return fail("The PCX picture is cut short");
  std::vector<uint8_t> line(lineBytes);
  QImage out(int(w), int(h), planes == 4 ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  QRgb palette[256];
  if (paletted) {
    // The palette is the file's last 769 bytes: a marker and 256 colours of 3 bytes. The test
    // against 128 keeps it from overlapping the header.
    const qsizetype at = b.size() - 769;
    if (at < 128 || get8(b, at) != 0x0c) return fail("The PCX picture has no palette");
    for (int i = 0; i < 256; ++i)
      palette[i] = qRgb(get8(b, at + 1 + i * 3), get8(b, at + 2 + i * 3), get8(b, at + 3 + i * 3));
  }
  qsizetype at = 128;
  for (int y = 0; y < h; ++y) {
    // Decodes all planes of a line as one stretch, so a run may cross from one plane to the next.
    // What a run holds beyond the end of the line is dropped, and a count of 0 writes nothing.
    qsizetype i = 0;
    while (i < lineBytes) {
      if (at >= b.size()) return fail("The PCX picture is cut short");
      int v = get8(b, at++), run = 1;
      if ((v & 0xc0) == 0xc0) {
        run = v & 0x3f;
        v = get8(b, at++);
      }
      while (run-- > 0 && i < lineBytes) line[i++] = uint8_t(v);
    }
    auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < w; ++x) {
      if (rgb) {
        // The planes lie one after another in `line`, each bytesPerLine long, padding included;
        // the fourth is alpha.
        const int a = planes == 4 ? line[3 * bytesPerLine + x] : 255;
        row[x] = qRgba(line[x], line[bytesPerLine + x], line[2 * bytesPerLine + x], a);
      } else if (paletted) {
        row[x] = palette[line[x]];
      } else {
        // The leftmost pixel is the highest bit: x = 10 is in byte 1, shifted right by 5.
        row[x] = (line[x / 8] >> (7 - x % 8)) & 1 ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
      }
    }
  }
  return out;
}

QByteArray encodeDcx(const QImage& image) {
  QByteArray out;
  put32(out, kDcxMagic);
  // 4 bytes of magic, 4 for this offset and 4 for the closing zero put the page at 12.
  put32(out, 12);  // the one page, right after the table
  put32(out, 0);   // end of the table
  return out + encodePcx(image);
}

QImage decodeDcx(const QByteArray& b, QString* error) {
  const uint32_t first = get32(b, 4);
  // An offset below 8 would point into the magic or into the offset itself. Only the first page is
  // read.
  if (!isDcx(b) || first < 8 || first >= uint32_t(b.size())) {
    if (error) *error = QStringLiteral("The DCX file holds no page");
    return {};
  }
  return decodePcx(b.mid(first), error);
}

}  // namespace picture::codecs
