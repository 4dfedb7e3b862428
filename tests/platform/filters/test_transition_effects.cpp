// The numbered transition effects: the list, the ends and middle of every effect, and that no
// two names play the same thing.
#include <gtest/gtest.h>

#include <QImage>
#include <QSet>
#include <array>
#include <cmath>
#include <stdexcept>
#include <vector>

#include "platform/filters/TransitionEffects.h"

using filters::transitionEffect;
using filters::transitionEffectCount;
using filters::transitionEffectNames;

namespace {

// Two busy pictures of a wide shape (so shapes that take the picture's proportions differ from
// those that do not), unlike each other everywhere and with bright and dark parts.
QImage picture(int w, int h, int seed) {
  QImage image(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < w; ++x) {
      if (seed == 0)
        row[x] = qRgb(x * 255 / w, y * 255 / h, ((x / 7 + y / 5) % 2) * 200 + 20);
      else
        row[x] = qRgb(int(127 + 120 * std::sin(x / 9.0 + y / 23.0)), 255 - y * 255 / h,
                      int(127 + 120 * std::cos(y / 6.0 - x / 31.0)));
    }
  }
  return image;
}

// The share of pixels where any channel differs by more than a glance would miss.
double visiblyDifferent(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return 1;
  const QImage p = a.convertToFormat(QImage::Format_RGB32), q = b.convertToFormat(QImage::Format_RGB32);
  qint64 count = 0;
  for (int y = 0; y < p.height(); ++y) {
    const auto* r = reinterpret_cast<const QRgb*>(p.constScanLine(y));
    const auto* s = reinterpret_cast<const QRgb*>(q.constScanLine(y));
    for (int x = 0; x < p.width(); ++x) {
      const int d = std::max({std::abs(qRed(r[x]) - qRed(s[x])), std::abs(qGreen(r[x]) - qGreen(s[x])),
                              std::abs(qBlue(r[x]) - qBlue(s[x]))});
      if (d > 24) ++count;
    }
  }
  return double(count) / (qint64(p.width()) * p.height());
}

const QSize kSize(192, 108);

}  // namespace

TEST(TransitionEffects, TheListHoldsDistinctNamesWithTheFixedOnesAtTheirPlaces) {
  const QStringList names = transitionEffectNames();
  ASSERT_EQ(names.size(), 212);
  EXPECT_EQ(transitionEffectCount(), 212);
  EXPECT_EQ(names.mid(0, 4), (QStringList{"Cross Fade", "Fade Out", "Fade In", "Fade Out then In"}));
  EXPECT_EQ(names.at(210), "Heart Wipe In and Out");
  EXPECT_EQ(names.at(211), "5 Pointed Star Wipe In and Out");
  EXPECT_EQ(QSet<QString>(names.begin(), names.end()).size(), names.size());
  for (const QString& n : names) EXPECT_FALSE(n.trimmed().isEmpty());
}

// Every effect: at 0 the picture shown, at 1 the next one, halfway neither of them as it stands.
TEST(TransitionEffects, EveryEffectRunsFromTheOldPictureToTheNewOne) {
  const QImage from = picture(kSize.width(), kSize.height(), 0),
               to = picture(kSize.width(), kSize.height(), 1);
  const QStringList names = transitionEffectNames();
  for (int n = 1; n <= names.size(); ++n) {
    SCOPED_TRACE(QStringLiteral("%1 %2").arg(n).arg(names.at(n - 1)).toStdString());
    const QImage start = transitionEffect(n, from, to, 0), end = transitionEffect(n, from, to, 1);
    EXPECT_EQ(start.size(), kSize);
    EXPECT_EQ(start, from);
    EXPECT_EQ(end, to);
    const QImage half = transitionEffect(n, from, to, 0.5);
    EXPECT_GT(visiblyDifferent(half, from), 0.05);
    EXPECT_GT(visiblyDifferent(half, to), 0.05);
    // Progress outside 0..1 holds at the ends.
    EXPECT_EQ(transitionEffect(n, from, to, -1), from);
    EXPECT_EQ(transitionEffect(n, from, to, 2), to);
  }
}

// No two names look alike: each pair differs visibly at some moment of the run.
TEST(TransitionEffects, EachNamePlaysAVisiblyDifferentEffect) {
  const QImage from = picture(kSize.width(), kSize.height(), 0),
               to = picture(kSize.width(), kSize.height(), 1);
  const int count = transitionEffectCount();
  const double moments[] = {0.3, 0.6};
  std::vector<std::array<QImage, 2>> frames(size_t(count) + 1);
  for (int n = 1; n <= count; ++n)
    for (int m = 0; m < 2; ++m) frames[n][m] = transitionEffect(n, from, to, moments[m]);
  const QStringList names = transitionEffectNames();
  for (int a = 1; a <= count; ++a)
    for (int b = a + 1; b <= count; ++b) {
      const double apart = std::max(visiblyDifferent(frames[a][0], frames[b][0]),
                                    visiblyDifferent(frames[a][1], frames[b][1]));
      EXPECT_GT(apart, 0.01) << names.at(a - 1).toStdString() << " and " << names.at(b - 1).toStdString();
    }
}

TEST(TransitionEffects, PicturesOfOtherSizesFormatsAndBadNumbers) {
  const QImage from = picture(160, 90, 0);
  // The next picture of another size is fitted to the one shown; sizes can change between
  // frames (a resized view) without an effect keeping the old size's pattern.
  const QImage big = picture(320, 180, 1);
  const QImage fitted = big.scaled(from.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  for (int n : {1, 8, 104, 212}) {
    SCOPED_TRACE(n);
    EXPECT_EQ(transitionEffect(n, from, big, 1), fitted);
    const QImage small = picture(80, 40, 0), smallTo = picture(80, 40, 1);
    EXPECT_EQ(transitionEffect(n, small, smallTo, 1), smallTo);
    EXPECT_EQ(transitionEffect(n, from, fitted, 0.5).size(), from.size());
  }
  // A picture with transparency keeps it at the ends.
  QImage clear(64, 48, QImage::Format_ARGB32);
  clear.fill(qRgba(10, 200, 30, 0));
  const QImage solid = picture(64, 48, 1);
  EXPECT_EQ(transitionEffect(1, clear, solid, 0).pixel(5, 5), clear.pixel(5, 5));
  EXPECT_EQ(qAlpha(transitionEffect(1, clear, solid, 1).pixel(5, 5)), 255);

  EXPECT_THROW(transitionEffect(0, from, from, 0.5), std::out_of_range);
  EXPECT_THROW(transitionEffect(213, from, from, 0.5), std::out_of_range);
  EXPECT_THROW(transitionEffect(1, QImage(), from, 0.5), std::invalid_argument);
  EXPECT_THROW(transitionEffect(1, from, QImage(), 0.5), std::invalid_argument);
}
