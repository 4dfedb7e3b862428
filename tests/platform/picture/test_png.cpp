// PNG kinds other programs write and Qt's own writer never makes: RGB and grey with a transparent
// colour (a tRNS chunk) at 8 and 16 bits, laid out as the PNG suite lays them out. Read, shown
// small and saved unedited, their pixels are compared with ImageMagick's reading (libpng).
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "platform/picture/Picture.h"
#include "platform/picture/Scaled.h"
#include "tests/support/PngChunks.h"
#include "tests/support/TestFiles.h"

using testing_support::bigEndian16;
using testing_support::pngChunk;
using testing_support::pngFile;
using testing_support::runProgram;
using testing_support::writeFile;

namespace {

// ImageMagick's reading: 16-bit RGBA, little-endian, row after row.
QByteArray magickRgba16(const QString& path) {
  QByteArray out, err;
  EXPECT_EQ(runProgram("convert", {path, "-depth", "16", "-endian", "LSB", "rgba:-"}, &out, &err), 0)
      << err.toStdString();
  return out;
}

QByteArray ourRgba16(const QImage& image) {
  const QImage wide = image.convertToFormat(QImage::Format_RGBA64);
  QByteArray out;
  for (int y = 0; y < wide.height(); ++y)
    for (int x = 0; x < wide.width(); ++x) {
      const QRgba64 p = reinterpret_cast<const QRgba64*>(wide.constScanLine(y))[x];
      for (const quint16 v : {p.red(), p.green(), p.blue(), p.alpha()}) {
        out += char(v & 0xff);
        out += char(v >> 8);
      }
    }
  return out;
}

// Pixels that differ between two 16-bit RGBA readings, and the first of them.
QString differences(const QByteArray& ours, const QByteArray& theirs, int width) {
  if (ours.size() != theirs.size()) return QStringLiteral("%1 bytes, ImageMagick %2").arg(ours.size()).arg(theirs.size());
  int wrong = 0, first = -1;
  for (qsizetype i = 0; i < ours.size(); i += 8)
    if (ours.mid(i, 8) != theirs.mid(i, 8)) {
      if (first < 0) first = int(i / 8);
      ++wrong;
    }
  if (wrong == 0) return {};
  return QStringLiteral("%1 pixels differ, the first at (%2, %3): ours %4, ImageMagick's %5")
      .arg(wrong)
      .arg(first % width)
      .arg(first / width)
      .arg(QString::fromLatin1(ours.mid(first * 8, 8).toHex(' ')), QString::fromLatin1(theirs.mid(first * 8, 8).toHex(' ')));
}

struct Kind {
  const char* name;
  int depth, colourType;
  QByteArray transparent;  // the tRNS chunk's body
};

// 32 × 32 with white corners (the transparent colour) around colours whose high and low bytes
// differ, so a sample taken at the wrong place shows.
QByteArray sample(const Kind& k) {
  const int channels = k.colourType == 2 ? 3 : 1;
  QList<QByteArray> rows;
  for (int y = 0; y < 32; ++y) {
    QByteArray row;
    for (int x = 0; x < 32; ++x) {
      const bool corner = (x < 4 || x > 27) && (y < 4 || y > 27);
      for (int c = 0; c < channels; ++c) {
        const int v = corner ? 0xFFFF : (x * 2039 + y * 977 + c * 20011) % 0xFFFF;
        if (k.depth == 16)
          row += bigEndian16(quint16(v));
        else
          row += char(v >> 8);
      }
    }
    rows << row;
  }
  return pngFile(32, 32, k.depth, k.colourType, rows, {pngChunk("tRNS", k.transparent)});
}

}  // namespace

