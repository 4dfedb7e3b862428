// TIFF pictures of floating-point samples, made by ImageMagick in the kinds other programs write
// (grey and colour; 16, 32 and 64 bits; compressed or not), read by our picture reader and
// compared with ImageMagick's reading of the same file.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <array>
#include <cstring>

#include "platform/picture/Picture.h"
#include "platform/picture/Scaled.h"
#include "tests/support/FloatTiff.h"
#include "tests/support/PixelBytes.h"
#include "tests/support/TestFiles.h"

using testing_support::runProgram;
using testing_support::writeFile;

namespace {

QImage source(int w, int h) {
  QImage img(w, h, QImage::Format_ARGB32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      img.setPixel(x, y, qRgba(x * 255 / (w - 1), y * 255 / (h - 1), (x * 7 + y * 13) % 256, x < 4 ? 60 : 255));
  return img;
}

QByteArray rgba(const QImage& img) { return testing_support::pixelBytes(img); }

int largestDifference(const QByteArray& a, const QByteArray& b) {
  if (a.size() != b.size()) return 256;
  int worst = 0;
  for (qsizetype i = 0; i < a.size(); ++i) worst = std::max(worst, std::abs(int(uchar(a[i])) - int(uchar(b[i]))));
  return worst;
}

// A one-channel TIFF of 32-bit floating-point samples, uncompressed, from the format: its
// directory first, the pixels after it.
QByteArray floatGreyTiff(int w, int h, const std::vector<float>& values) {
  QByteArray out("II*\0", 4);
  const auto u16 = [&](quint16 v) { out.append(char(v & 0xff)).append(char(v >> 8)); };
  const auto u32 = [&](quint32 v) {
    u16(quint16(v & 0xffff));
    u16(quint16(v >> 16));
  };
  const quint32 pixelBytes = quint32(values.size() * 4);
  constexpr quint32 kEntries = 10, kPixelsAt = 8 + 2 + kEntries * 12 + 4;
  u32(8);
  const quint32 entries[kEntries][3] = {{256, 3, quint32(w)}, {257, 3, quint32(h)}, {258, 3, 32}, {259, 3, 1},
                                        {262, 3, 1},          {273, 4, kPixelsAt},  {277, 3, 1},  {278, 3, quint32(h)},
                                        {279, 4, pixelBytes}, {339, 3, 3}};
  u16(quint16(kEntries));
  for (const auto& e : entries) {
    u16(quint16(e[0]));
    u16(quint16(e[1]));
    u32(1);
    u32(e[2]);
  }
  u32(0);
  out.append(reinterpret_cast<const char*>(values.data()), qsizetype(pixelBytes));
  return out;
}

}  // namespace

TEST(FloatTiff, ReadAsImageMagickReadsThem) {
  QTemporaryDir dir;
  const QString png = dir.filePath("in.png");
  ASSERT_TRUE(picture::write(source(40, 30), png));
  const QStringList floating = {"-define", "quantum:format=floating-point"};
  const struct {
    const char* name;
    QStringList options;
  } cases[] = {{"grey32_zip.tif", {"-alpha", "off", "-colorspace", "Gray", "-depth", "32"}},
               {"grey32_plain.tif", {}},  // ImageMagick writes none uncompressed: made here
               {"grey32_lzw.tif", {"-alpha", "off", "-colorspace", "Gray", "-depth", "32", "-compress", "lzw"}},
               {"grey16.tif", {"-alpha", "off", "-colorspace", "Gray", "-depth", "16"}},
               {"grey64.tif", {"-alpha", "off", "-colorspace", "Gray", "-depth", "64"}},
               {"grey32_alpha.tif", {"-colorspace", "Gray", "-depth", "32"}},
               {"rgb32.tif", {"-alpha", "off", "-depth", "32"}},
               {"rgba32.tif", {"-depth", "32"}}};
  for (const auto& c : cases) {
    const QString path = dir.filePath(c.name);
    if (c.options.isEmpty()) {
      std::vector<float> values;
      const QImage grey = source(40, 30);
      for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) values.push_back(float(qGray(grey.pixel(x, y))) / 255.0f);
      writeFile(path, floatGreyTiff(40, 30, values));
    } else {
      QByteArray log;
      ASSERT_EQ(runProgram("convert", QStringList{png} + c.options + floating + QStringList{path}, nullptr, &log), 0)
          << log.toStdString();
    }
    QString error;
    const QImage ours = picture::read(path, &error);
    ASSERT_FALSE(ours.isNull()) << c.name << ": " << error.toStdString();
    ASSERT_EQ(ours.size(), QSize(40, 30)) << c.name;
    QByteArray theirs;
    ASSERT_EQ(runProgram("convert", {path, "-depth", "8", "rgba:-"}, &theirs), 0) << c.name;
    EXPECT_LE(largestDifference(rgba(ours), theirs), 1) << c.name;
    // A thumbnail is the same picture made smaller.
    const QImage thumb = picture::readScaled(path, QSize(20, 20), &error);
    ASSERT_FALSE(thumb.isNull()) << c.name << ": " << error.toStdString();
    EXPECT_EQ(thumb.size(), QSize(20, 15)) << c.name;
  }
}

