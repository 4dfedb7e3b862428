/*
 * Checks picture reading and writing with small generated images, so the expected pixels are known
 * without sample files. Pictures go through write or encode, come back through read, and are
 * compared channel by channel, exactly for lossless formats and by average for lossy ones. Where
 * our own writer and reader could share the same mistake, convert, JxrEncApp or ffmpeg supplies
 * the file or the second opinion, and those programs must be installed or the tests that run them
 * fail. Damaged input is made by patching or cutting good bytes. Tests that touch the disk use
 * their own temporary directory, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>

#include "platform/picture/Picture.h"
#include "tests/support/TestFiles.h"

using testing_support::readFile;
using testing_support::writeFile;

namespace {

// Few colours (so palette formats keep every pixel) in blocks with sharp edges.
QImage blocks(int w, int h, bool alpha = false) {
  QImage img(w, h, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  const QRgb colours[] = {qRgb(200, 30, 40), qRgb(20, 180, 60), qRgb(30, 40, 210), qRgb(250, 250, 250),
                          qRgb(0, 0, 0),     qRgb(128, 128, 0)};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // The colour index goes up by one per 16-pixel block, both across and down, and wraps after
      // six. At (50, 2) it is 3 + 0 = 3, the light grey; at (40, 10) it is 2 + 0 = 2, the blue.
      // Tests below probe these two points.
      const QRgb c = colours[(x / 16 + y / 16) % 6];
      // With alpha, the left third is fully transparent. The division is integral: a width of 50
      // clears x below 16, a width of 60 clears x below 20.
      img.setPixel(x, y, alpha && x < w / 3 ? qRgba(0, 0, 0, 0) : c);
    }
  return img;
}

// Many colours, so the GIF coder fills its table and starts again several times.
QImage noisy(int w, int h) {
  QImage img(w, h, QImage::Format_RGB32);
  // A fixed seed gives the same picture on each run, so a failure can be repeated.
  uint32_t s = 12345;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Unsigned overflow wraps by definition, which keeps the sequence the same on each platform.
      s = s * 1103515245u + 12345u;
      // Red comes from bits 16 to 23 of the state. Green and blue are ramps that pass 255 in the
      // larger pictures; qRgb keeps the low eight bits, so at x = 150 the green value 300 becomes
      // 44.
      img.setPixel(x, y, qRgb((s >> 16) & 0xff, x * 2, y * 3));
    }
  return img;
}

// Lossless formats are judged by worst, where one wrong pixel is enough to fail. Lossy ones are
// judged by mean, because sharp block edges give JPEG large errors in a few places.
struct Diff {
  int worst = 0;    // largest channel difference
  double mean = 0;  // mean channel difference
};

// Compares red, green and blue only: the conversion to RGB32 leaves alpha out, so transparency
// needs its own check. The loops follow the size of a, so callers should know that both sizes
// match, and a must not be empty because the mean divides by its pixel count.
Diff channelDiff(const QImage& a, const QImage& b) {
  const QImage x = a.convertToFormat(QImage::Format_RGB32), y = b.convertToFormat(QImage::Format_RGB32);
  Diff d;
  for (int j = 0; j < x.height(); ++j)
    for (int i = 0; i < x.width(); ++i) {
      const QRgb p = x.pixel(i, j), q = y.pixel(i, j);
      for (int c : {std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))}) {
        d.worst = std::max(d.worst, c);
        d.mean += c;
      }
    }
  // Three channels a pixel: in a 10 × 10 picture a single channel off by 30 gives a mean of 30 /
  // 300 = 0.1.
  d.mean /= 3.0 * x.width() * x.height();
  return d;
}

int maxChannelDiff(const QImage& a, const QImage& b) { return channelDiff(a, b).worst; }

// An aggregate, so a table row may stop after the tolerance and take lossy as false.
struct SaveCase {
  const char* format;  // passed to write
  const char* ext;     // of the file name
  int tolerance;       // lossless: largest channel difference allowed; -1: size only (pgm, pbm)
  bool lossy = false;  // then tolerance is the mean channel difference allowed
};

class SaveFormats : public ::testing::TestWithParam<SaveCase> {};

}  // namespace

TEST_P(SaveFormats, WritesAFileThatReadsBackWithTheSameSize) {
  const SaveCase c = GetParam();
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("picture.%1").arg(c.ext));
  const QImage img = blocks(123, 77);
  QString error;
  // When format and extension agree, an empty format is passed and write has to choose by the file
  // name. Otherwise the format is named: os2bmp is saved as picture.bmp, and the name alone could
  // not tell it from an ordinary bmp.
  ASSERT_TRUE(picture::write(img, path, &error, c.format == QString(c.ext) ? QString() : c.format))
      << c.format << ": " << error.toStdString();
  const QImage back = picture::read(path, &error);
  ASSERT_FALSE(back.isNull()) << c.format << ": " << error.toStdString();
  EXPECT_EQ(back.size(), img.size()) << c.format;
  if (c.lossy)
    EXPECT_LE(channelDiff(back, img).mean, c.tolerance) << c.format;
  else if (c.tolerance >= 0)
    EXPECT_LE(maxChannelDiff(back, img), c.tolerance) << c.format;
}

// The formats Brontel's Save offers and the ones Vardex's picture window saves.
INSTANTIATE_TEST_SUITE_P(
    Table, SaveFormats,
    ::testing::Values(SaveCase{"bmp", "bmp", 0}, SaveCase{"ico", "ico", 0}, SaveCase{"jpg", "jpg", 6, true},
                      SaveCase{"jpeg", "jpeg", 6, true}, SaveCase{"png", "png", 0}, SaveCase{"gif", "gif", 0},
                      SaveCase{"tif", "tif", 0}, SaveCase{"wmf", "wmf", 0}, SaveCase{"pcx", "pcx", 0},
                      SaveCase{"os2bmp", "bmp", 0}, SaveCase{"tga", "tga", 0}, SaveCase{"pxm", "pxm", 0},
                      SaveCase{"ppm", "ppm", 0}, SaveCase{"pgm", "pgm", -1}, SaveCase{"pbm", "pbm", -1},
                      SaveCase{"jp2", "jp2", 0}, SaveCase{"j2k", "j2k", 0}, SaveCase{"dcx", "dcx", 0}),
    [](const auto& info) { return std::string(info.param.format); });

TEST(SaveFormatsDetail, OwnHeadersAreWhatOtherProgramsExpect) {
  const QImage img = blocks(40, 30);
  EXPECT_TRUE(picture::encode(img, "gif").startsWith("GIF89a"));
  const QByteArray os2 = picture::encode(img, "os2bmp");
  // The BMP file header takes 14 bytes, so this is the low byte of the size field that opens the
  // next header.
  EXPECT_EQ(uint8_t(os2[14]), 12);  // core header
  const QByteArray wmf = picture::encode(img, "wmf");
  EXPECT_TRUE(wmf.startsWith(QByteArray("\xd7\xcd\xc6\x9a", 4)));
  EXPECT_EQ(picture::encode(img, "pcx").at(0), 0x0a);
  // The explicit length matters: the signature begins with a zero byte, and without the 8 the
  // array would be empty and match the start of anything.
  EXPECT_TRUE(picture::encode(img, "jp2").startsWith(QByteArray("\x00\x00\x00\x0cjP  ", 8)));
  EXPECT_TRUE(picture::encode(img, "j2k").startsWith(QByteArray("\xff\x4f\xff\x51", 4)));
}

// Another program's reader sees the same pixels in the files our own writers make.
TEST(SaveFormatsDetail, ImageMagickReadsOurOwnWritersPixelForPixel) {
  QTemporaryDir dir;
  const QImage img = blocks(123, 77);
  const QImage many = noisy(300, 200);
  struct Case {
    const char* format;
    const char* file;
    const QImage* picture;
  };
  // The format is named in each row because os2.bmp could not be told from a plain bmp by its
  // extension. Two GIF rows cover a picture that fits the palette and one that does not.
  const Case cases[] = {{"gif", "a.gif", &img},   {"gif", "many.gif", &many}, {"pcx", "a.pcx", &img},
                        {"dcx", "a.dcx", &img},   {"tga", "a.tga", &img},      {"os2bmp", "os2.bmp", &img},
                        {"jp2", "a.jp2", &img},   {"j2k", "a.j2k", &img}};
  for (const Case& c : cases) {
    const QString path = dir.filePath(c.file);
    ASSERT_TRUE(picture::write(*c.picture, path, nullptr, c.format)) << c.file;
    const QString ppm = path + ".ppm";
    // The [0] asks convert for the first image only, so one output file with a known name results.
    // PPM is a plain format that QImage loads itself, which keeps our own reader out of the path.
    ASSERT_EQ(testing_support::runProgram("convert", {path + "[0]", ppm}), 0) << c.file;
    const QImage theirs(ppm);
    ASSERT_EQ(theirs.size(), c.picture->size()) << c.file;
    // GIF keeps at most 256 colours: compare with what our own reader sees.
    const QImage expected = c.picture == &many ? picture::read(path) : *c.picture;
    // For the many-coloured GIF this shows that both readers decode the file alike, not that it
    // equals the source picture.
    EXPECT_EQ(maxChannelDiff(theirs, expected), 0) << c.file;
  }
}

TEST(SaveFormatsDetail, GifKeepsManyColoursAndTransparency) {
  QTemporaryDir dir;
  const QImage many = noisy(300, 200);
  ASSERT_TRUE(picture::write(many, dir.filePath("n.gif")));
  const QImage back = picture::read(dir.filePath("n.gif"));
  // Only the size is compared, since reducing the noisy picture to a GIF palette changes its
  // pixels.
  ASSERT_EQ(back.size(), many.size());
  const QImage see = blocks(60, 40, true);
  ASSERT_TRUE(picture::write(see, dir.filePath("t.gif")));
  // Converted to ARGB32 so that pixel values can be compared directly with those of the source,
  // whatever format the reader returned. Here x = 2 lies in the clear third and x = 50 in the
  // opaque part.
  const QImage seeBack = picture::read(dir.filePath("t.gif")).convertToFormat(QImage::Format_ARGB32);
  EXPECT_EQ(qAlpha(seeBack.pixel(2, 2)), 0);
  EXPECT_EQ(qAlpha(seeBack.pixel(50, 2)), 255);
  EXPECT_EQ(seeBack.pixel(50, 2), see.pixel(50, 2));
}

TEST(SaveFormatsDetail, LargePicturesBecomeIconsOfAtMost256) {
  QTemporaryDir dir;
  ASSERT_TRUE(picture::write(blocks(600, 300), dir.filePath("big.ico")));
  // The longer side is brought to 256 and the shape is kept: 300 × 256 / 600 = 128.
  EXPECT_EQ(picture::read(dir.filePath("big.ico")).size(), QSize(256, 128));
}

TEST(SaveFormatsDetail, AlphaSurvivesWhereTheFormatHoldsIt) {
  QTemporaryDir dir;
  const QImage img = blocks(50, 20, true);
  for (const char* ext : {"png", "tga", "jp2"}) {
    const QString path = dir.filePath(QStringLiteral("a.%1").arg(ext));
    ASSERT_TRUE(picture::write(img, path)) << ext;
    const QImage back = picture::read(path).convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(qAlpha(back.pixel(1, 1)), 0) << ext;
    // Compares the whole ARGB value, so an opaque pixel must keep its alpha of 255 as well as its
    // colour.
    EXPECT_EQ(back.pixel(40, 10), img.pixel(40, 10)) << ext;
  }
}

TEST(Reading, ContentDecidesOverTheName) {
  // Snapshots hold PNG bytes under the picture's own extension.
  QTemporaryDir dir;
  const QImage img = blocks(33, 21);
  for (const char* ext : {"jp2", "wmf", "tga", "gif", "pcx"}) {
    const QString path = dir.filePath(QStringLiteral("Beach@3.%1").arg(ext));
    writeFile(path, picture::encode(img, "png"));
    QString error;
    const QImage back = picture::read(path, &error);
    // QImage equality also looks at the pixel format, so the source is converted to whatever
    // format the reader chose.
    EXPECT_EQ(back, img.convertToFormat(back.format())) << ext << error.toStdString();
  }
}

TEST(Reading, AMetafileWithoutThePlaceableHeaderReadsToo) {
  QTemporaryDir dir;
  const QImage img = blocks(41, 29);
  const QByteArray placeable = picture::encode(img, "wmf");
  // Drops the 22 bytes of the placeable header, so the file starts directly at the standard
  // metafile header.
  writeFile(dir.filePath("plain.wmf"), placeable.mid(22));
  QString error;
  const QImage back = picture::read(dir.filePath("plain.wmf"), &error);
  ASSERT_FALSE(back.isNull()) << error.toStdString();
  EXPECT_EQ(maxChannelDiff(back, img), 0);
}

TEST(Reading, JpegXrPicturesMadeByTheReferenceEncoderRead) {
  QTemporaryDir dir;
  const QImage img = blocks(70, 45);
  // The encoder's input is a BMP, which the save table above holds to zero difference, so a
  // mismatch below points at the JPEG XR step.
  ASSERT_TRUE(picture::write(img, dir.filePath("in.bmp")));
  for (const char* ext : {"jxr", "hdp", "wdp", "wmp"}) {
    const QString out = dir.filePath(QStringLiteral("out.%1").arg(ext));
    QByteArray log;
    // -q 1: lossless
    ASSERT_EQ(testing_support::runProgram("JxrEncApp", {"-i", dir.filePath("in.bmp"), "-o", out, "-q", "1"}, &log, &log), 0)
        << log.toStdString();
    QString error;
    const QImage back = picture::read(out, &error);
    ASSERT_FALSE(back.isNull()) << ext << ": " << error.toStdString();
    EXPECT_EQ(back.size(), img.size());
    EXPECT_EQ(maxChannelDiff(back, img), 0) << ext;
  }
}

TEST(Reading, CursorsAndWirelessBitmapsRead) {
  // A cursor is an icon with a hot spot; a wireless bitmap is one bit a pixel with no signature,
  // known by its name.
  QTemporaryDir dir;
  // A width of 37 leaves five pixels in the last byte of a one-bit row, and cells three pixels
  // wide do not line up with bytes. Wrong padding or bit order would therefore show.
  QImage mono(37, 21, QImage::Format_RGB32);
  mono.fill(Qt::white);
  for (int y = 0; y < mono.height(); ++y)
    for (int x = 0; x < mono.width(); ++x)
      if ((x / 3 + y / 2) % 2) mono.setPixel(x, y, qRgb(0, 0, 0));
  const struct {
    const char* name;
    QImage image;
  } cases[] = {{"a.cur", blocks(32, 32)}, {"a.wbmp", mono}};
  for (const auto& c : cases) {
    const QString path = dir.filePath(c.name);
    // QImage::save makes these files, with the suffix naming the format, because the test needs
    // input that does not come from picture::write.
    ASSERT_TRUE(c.image.save(path, QFileInfo(path).suffix().toLatin1().constData())) << c.name;
    QString error;
    const QImage back = picture::read(path, &error);
    ASSERT_FALSE(back.isNull()) << c.name << ": " << error.toStdString();
    EXPECT_EQ(back.size(), c.image.size()) << c.name;
    EXPECT_EQ(maxChannelDiff(back.convertToFormat(QImage::Format_RGB32), c.image), 0) << c.name;
  }
}

TEST(Reading, PhotoshopPicturesMadeByImageMagickRead) {
  QTemporaryDir dir;
  const QImage img = blocks(70, 45);
  ASSERT_TRUE(picture::write(img, dir.filePath("in.png")));
  struct Case {
    const char* name;
    QStringList options;
    bool grey;
  };
  const Case cases[] = {{"rle.psd", {}, false},
                        {"raw.psd", {"-compress", "none"}, false},
                        {"deep.psd", {"-depth", "16"}, false},
                        {"grey.psd", {"-colorspace", "Gray"}, true}};
  for (const Case& c : cases) {
    const QString out = dir.filePath(c.name);
    // The options stand between input and output because convert applies them to the picture
    // already loaded, before writing it.
    ASSERT_EQ(testing_support::runProgram("convert", QStringList{dir.filePath("in.png")} + c.options + QStringList{out}), 0);
    QString error;
    const QImage back = picture::read(out, &error);
    ASSERT_FALSE(back.isNull()) << c.name << ": " << error.toStdString();
    EXPECT_EQ(back.size(), img.size()) << c.name;
    // One level of difference is allowed. The grey file has lost its colours, so only its size can
    // be compared.
    if (!c.grey) EXPECT_LE(maxChannelDiff(back, img), 1) << c.name;
  }
}

TEST(Reading, UnreadableKindsAndDamageGiveAnErrorNotAPicture) {
  QTemporaryDir dir;
  struct Bad {
    const char* name;
    QByteArray bytes;
  };
  // Starting from a valid 4 × 4 file means that only the patched size fields are wrong, and the
  // reader gets as far as judging them.
  QByteArray hugePcx = picture::encode(blocks(4, 4), "pcx");
  hugePcx[8] = char(0xff);  // xmax 65535
  hugePcx[9] = char(0xff);
  hugePcx[10] = char(0xff);
  hugePcx[11] = char(0xff);
  QByteArray hugeWmf = picture::encode(blocks(4, 4), "wmf");
  // Comes to 88, the start of the bitmap header inside the metafile. Its width field lies 4 bytes
  // in, at 92 to 95, lowest byte first. A change in the records that the writer puts before the
  // bitmap moves this offset.
  const int dibAt = 22 + 18 + 10 + 10 + 28;  // placeable, header, two small records, StretchDIB params
  hugeWmf[dibAt + 4] = char(0xff);  // width 0x7fffffff
  hugeWmf[dibAt + 5] = char(0xff);
  hugeWmf[dibAt + 6] = char(0xff);
  hugeWmf[dibAt + 7] = char(0x7f);
  QByteArray cutJp2 = picture::encode(blocks(64, 64), "jp2");
  // The first third keeps the signature, so the file is still recognised as JPEG 2000 and fails on
  // its missing data.
  cutJp2.truncate(cutJp2.size() / 3);
  // Height and width both claim 0x7fffffff. The length of 26 is given because the header holds
  // zero bytes that would otherwise end the array early.
  QByteArray hugePsd("8BPS\x00\x01\0\0\0\0\0\0\x00\x03\x7f\xff\xff\xff\x7f\xff\xff\xff\x00\x08\x00\x03", 26);
  hugePsd += QByteArray(40, '\0');
  const Bad cases[] = {{"a.psd", QByteArray("8BPS\x00\x01", 6) + QByteArray(40, '\0')},
                       {"huge.psd", hugePsd},
                       {"a.jxr", QByteArray("II\xbc\x01", 4) + QByteArray(40, '\0')},
                       {"a.hdp", QByteArray("nothing useful")},
                       {"huge.pcx", hugePcx},
                       {"huge.wmf", hugeWmf},
                       {"cut.jp2", cutJp2},
                       {"empty.png", QByteArray()},
                       {"junk.wmf", QByteArray("\x01\x00\x09\x00\x00\x03", 6) + QByteArray(30, '\x01')}};
  for (const Bad& b : cases) {
    const QString path = dir.filePath(b.name);
    writeFile(path, b.bytes);
    // Declared inside the loop so that a message from an earlier case cannot satisfy the check for
    // this one.
    QString error;
    EXPECT_TRUE(picture::read(path, &error).isNull()) << b.name;
    EXPECT_FALSE(error.isEmpty()) << b.name;
  }
  // A file too large to be a picture is refused without being read (a sparse file here).
  QFile huge(dir.filePath("huge.jpg"));
  ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
  // One byte over 1 GiB. Resizing sets the length without writing the contents.
  ASSERT_TRUE(huge.resize((qint64(1) << 30) + 1));
  huge.close();
  QString error;
  EXPECT_TRUE(picture::read(huge.fileName(), &error).isNull());
  EXPECT_TRUE(error.contains("too large"));
  EXPECT_TRUE(picture::read(dir.filePath("missing.png"), &error).isNull());
  // The string still held the message for the huge file before this read, so looking for the file
  // name shows that it was replaced.
  EXPECT_TRUE(error.contains("missing.png"));
}

TEST(Writing, AFailedWriteLeavesTheOldFileWhole) {
  QTemporaryDir dir;
  const QString path = dir.filePath("keep.xyz");
  writeFile(path, "old contents");
  QString error;
  EXPECT_FALSE(picture::write(blocks(10, 10), path, &error));  // no such format
  EXPECT_FALSE(error.isEmpty());
  EXPECT_EQ(readFile(path), QByteArray("old contents"));
  // Here the format is known but the folder does not exist, so the failure comes from the path;
  // the message must name the file.
  EXPECT_FALSE(picture::write(blocks(10, 10), dir.filePath("no/such/folder/a.png"), &error));
  EXPECT_TRUE(error.contains("a.png"));
  EXPECT_FALSE(picture::write(QImage(), dir.filePath("b.png"), &error));
  // A write over an existing picture replaces it completely.
  const QString png = dir.filePath("p.png");
  // The filler is far longer than a 10 × 10 PNG. Writing over it without cutting the file would
  // leave the size at 100000, which the last check catches.
  writeFile(png, QByteArray(100000, 'x'));
  ASSERT_TRUE(picture::write(blocks(10, 10), png));
  EXPECT_EQ(picture::read(png).size(), QSize(10, 10));
  EXPECT_LT(QFile(png).size(), 100000);
}

TEST(Formats, TheListsCoverWhatTheProgramsOffer) {
  for (const char* ext : {"jpg", "jpe", "jpeg", "jp2", "tiff", "tif", "j2k", "bmp", "ico", "tga", "png",
                          "gif", "wmf", "icns", "psd", "hdp", "jxr", "wdp", "wmp", "cur", "wbmp"})
    EXPECT_TRUE(picture::canRead(ext)) << ext;
  // Repeats the formats of the save table above, so a new format belongs in both. The reading list
  // is not complete: pcx, for one, is read by other tests but not named there.
  for (const char* f : {"bmp", "ico", "jpg", "jpeg", "png", "gif", "tif", "wmf", "pcx", "os2bmp", "tga",
                        "pxm", "ppm", "pgm", "pbm", "jp2", "j2k", "dcx"})
    EXPECT_TRUE(picture::canWrite(f)) << f;
  EXPECT_FALSE(picture::canRead("xyz"));
}

TEST(Reading, TargaPicturesMadeByImageMagickRead) {
  QTemporaryDir dir;
  const QImage img = blocks(40, 30);
  ASSERT_TRUE(picture::write(img, dir.filePath("in.png")));
  struct Case {
    const char* name;
    QStringList options;
  };
  const Case cases[] = {{"plain.tga", {"-compress", "none"}},
                        {"top.tga", {"-compress", "none", "-orient", "TopLeft"}},
                        {"alpha.tga", {"-compress", "none", "-alpha", "on"}}};
  for (const Case& c : cases) {
    const QString out = dir.filePath(c.name);
    ASSERT_EQ(testing_support::runProgram("convert", QStringList{dir.filePath("in.png")} + c.options + QStringList{out}), 0);
    QString error;
    const QImage back = picture::read(out, &error);
    ASSERT_FALSE(back.isNull()) << c.name << ": " << error.toStdString();
    // ImageMagick 6 stores its rows against the origin its own header names; the picture must
    // read as a reader that follows the format (the ffmpeg command) sees it.
    const QString reference = out + ".png";
    ASSERT_EQ(testing_support::runProgram("ffmpeg", {"-v", "error", "-y", "-i", out, reference}), 0);
    // Alpha is not compared, so for alpha.tga this checks the colours and the row order only.
    EXPECT_EQ(maxChannelDiff(back, QImage(reference)), 0) << c.name;
  }
}

TEST(Reading, ACutOffJpegShowsWhatWasReadAndSaysItIsDamaged) {
  QTemporaryDir dir;
  const QByteArray whole = picture::encode(noisy(64, 64), "jpg");
  writeFile(dir.filePath("whole.jpg"), whole);
  // The first half keeps the start of the file, where a JPEG states its size, so the full 64 × 64
  // can still be reported.
  writeFile(dir.filePath("cut.jpg"), whole.left(whole.size() / 2));
  QString error, warning;
  EXPECT_FALSE(picture::read(dir.filePath("whole.jpg"), &error, &warning).isNull());
  // The whole file is read first, while warning is still empty, so this proves that an undamaged
  // picture adds none.
  EXPECT_TRUE(warning.isEmpty());
  const QImage cut = picture::read(dir.filePath("cut.jpg"), &error, &warning);
  EXPECT_EQ(cut.size(), QSize(64, 64));
  EXPECT_TRUE(warning.contains("damaged"));
}
