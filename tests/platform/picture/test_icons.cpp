// Icon files hold one picture in several sizes and depths, often with a small, shallow one
// first. The viewers and the thumbnails show the largest entry, the deepest of those as large,
// as desktop viewers do: checked against ImageMagick's reading of that entry.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QTemporaryDir>

#include "platform/picture/Picture.h"
#include "platform/picture/Scaled.h"
#include "tests/support/HeaderBytes.h"
#include "tests/support/PixelBytes.h"
#include "tests/support/TestFiles.h"

using testing_support::runProgram;
using testing_support::writeFile;

namespace {

// A picture told apart from the others by its hue; translucent at the edges when alpha is asked.
QImage entryPicture(int side, int hue, bool alpha) {
  QImage img(side, side, QImage::Format_ARGB32);
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      QColor c = QColor::fromHsv(hue, 80 + 170 * x / side, 90 + 160 * y / side);
      if (alpha && (x < 2 || y < 2)) c.setAlpha((x * 60 + y * 30 + 10) % 256);
      img.setPixel(x, y, c.rgba());
    }
  return img;
}

// Sixteen colours the 4-bit entries use, and 256 for the 8-bit ones.
QList<QRgb> palette(int bits) {
  QList<QRgb> colours;
  for (int i = 0; i < (1 << bits); ++i) colours << qRgb(i * 255 / ((1 << bits) - 1), (i * 37) % 256, 255 - i * 255 / ((1 << bits) - 1));
  return colours;
}

// One entry of an icon: a bitmap (colours from the bottom row up, then the 1-bit mask) of 4, 8
// or 32 bits, or a PNG (bits 0).
QByteArray entryData(const QImage& img, int bits) {
  if (bits == 0) {
    QByteArray png;
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return png;
  }
  const int w = img.width(), h = img.height();
  QByteArray b(40, '\0');
  test_bytes::le32(b, 0, 40);
  test_bytes::le32(b, 4, uint32_t(w));
  test_bytes::le32(b, 8, uint32_t(h * 2));
  test_bytes::le16(b, 12, 1);
  test_bytes::le16(b, 14, bits);
  QImage indexed;
  if (bits <= 8) {
    const QList<QRgb> colours = palette(bits);
    test_bytes::le32(b, 32, uint32_t(colours.size()));
    for (const QRgb c : colours) b.append(char(qBlue(c))).append(char(qGreen(c))).append(char(qRed(c))).append('\0');
    indexed = img.convertToFormat(QImage::Format_Indexed8, colours, Qt::ThresholdDither);
  }
  const int rowBytes = ((w * bits + 31) / 32) * 4;
  for (int y = h - 1; y >= 0; --y) {
    QByteArray row(rowBytes, '\0');
    for (int x = 0; x < w; ++x) {
      if (bits == 32) {
        const QRgb c = img.pixel(x, y);
        row[x * 4] = char(qBlue(c));
        row[x * 4 + 1] = char(qGreen(c));
        row[x * 4 + 2] = char(qRed(c));
        row[x * 4 + 3] = char(qAlpha(c));
      } else if (bits == 8) {
        row[x] = char(indexed.pixelIndex(x, y));
      } else {
        row[x / 2] = char(row[x / 2] | (indexed.pixelIndex(x, y) << (x % 2 ? 0 : 4)));
      }
    }
    b += row;
  }
  b.append(((w + 31) / 32) * 4 * h, '\0');  // the mask: every pixel shown
  return b;
}

struct IcoEntry {
  int side;
  int bits;  // 0: PNG of 32 bits
  int hue;
};

QByteArray icoFile(const QList<IcoEntry>& entries) {
  QByteArray head(6, '\0');
  test_bytes::le16(head, 2, 1);
  test_bytes::le16(head, 4, int(entries.size()));
  QByteArray directory, data;
  const int dataStart = 6 + 16 * int(entries.size());
  for (const IcoEntry& e : entries) {
    const QByteArray bytes = entryData(entryPicture(e.side, e.hue, e.bits == 32 || e.bits == 0), e.bits);
    QByteArray d(16, '\0');
    d[0] = char(e.side == 256 ? 0 : e.side);
    d[1] = char(e.side == 256 ? 0 : e.side);
    d[2] = char(e.bits == 4 ? 16 : 0);
    test_bytes::le16(d, 4, 1);
    test_bytes::le16(d, 6, e.bits == 0 ? 32 : e.bits);
    test_bytes::le32(d, 8, uint32_t(bytes.size()));
    test_bytes::le32(d, 12, uint32_t(dataStart + data.size()));
    directory += d;
    data += bytes;
  }
  return head + directory + data;
}

