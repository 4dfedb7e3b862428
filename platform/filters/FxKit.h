#pragma once
// The building blocks of the numbered transition effects, shared by their families.
#include <QImage>
#include <QRect>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace filters::fx {

// The two pictures of one frame, in one 32-bit format and one size.
struct Frames {
  QImage from, to;
  int w = 0, h = 0;
};
Frames prepareFrames(const QImage& from, const QImage& to);

using Effect = std::function<QImage(const Frames& f, double t)>;

// ---- Switch fields: for each pixel the moment (0 .. 65535) at which it turns to the next
// picture. A field depends only on the effect and the size, so it is made once and kept.
struct Field {
  int w = 0, h = 0;
  std::vector<uint16_t> at;
};
// Writes the raw switch moment of each pixel (any scale; lower switches earlier); the field is
// then stretched to 0 .. 65535 so the effect starts at progress 0 and ends at exactly 1.
using FieldMaker = std::function<void(int w, int h, float* out)>;
std::shared_ptr<const Field> cachedField(const void* owner, int w, int h, const FieldMaker& make);

// Each pixel takes `to` once progress passes its moment; with softness > 0 (a share of the whole
// run) it blends over that share instead of switching at once.
Effect fieldEffect(FieldMaker make, double softness = 0);

// Raw fields by family (FxFieldShapes.cpp). Directions: dx, dy in -1, 0, 1 name the side the
// next picture comes from.
FieldMaker linearField(int dx, int dy);
FieldMaker wavyField(int dx, int dy);
FieldMaker chevronField(int dx, int dy);
FieldMaker barnDoorField(bool vertical, bool open);
FieldMaker diagonalBarnDoorField(bool rising, bool open);

enum class Shape {
  Circle,
  Ellipse,
  Diamond,
  Square,
  Rectangle,
  Cross,
  Triangle,
  Hexagon,
  Octagon,
  Heart,
  Star
};
enum class ShapeMode { Out, In, InAndOut };
FieldMaker shapeField(Shape shape, ShapeMode mode);
// A circle growing from a point given in halves of the picture (0, 1 or 2 on each axis).
FieldMaker circleFromField(int ax, int ay);
FieldMaker polkaDotsField();
FieldMaker boxGridField(bool staggered);
FieldMaker smallClocksField();

// Sweeps (FxFieldSweeps.cpp). Start: 0 top, 1 right, 2 bottom, 3 left.
FieldMaker clockField(int start, bool clockwise);
FieldMaker fanField(int start);
FieldMaker multiSweepField(int hands, bool clockwise);
FieldMaker cornerSweepField(int ax, int ay);
FieldMaker sunburstField();
FieldMaker spiralSweepField();

// Patterns (FxFieldPatterns.cpp).
enum class Blind { Forward, Backward, FromMiddle };
FieldMaker blindsField(bool vertical, Blind kind, int slatsPerPicture);
FieldMaker diagonalBlindsField(bool downRight);
FieldMaker checkerField(bool down, int squaresDown);
FieldMaker dissolveField();
FieldMaker randomBoxesField(int boxesDown);
FieldMaker randomLinesField(bool vertical, int thickness);
FieldMaker biasedDissolveField(int kind);  // 0 from the left, 1 from the top, 2 from the middle
FieldMaker combField(bool vertical);
FieldMaker interlaceField(bool vertical);
FieldMaker stripsField(bool vertical);
FieldMaker blockOrderField(int kind);  // 0 spiral in, 1 spiral out, 2 snake across, 3 snake down, 4 zigzag

// ---- Moving pictures (FxMotion.cpp), dx, dy as above.
Effect slideIn(int dx, int dy);
Effect slideOut(int dx, int dy);
Effect push(int dx, int dy);
Effect splitSlide(bool vertical, bool in);
Effect bandSlide(bool vertical, bool in);
Effect stretchIn(int dx, int dy);
Effect squeezeOut(int dx, int dy);
Effect stretchPush(int dx, int dy);
Effect doors(bool vertical, bool open);
Effect flip(bool vertical);
// Zooms about a point in halves of the picture, as circleFromField.
Effect zoomIn(int ax, int ay);
Effect zoomOut(int ax, int ay);
Effect zoomAndFade(bool growOld);
Effect rotate(bool in);

// ---- Blends (FxBlends.cpp).
Effect crossFade();
Effect fadeOut();
Effect fadeIn();
Effect fadeOutThenIn();
Effect fadeThroughWhite();
Effect byBrightness(bool darkFirst);
Effect pixelate(bool fade);

// ---- Shared scan-line helpers.
// Copies the whole of `src` into `dst`'s rectangle `to` (any size, nearest pixel), clipped to
// `dst`; `part` picks the part of `src` that is drawn (the whole when empty).
void drawScaled(QImage& dst, const QImage& src, const QRect& to, const QRect& part = QRect());
// A stable hash of a pair of whole numbers, in 0 .. 1.
float hash01(uint32_t a, uint32_t b);

}  // namespace filters::fx
