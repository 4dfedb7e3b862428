// Pictures read from other programs' files and saved unedited over themselves keep what the
// file held: a bitmap's alpha under its own kind of header, a TIFF's signed samples. Each file
// is made here the way those programs write it, and compared with ImageMagick's reading.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QtEndian>

#include "platform/picture/Picture.h"
#include "platform/picture/Scaled.h"
#include "tests/support/HeaderBytes.h"
#include "tests/support/PagedTiff.h"
#include "tests/support/PixelBytes.h"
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

// An elevation raster as mapping programs write it: grey, signed 16-bit samples, -32768 where
// there is no data, one strip. Little- or big-endian.
QByteArray elevationTiff(const std::vector<qint16>& samples, int w, int h, bool bigEndian) {
  testing_support::TiffBytes t(bigEndian);
  const int entries = 10;
  t.u32(8);
  t.u16(entries);
  t.entry(256, 4, uint32_t(w));
  t.entry(257, 4, uint32_t(h));
  t.entry(258, 3, 16);
  t.entry(259, 3, 1);
  t.entry(262, 3, 1);
  t.entry(273, 4, 8 + 2 + 12 * entries + 4);
  t.entry(277, 3, 1);
  t.entry(278, 4, uint32_t(h));
  t.entry(279, 4, uint32_t(samples.size() * 2));
  t.entry(339, 3, 2);  // signed integers
  t.u32(0);
  for (const qint16 s : samples) t.u16(quint16(s));
  return t.out;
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
    writeFile(path, elevationTiff(samples, w, h, bigEndian));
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
    // Saved as another format, the picture is what was shown; no mark of ours goes into the file.
    for (const char* format : {"png", "jpg"})
      EXPECT_FALSE(picture::encode(read, format).contains("picture/")) << kind << " as " << format;
  }
}

}  // namespace