// Samples that are not kept between 0 and 1 (heights, measurements) are shown stretched from the
// lowest to the highest, where a reader that clamps them would show one flat white.
TEST(FloatTiff, ValuesOutsideZeroToOneAreStretchedToTheirOwnRange) {
  QTemporaryDir dir;
  const QString path = dir.filePath("heights.tif");
  writeFile(path, floatGreyTiff(4, 2, {100, 150, 200, 300, 300, 250, 200, 100}));
  QString error;
  const QImage img = picture::read(path, &error);
  ASSERT_FALSE(img.isNull()) << error.toStdString();
  ASSERT_EQ(img.size(), QSize(4, 2));
  EXPECT_EQ(img.pixel(0, 0), qRgb(0, 0, 0));
  EXPECT_EQ(img.pixel(1, 0), qRgb(64, 64, 64));
  EXPECT_EQ(img.pixel(2, 0), qRgb(128, 128, 128));
  EXPECT_EQ(img.pixel(3, 0), qRgb(255, 255, 255));
  EXPECT_EQ(img.pixel(1, 1), qRgb(191, 191, 191));
}

TEST(FloatTiff, KindsThatCannotBeShownSayWhy) {
  QTemporaryDir dir;
  const QString png = dir.filePath("in.png");
  ASSERT_TRUE(picture::write(source(40, 30), png));
  const QString tiled = dir.filePath("tiled.tif");
  ASSERT_EQ(runProgram("convert", {png, "-alpha", "off", "-colorspace", "Gray", "-depth", "32", "-define",
                                   "quantum:format=floating-point", "-define", "tiff:tile-geometry=16x16", tiled}),
            0);
  QString error;
  EXPECT_TRUE(picture::read(tiled, &error).isNull());
  EXPECT_TRUE(error.contains("floating-point TIFF picture") && error.contains("tiles")) << error.toStdString();
  // Cut off before its pixels: damaged, said so, never a picture read past the end.
  QByteArray cut = floatGreyTiff(64, 64, std::vector<float>(64 * 64, 0.5f));
  cut.truncate(600);
  writeFile(dir.filePath("cut.tif"), cut);
  EXPECT_TRUE(picture::read(dir.filePath("cut.tif"), &error).isNull());
  EXPECT_TRUE(error.contains("floating-point TIFF picture")) << error.toStdString();
}

// Adobe's writers keep floating-point samples in 24 bits (a sign, 7 bits of exponent biased by
// 63, 16 of mantissa). Values these hold exactly read as the same values in 32 bits do, in either
// byte order.
TEST(FloatTiff, TwentyFourBitSamplesReadAsTheSameValuesInThirtyTwoBits) {
  struct Float24 {
    uchar low, middle, high;  // three bytes, as the file holds them
  };
  static_assert(sizeof(Float24) == 3);
  const auto float24 = [](float f) {
    quint32 b = 0;
    std::memcpy(&b, &f, 4);
    const quint32 v = f == 0 ? 0 : (b >> 31) << 23 | (((b >> 23) & 0xFF) - 64) << 16 | ((b >> 7) & 0xFFFF);
    return Float24{uchar(v), uchar(v >> 8), uchar(v >> 16)};
  };
  const std::vector<float> heights{100, 150, 200, 300, 300, 250, 200, 100, -0.5, 0, 0.25, 1};
  std::vector<Float24> coded;
  for (const float h : heights) coded.push_back(float24(h));
  QTemporaryDir dir;
  QString error;
  writeFile(dir.filePath("f32.tif"), testing_support::floatRasterTiff(heights, 4, 3));
  const QImage expected = picture::read(dir.filePath("f32.tif"), &error);
  ASSERT_FALSE(expected.isNull()) << error.toStdString();
  for (const bool bigEndian : {false, true}) {
    SCOPED_TRACE(bigEndian ? "big-endian" : "little-endian");
    const QString path = dir.filePath("f24.tif");
    writeFile(path, testing_support::greyRasterTiff(coded, 4, 3, bigEndian, 3, [bigEndian](auto& t, Float24 v) {
                for (const uchar b : bigEndian ? std::array{v.high, v.middle, v.low} : std::array{v.low, v.middle, v.high})
                  t.out.append(char(b));
              }));
    const QImage ours = picture::read(path, &error);
    ASSERT_FALSE(ours.isNull()) << error.toStdString();
    EXPECT_EQ(rgba(ours), rgba(expected));
    EXPECT_EQ(picture::lostBySaving(ours, path), "") << "unedited, the file is saved as read";
    QImage edited = ours.convertToFormat(QImage::Format_RGB32);
    edited.invertPixels();
    EXPECT_EQ(picture::lostBySaving(edited, path),
              "its floating-point samples (24 bits each) will be lost: the picture is saved as 8-bit colour");
  }
}