// Premultiplied, as they are shown: Qt's icon reader holds the bitmap entries so, and the
// colour under a faint alpha keeps only what premultiplying leaves of it.
QByteArray rgbaBytes(const QImage& image) {
  return testing_support::pixelBytes(image, QImage::Format_RGBA8888_Premultiplied);
}

TEST(IconEntries, TheLargestDeepestEntryIsShownWhereverItStands) {
  const struct {
    const char* name;
    QList<IcoEntry> entries;
    int best;
  } cases[] = {
      // As an application's icon: small old entries first, the 256-pixel PNG among them.
      {"vista", {{48, 4, 10}, {16, 32, 60}, {32, 8, 110}, {256, 0, 200}, {48, 32, 300}, {24, 32, 330}}, 3},
      // Three depths of the largest size: the deepest, whatever its place.
      {"depths", {{48, 4, 10}, {48, 32, 250}, {48, 8, 110}, {32, 32, 60}}, 1},
      {"first_is_best", {{64, 32, 140}, {32, 32, 40}, {64, 8, 90}}, 0},
  };
  QTemporaryDir dir;
  for (const auto& c : cases) {
    const QString path = dir.filePath(QStringLiteral("%1.ico").arg(c.name));
    writeFile(path, icoFile(c.entries));
    QByteArray theirs, err;
    ASSERT_EQ(runProgram("convert", {QStringLiteral("%1[%2]").arg(path).arg(c.best), "-depth", "8", "rgba:-"}, &theirs, &err), 0)
        << c.name << err.toStdString();
    const int side = c.entries[c.best].side;
    ASSERT_EQ(theirs.size(), side * side * 4) << c.name;
    theirs = rgbaBytes(QImage(reinterpret_cast<const uchar*>(theirs.constData()), side, side, side * 4,
                              QImage::Format_RGBA8888));
    QString error;
    const QImage shown = picture::read(path, &error);
    ASSERT_EQ(shown.size(), QSize(side, side))
        << c.name << ": another entry shown, of " << shown.width() << "x" << shown.height() << "; " << error.toStdString();
    EXPECT_EQ(rgbaBytes(shown), theirs) << c.name << ": the pixels are not those of the best entry";
    // The thumbnail: from the same entry, never enlarged.
    const QImage whole = picture::readScaled(path, QSize(300, 300), &error);
    EXPECT_EQ(rgbaBytes(whole), theirs) << c.name << " (thumbnail): " << error.toStdString();
    const QImage tile = picture::readScaled(path, QSize(24, 24), &error);
    EXPECT_EQ(tile.size(), QSize(24, 24)) << c.name;
    const QImage expected = picture::fitInto(shown, QSize(24, 24));
    EXPECT_LE(std::abs(qGray(tile.pixel(12, 12)) - qGray(expected.pixel(12, 12))), 2) << c.name << " (thumbnail)";
  }
}

TEST(IconEntries, AnIcnsShowsItsLargestEntry) {
  // Entries in the order a Mac tool writes them: 64-pixel PNG, then 128, then 16.
  const QImage pictures[] = {entryPicture(64, 10, true), entryPicture(128, 220, true), entryPicture(16, 120, true)};
  const char* types[] = {"icp6", "ic07", "icp4"};
  QByteArray body;
  for (int i = 0; i < 3; ++i) {
    const QByteArray png = entryData(pictures[i], 0);
    body.append(types[i], 4);
    test_bytes::be32(body, uint32_t(png.size() + 8));
    body += png;
  }
  QByteArray file("icns");
  test_bytes::be32(file, uint32_t(body.size() + 8));
  file += body;
  QTemporaryDir dir;
  const QString path = dir.filePath("app.icns");
  writeFile(path, file);
  QString error;
  const QImage shown = picture::read(path, &error);
  ASSERT_EQ(shown.size(), QSize(128, 128))
      << "another entry shown, of " << shown.width() << "x" << shown.height() << "; " << error.toStdString();
  EXPECT_EQ(rgbaBytes(shown), rgbaBytes(pictures[1]));
  const QImage tile = picture::readScaled(path, QSize(32, 32), &error);
  ASSERT_EQ(tile.size(), QSize(32, 32)) << error.toStdString();
  // Blue, as the 128-pixel entry; the 64-pixel one is red.
  EXPECT_GT(qBlue(tile.pixel(16, 16)), qRed(tile.pixel(16, 16)));
}

}  // namespace
