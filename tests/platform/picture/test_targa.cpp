// Targa files of every standard kind, written here from the format the way other programs write
// them, read by our reader and compared pixel for pixel with ImageMagick's reading of the same
// file.
#include <gtest/gtest.h>

#include <QFile>
#include <QMap>
#include <QTemporaryDir>

#include "platform/picture/Picture.h"
#include "platform/picture/Scaled.h"
#include "tests/support/TestFiles.h"

using testing_support::readFile;
using testing_support::runProgram;
using testing_support::writeFile;

namespace {

enum Origin { BottomLeft = 0x00, BottomRight = 0x10, TopLeft = 0x20, TopRight = 0x30 };

struct TgaKind {
  const char* name;
  int type;          // 1, 2, 3 raw; 9, 10, 11 run-length
  int depth;         // bits a pixel (an index for the colour-mapped kinds)
  int mapBits = 0;   // bits a colour map entry
  int origin = BottomLeft;
  bool alpha = false;  // the descriptor's attribute bits say the pixels carry transparency
  int mapFirst = 0;    // the index of the colour map's first entry
  int idLength = 0;    // bytes of image id before the colour map
  // ImageMagick 6 reads 16-bit colour indices as black: such files are checked against the
  // picture they were made from only.
  bool imageMagickReadsIt = true;
  // ImageMagick 6 reads 16-bit grey as 15-bit colour: such files are checked against
  // gdk-pixbuf's reading.
  bool gdkPixbufReadsIt = false;
  // The byte after each 16-bit grey pixel when the pixels carry no alpha: writers put 255 there,
  // or leave it 0.
  int unusedGreyByte = 255;
};

// Six colours in blocks, a stripe of single pixels that change at every step (so a run-length
// coder must write raw packets), and a transparent corner.
QImage source(int w, int h) {
  const QRgb colours[] = {qRgb(200, 30, 40), qRgb(20, 180, 60), qRgb(30, 40, 210),
                          qRgb(250, 250, 250), qRgb(0, 0, 0), qRgb(128, 128, 8)};
  QImage img(w, h, QImage::Format_ARGB32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      QRgb c = colours[(x / 8 + y / 8) % 6];
      if (y >= 10 && y < 14) c = colours[(x * 7 + y * 3) % 6];
      if (x < 5 && y < 5) c = qRgba(qRed(c), qGreen(c), qBlue(c), 0);
      img.setPixel(x, y, c);
    }
  return img;
}

void le16(QByteArray& b, int v) {
  b.append(char(v & 0xff));
  b.append(char((v >> 8) & 0xff));
}

// A grey pixel: its grey byte, and at 16 bits an alpha byte after it (as GIMP writes grey with
// alpha; `unused` when the pixels carry none).
QByteArray greyBytes(QRgb c, int bits, bool alpha, int unused) {
  QByteArray out(1, char(qGray(c)));
  if (bits == 16) out.append(char(alpha ? qAlpha(c) : unused));
  return out;
}

QByteArray colourBytes(QRgb c, int bits, bool alpha) {
  QByteArray out;
  switch (bits) {
    case 8:
      out.append(char(qGray(c)));
      break;
    case 15:
    case 16: {
      int v = ((qRed(c) >> 3) << 10) | ((qGreen(c) >> 3) << 5) | (qBlue(c) >> 3);
      if (bits == 16 && (!alpha || qAlpha(c) >= 128)) v |= 0x8000;
      le16(out, v);
      break;
    }
    default:
      out.append(char(qBlue(c))).append(char(qGreen(c))).append(char(qRed(c)));
      if (bits == 32) out.append(char(alpha ? qAlpha(c) : 255));
  }
  return out;
}

// Packets of up to 128 pixels, runs where a pixel repeats, carried on across row ends as many
// writers do.
QByteArray runLength(const QList<QByteArray>& pixels) {
  QByteArray out;
  qsizetype i = 0;
  while (i < pixels.size()) {
    qsizetype run = 1;
    while (i + run < pixels.size() && run < 128 && pixels[i + run] == pixels[i]) ++run;
    if (run > 1) {
      out.append(char(0x80 | (run - 1))).append(pixels[i]);
      i += run;
      continue;
    }
    qsizetype raw = 1;
    while (i + raw < pixels.size() && raw < 128 &&
           (i + raw + 1 >= pixels.size() || pixels[i + raw] != pixels[i + raw + 1]))
      ++raw;
    out.append(char(raw - 1));
    for (qsizetype k = 0; k < raw; ++k) out.append(pixels[i + k]);
    i += raw;
  }
  return out;
}

QByteArray makeTga(const QImage& img, const TgaKind& k) {
  const bool mapped = (k.type & 3) == 1;
  QList<QRgb> palette;
  QMap<QRgb, int> indexOf;
  if (mapped)
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x)
        if (!indexOf.contains(img.pixel(x, y))) {
          indexOf.insert(img.pixel(x, y), int(palette.size()));
          palette << img.pixel(x, y);
        }
  QByteArray out;
  out.append(char(k.idLength)).append(char(mapped ? 1 : 0)).append(char(k.type));
  le16(out, mapped ? k.mapFirst : 0);
  le16(out, int(palette.size()));
  out.append(char(mapped ? k.mapBits : 0));
  le16(out, 0);
  le16(out, 0);
  le16(out, img.width());
  le16(out, img.height());
  out.append(char(k.depth));
  const bool grey = (k.type & 3) == 3;
  out.append(char(k.origin | (k.alpha ? (!grey && (k.depth == 16 || k.mapBits == 16) ? 1 : 8) : 0)));
  out.append(QByteArray(k.idLength, 'i'));
  for (QRgb c : palette) out.append(colourBytes(c, k.mapBits, k.alpha));
  QList<QByteArray> pixels;
  const bool fromTop = k.origin & 0x20, fromRight = k.origin & 0x10;
  for (int row = 0; row < img.height(); ++row)
    for (int col = 0; col < img.width(); ++col) {
      const QRgb c = img.pixel(fromRight ? img.width() - 1 - col : col, fromTop ? row : img.height() - 1 - row);
      if (!mapped) {
        pixels << (grey ? greyBytes(c, k.depth, k.alpha, k.unusedGreyByte) : colourBytes(c, k.depth, k.alpha));
        continue;
      }
      QByteArray index;
      const int at = indexOf.value(c) + k.mapFirst;
      if (k.depth == 16)
        le16(index, at);
      else
        index.append(char(at));
      pixels << index;
    }
  if (k.type & 8) {
    out.append(runLength(pixels));
  } else {
    for (const QByteArray& p : pixels) out.append(p);
  }
  return out;
}

