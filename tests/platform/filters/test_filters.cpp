#include <gtest/gtest.h>

#include <QImage>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/filters/Filter.h"
#include "platform/filters/Pixels.h"
#include "platform/filters/TransitionEffects.h"

using filters::Filter;

namespace {

// A picture with smooth gradients, hard edges and saturated colours, so every effect has
// something to change.
QImage samplePicture(int w = 96, int h = 64, bool alpha = false) {
  QImage img(w, h, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      int r = x * 255 / (w - 1), g = y * 255 / (h - 1), b = ((x / 8 + y / 8) % 2) ? 220 : 30;
      if (x > w / 2 && y > h / 2) r = g = 40;  // a dark block with a sharp edge
      img.setPixel(x, y, qRgba(r, g, b, alpha ? 255 - x : 255));
    }
  return img;
}

QImage argb(const QImage& i) { return i.convertToFormat(QImage::Format_ARGB32); }

double meanLuma(const QImage& img) {
  const QImage a = argb(img);
  double sum = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) sum += qGray(a.pixel(x, y));
  return sum / (a.width() * a.height());
}

// Mean absolute difference between neighbours: a measure of sharpness.
double roughness(const QImage& img) {
  const QImage a = argb(img);
  double sum = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 1; x < a.width(); ++x) sum += std::abs(qGray(a.pixel(x, y)) - qGray(a.pixel(x - 1, y)));
  return sum / (a.width() * a.height());
}

QImage run(const QString& name, const QList<std::pair<QString, QVariant>>& values,
           const QImage& in = samplePicture()) {
  return filters::applyEffect(name, in, values);
}

}  // namespace

struct IdentityCase {
  const char* filter;
  const char* param;
  double value;
};

class FilterIdentity : public ::testing::TestWithParam<IdentityCase> {};

