/*
 * Checks picture edits on small images built in memory, so expected pixels can be worked out by
 * hand. Fixed examples pin exact results such as pixel maps, clamping and output sizes. A
 * parameterised suite runs edits at neutral arguments and expects the picture back, while a
 * companion test uses stronger arguments to show that edits do act. The closing tests build a
 * selection mask from a path or a colour match and use it to confine an effect, a copy or a paste.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPainterPath>
#include <functional>

#include "platform/filters/Edits.h"

namespace edit = filters::edit;

namespace {

QImage filled(int w, int h, QRgb c) {
  // RGB32 pixels read back with alpha 255, as qRgb() builds them, so tests can compare whole pixel
  // values.
  QImage img(w, h, QImage::Format_RGB32);
  img.fill(c);
  return img;
}

// Every pixel different, so a mapping error shows.
QImage numbered(int w, int h) {
  // Red encodes the column and green the row: pixel (2, 1) is 90, 50, 27.
  QImage img(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) img.setPixel(x, y, qRgb(x * 40 + 10, y * 40 + 10, (x * 7 + y * 13) % 256));
  return img;
}

QImage sample() {
  QImage img(40, 30, QImage::Format_RGB32);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) img.setPixel(x, y, qRgb(x * 6, y * 8, (x ^ y) * 4 % 256));
  return img;
}

// Converting both sides to RGB32 lets an edit return another pixel format and still count as
// unchanged.
bool samePixels(const QImage& a, const QImage& b) {
  return a.convertToFormat(QImage::Format_RGB32) == b.convertToFormat(QImage::Format_RGB32);
}

}  // namespace

TEST(PictureEdits, BrightnessTwiceTurns100Into121AndStopsAt255) {
  QImage once = edit::brightness(filled(2, 2, qRgb(100, 100, 250)));
  EXPECT_EQ(once.pixel(0, 0), qRgb(110, 110, 255));
  // The second pass starts from the first one's result: 110 gains a tenth and becomes 121, while
  // 255 has no room left.
  EXPECT_EQ(edit::brightness(once).pixel(1, 1), qRgb(121, 121, 255));
}

TEST(PictureEdits, IntensityAddsPerChannelWithinLimits) {
  const QImage out = edit::intensityRgb(filled(1, 1, qRgb(250, 5, 100)), 10, -10, 0);
  // 250 + 10 is held at 255 and 5 - 10 at 0, rather than wrapping round.
  EXPECT_EQ(out.pixel(0, 0), qRgb(255, 0, 100));
}

TEST(PictureEdits, ExactPixelMaps) {
  const QImage in = numbered(3, 2);
  const QImage flip = edit::flipVertical(in), rev = edit::mirror(in), neg = edit::negative(in);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) {
      EXPECT_EQ(flip.pixel(x, y), in.pixel(x, 1 - y));
      EXPECT_EQ(rev.pixel(x, y), in.pixel(2 - x, y));
      EXPECT_EQ(qRed(neg.pixel(x, y)), 255 - qRed(in.pixel(x, y)));
      EXPECT_EQ(qBlue(neg.pixel(x, y)), 255 - qBlue(in.pixel(x, y)));
    }
  // The source pixel is 90, 50, 27, so equal channels can't be left over from the input.
  const QImage grey = edit::grey(in);
  EXPECT_EQ(qRed(grey.pixel(2, 1)), qGreen(grey.pixel(2, 1)));
  EXPECT_EQ(qGreen(grey.pixel(2, 1)), qBlue(grey.pixel(2, 1)));
}

TEST(PictureEdits, RotateQuarterTurnMapsEveryPixel) {
  const QImage in = numbered(3, 2);
  const QImage out = edit::rotate(in, 90, Qt::black);
  ASSERT_EQ(out.size(), QSize(2, 3));
  // Clockwise: the top-left pixel goes to the top right.
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(out.pixel(1 - y, x), in.pixel(x, y)) << x << "," << y;
}

TEST(PictureEdits, RotateByAnAngleGrowsAndFillsTheCorners) {
  const QImage out = edit::rotate(filled(20, 20, qRgb(255, 255, 255)), 45, QColor(10, 20, 30));
  // The diagonal of a 20-pixel square is about 28.3, so the turned picture needs more than 27
  // pixels each way.
  EXPECT_GT(out.width(), 27);
  EXPECT_EQ(out.height(), out.width());
  EXPECT_EQ(out.pixel(0, 0), qRgb(10, 20, 30));
  EXPECT_EQ(out.pixel(out.width() - 1, out.height() - 1), qRgb(10, 20, 30));
  EXPECT_EQ(out.pixel(out.width() / 2, out.height() / 2), qRgb(255, 255, 255));
}

TEST(PictureEdits, LargerCanvasIsOpaqueRightAndBottom) {
  // An alpha format is used so that the added area's opacity is checked along with its colour.
  QImage in(2, 2, QImage::Format_ARGB32);
  in.fill(qRgba(1, 2, 3, 255));
  const QImage out = edit::resizeCanvas(in, 4, 3, QColor(200, 100, 50));
  ASSERT_EQ(out.size(), QSize(4, 3));
  EXPECT_EQ(out.pixel(1, 1), qRgba(1, 2, 3, 255));
  EXPECT_EQ(out.pixel(3, 0), qRgba(200, 100, 50, 255));
  EXPECT_EQ(out.pixel(0, 2), qRgba(200, 100, 50, 255));
  // Shrinking crops from the right and bottom, keeping the top-left pixel.
  const QImage cut = edit::resizeCanvas(numbered(3, 2), 1, 1, Qt::black);
  EXPECT_EQ(cut.pixel(0, 0), numbered(3, 2).pixel(0, 0));
}

TEST(PictureEdits, ResampleIsNearestNeighbour) {
  const QImage out = edit::resample(numbered(2, 1), 4, 2);
  ASSERT_EQ(out.size(), QSize(4, 2));
  // Doubling the width gives output columns 0 and 1 source column 0, and columns 2 and 3 source
  // column 1, with no blended values. A zero width yields a null image.
  EXPECT_EQ(out.pixel(1, 1), numbered(2, 1).pixel(0, 0));
  EXPECT_EQ(out.pixel(2, 0), numbered(2, 1).pixel(1, 0));
  EXPECT_TRUE(edit::resample(numbered(2, 1), 0, 5).isNull());
}

TEST(PictureEdits, DeinterlaceCopiesEachLineOverTheOneAbove) {
  QImage in(1, 4, QImage::Format_RGB32);
  for (int y = 0; y < 4; ++y) in.setPixel(0, y, qRgb(y * 50, 0, 0));
  const QImage out = edit::deinterlace(in);
  // Source row for each output row: the reds 0, 50, 100, 150 become 50, 50, 150, 150.
  const int expected[4] = {1, 1, 3, 3};
  for (int y = 0; y < 4; ++y) EXPECT_EQ(out.pixel(0, y), in.pixel(0, expected[y])) << y;
  // An odd count leaves the first line alone.
  QImage three = in.copy(0, 0, 1, 3);
  EXPECT_EQ(edit::deinterlace(three).pixel(0, 0), three.pixel(0, 0));
  // With three rows the pair is rows 1 and 2, so row 1 takes row 2.
  EXPECT_EQ(edit::deinterlace(three).pixel(0, 1), three.pixel(0, 2));
}

TEST(PictureEdits, CountsDistinctColours) {
  QImage img = filled(4, 4, qRgb(0, 0, 0));
  img.setPixel(0, 0, qRgb(1, 0, 0));
  img.setPixel(1, 0, qRgb(0, 1, 0));
  img.setPixel(2, 0, qRgb(255, 255, 255));
  img.setPixel(3, 3, qRgb(255, 255, 255));
  // Black, two near-blacks and white; the second white pixel adds nothing.
  EXPECT_EQ(edit::countColours(img), 4);
}

struct StartValue {
  const char* name;
  // Binds an edit to its neutral arguments, so edits with different parameter lists fit one test
  // body.
  std::function<QImage(const QImage&)> run;
};

class EditAtStartValue : public ::testing::TestWithParam<StartValue> {};

TEST_P(EditAtStartValue, ChangesNothing) {
  const QImage in = sample();
  EXPECT_TRUE(samePixels(GetParam().run(in), in)) << GetParam().name;
}

// Neutral is not zero throughout: gamma and median start at 1.
INSTANTIATE_TEST_SUITE_P(
    Prompts, EditAtStartValue,
    ::testing::Values(StartValue{"contrast", [](const QImage& i) { return edit::contrast(i, 0); }},
                      StartValue{"hue", [](const QImage& i) { return edit::hsl(i, 0, 0, 0); }},
                      StartValue{"intensity", [](const QImage& i) { return edit::intensityRgb(i, 0, 0, 0); }},
                      StartValue{"gamma", [](const QImage& i) { return edit::gamma(i, 1); }},
                      StartValue{"rotate", [](const QImage& i) { return edit::rotate(i, 0, Qt::red); }},
                      StartValue{"median", [](const QImage& i) { return edit::median(i, 1, 1); }},
                      StartValue{"sharpen", [](const QImage& i) { return edit::sharpen(i, 0); }},
                      StartValue{"wave", [](const QImage& i) { return edit::wave(i, 0, 0, 0); }},
                      StartValue{"blur", [](const QImage& i) { return edit::motionBlur(i, 0, 0); }}));

// Without this, an edit that merely returned its input would pass the start-value suite.
TEST(PictureEdits, NonZeroPromptValuesDoChangeThePicture) {
  const QImage in = sample();
  EXPECT_FALSE(samePixels(edit::contrast(in, 50), in));
  EXPECT_FALSE(samePixels(edit::hsl(in, 90, 0, 0), in));
  EXPECT_FALSE(samePixels(edit::hsl(in, 0, -100, 0), in));
  EXPECT_FALSE(samePixels(edit::gamma(in, 20), in));
  EXPECT_FALSE(samePixels(edit::motionBlur(in, 30, 5), in));
  EXPECT_FALSE(samePixels(edit::sharpen(in, 60), in));
  EXPECT_FALSE(samePixels(edit::wave(in, 5, 10), in));
  EXPECT_FALSE(samePixels(edit::edgeDetect(in), in));
  // Desaturated fully, every pixel is grey.
  const QImage grey = edit::hsl(in, 0, -100, 0);
  // This pixel starts with red 180 and blue 108, so equality shows the colour was really removed.
  EXPECT_EQ(qRed(grey.pixel(30, 5)), qBlue(grey.pixel(30, 5)));
}

TEST(PictureEdits, MedianRemovesALonePixel) {
  QImage img = filled(9, 9, qRgb(50, 60, 70));
  img.setPixel(4, 4, qRgb(255, 255, 255));
  // A single outlier among equal neighbours can't reach the middle of the sorted values.
  EXPECT_EQ(edit::median(img, 3, 5).pixel(4, 4), qRgb(50, 60, 70));
}

TEST(PictureEdits, EffectInsideAnEllipseLeavesEveryPixelOutsideUnchanged) {
  const QImage in = sample();
  QPainterPath path;
  path.addEllipse(QRectF(5, 5, 20, 14));
  const QImage mask = edit::maskFromPath(in.size(), path);
  // The edited picture goes first and the original second; swapped, the negative would land
  // outside the ellipse.
  const QImage out = edit::keepOutside(edit::negative(in), in, mask);
  int inside = 0;
  for (int y = 0; y < in.height(); ++y)
    for (int x = 0; x < in.width(); ++x) {
      if (qGray(mask.pixel(x, y)) == 0) {
        ASSERT_EQ(out.pixel(x, y), in.pixel(x, y)) << x << "," << y;
      } else {
        ++inside;
        // 255 - v never equals v for a whole number, so a negated pixel must differ.
        EXPECT_NE(out.pixel(x, y), in.pixel(x, y));
      }
    }
  // The ellipse covers about 220 pixels (pi * 10 * 7); the floor of 150 stops a nearly empty mask
  // from passing.
  EXPECT_GT(inside, 150);
  EXPECT_EQ(edit::maskBounds(mask), QRect(5, 5, 20, 14));
}

TEST(PictureEdits, MagicWandTakesTheConnectedSimilarRegionOnly) {
  QImage img = filled(10, 10, qRgb(100, 100, 100));
  for (int y = 0; y < 10; ++y) img.setPixel(5, y, qRgb(0, 0, 0));  // a wall
  img.setPixel(1, 1, qRgb(115, 85, 100));                            // within 15
  img.setPixel(2, 2, qRgb(116, 100, 100));                           // 16 away
  const QImage mask = edit::magicWand(img, {0, 0});
  // Two channels are off by 15, 30 in total, yet the pixel is taken: the limit applies per
  // channel.
  EXPECT_EQ(qGray(mask.pixel(1, 1)), 255);
  EXPECT_EQ(qGray(mask.pixel(2, 2)), 0);
  // Same colour as the start pixel, but cut off by the wall in column 5; hence the bounds span
  // columns 0 to 4.
  EXPECT_EQ(qGray(mask.pixel(7, 7)), 0);
  EXPECT_EQ(edit::maskBounds(mask), QRect(0, 0, 5, 10));
}

TEST(PictureEdits, MaskedCopyAndPasteStayInsideTheSelection) {
  const QImage in = sample();
  QPainterPath path;
  path.addRect(10, 10, 4, 3);
  const QImage mask = edit::maskFromPath(in.size(), path);
  const QImage part = edit::maskedCopy(in, mask);
  ASSERT_EQ(part.size(), QSize(4, 3));
  // The alpha byte is left out, so this compares colour alone.
  EXPECT_EQ(part.pixel(0, 0) & 0xffffff, in.pixel(10, 10) & 0xffffff);
  const QImage pasted = edit::pasteInto(in, filled(2, 2, qRgb(1, 2, 3)), mask);
  // The selection's far corner lies beyond a 2x2 patch placed at (10, 10), so the paste must fill
  // the whole selection. The next two checks are just past its right and left edges.
  EXPECT_EQ(pasted.pixel(13, 12), qRgb(1, 2, 3));
  EXPECT_EQ(pasted.pixel(14, 12), in.pixel(14, 12));
  EXPECT_EQ(pasted.pixel(9, 10), in.pixel(9, 10));
}