// ImageMagick's reading, turned by the origin the header names, as raw RGBA bytes.
QByteArray theirPixels(const QString& path) {
  QByteArray out, err;
  EXPECT_EQ(runProgram("convert", {path, "-auto-orient", "-depth", "8", "rgba:-"}, &out, &err), 0) << err.toStdString();
  return out;
}

// gdk-pixbuf's reading as raw RGBA bytes: its pixdata file is a header of six big-endian words
// (magic, length, kind, row stride, width, height) and the rows.
QByteArray gdkPixbufPixels(const QString& path) {
  const QString out = path + ".pixdata";
  QByteArray log;
  EXPECT_EQ(runProgram("gdk-pixbuf-pixdata", {path, out}, &log, &log), 0) << log.toStdString();
  const QByteArray data = readFile(out);
  if (data.size() < 24 || !data.startsWith("GdkP")) return {};
  const auto word = [&data](int at) {
    return (quint32(uchar(data[at])) << 24) | (quint32(uchar(data[at + 1])) << 16) |
           (quint32(uchar(data[at + 2])) << 8) | quint32(uchar(data[at + 3]));
  };
  const bool rgba = (word(8) & 0xff) == 2;  // else three bytes a pixel
  const int stride = int(word(12)), width = int(word(16)), height = int(word(20));
  QByteArray pixels;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const int at = 24 + y * stride + x * (rgba ? 4 : 3);
      pixels.append(data.mid(at, 3)).append(rgba ? data[at + 3] : char(255));
    }
  return pixels;
}

QByteArray ourPixels(const QImage& img) {
  const QImage a = img.convertToFormat(QImage::Format_ARGB32);
  QByteArray out;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const QRgb c = a.pixel(x, y);
      out.append(char(qRed(c))).append(char(qGreen(c))).append(char(qBlue(c))).append(char(qAlpha(c)));
    }
  return out;
}

