// Counting the pictures in a file: animated GIF and PNG frames, TIFF pages (checked against
// ImageMagick and ffprobe on the same files), and the bound that keeps a file of very many pages
// from being walked to its end.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "platform/picture/Count.h"
#include "platform/picture/Picture.h"
#include "tests/support/PagedTiff.h"
#include "tests/support/TestFiles.h"

using testing_support::runProgram;
using testing_support::pagedTiff;
using testing_support::writeFile;

namespace {

// How many pictures ImageMagick finds in a file.
int imageMagickCount(const QString& path) {
  QByteArray out;
  if (runProgram("identify", {"-format", "%n\\n", path}, &out) != 0) return -1;
  return out.split('\n').first().toInt();
}

}  // namespace

TEST(PictureCount, FramesAndPagesAsOtherReadersCountThem) {
  QTemporaryDir dir;
  const auto ffmpeg = [&](const QString& out, const QStringList& extra) {
    QByteArray log;
    EXPECT_EQ(runProgram("ffmpeg", QStringList{"-v", "error", "-f", "lavfi", "-i", "testsrc=size=32x32:rate=5",
                                               "-frames:v", "3"} +
                                       extra + QStringList{"-y", out},
                         nullptr, &log),
              0)
        << log.toStdString();
  };
  ffmpeg(dir.filePath("anim.gif"), {});
  ffmpeg(dir.filePath("anim.png"), {"-f", "apng", "-plays", "0"});
  writeFile(dir.filePath("pages.tif"), pagedTiff(3));
  writeFile(dir.filePath("motorola.tif"), pagedTiff(4, true));
  ASSERT_TRUE(picture::write(QImage(20, 20, QImage::Format_RGB32), dir.filePath("one.png")));
  ASSERT_EQ(runProgram("convert", {dir.filePath("one.png"), "-define", "icon:auto-resize=32,16", dir.filePath("two.ico")}), 0);
  ASSERT_EQ(runProgram("convert", {dir.filePath("pages.tif"), "TIFF64:" + dir.filePath("big.tif")}), 0);

  struct Case {
    const char* name;
    int count;
  };
  for (const Case& c : {Case{"anim.gif", 3}, Case{"anim.png", 3}, Case{"pages.tif", 3}, Case{"motorola.tif", 4},
                        Case{"big.tif", 3}, Case{"one.png", 1}, Case{"two.ico", 2}}) {
    const QString path = dir.filePath(c.name);
    const picture::PictureCount n = picture::countPictures(path);
    EXPECT_EQ(n.count, c.count) << c.name;
    EXPECT_FALSE(n.moreThan) << c.name;
    // ImageMagick 6 takes an animated PNG for one picture: ffprobe counts its frames.
    if (QString(c.name) == "anim.png") {
      QByteArray out;
      ASSERT_EQ(runProgram("ffprobe", {"-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
                                       "stream=nb_read_frames", "-of", "csv=p=0", path},
                           &out),
                0);
      EXPECT_EQ(out.trimmed().toInt(), c.count);
    } else {
      EXPECT_EQ(imageMagickCount(path), c.count) << c.name;
    }
  }
  EXPECT_EQ(picture::countPictures(dir.filePath("missing.gif")).count, 0);
}

TEST(PictureCount, StopsAtTheBoundAndAtALoop) {
  QTemporaryDir dir;
  // A hundred thousand pages: the count stops at the bound and says there are more.
  writeFile(dir.filePath("many.tif"), pagedTiff(100000));
  picture::PictureCount n = picture::countPictures(dir.filePath("many.tif"));
  EXPECT_EQ(n.count, 1000);
  EXPECT_TRUE(n.moreThan);
  n = picture::countPictures(dir.filePath("many.tif"), 50);
  EXPECT_EQ(n.count, 50);
  EXPECT_TRUE(n.moreThan);
  // Exactly the bound is not "more than".
  writeFile(dir.filePath("fifty.tif"), pagedTiff(50));
  n = picture::countPictures(dir.filePath("fifty.tif"), 50);
  EXPECT_EQ(n.count, 50);
  EXPECT_FALSE(n.moreThan);
  // A chain that points back at an earlier page ends there, not at the bound.
  writeFile(dir.filePath("loop.tif"), pagedTiff(5, false, 1));
  n = picture::countPictures(dir.filePath("loop.tif"));
  EXPECT_EQ(n.count, 5);
  EXPECT_FALSE(n.moreThan);
  // A chain cut off in the middle counts the pages before the cut.
  const QByteArray cut = pagedTiff(6);
  writeFile(dir.filePath("cut.tif"), cut.left(cut.size() - 114 * 2 - 50));
  n = picture::countPictures(dir.filePath("cut.tif"));
  EXPECT_EQ(n.count, 3);
}