TEST(PngWithATransparentColour, ReadsShowsAndSavesAsLibpngReadsIt) {
  const QByteArray white16 = bigEndian16(0xFFFF), white8 = bigEndian16(0x00FF);
  const Kind kinds[] = {
      {"16-bit RGB", 16, 2, white16 + white16 + white16},
      {"16-bit grey", 16, 0, white16},
      {"8-bit RGB", 8, 2, white8 + white8 + white8},
  };
  QTemporaryDir dir;
  for (const Kind& k : kinds) {
    SCOPED_TRACE(k.name);
    const QString path = dir.filePath(QStringLiteral("%1.png").arg(QString::fromLatin1(k.name).replace(' ', '_')));
    writeFile(path, sample(k));
    const QByteArray theirs = magickRgba16(path);
    ASSERT_EQ(theirs.size(), 32 * 32 * 8);
    ASSERT_EQ(theirs.mid(6, 2), QByteArray(2, '\0')) << "ImageMagick does not see the corner as transparent";

    QString error;
    const QImage read = picture::read(path, &error);
    ASSERT_FALSE(read.isNull()) << error.toStdString();
    EXPECT_EQ(differences(ourRgba16(read), theirs, 32).toStdString(), "") << "read";
    EXPECT_EQ(differences(ourRgba16(picture::readScaled(path, QSize(64, 64))), theirs, 32).toStdString(), "")
        << "shown small";

    const QString saved = dir.filePath(QStringLiteral("saved.png"));
    ASSERT_TRUE(picture::write(read, saved, &error)) << error.toStdString();
    EXPECT_EQ(differences(magickRgba16(saved), theirs, 32).toStdString(), "") << "saved unedited";
  }
}

TEST(PngWithATransparentColour, ADamagedOneIsRefusedInPlainWords) {
  const QByteArray white16 = bigEndian16(0xFFFF);
  const QByteArray whole = sample({"16-bit RGB", 16, 2, white16 + white16 + white16});
  QString error;
  EXPECT_TRUE(picture::decode(whole.left(whole.size() - 40), "png", &error).isNull());
  EXPECT_FALSE(error.isEmpty());
  QByteArray bad = whole;
  bad[bad.indexOf("IDAT") + 10] = char(bad[bad.indexOf("IDAT") + 10] ^ 0x55);
  error.clear();
  EXPECT_TRUE(picture::decode(bad, "png", &error).isNull());
  EXPECT_FALSE(error.isEmpty());
}

// A grey PNG's gamma (a gAMA chunk, or sRGB), as ImageMagick and the PNG suite write it, is
// written back by an unedited save.
TEST(GreyPng, AnUneditedSaveKeepsItsGamma) {
  QList<QByteArray> rows;
  for (int y = 0; y < 8; ++y) {
    QByteArray row;
    for (int x = 0; x < 8; ++x) row += char(x * 30 + y);
    rows << row;
  }
  const struct {
    const char* name;
    QByteArray chunks;
  } cases[] = {
      {"gAMA 0.45455", pngChunk("gAMA", testing_support::bigEndian32(45455))},
      {"gAMA 1", pngChunk("gAMA", testing_support::bigEndian32(100000))},
      {"sRGB", pngChunk("sRGB", QByteArray(1, '\0')) + pngChunk("gAMA", testing_support::bigEndian32(45455))},
  };
  QTemporaryDir dir;
  const auto gamma = [](const QString& path) {
    QByteArray out;
    runProgram("identify", {"-format", "%[gamma]", path}, &out);
    return out.trimmed().toStdString();
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = dir.filePath("grey.png"), saved = dir.filePath("saved.png");
    writeFile(path, pngFile(8, 8, 8, 0, rows, {c.chunks}));
    QString error;
    const QImage read = picture::read(path, &error);
    ASSERT_FALSE(read.isNull()) << error.toStdString();
    ASSERT_TRUE(picture::write(read, saved, &error)) << error.toStdString();
    EXPECT_EQ(gamma(saved), gamma(path));
    EXPECT_EQ(testing_support::readFile(saved).contains("sRGB"), c.chunks.contains("sRGB"));
    EXPECT_EQ(picture::read(saved).convertToFormat(QImage::Format_Grayscale8),
              read.convertToFormat(QImage::Format_Grayscale8));
  }
}
