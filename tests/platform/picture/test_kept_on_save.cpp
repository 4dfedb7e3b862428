// Pictures read from other programs' files and saved unedited over themselves keep what the
// file held: a bitmap's alpha under its own kind of header, a TIFF's signed or floating-point
// samples, the colours under a faint straight alpha. Each file
// is made here the way those programs write it, and compared with ImageMagick's reading.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QtEndian>

#include "platform/picture/Picture.h"
#include "platform/picture/Scaled.h"
#include "tests/support/FloatTiff.h"
#include "tests/support/HeaderBytes.h"
#include "tests/support/PagedTiff.h"
#include "tests/support/PixelBytes.h"
#include "tests/support/SignedTiff.h"
#include "tests/support/TestFiles.h"

using testing_support::pixelBytes;
using testing_support::readFile;
using testing_support::runProgram;
using testing_support::writeFile;

namespace {

// ImageMagick's reading of a file's samples: "rgba" at 8 bits or "gray" at 16 (little-endian).
QByteArray magickSamples(const QString& path, const QString& map, int depth) {
  QByteArray out, err;
  EXPECT_EQ(runProgram("convert", {path, "-depth", QString::number(depth), "-endian", "LSB", map + ":-"}, &out, &err), 0)
      << err.toStdString();
  return out;
}

quint32 le32(const QByteArray& b, int at) { return qFromLittleEndian<quint32>(b.constData() + at); }
quint16 le16(const QByteArray& b, int at) { return qFromLittleEndian<quint16>(b.constData() + at); }

// Colours under clear, half and full alpha.
QImage translucent(int w, int h) {
  QImage art(w, h, QImage::Format_ARGB32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) art.setPixel(x, y, qRgba(x * 11, y * 28, 255 - x * 11, (x % 3) * 127 + (x % 3 == 2)));
  return art;
}

// The same bitmap under a version 4 header: the version 5 header's last 16 bytes (intent and
// profile) left out.
QByteArray asVersion4(const QByteArray& v5) {
  QByteArray v4 = v5.left(14 + 108) + v5.mid(14 + 124);
  test_bytes::le32(v4, 2, uint32_t(v4.size()));
  test_bytes::le32(v4, 10, 14 + 108);
  test_bytes::le32(v4, 14, 108);
  return v4;
}

TEST(UneditedSave, ABitmapWithAlphaKeepsItsAlphaAndItsKindOfHeader) {
  QTemporaryDir dir;
  const QImage art = translucent(23, 9);
  ASSERT_TRUE(picture::write(art, dir.filePath("art.png")));
  // ImageMagick writes a bitmap with alpha under a version 5 header.
  ASSERT_EQ(runProgram("convert", {dir.filePath("art.png"), dir.filePath("v5.bmp")}), 0);
  const QByteArray v5 = readFile(dir.filePath("v5.bmp"));
  ASSERT_EQ(le32(v5, 14), 124u);
  writeFile(dir.filePath("v4.bmp"), asVersion4(v5));
  for (const auto& [name, header] : {std::pair{"v5.bmp", 124u}, std::pair{"v4.bmp", 108u}}) {
    const QString path = dir.filePath(name);
    const QByteArray theirs = magickSamples(path, "rgba", 8);
    QString error;
    const QImage read = picture::read(path, &error);
    ASSERT_FALSE(read.isNull()) << name << ": " << error.toStdString();
    EXPECT_EQ(pixelBytes(read), theirs) << name << " reads other than ImageMagick reads it";
    ASSERT_TRUE(picture::write(read, path, &error)) << name << ": " << error.toStdString();
    const QByteArray saved = readFile(path);
    EXPECT_EQ(le16(saved, 28), 32) << name << " saved in bits a pixel";
    EXPECT_EQ(le32(saved, 14), header) << name << " saved under another kind of header";
    EXPECT_EQ(magickSamples(path, "rgba", 8), theirs) << name << " saved unedited lost its alpha or colours";
  }
  // A picture with transparency from elsewhere keeps it too; an opaque one stays a 24-bit bitmap.
  const QByteArray fresh = picture::encode(art, "bmp");
  EXPECT_EQ(le16(fresh, 28), 32);
  EXPECT_EQ(le16(picture::encode(art.convertToFormat(QImage::Format_RGB32).convertToFormat(QImage::Format_ARGB32), "bmp"), 28), 24);
}

// The samples of our own (little-endian, one strip) TIFF, and its sample format.
std::vector<qint16> ownTiffSamples(const QByteArray& b, int* sampleFormat) {
  const quint32 directory = le32(b, 4);
  quint32 strip = 0, bytes = 0;
  *sampleFormat = 1;
  for (int i = 0; i < le16(b, int(directory)); ++i) {
    const int e = int(directory) + 2 + i * 12;
    const int tag = le16(b, e);
    if (tag == 273) strip = le32(b, e + 8);
    if (tag == 279) bytes = le32(b, e + 8);
    if (tag == 339) *sampleFormat = le16(b, e + 8);
  }
  std::vector<qint16> out;
  for (quint32 at = strip; at + 2 <= strip + bytes && at + 2 <= quint32(b.size()); at += 2)
    out.push_back(qint16(le16(b, int(at))));
  return out;
}

TEST(UneditedSave, ASignedElevationTiffReadsInOrderAndSavesItsSamplesBack) {
  constexpr int w = 16, h = 6;
  constexpr qint16 kNoData = -32768;
  // No data on the left half; land from below the sea's level to 4,000 on the right.
  std::vector<qint16> samples;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) samples.push_back(x < w / 2 ? kNoData : qint16(-40 + (x - w / 2) * 500 + y * 7));
  samples[size_t(w + w - 1)] = -1;
  samples[size_t(2 * w + w - 1)] = 0;
  samples[size_t(3 * w + w - 1)] = 32767;
  QTemporaryDir dir;
  for (const bool bigEndian : {false, true}) {
    const std::string kind = bigEndian ? "big-endian" : "little-endian";
    const QString path = dir.filePath(bigEndian ? "dem_mm.tif" : "dem_ii.tif");
    writeFile(path, testing_support::signedRasterTiff(samples, w, h, bigEndian));
    const QByteArray theirs = magickSamples(path, "gray", 16);
    ASSERT_EQ(theirs.size(), w * h * 2) << kind;
    QString error;
    const QImage read = picture::read(path, &error);
    ASSERT_EQ(read.format(), QImage::Format_Grayscale16) << kind << ": " << error.toStdString();
    QByteArray ours;
    for (int y = 0; y < h; ++y) ours.append(reinterpret_cast<const char*>(read.constScanLine(y)), w * 2);
    EXPECT_EQ(ours.toHex().toStdString(), theirs.toHex().toStdString())
        << kind << ": the samples read other than ImageMagick reads them (signed taken as unsigned?)";
    // Shown: no data is the darkest, and the land brighter than the sea's level.
    const QImage grey = read.convertToFormat(QImage::Format_Grayscale8);
    EXPECT_LT(qGray(grey.pixel(0, 0)), qGray(grey.pixel(w / 2, 0))) << kind;
    EXPECT_LT(qGray(grey.pixel(w / 2, 0)), qGray(grey.pixel(w - 2, 0))) << kind;
    // The thumbnail orders them the same.
    const QImage small = picture::readScaled(path, QSize(8, 3), &error);
    ASSERT_FALSE(small.isNull()) << kind << ": " << error.toStdString();
    EXPECT_LT(qGray(small.pixel(0, 1)), 32) << kind << ": no data in the thumbnail is not dark";
    EXPECT_GT(qGray(small.pixel(7, 1)), 110) << kind << ": land in the thumbnail is not light";

    ASSERT_TRUE(picture::write(read, path, &error)) << kind << ": " << error.toStdString();
    int sampleFormat = 0;
    const std::vector<qint16> saved = ownTiffSamples(readFile(path), &sampleFormat);
    EXPECT_EQ(sampleFormat, 2) << kind << ": saved without its signed sample format";
    EXPECT_EQ(saved, samples) << kind << ": saved samples differ from those read";
    EXPECT_EQ(magickSamples(path, "gray", 16).toHex().toStdString(), theirs.toHex().toStdString()) << kind;
    EXPECT_EQ(picture::lostBySaving(read, path), QString()) << kind;
    // Edited, it is 8-bit colour: the question before the file is replaced says what goes.
    QImage edited = read.convertToFormat(QImage::Format_ARGB32);
    edited.invertPixels();
    EXPECT_EQ(picture::lostBySaving(edited, path),
              "its signed samples (16 bits each) will be lost: the picture is saved as 8-bit colour")
        << kind;
    EXPECT_EQ(picture::lostBySaving(read, path, "png"),
              "its signed samples (16 bits each) will be lost: the picture is saved as 8-bit colour")
        << kind << ": as PNG over the TIFF";
    // Saved as another format, the picture is what was shown; no mark of ours goes into the file.
    for (const char* format : {"png", "jpg"})
      EXPECT_FALSE(picture::encode(read, format).contains("picture/")) << kind << " as " << format;
  }
}