// The first pixel where two RGBA buffers differ, for the failure message.
std::string firstDifference(const QByteArray& a, const QByteArray& b, int width) {
  for (qsizetype i = 0; i + 3 < std::min(a.size(), b.size()); i += 4)
    if (a.mid(i, 4) != b.mid(i, 4))
      return QStringLiteral("pixel %1,%2: ours %3 theirs %4")
          .arg((i / 4) % width)
          .arg((i / 4) / width)
          .arg(QString::fromLatin1(a.mid(i, 4).toHex()), QString::fromLatin1(b.mid(i, 4).toHex()))
          .toStdString();
  return "sizes differ";
}

class TargaKinds : public ::testing::TestWithParam<TgaKind> {};

}  // namespace

TEST_P(TargaKinds, ReadLikeImageMagickReadsThem) {
  const TgaKind k = GetParam();
  QTemporaryDir dir;
  const QImage img = source(37, 23);
  const QString path = dir.filePath(QStringLiteral("%1.tga").arg(k.name));
  writeFile(path, makeTga(img, k));
  QString error;
  const QImage ours = picture::read(path, &error);
  ASSERT_FALSE(ours.isNull()) << error.toStdString();
  ASSERT_EQ(ours.size(), img.size());
  if (k.imageMagickReadsIt) {
    const QByteArray theirs = theirPixels(path);
    const QByteArray mine = ourPixels(ours);
    EXPECT_TRUE(mine == theirs) << firstDifference(mine, theirs, img.width());
  }
  if (k.gdkPixbufReadsIt) {
    const QByteArray theirs = gdkPixbufPixels(path);
    const QByteArray mine = ourPixels(ours);
    EXPECT_TRUE(mine == theirs) << firstDifference(mine, theirs, img.width());
  }
  // The fixture holds the source picture (to the precision of its kind), the right way up.
  const QImage back = ours.convertToFormat(QImage::Format_ARGB32);
  const bool grey = (k.type & 3) == 3;
  const int tolerance = !grey && (k.depth == 15 || k.depth == 16 || k.mapBits == 15 || k.mapBits == 16) ? 8 : 0;
  const auto near = [&](QRgb a, QRgb b) {
    if (grey) return std::abs(qRed(a) - qGray(b)) <= tolerance;
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
  };
  for (const QPoint p : {QPoint(36, 0), QPoint(0, 22), QPoint(36, 22), QPoint(20, 12), QPoint(9, 3)})
    EXPECT_TRUE(near(back.pixel(p), img.pixel(p))) << p.x() << "," << p.y();
  // A colour map's 16-bit entries are shown opaque, as other readers show them.
  // A grey pixel of 16 bits carries its alpha byte.
  const bool seeThrough = k.alpha && (grey ? k.depth == 16 : (k.depth == 16 || k.depth == 32 || k.mapBits == 32));
  EXPECT_EQ(qAlpha(back.pixel(1, 1)), seeThrough ? 0 : 255);
  EXPECT_EQ(qAlpha(back.pixel(30, 20)), 255);

  // A thumbnail is the same picture made smaller.
  QSize original;
  const QImage thumb = picture::readScaled(path, QSize(18, 18), &error, &original);
  ASSERT_FALSE(thumb.isNull()) << error.toStdString();
  EXPECT_EQ(thumb.size(), QSize(18, 11));
  EXPECT_EQ(thumb, picture::fitInto(ours, QSize(18, 18)));
}

