/*
 * Writes pictures in many formats to a temporary folder and reads them back through
 * picture::readScaled, checking the size, the place of the colours and the error text. The
 * pictures come from one painted pattern whose four quarters differ in colour, so a sample from
 * the middle of a quarter tells whether the picture was mirrored, turned or swapped for another.
 * Besides plain scaling, the tests cover the orientation tag, input that has to be refused and
 * reading from several threads at once. Some fixtures are made by outside programs (convert,
 * identify, JxrEncApp), which must be installed for those tests to pass.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/picture/Picture.h"
#include "platform/picture/Scaled.h"
#include "tests/support/TestFiles.h"

namespace {

// Four coloured quarters, so scaling, turning and mixing up pictures all show.
QImage quarters(int w, int h) {
  QImage img(w, h, QImage::Format_RGB32);
  QPainter p(&img);
  p.fillRect(0, 0, w / 2, h / 2, QColor(220, 30, 30));
  // The right and lower quarters take what the halving leaves over, so odd sizes are covered to
  // the edge: a width of 197 splits into 98 and 99. A new QImage is uninitialised, and a gap would
  // hold random pixels.
  p.fillRect(w / 2, 0, w - w / 2, h / 2, QColor(30, 200, 30));
  p.fillRect(0, h / 2, w / 2, h - h / 2, QColor(30, 30, 220));
  p.fillRect(w / 2, h / 2, w - w / 2, h - h / 2, QColor(240, 240, 40));
  return img;
}

// The tolerance is per channel and leaves room for lossy formats and scaling. Any two quarters
// differ by far more than 40 in some channel, so one can't pass for another. Alpha is not
// compared.
bool near(QRgb a, QColor b, int tolerance = 40) {
  return std::abs(qRed(a) - b.red()) <= tolerance && std::abs(qGreen(a) - b.green()) <= tolerance &&
         std::abs(qBlue(a) - b.blue()) <= tolerance;
}

TEST(ReadScaled, FitsTheBoxKeepingTheShapeAndNeverEnlarges) {
  QTemporaryDir dir;
  struct Case {
    const char* name;
    QSize size;
    QSize box;
    QSize expected;
  };
  // The tighter side sets the scale and a fraction of a pixel is dropped: 200 × 100 in a 75 box
  // gives 75 × 37, not 37.5.
  const Case cases[] = {
      {"big.jpg", {4000, 3000}, {128, 128}, {128, 96}},   // the JPEG reader's scaled decode
      {"tall.png", {300, 600}, {128, 128}, {64, 128}},    // decoded whole, then scaled
      {"wide.j2k", {1024, 512}, {128, 128}, {128, 64}},   // a reduced resolution level
      {"small.jp2", {50, 40}, {128, 128}, {50, 40}},      // already fits: left alone
      {"small.bmp", {60, 20}, {75, 75}, {60, 20}},
      {"pic.tga", {200, 100}, {75, 75}, {75, 37}},        // known only by its name
      {"pic.pcx", {200, 200}, {75, 75}, {75, 75}},
      {"pic.wmf", {300, 150}, {75, 75}, {75, 37}},
  };
  for (const Case& c : cases) {
    const QString path = dir.filePath(c.name);
    ASSERT_TRUE(picture::write(quarters(c.size.width(), c.size.height()), path)) << c.name;
    QString error;
    const QImage img = picture::readScaled(path, c.box, &error);
    ASSERT_FALSE(img.isNull()) << c.name << ": " << error.toStdString();
    EXPECT_EQ(img.size(), c.expected) << c.name;
    // The quarters are where they were.
    EXPECT_TRUE(near(img.pixel(img.width() / 4, img.height() / 4), QColor(220, 30, 30))) << c.name;
    EXPECT_TRUE(near(img.pixel(img.width() * 3 / 4, img.height() * 3 / 4), QColor(240, 240, 40))) << c.name;
  }
}

TEST(ReadScaled, TurnsAPictureUprightByItsOrientationTag) {
  QTemporaryDir dir;
  const QString plain = dir.filePath("plain.jpg"), tagged = dir.filePath("tagged.jpg");
  ASSERT_TRUE(picture::write(quarters(800, 400), plain));
  // ImageMagick sets the orientation only in an EXIF block that is there: one saying "upright"
  // goes in first.
  QByteArray jpeg = testing_support::readFile(plain);
  // The length is given because the data holds zero bytes, at which a plain C string would end.
  const QByteArray tiff("II*\0\x08\0\0\0\x01\0\x12\x01\x03\0\x01\0\0\0\x01\0\0\0\0\0\0\0", 26);
  const QByteArray exif = QByteArray("Exif\0\0", 6) + tiff;
  QByteArray app1("\xff\xe1", 2);
  // The segment's length is big-endian and counts its own two bytes: 6 + 26 + 2 = 34.
  app1.append(char((exif.size() + 2) >> 8)).append(char((exif.size() + 2) & 0xff)).append(exif);
  // Offset 2 is just behind the two-byte marker that starts every JPEG.
  jpeg.insert(2, app1);
  testing_support::writeFile(plain, jpeg);
  // "RightTop": the stored picture is shown turned a quarter clockwise.
  ASSERT_EQ(testing_support::runProgram("convert", {plain, "-orient", "RightTop", tagged}), 0);
  QByteArray verbose;
  ASSERT_EQ(testing_support::runProgram("identify", {"-verbose", tagged}, &verbose), 0);
  // Without this check, a tag that was never written would look like a reader that ignores it.
  ASSERT_TRUE(verbose.contains("Orientation: RightTop"));
  EXPECT_EQ(picture::readScaled(plain, QSize(128, 128)).size(), QSize(128, 64));
  QSize original;
  const QImage img = picture::readScaled(tagged, QSize(128, 128), nullptr, &original);
  ASSERT_FALSE(img.isNull());
  EXPECT_EQ(img.size(), QSize(64, 128));
  // The original size is reported as the picture is shown, after the turn: 800 × 400 stored gives
  // 400 × 800.
  EXPECT_EQ(original, QSize(400, 800));
  // Turned clockwise, the stored picture's bottom-left (blue) quarter comes to the top left.
  EXPECT_TRUE(near(img.pixel(16, 32), QColor(30, 30, 220)));
  EXPECT_TRUE(near(img.pixel(48, 32), QColor(220, 30, 30)));
  EXPECT_TRUE(near(img.pixel(48, 96), QColor(30, 200, 30)));
}

TEST(ReadScaled, RefusesWhatIsNoPictureFileWithoutBlocking) {
  QTemporaryDir dir;
  const QString fifo = dir.filePath("pipe.jpg");
  // Opening a pipe to read waits for a writer, and none ever comes here, so a reader that simply
  // opened the file would hang the test.
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  // A bitmap header that claims 100000 × 100000 pixels: refused before anything is allocated.
  QByteArray huge("BM", 2);
  auto put32 = [&huge](quint32 v) {
    for (int i = 0; i < 4; ++i) huge.append(char((v >> (8 * i)) & 0xff));
  };
  // The stated file size is true: 54 bytes of header and 16 of data make 70. Only the dimensions
  // are absurd, about 30 GB at 24 bits a pixel.
  put32(70), put32(0), put32(54), put32(40), put32(100000), put32(100000);
  huge.append("\x01\x00\x18\x00", 4);
  put32(0), put32(0), put32(2835), put32(2835), put32(0), put32(0);
  huge.append(QByteArray(16, '\0'));
  testing_support::writeFile(dir.filePath("huge.bmp"), huge);
  testing_support::writeFile(dir.filePath("random.jpg"), QByteArray("\xff\xd8\xff\xe0 not really a picture", 26));
  testing_support::writeFile(dir.filePath("empty.png"), {});
  ASSERT_TRUE(QDir(dir.path()).mkdir("folder.jpg"));
  for (const char* name : {"pipe.jpg", "huge.bmp", "random.jpg", "empty.png", "folder.jpg", "missing.jpg"}) {
    QString error;
    EXPECT_TRUE(picture::readScaled(dir.filePath(name), QSize(128, 128), &error).isNull()) << name;
    EXPECT_FALSE(error.isEmpty()) << name;
  }
}

TEST(ReadScaled, ManyThreadsReadingEveryFormatAtOnceGetTheirOwnPictures) {
  QTemporaryDir dir;
  QStringList paths;
  int n = 0;
  for (const char* ext : {"jpg", "png", "bmp", "tif", "gif", "jp2", "j2k", "tga", "pcx", "dcx", "wmf", "ico"}) {
    const QString path = dir.filePath(QStringLiteral("p%1.%2").arg(n).arg(ext));
    // Each picture is different in size and content.
    QImage img = quarters(180 + 17 * n, 140 + 11 * n);
    // The temporary painter is destroyed at the end of this statement, so painting is finished
    // before the picture is written.
    QPainter(&img).fillRect(5 * n, 5, 20, 20, QColor(10 * n, 255 - 10 * n, 128));
    ASSERT_TRUE(picture::write(img, path)) << ext;
    paths << path;
    ++n;
  }
  // The formats only others write.
  ASSERT_TRUE(picture::write(quarters(160, 120), dir.filePath("in.bmp")));
  ASSERT_EQ(testing_support::runProgram("JxrEncApp", {"-i", dir.filePath("in.bmp"), "-o", dir.filePath("p.jxr"), "-q", "1"}), 0);
  ASSERT_EQ(testing_support::runProgram("convert", {dir.filePath("in.bmp"), dir.filePath("p.psd")}), 0);
  paths << dir.filePath("p.jxr") << dir.filePath("p.psd");

  // Read on one thread before the others start, these are the results the parallel reads must
  // match exactly. The threads only read this vector.
  std::vector<QImage> expected;
  for (const QString& p : paths) {
    expected.push_back(picture::readScaled(p, QSize(64, 64)));
    ASSERT_FALSE(expected.back().isNull()) << p.toStdString();
  }
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([&, t] {
      for (int round = 0; round < 3; ++round)
        for (int i = 0; i < paths.size(); ++i) {
          // With 14 paths and 8 threads, the same step i gives each thread another file: at i =
          // 10, thread 0 reads number 10 and thread 7 number 3.
          const int k = (i + t) % int(paths.size());  // every thread in a different format
          if (picture::readScaled(paths[k], QSize(64, 64)) != expected[size_t(k)]) ++wrong;
        }
    });
  // The threads use this function's locals by reference, so they must all end before the count is
  // read and the locals go away.
  for (auto& th : threads) th.join();
  EXPECT_EQ(wrong.load(), 0);
}

}  // namespace
