// Bitmaps under the info header of version 3 (56 bytes, the bit masks inside the header), as
// Photoshop writes its 16- and 32-bit kinds: made here byte by byte and read as ImageMagick reads
// them, full size and as thumbnails.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "platform/picture/Picture.h"
#include "platform/picture/Scaled.h"
#include "tests/support/HeaderBytes.h"
#include "tests/support/PixelBytes.h"
#include "tests/support/TestFiles.h"

using testing_support::pixelBytes;
using testing_support::runProgram;
using testing_support::writeFile;

namespace {

struct Masks {
  uint32_t red, green, blue, alpha;
};

// A value for the mask from an 8-bit channel: its top bits, where the mask puts them.
uint32_t place(int channel, uint32_t mask) {
  if (mask == 0) return 0;
  int shift = 0, bits = 0;
  while (!((mask >> shift) & 1)) ++shift;
  while ((mask >> (shift + bits)) & 1) ++bits;
  return (uint32_t(channel) >> (8 - bits)) << shift;
}

// Every pixel another colour, under clear, faint, half and full alpha.
QRgb colourAt(int x, int y) {
  return qRgba((x * 37 + y * 11) % 256, (y * 53 + 40) % 256, (x * y * 19 + 200) % 256, (x * 85 + y * 60) % 256);
}

// The file header, the 56-byte info header with its masks, then the rows: from the
// bottom (from the top when topDown, as a negative height says), each padded to four bytes.
QByteArray bitmap(int w, int h, int bits, const Masks& m, bool topDown) {
  const int headerSize = 56;
  QByteArray rows;
  const int rowBytes = (w * bits + 31) / 32 * 4;
  for (int r = 0; r < h; ++r) {
    const int y = topDown ? r : h - 1 - r;
    QByteArray row(rowBytes, '\0');
    for (int x = 0; x < w; ++x) {
      const QRgb c = colourAt(x, y);
      const uint32_t v = place(qRed(c), m.red) | place(qGreen(c), m.green) | place(qBlue(c), m.blue) |
                         place(qAlpha(c), m.alpha);
      if (bits == 32)
        test_bytes::le32(row, x * 4, v);
      else
        test_bytes::le16(row, x * 2, int(v));
    }
    rows += row;
  }
  QByteArray info(headerSize, '\0');
  test_bytes::le32(info, 0, uint32_t(headerSize));
  test_bytes::le32(info, 4, uint32_t(w));
  test_bytes::le32(info, 8, uint32_t(topDown ? -h : h));
  test_bytes::le16(info, 12, 1);
  test_bytes::le16(info, 14, bits);
  test_bytes::le32(info, 16, 3);  // the colours by the masks
  test_bytes::le32(info, 20, uint32_t(rows.size()));
  test_bytes::le32(info, 24, 2835);  // 72 dots an inch
  test_bytes::le32(info, 28, 2835);
  test_bytes::le32(info, 40, m.red);
  test_bytes::le32(info, 44, m.green);
  test_bytes::le32(info, 48, m.blue);
  test_bytes::le32(info, 52, m.alpha);
  QByteArray file(14, '\0');
  file[0] = 'B';
  file[1] = 'M';
  test_bytes::le32(file, 2, uint32_t(14 + info.size() + rows.size()));
  test_bytes::le32(file, 10, uint32_t(14 + info.size()));
  return file + info + rows;
}

// The largest difference of one channel between two buffers of RGBA bytes, with where it is.
int largestDifference(const QByteArray& a, const QByteArray& b, int width, std::string* where) {
  int largest = 0;
  for (qsizetype i = 0; i < qMin(a.size(), b.size()); ++i) {
    const int d = std::abs(int(uchar(a[i])) - int(uchar(b[i])));
    if (d > largest) {
      largest = d;
      *where = QStringLiteral("pixel %1,%2 channel %3: ours %4, ImageMagick's %5")
                   .arg((i / 4) % width)
                   .arg((i / 4) / width)
                   .arg(i % 4)
                   .arg(uchar(a[i]))
                   .arg(uchar(b[i]))
                   .toStdString();
    }
  }
  return largest;
}

}  // namespace

TEST(BitmapHeaders, MasksInTheHeaderOfVersionThreeReadAsImageMagickReadsThem) {
  const struct {
    const char* name;
    int bits;
    Masks masks;
    bool topDown;
    int tolerance;  // 5 and 6 bits a channel are widened to 8 a little differently
    bool alpha;
  } cases[] = {
      {"A8R8G8B8", 32, {0xff0000, 0xff00, 0xff, 0xff000000}, false, 0, true},
      {"X8R8G8B8", 32, {0xff0000, 0xff00, 0xff, 0}, false, 0, false},
      {"A8R8G8B8_top_down", 32, {0xff0000, 0xff00, 0xff, 0xff000000}, true, 0, true},
      {"A8B8G8R8", 32, {0xff, 0xff00, 0xff0000, 0xff000000}, false, 0, true},
      {"R5G6B5", 16, {0xf800, 0x07e0, 0x1f, 0}, false, 8, false},
      {"X1R5G5B5", 16, {0x7c00, 0x03e0, 0x1f, 0}, true, 8, false},
  };
  QTemporaryDir dir;
  const int w = 13, h = 7;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = dir.filePath(QStringLiteral("%1.bmp").arg(c.name));
    writeFile(path, bitmap(w, h, c.bits, c.masks, c.topDown));
    QByteArray theirs, err;
    ASSERT_EQ(runProgram("convert", {path, "-depth", "8", "rgba:-"}, &theirs, &err), 0) << err.toStdString();
    ASSERT_EQ(theirs.size(), w * h * 4);
    QString error;
    const QImage ours = picture::read(path, &error);
    ASSERT_EQ(ours.size(), QSize(w, h)) << "not read: " << error.toStdString();
    EXPECT_EQ(ours.hasAlphaChannel(), c.alpha);
    std::string where;
    EXPECT_LE(largestDifference(pixelBytes(ours), theirs, w, &where), c.tolerance) << where;
    // The thumbnail is made from the same pixels.
    const QImage thumb = picture::readScaled(path, QSize(100, 100), &error);
    ASSERT_EQ(thumb.size(), QSize(w, h)) << "thumbnail not read: " << error.toStdString();
    EXPECT_EQ(pixelBytes(thumb), pixelBytes(ours));
  }
}
