// The photo view's editing logic without its window: the effects table, the undo list and its
// snapshot files, crop mapping, linked resize and the value prompt.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QSlider>
#include <QSpinBox>
#include <QTemporaryDir>

#include "brontel/viewers/PhotosEffects.h"
#include "brontel/viewers/PhotosSave.h"
#include "brontel/viewers/PhotosUndo.h"
#include "brontel/viewers/TPictPrmt1.h"
#include "platform/filters/Filter.h"
#include "tests/support/TestFiles.h"

using namespace brontel;

namespace {

QImage samplePhoto(int w = 80, int h = 60) {
  QImage img(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) img.setPixel(x, y, qRgb(x * 3, y * 4, (x * y) % 256));
  return img;
}

QImage argb(const QImage& i) { return i.convertToFormat(QImage::Format_ARGB32); }

}  // namespace

TEST(PhotosEffects, EveryButtonNamesAFilterAndParameterThatExist) {
  for (const PhotoEffect& e : photoEffects()) {
    if (e.filter.isEmpty()) continue;
    auto f = filters::Filter::effect(e.filter);
    ASSERT_TRUE(f) << e.filter.toStdString();
    EXPECT_TRUE(f->value(e.param).isValid()) << e.filter.toStdString() << " " << e.param.toStdString();
    // The slider's start value is a legal value of the parameter.
    EXPECT_NO_THROW(applyPhotoEffect(e.letter, samplePhoto(), e.start)) << e.button.toStdString();
  }
  EXPECT_EQ(photoEffects().size(), 16);
  EXPECT_THROW(applyPhotoEffect("R", samplePhoto(), 1), std::invalid_argument);
}

TEST(PhotosEffects, RotatingAQuarterTurnSwapsTheSidesExactly) {
  const QImage p = samplePhoto(80, 60);
  const QImage r = rotatePicture(p, 90);
  ASSERT_EQ(r.size(), QSize(60, 80));
  EXPECT_EQ(argb(r).pixel(59, 0), argb(p).pixel(0, 0));
  EXPECT_EQ(argb(rotatePicture(r, 270)), argb(p));
  EXPECT_EQ(rotatePicture(p, 360).size(), p.size());
  const QImage tilted = rotatePicture(p, 10);
  EXPECT_GT(tilted.width(), 80);
  EXPECT_EQ(qAlpha(argb(tilted).pixel(0, 0)), 0);  // the corners the turn uncovers
}

TEST(PhotosEffects, LinkedSidesKeepTheRatioWithinTheAllowedRange) {
  EXPECT_EQ(linkedHeight(400, {4000, 3000}), 300);
  EXPECT_EQ(linkedWidth(300, {4000, 3000}), 400);
  EXPECT_EQ(linkedHeight(1, {4000, 30}), 1);          // never 0
  EXPECT_EQ(linkedWidth(30000, {4000, 30}), 32767);  // never past the largest side
}

TEST(PhotosEffects, CropMapsTheDragFromTheViewToPicturePixels) {
  struct Case {
    QPointF press, release;
    QRectF drawn;
    QSize pic;
    QRect expected;
  };
  const Case cases[] = {
      // Original size, centred at (100, 50) in a larger view.
      {{110, 60}, {150, 90}, {100, 50, 80, 60}, {80, 60}, {10, 10, 40, 30}},
      // Dragged up and to the left: the same rectangle.
      {{150, 90}, {110, 60}, {100, 50, 80, 60}, {80, 60}, {10, 10, 40, 30}},
      // Stretched twice as large: view pixels are half picture pixels.
      {{20, 20}, {100, 60}, {0, 0, 160, 120}, {80, 60}, {10, 10, 40, 20}},
      // Dragged past the picture: clamped to its edge.
      {{150, 90}, {900, 900}, {100, 50, 80, 60}, {80, 60}, {50, 40, 30, 20}},
      // Entirely outside: nothing.
      {{0, 0}, {20, 20}, {100, 50, 80, 60}, {80, 60}, {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(cropRect(c.press, c.release, c.drawn, c.pic), c.expected)
        << c.press.x() << "," << c.press.y() << " -> " << c.release.x() << "," << c.release.y();
}

TEST(PhotosSave, FilterIndexAndExtensions) {
  const QStringList exts = {"bmp", "ico", "jpg", "jpeg", "png", "gif", "tif", "wmf"};
  for (int i = 0; i < exts.size(); ++i) EXPECT_EQ(photoSaveFilterIndex(exts[i]), i + 1);
  EXPECT_EQ(photoSaveFilterIndex("jp2"), 0);
  EXPECT_EQ(photoSaveExtension(6), "gif");
  EXPECT_EQ(photoSaveExtension(9), "");
  EXPECT_EQ(photoSaveFilters().size(), 9);
  EXPECT_EQ(GetPictureExt("/a/b/Beach.JPG"), "jpg");
  EXPECT_EQ(GetPictureExt("/a/b.c/noext"), "");
  EXPECT_EQ(withDefaultExtension("/x/pic", "png"), "/x/pic.png");
  EXPECT_EQ(withDefaultExtension("/x/pic.gif", "png"), "/x/pic.gif");
}

TEST(PhotosUndoList, SnapshotNames) {
  EXPECT_EQ(PhotosUndo::snapshotName("Beach.jpg", 3), "Beach@3.jpg");
  EXPECT_EQ(PhotosUndo::snapshotName("my.holiday.png", 12), "my.holiday@12.png");
  EXPECT_EQ(PhotosUndo::snapshotName("README", 2), "@2");
}

TEST(PhotosUndoList, ThreeEditsUndoneGiveTheOriginalBackLosslessly) {
  QTemporaryDir dir;
  PhotosUndo undo;
  undo.setFolder(dir.path());
  const QImage original = samplePhoto();
  ASSERT_TRUE(undo.push(original, "Beach.jpg"));
  QImage current = original;
  for (const char* letter : {"B", "L", "A"}) {
    current = applyPhotoEffect(letter, current, letter == QString("A") ? 30 : 0.5);
    ASSERT_TRUE(undo.push(current, "Beach.jpg"));
  }
  EXPECT_EQ(undo.position(), 4);
  EXPECT_TRUE(QFile::exists(dir.filePath("Beach@4.jpg")));
  // Snapshots are PNG bytes whatever the name says.
  EXPECT_TRUE(testing_support::readFile(dir.filePath("Beach@1.jpg")).startsWith("\x89PNG"));
  for (int n = 4; n > 1; --n) {
    auto back = undo.undo();
    ASSERT_TRUE(back);
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("Beach@%1.jpg").arg(n))));
  }
  auto first = undo.undo();
  ASSERT_TRUE(first);
  EXPECT_EQ(argb(*first), argb(original));
  EXPECT_TRUE(QFile::exists(dir.filePath("Beach@1.jpg")));  // the opened picture stays
  EXPECT_EQ(undo.position(), 1);
}