TEST_P(FilterIdentity, LeavesThePictureUnchanged) {
  const IdentityCase c = GetParam();
  for (bool alpha : {false, true}) {
    const QImage in = samplePicture(96, 64, alpha);
    const QImage out = run(c.filter, {{c.param, c.value}}, in);
    EXPECT_EQ(argb(out), argb(in)) << c.filter << " " << c.param << "=" << c.value << " alpha " << alpha;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, FilterIdentity,
    ::testing::Values(IdentityCase{"Contrast", "Brightness", 0}, IdentityCase{"Contrast", "Contrast", 1},
                      IdentityCase{"HueAdjust", "Hue", 0}, IdentityCase{"Ripple", "Amplitude", 0},
                      IdentityCase{"Magnify", "Magnification", 1}, IdentityCase{"Swirl", "SpiralStrength", 0},
                      IdentityCase{"Bands", "BandDensity", 0}, IdentityCase{"Sharpen", "Amount", 0}));

struct ChangeCase {
  const char* filter;
  const char* param;  // empty: no parameter
  double value;
};

class FilterChanges : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(FilterChanges, ChangesThePictureAndKeepsItsSize) {
  const ChangeCase c = GetParam();
  const QImage in = samplePicture();
  QList<std::pair<QString, QVariant>> values;
  if (*c.param) values.append({c.param, c.value});
  const QImage out = run(c.filter, values, in);
  EXPECT_EQ(out.size(), in.size()) << c.filter;
  EXPECT_NE(argb(out), argb(in)) << c.filter;
}

// Every button's filter at a value away from its identity, with the parameter the button moves.
INSTANTIATE_TEST_SUITE_P(
    Table, FilterChanges,
    ::testing::Values(ChangeCase{"Contrast", "Brightness", 0.3}, ChangeCase{"Contrast", "Contrast", 1.6},
                      ChangeCase{"HueAdjust", "Hue", 0.4}, ChangeCase{"Invert", "", 0},
                      ChangeCase{"Monochrome", "", 0}, ChangeCase{"Wave", "WaveSize", 100},
                      ChangeCase{"Ripple", "Amplitude", 0.5}, ChangeCase{"Magnify", "Magnification", 3},
                      ChangeCase{"Swirl", "SpiralStrength", 30}, ChangeCase{"Bands", "BandDensity", 10},
                      ChangeCase{"Emboss", "Amount", 0.7}, ChangeCase{"PencilStroke", "brushSize", 5},
                      ChangeCase{"PaperSketch", "brushSize", 3}, ChangeCase{"Toon", "Levels", 4},
                      ChangeCase{"BoxBlur", "BlurAmount", 2}, ChangeCase{"Sharpen", "Amount", 1.5}));

TEST(FilterDirections, EachEffectMovesTheWayItsNameSays) {
  const QImage in = samplePicture();
  EXPECT_GT(meanLuma(run("Contrast", {{"Brightness", 0.3}})), meanLuma(in) + 30);
  EXPECT_LT(meanLuma(run("Contrast", {{"Brightness", -0.3}})), meanLuma(in) - 30);
  // More contrast spreads the values: a dark pixel gets darker, a light one lighter.
  const QImage strong = argb(run("Contrast", {{"Contrast", 1.8}}));
  EXPECT_LT(qGray(strong.pixel(70, 50)), qGray(argb(in).pixel(70, 50)));
  EXPECT_GT(qRed(strong.pixel(95, 0)), 250);
  // Invert twice is the identity; once it mirrors each channel.
  const QImage once = run("Invert", {});
  EXPECT_EQ(qRed(argb(once).pixel(0, 0)), 255 - qRed(argb(in).pixel(0, 0)));
  EXPECT_EQ(argb(run("Invert", {}, once)), argb(in));
  // Monochrome: r = g = b everywhere.
  const QImage grey = argb(run("Monochrome", {}));
  for (int y = 0; y < grey.height(); ++y)
    for (int x = 0; x < grey.width(); ++x) {
      const QRgb p = grey.pixel(x, y);
      ASSERT_TRUE(qRed(p) == qGreen(p) && qGreen(p) == qBlue(p)) << x << "," << y;
    }
  // Hue turns colours but keeps greys and roughly keeps the brightness.
  const QImage hue = argb(run("HueAdjust", {{"Hue", 0.5}}));
  EXPECT_NEAR(meanLuma(hue), meanLuma(in), 25);
  QImage greyIn(8, 8, QImage::Format_RGB32);
  greyIn.fill(qRgb(90, 90, 90));
  EXPECT_EQ(argb(run("HueAdjust", {{"Hue", 0.7}}, greyIn)), argb(greyIn));
  // Blur smooths, sharpen roughens, each more with a larger value.
  const double base = roughness(in);
  const double blur1 = roughness(run("BoxBlur", {{"BlurAmount", 1}}));
  const double blur5 = roughness(run("BoxBlur", {{"BlurAmount", 5}}));
  EXPECT_LT(blur1, base);
  EXPECT_LT(blur5, blur1);
  const double sharp1 = roughness(run("Sharpen", {{"Amount", 0.5}}));
  const double sharp2 = roughness(run("Sharpen", {{"Amount", 2}}));
  EXPECT_GT(sharp1, base);
  EXPECT_GT(sharp2, sharp1);
  // Toon: at most Levels values per channel.
  const QImage toon = argb(run("Toon", {{"Levels", 3}}));
  QSet<int> reds;
  for (int x = 0; x < toon.width(); ++x) reds.insert(qRed(toon.pixel(x, 5)));
  EXPECT_LE(reds.size(), 4);  // three levels plus the black of the outlines
  // Bands darken some rows and never lighten.
  EXPECT_LT(meanLuma(run("Bands", {{"BandDensity", 10}})), meanLuma(in) - 10);
  // Magnify enlarges the middle: the pixel next to the centre shows what is closer to it.
  const QImage lens = argb(run("Magnify", {{"Magnification", 4}}));
  EXPECT_EQ(lens.pixel(0, 0), argb(in).pixel(0, 0));  // outside the lens nothing moves
  EXPECT_NE(lens.pixel(56, 32), argb(in).pixel(56, 32));
}

// Where a pixel must end up, so that an effect turned the wrong way round is caught.
TEST(FilterDirections, PixelsLandWhereTheEffectSendsThem) {
  const QImage picture = argb(samplePicture());
  QImage red(8, 8, QImage::Format_ARGB32);
  red.fill(qRgb(255, 0, 0));
  struct Case {
    const char* filter;
    const char* param;
    double value;
    QImage in;
    QPoint at;
    std::function<bool(QRgb)> expected;
  };
  const Case cases[] = {
      // A lens of 4 shows, 8 pixels right of the centre (48, 32), what lies 2 pixels right of it.
      {"Magnify", "Magnification", 4, picture, {56, 32},
       [&](QRgb p) { return std::abs(qRed(p) - qRed(picture.pixel(50, 32))) <= 4; }},
      // A third of a turn takes red to green.
      {"HueAdjust", "Hue", 2.0 / 3.0, red, {4, 4},
       [](QRgb p) { return qGreen(p) > 240 && qBlue(p) < 15; }},
  };
  for (const Case& c : cases) {
    const QRgb p = argb(run(c.filter, {{c.param, c.value}}, c.in)).pixel(c.at);
    EXPECT_TRUE(c.expected(p)) << c.filter << ": " << qRed(p) << "," << qGreen(p) << "," << qBlue(p);
  }
}

TEST(FilterDirections, AlphaIsKeptByColourEffects) {
  const QImage in = samplePicture(96, 64, true);
  for (const char* name : {"Invert", "Monochrome"}) {
    const QImage out = argb(run(name, {}, in));
    EXPECT_EQ(qAlpha(out.pixel(10, 3)), qAlpha(argb(in).pixel(10, 3))) << name;
  }
}

TEST(FilterLookup, NamesIgnoreCaseAndCategoriesStayApart) {
  EXPECT_TRUE(Filter::effect("boxblur").has_value());
  EXPECT_TRUE(Filter::effect("CONTRAST").has_value());
  EXPECT_FALSE(Filter::effect("NoSuchEffect").has_value());
  EXPECT_FALSE(Filter::effect("Fade").has_value());  // a transition is not an effect
  EXPECT_TRUE(Filter::transition("fade").has_value());
  EXPECT_FALSE(Filter::transition("Swirl").has_value());
  for (const QString& t : Filter::transitionNames())
    for (const QString& e : Filter::effectNames()) EXPECT_NE(t.compare(e, Qt::CaseInsensitive), 0);
  // The platform's own transitions, then the numbered transition effects in their order.
  const QStringList names = Filter::transitionNames();
  EXPECT_EQ(names.mid(0, 8),
            (QStringList{"Fade", "Dissolve", "Slide", "Wipe", "Blinds", "Circle", "Pixelate", "SwirlTransition"}));
  EXPECT_EQ(names.mid(8), filters::transitionEffectNames());
  QSet<QString> distinct;
  for (const QString& n : names) distinct.insert(n.toLower());  // looked up ignoring case
  EXPECT_EQ(distinct.size(), names.size());
}

// The parameter each button moves, at its position in the description.
TEST(FilterLookup, ParameterTablesHoldTheDocumentedPositionsAndRanges) {
  struct Row {
    const char* filter;
    int position;
    const char* param;
    double lo, hi;
  };
  const Row rows[] = {{"Contrast", 0, "Brightness", -1, 1}, {"Contrast", 1, "Contrast", 0, 2},
                      {"HueAdjust", 0, "Hue", -1, 1},       {"Wave", 1, "WaveSize", 32, 256},
                      {"Ripple", 1, "Amplitude", 0, 1},     {"Magnify", 2, "Magnification", 1, 5},
                      {"Swirl", 1, "SpiralStrength", -70, 70}, {"Bands", 0, "BandDensity", 0, 150},
                      {"Emboss", 0, "Amount", 0, 1},        {"PencilStroke", 0, "brushSize", 1, 19},
                      {"PaperSketch", 0, "brushSize", 0.6, 10}, {"Toon", 0, "Levels", 3, 15},
                      {"BoxBlur", 0, "BlurAmount", 0.01, 10}, {"Sharpen", 0, "Amount", 0, 2}};
  for (const Row& r : rows) {
    auto f = Filter::effect(r.filter);
    ASSERT_TRUE(f) << r.filter;
    ASSERT_GT(f->rec().params.size(), r.position) << r.filter;
    const auto& p = f->rec().params[r.position];
    EXPECT_EQ(p.name, r.param) << r.filter;
    EXPECT_DOUBLE_EQ(p.minimum, r.lo) << r.filter;
    EXPECT_DOUBLE_EQ(p.maximum, r.hi) << r.filter;
  }
}

TEST(FilterLookup, ValuesAreClampedAndUnknownParametersRefused) {
  auto f = Filter::effect("Contrast");
  f->setValue("brightness", 7);
  EXPECT_DOUBLE_EQ(f->value("Brightness").toDouble(), 1.0);
  EXPECT_THROW(f->setValue("Gamma", 1), std::invalid_argument);
  EXPECT_THROW(f->output(), std::runtime_error);  // no input
  EXPECT_THROW(filters::applyEffect("Nope", samplePicture()), std::invalid_argument);
}

TEST(Crop, CutsToTheRectangleInEitherCornerOrderAndClamps) {
  const QImage in = samplePicture();
  const QImage out = run("Crop", {{"LeftTop", QPointF(50, 40)}, {"RightBottom", QPointF(10, 20)}}, in);
  ASSERT_EQ(out.size(), QSize(40, 20));
  EXPECT_EQ(argb(out).pixel(0, 0), argb(in).pixel(10, 20));
  const QImage clamped = run("Crop", {{"LeftTop", QPointF(80, 50)}, {"RightBottom", QPointF(500, 500)}}, in);
  EXPECT_EQ(clamped.size(), QSize(16, 14));
}

class TransitionContract : public ::testing::TestWithParam<QString> {};

TEST_P(TransitionContract, ZeroGivesInputAndHundredGivesTarget) {
  auto t = Filter::transition(GetParam());
  ASSERT_TRUE(t);
  const QImage from = samplePicture();
  const QImage to = run("Invert", {}, from);
  t->setInput(from);
  t->setTarget(to);
  t->setValue("Progress", 0);
  EXPECT_EQ(argb(t->output()), argb(from));
  t->setValue("Progress", 100);
  EXPECT_EQ(argb(t->output()), argb(to));
  t->setValue("Progress", 50);
  const QImage mid = argb(t->output());
  EXPECT_EQ(mid.size(), from.size());
  EXPECT_NE(mid, argb(from));
  EXPECT_NE(mid, argb(to));
}

INSTANTIATE_TEST_SUITE_P(Every, TransitionContract, ::testing::ValuesIn(Filter::transitionNames()));

TEST(TransitionContractSizes, ATargetOfAnotherSizeIsScaledToTheInput) {
  auto t = Filter::transition("Wipe");
  t->setInput(samplePicture(96, 64));
  t->setTarget(samplePicture(30, 20));
  t->setValue("Progress", 60);
  EXPECT_EQ(t->output().size(), QSize(96, 64));
  EXPECT_THROW(Filter::transition("Fade")->output(), std::runtime_error);
}

// The swirl transition's frame, the two exact swirls (the Swirl effect) of both pictures mixed
// at its progress, and both pictures only faded, at one progress.
struct SwirlFrames {
  QImage out, reference, faded;
};

SwirlFrames swirlFrames(const QImage& from, const QImage& to, int progress) {
  const double t = progress / 100.0;
  auto swirled = [](const QImage& in, double strength) {
    return argb(run("Swirl", {{"Center", QPointF(0.5, 0.5)}, {"SpiralStrength", strength}, {"AspectRatio", 1.0}}, in));
  };
  const QImage a = swirled(from, 40 * t), b = swirled(to, -40 * (1 - t));
  auto transition = Filter::transition("SwirlTransition");
  transition->setInput(from);
  transition->setTarget(to);
  transition->setValue("Progress", progress);
  SwirlFrames f{argb(transition->output()), QImage(from.size(), QImage::Format_ARGB32), QImage(from.size(), QImage::Format_ARGB32)};
  const QImage from32 = argb(from), to32 = argb(to);
  const int k = int(std::lround(t * 256));
  for (int y = 0; y < from.height(); ++y)
    for (int x = 0; x < from.width(); ++x) {
      f.reference.setPixel(x, y, filters::px::mix(a.pixel(x, y), b.pixel(x, y), k));
      f.faded.setPixel(x, y, filters::px::mix(from32.pixel(x, y), to32.pixel(x, y), k));
    }
  return f;
}

int channelDistance(QRgb p, QRgb q) {
  return std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
}

// The swirl transition interpolates its swirl between grid points, looks its turn up in a table
// and reads the nearest pixels: it must stay close to the two exact swirls (the Swirl effect)
// mixed at the same progress, in every part of the picture, at sizes whose cells do not fill the
// picture, landscape and portrait.
TEST(TransitionSwirl, FollowsTheExactSwirlsOfBothPictures) {
  for (const QSize size : {QSize(240, 160), QSize(203, 117), QSize(90, 151)}) {
    const int w = size.width(), h = size.height();
    QImage from(size, QImage::Format_RGB32), to(size, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        from.setPixel(x, y, qRgb(x * 240 / w, y * 160 / h, 128));
        to.setPixel(x, y, qRgb(255 - y * 160 / h, 40, x * 240 / w));
      }
    for (int progress : {10, 50, 85}) {
      const SwirlFrames f = swirlFrames(from, to, progress);
      ASSERT_EQ(f.out.size(), size);
      int worst = 0;
      QPoint at;
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
          if (const int d = channelDistance(f.reference.pixel(x, y), f.out.pixel(x, y)); d > worst) {
            worst = d;
            at = QPoint(x, y);
          }
      EXPECT_LE(worst, 3) << w << "x" << h << " at " << progress << ": off by " << worst << " at " << at.x() << "," << at.y();
    }
  }
}

// In a square picture the swirl's circle touches the left and right edges, where its turn is
// small but still moves the picture: there too the frame follows the exact swirls, not the
// plain fade. Steep gradients make a turn of a pixel show; where the exact swirls differ
// clearly from the fade, the frame must not be the fade (it reads the nearest pixels, so it
// strays from the exact swirls by up to half a pixel's step, but never back to the fade).
TEST(TransitionSwirl, SwirlsTheCellsWhereTheCircleTouchesTheEdges) {
  for (const int side : {40, 45, 48}) {
    QImage from(side, side, QImage::Format_RGB32), to(side, side, QImage::Format_RGB32);
    for (int y = 0; y < side; ++y)
      for (int x = 0; x < side; ++x) {
        from.setPixel(x, y, qRgb(x * 250 / side, y * 250 / side, 100));
        to.setPixel(x, y, qRgb(250 - y * 250 / side, 60, 250 - x * 250 / side));
      }
    for (int progress : {30, 50, 70}) {
      const SwirlFrames f = swirlFrames(from, to, progress);
      ASSERT_EQ(f.out.size(), from.size());
      int moved = 0, edgeMoved = 0, faded = 0;
      QPoint first;
      for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
          const QRgb out = f.out.pixel(x, y), ref = f.reference.pixel(x, y), fade = f.faded.pixel(x, y);
          if (channelDistance(ref, fade) < 6) continue;
          ++moved;
          if (x < 8) ++edgeMoved;
          if (channelDistance(out, fade) <= 1 && faded++ == 0) first = QPoint(x, y);
        }
      ASSERT_GT(edgeMoved, 8) << side << " at " << progress << ": the swirl moves too little of the first column to tell";
      EXPECT_EQ(faded, 0) << side << "x" << side << " at " << progress << ": " << faded << " of " << moved
                          << " pixels the swirl moves are only faded, the first at " << first.x() << "," << first.y()
                          << (first.x() < 8 ? " (the first column of cells)" : "");
    }
  }
}