INSTANTIATE_TEST_SUITE_P(
    Table, TargaKinds,
    ::testing::Values(TgaKind{"mapped", 1, 8, 24},
                      TgaKind{"mapped_runs", 9, 8, 24, TopLeft},
                      TgaKind{"mapped_15", 1, 8, 15, BottomRight},
                      TgaKind{"mapped_16_alpha", 9, 8, 16, TopRight, true},
                      TgaKind{"mapped_32_alpha_first_index_5", 9, 8, 32, BottomLeft, true, 5},
                      TgaKind{"mapped_with_id", 1, 8, 24, TopLeft, false, 0, 12},
                      TgaKind{"mapped_16bit_index", 9, 16, 24, TopLeft, false, 300, 0, false},
                      TgaKind{"true_15", 2, 15, 0, BottomLeft},
                      TgaKind{"true_16_alpha", 2, 16, 0, TopLeft, true},
                      TgaKind{"true_24", 2, 24, 0, BottomRight},
                      TgaKind{"true_32_alpha", 2, 32, 0, TopRight, true},
                      TgaKind{"true_32_no_alpha_bits", 2, 32, 0, BottomLeft},
                      TgaKind{"true_runs_15", 10, 15, 0, TopRight},
                      TgaKind{"true_runs_16", 10, 16, 0, BottomLeft},
                      TgaKind{"true_runs_24", 10, 24, 0, TopLeft},
                      TgaKind{"true_runs_32_alpha", 10, 32, 0, BottomRight, true},
                      TgaKind{"grey", 3, 8, 0, BottomLeft},
                      TgaKind{"grey_runs", 11, 8, 0, TopRight},
                      TgaKind{"grey_with_id", 3, 8, 0, TopLeft, false, 0, 255},
                      TgaKind{"grey_16_alpha", 3, 16, 0, BottomLeft, true, 0, 0, false, true},
                      TgaKind{"grey_16_alpha_top", 3, 16, 0, TopLeft, true, 0, 0, false, true},
                      TgaKind{"grey_runs_16_alpha", 11, 16, 0, BottomLeft, true, 0, 0, false, true},
                      TgaKind{"grey_runs_16_alpha_right", 11, 16, 0, TopRight, true, 0, 0, false, true},
                      // No alpha declared: the second byte is no alpha, whatever it holds.
                      TgaKind{"grey_16_no_alpha_second_byte_0", 3, 16, 0, BottomLeft, false, 0, 0, false, false, 0},
                      TgaKind{"grey_runs_16_no_alpha_second_byte_0", 11, 16, 0, TopLeft, false, 0, 0, false, false, 0},
                      TgaKind{"grey_16_no_alpha_second_byte_7", 3, 16, 0, TopRight, false, 0, 0, false, false, 7}),
    [](const auto& info) { return std::string(info.param.name); });

// Damaged and unknown files give a reason, never a picture read past the data.
TEST(TargaDamage, CutOffAndUnknownFilesGiveAReason) {
  QTemporaryDir dir;
  const QImage img = source(37, 23);
  const QByteArray runs = makeTga(img, {"r", 10, 24});
  const QByteArray mapped = makeTga(img, {"m", 1, 8, 24});
  QByteArray unknownType = runs;
  unknownType[2] = char(32);  // Huffman-coded: never written by today's programs
  QByteArray badMapEntry = mapped;
  badMapEntry[7] = char(20);
  QByteArray noMap = mapped;
  noMap[1] = char(0);
  // Pictures of no pixels, as some programs write for an empty layer: width and height at 12 and 14.
  QByteArray empty = runs, oneByZero = runs;
  empty.replace(12, 4, QByteArray(4, '\0'));
  oneByZero.replace(12, 4, QByteArray("\x01\0\0\0", 4));
  // A run that claims more pixels than the picture holds ends with the picture.
  QByteArray longRun = makeTga(source(4, 4), {"l", 10, 24});
  longRun.truncate(18);
  longRun.append(char(0xff)).append("\x01\x02\x03", 3);
  const struct {
    const char* name;
    QByteArray bytes;
    const char* reason;
  } cases[] = {{"cut_runs.tga", runs.left(runs.size() - 40), "cut off"},
               {"cut_map.tga", mapped.left(18 + 3), "cut off"},
               {"header.tga", runs.left(10), "cut off"},
               {"type32.tga", unknownType, "not supported"},
               {"entry20.tga", badMapEntry, "colour map"},
               {"nomap.tga", noMap, "not supported"},
               {"empty.tga", empty, "has no pixels"},
               {"one_by_zero.tga", oneByZero, "has no pixels"}};
  for (const auto& c : cases) {
    const QString path = dir.filePath(c.name);
    writeFile(path, c.bytes);
    QString error;
    EXPECT_TRUE(picture::read(path, &error).isNull()) << c.name;
    EXPECT_TRUE(error.contains(c.reason)) << c.name << ": " << error.toStdString();
    error.clear();
    EXPECT_TRUE(picture::readScaled(path, QSize(16, 16), &error).isNull()) << c.name;
    EXPECT_TRUE(error.contains(c.reason)) << c.name << " scaled: " << error.toStdString();
  }
  writeFile(dir.filePath("long.tga"), longRun);
  const QImage four = picture::read(dir.filePath("long.tga"));
  ASSERT_EQ(four.size(), QSize(4, 4));
  EXPECT_EQ(four.pixel(3, 3), qRgb(3, 2, 1));
}