// An elevation raster of floating-point samples (heights 1 to 36 on 6 by 6 pixels), as mapping
// programs write it, little- and big-endian, and as ImageMagick writes it compressed: shown
// stretched from its lowest to its highest value, and saved unedited as TIFF, over itself or
// under a new name, it keeps its samples; an edited picture is 8-bit colour and says so first.
TEST(UneditedSave, AFloatingPointTiffKeepsItsSamples) {
  std::vector<float> heights;
  QList<int> expected;
  for (int i = 1; i <= 36; ++i) {
    heights.push_back(float(i));
    expected << i;
  }
  QTemporaryDir dir;
  const QString plain = dir.filePath("elev_ii.tif");
  writeFile(plain, testing_support::floatRasterTiff(heights, 6, 6));
  writeFile(dir.filePath("elev_mm.tif"), testing_support::floatRasterTiff(heights, 6, 6, true));
  QByteArray err;
  ASSERT_EQ(runProgram("convert", {"-define", "quantum:minimum=0", "-define", "quantum:maximum=65535", plain, "-define",
                                   "quantum:format=floating-point", "-depth", "32", "-compress", "zip",
                                   dir.filePath("elev_zip.tif")},
                       nullptr, &err),
            0)
      << err.toStdString();
  for (const char* name : {"elev_ii.tif", "elev_mm.tif", "elev_zip.tif"}) {
    SCOPED_TRACE(name);
    const QString path = dir.filePath(name);
    ASSERT_EQ(testing_support::imageMagickWholeSamples(path), expected);
    const QByteArray before = readFile(path);
    QString error;
    const QImage read = picture::read(path, &error);
    ASSERT_EQ(read.size(), QSize(6, 6)) << error.toStdString();
    EXPECT_EQ(qGray(read.pixel(0, 0)), 0);
    EXPECT_EQ(qGray(read.pixel(5, 5)), 255);
    EXPECT_LT(qGray(read.pixel(2, 2)), qGray(read.pixel(3, 2)));
    EXPECT_EQ(picture::lostBySaving(read, path), QString());

    ASSERT_TRUE(picture::write(read, path, &error)) << error.toStdString();
    EXPECT_TRUE(readFile(path) == before) << "saved unedited over itself, the file changed";
    for (const char* copy : {"copy.tif", "copy.tiff"}) {
      const QString other = dir.filePath(copy);
      ASSERT_TRUE(picture::write(read, other, &error)) << error.toStdString();
      EXPECT_EQ(testing_support::imageMagickSampleFormat(other), "floating-point") << copy;
      EXPECT_EQ(testing_support::imageMagickWholeSamples(other), expected) << copy << ": the samples were not kept";
    }
    // Saved as another format, it is the picture shown, with no mark of ours in the file.
    EXPECT_FALSE(picture::encode(read, "png").contains("picture/"));

    // Edited, it is 8-bit colour: the question before the file is replaced says what goes.
    QImage edited = read.copy();
    edited.invertPixels();
    EXPECT_EQ(picture::lostBySaving(edited, path),
              "its floating-point samples (32 bits each) will be lost: the picture is saved as 8-bit colour");
    EXPECT_EQ(picture::lostBySaving(edited, dir.filePath("new.tif")), QString()) << "no file there, nothing lost";
    writeFile(dir.filePath("edited.tif"), picture::encode(edited, "tif"));
    EXPECT_EQ(testing_support::imageMagickSampleFormat(dir.filePath("edited.tif")), QString());
  }
}