// Where the pixel-choosing transitions take Target, pixel by pixel, against their geometry.
TEST(TransitionShapes, TargetPixelsAreExactlyThoseTheShapeCovers) {
  struct Case {
    const char* name;
    std::function<bool(int x, int y, int w, int h, double t)> inside;
  };
  const Case cases[] = {
      {"Circle",
       [](int x, int y, int w, int h, double t) {
         return std::hypot(x + 0.5 - w / 2.0, y + 0.5 - h / 2.0) < (std::hypot(w, h) / 2 + 1) * t;
       }},
      {"Wipe", [](int x, int, int w, int, double t) { return x < std::lround(w * t); }},
      {"Blinds",
       [](int, int y, int, int h, double t) {
         const int slat = std::max(4, h / 12);
         return (y % slat) < std::lround(slat * t);
       }},
  };
  QImage from(97, 61, QImage::Format_RGB32), to(97, 61, QImage::Format_RGB32);
  from.fill(Qt::black);
  to.fill(Qt::white);
  for (const Case& c : cases)
    for (int progress : {3, 37, 50, 81}) {
      auto t = Filter::transition(c.name);
      t->setInput(from);
      t->setTarget(to);
      t->setValue("Progress", progress);
      const QImage out = argb(t->output());
      int wrong = 0;
      for (int y = 0; y < 61; ++y)
        for (int x = 0; x < 97; ++x)
          wrong += (out.pixel(x, y) == QColor(Qt::white).rgba()) != c.inside(x, y, 97, 61, progress / 100.0);
      EXPECT_EQ(wrong, 0) << c.name << " " << progress;
    }
}