TEST(PhotosUndoList, EdgeCases) {
  QTemporaryDir dir;
  PhotosUndo undo;
  undo.setFolder(dir.path());
  EXPECT_FALSE(undo.undo());  // nothing shown yet
  // The list holds 301 snapshots; later edits stay applied without one.
  const QImage tiny = samplePhoto(4, 4);
  for (int i = 0; i < 303; ++i) undo.push(tiny, "p.png");
  EXPECT_EQ(undo.position(), 301);
  undo.undo();
  EXPECT_EQ(undo.position(), 300);
  // A snapshot that could not be written is stepped past.
  PhotosUndo broken;
  broken.setFolder(dir.filePath("gone"));
  QDir().mkpath(dir.filePath("gone"));
  broken.push(samplePhoto(), "q.png");
  QDir(dir.filePath("gone")).removeRecursively();
  EXPECT_FALSE(broken.push(samplePhoto(), "q.png"));
  EXPECT_EQ(broken.entry(2), "q@2.png");  // the name stays recorded
  EXPECT_FALSE(broken.undo());             // and nothing can be shown
}

TEST(PictPrmt, SliderLabelRangeAndPreviewFollowTheEffect) {
  TPictPrmt1 prompt;
  const QImage p = samplePhoto();
  prompt.prepare("B", p);
  EXPECT_EQ(prompt.windowTitle(), "Photo Settings - BrightNess");
  EXPECT_EQ(prompt.findChild<QLabel*>("Label1")->text(), "BrightNess");
  EXPECT_DOUBLE_EQ(prompt.value(), 0);
  EXPECT_EQ(argb(prompt.previewImage()), argb(p));  // the start value changes nothing
  prompt.findChild<QSlider*>("TrackBar1")->setValue(900);  // 0.8
  EXPECT_NEAR(prompt.value(), 0.8, 1e-9);
  EXPECT_EQ(argb(prompt.previewImage()), argb(applyPhotoEffect("B", p, 0.8)));
  prompt.prepare("L", p);
  EXPECT_DOUBLE_EQ(prompt.value(), 5);
  EXPECT_TRUE(prompt.findChild<QSpinBox*>("SPWIDTH")->isHidden());
  prompt.prepare("O", p);
  EXPECT_EQ(prompt.previewImage().size(), applyPhotoEffect("O", p, 10).size());
}

TEST(PictPrmt, ResizeLinksTheSidesUnlessAspectIsOff) {
  TPictPrmt1 prompt;
  QImage photo(4000, 3000, QImage::Format_RGB32);
  photo.fill(Qt::gray);
  prompt.prepare("R", photo);
  auto* w = prompt.findChild<QSpinBox*>("SPWIDTH");
  auto* h = prompt.findChild<QSpinBox*>("SPHEIGHT");
  EXPECT_EQ(w->value(), 4000);  // not squashed to a smaller maximum
  EXPECT_EQ(h->value(), 3000);
  EXPECT_TRUE(prompt.findChild<QSlider*>("TrackBar1")->isHidden());
  EXPECT_EQ(prompt.windowTitle(), "Photo Settings - Resize");
  w->setValue(800);
  EXPECT_EQ(h->value(), 600);
  h->setValue(300);
  EXPECT_EQ(w->value(), 400);
  w->setValue(0);
  EXPECT_EQ(w->value(), 1);  // a side is never 0
  prompt.findChild<QCheckBox*>("CHKASPC")->setChecked(false);
  w->setValue(1000);
  EXPECT_EQ(h->value(), 1);
}