// Colours under a faint alpha, as an antialiased logo's edge holds them: alpha from 0 to 47,
// every pixel's colour its own.
QImage faint(int w, int h) {
  QImage art(w, h, QImage::Format_ARGB32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      art.setPixel(x, y, qRgba((x * 37 + y * 11) % 256, (x * 5 + y * 53) % 256, (x * y * 7 + 90) % 256,
                               y < h / 2 ? (x * 7 + y * 3) % 48 : 255 - x));
  return art;
}

// "" when two RGBA buffers agree; else how many pixels differ and the first of them.
std::string pixelDifference(const QByteArray& ours, const QByteArray& theirs) {
  if (ours.size() != theirs.size()) return "sizes differ";
  int count = 0;
  std::string first;
  for (qsizetype i = 0; i + 3 < ours.size(); i += 4)
    if (ours.mid(i, 4) != theirs.mid(i, 4) && count++ == 0)
      first = "pixel " + std::to_string(i / 4) + ": ours " + ours.mid(i, 4).toHex().toStdString() + " theirs " +
              theirs.mid(i, 4).toHex().toStdString();
  return count == 0 ? std::string() : std::to_string(count) + " pixels differ, the first " + first;
}

// A TIFF's alpha is mostly written unassociated (colours as they are), and an icon's 32-bit
// entries hold blue, green, red and alpha as they are: the colours under faint alpha read as
// stored, pixel for pixel as ImageMagick reads them, and an unedited save gives them back.
TEST(UneditedSave, StraightAlphaReadsAndSavesAsStored) {
  QTemporaryDir dir;
  const QString png = dir.filePath("faint.png");
  ASSERT_TRUE(picture::write(faint(40, 24), png));
  const struct {
    const char* name;
    QStringList options;  // ImageMagick's, between the PNG and the file
  } cases[] = {{"rgba8.tif", {"-depth", "8"}},
               {"rgba8_lzw.tif", {"-depth", "8", "-compress", "lzw"}},
               {"rgba16.tif", {"-depth", "16"}},
               {"bgra32.ico", {}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = dir.filePath(c.name);
    QByteArray err;
    ASSERT_EQ(runProgram("convert", QStringList{png} + c.options + QStringList{path}, nullptr, &err), 0) << err.toStdString();
    if (QString(c.name).endsWith(".tif")) {
      QByteArray out;
      runProgram("identify", {"-verbose", path}, &out);
      ASSERT_TRUE(out.contains("tiff:alpha: unassociated")) << out.toStdString();
    } else {
      // One entry of 32 bits, as ImageMagick and icon tools write it.
      const QByteArray ico = readFile(path);
      ASSERT_EQ(le16(ico, 4), 1);
      ASSERT_EQ(le16(ico, 6 + 16 + 14), 32);
    }
    const QByteArray theirs = magickSamples(path, "rgba", 8);
    QString error;
    const QImage read = picture::read(path, &error);
    ASSERT_FALSE(read.isNull()) << error.toStdString();
    EXPECT_EQ(pixelDifference(pixelBytes(read), theirs), "") << "read other than stored";
    ASSERT_TRUE(picture::write(read, path, &error)) << error.toStdString();
    EXPECT_EQ(pixelDifference(magickSamples(path, "rgba", 8), theirs), "")
        << "saved unedited, the colours under faint alpha changed";
    // The thumbnail comes from the same reading.
    EXPECT_EQ(pixelDifference(pixelBytes(picture::readScaled(path, QSize(100, 100), &error)), theirs), "");
  }
}

}  // namespace
