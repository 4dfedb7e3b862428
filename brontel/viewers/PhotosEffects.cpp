/*
 * Applies picture effects chosen by a letter code and does the arithmetic for turning,
 * proportional resizing and cropping. A constant table maps each letter to a filter and its
 * parameter; applyPhotoEffect looks the letter up and calls either the filter library or
 * rotatePicture. The remaining functions are independent calculations without shared state.
 */
#include "brontel/viewers/PhotosEffects.h"

#include <QTransform>
#include <cmath>
#include <stdexcept>

#include "platform/filters/Filter.h"

namespace brontel {

// Rotate and Resize have no filter name: applyPhotoEffect sends "O" to rotatePicture and refuses
// "R". A new row needs a letter of its own, because the lookup returns the first match.
const QList<PhotoEffect>& photoEffects() {
  static const QList<PhotoEffect> all = {
      {"Bright", "BrightBtn", "B", "Contrast", "Brightness", "BrightNess", -1, 1, 0},
      {"Contrast", "ContrstBtn", "C", "Contrast", "Contrast", "Contrast", 0, 2, 1},
      {"Hue", "HueBtn", "H", "HueAdjust", "Hue", "Hue", -1, 1, 0},
      {"Wave", "WaveBtn", "W", "Wave", "WaveSize", "Wave", 32, 256, 32},
      {"Ripple", "RippleBtn", "I", "Ripple", "Amplitude", "Ripple", 0, 1, 0},
      {"Magnify", "MagnBtn", "M", "Magnify", "Magnification", "Magnify", 1, 5, 1},
      {"Swirl", "SwirlBtn", "A", "Swirl", "SpiralStrength", "Swirl", -70, 70, 0},
      {"Bands", "BandsBtn", "N", "Bands", "BandDensity", "Bands", 0, 150, 0},
      {"Emboss", "EmBossBtn", "E", "Emboss", "Amount", "Emboss", 0, 1, 0},
      {"Pencil", "PencilBtn", "P", "PencilStroke", "brushSize", "PencilStroke", 1, 19, 1},
      {"Paper", "PaperBtn", "D", "PaperSketch", "brushSize", "PaperSketch", 0.6, 10, 0.6},
      {"Toon", "ToonBtn", "T", "Toon", "Levels", "Toon", 3, 15, 3},
      {"Blur", "BlurBtn", "L", "BoxBlur", "BlurAmount", "Blur", 0.01, 10, 5},
      {"Sharpen", "SharpBtn", "S", "Sharpen", "Amount", "Sharpen", 0, 2, 0},
      {"Rotate", "RotateBtn", "O", "", "", "Rotate", 0, 360, 10},
      {"Resize", "ResizeBtn", "R", "", "", "Resize", 0, 0, 0},
  };
  return all;
}

// The pointer leads into the static table, so it stays valid and must not be deleted. Letters are
// compared with case; an unknown one gives null.
const PhotoEffect* photoEffectByLetter(const QString& letter) {
  for (const PhotoEffect& e : photoEffects())
    if (e.letter == letter) return &e;
  return nullptr;
}

QImage applyPhotoEffect(const QString& letter, const QImage& picture, double value) {
  const PhotoEffect* e = photoEffectByLetter(letter);
  if (!e || letter == "R") throw std::invalid_argument("No effect with the code " + letter.toStdString());
  if (letter == "O") return rotatePicture(picture, value);
  return filters::applyEffect(e->filter, picture, {{e->param, value}});
}

QImage applyPlainEffect(const QString& filter, const QImage& picture) {
  return filters::applyEffect(filter, picture);
}

QImage rotatePicture(const QImage& picture, double degrees) {
  // Whole turns drop out: 360 becomes 0 and returns the picture untouched, and 450 becomes 90.
  // Negative angles keep their sign, and -90 still counts as a quarter turn.
  const double turn = std::fmod(degrees, 360.0);
  if (turn == 0) return picture;
  QTransform t;
  t.rotate(turn);
  // Quarter turns are exact; other angles are smoothed and get transparent corners.
  const bool quarter = std::fmod(turn, 90.0) == 0;
  // Transparent corners need an alpha channel, so a picture without one is converted first.
  const QImage src = quarter || picture.hasAlphaChannel()
                         ? picture
                         : picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  return src.transformed(t, quarter ? Qt::FastTransformation : Qt::SmoothTransformation);
}

// Keeps the proportions: for a 400 by 200 picture, width 300 gives 150, then held between kMinSide
// and kMaxSide. A picture without width has no ratio, so the width comes back unchanged and
// unclamped.
int linkedHeight(int width, QSize picture) {
  if (picture.width() <= 0) return width;
  const float ratio = float(picture.height()) / float(picture.width());
  return std::clamp(int(std::lround(width * ratio)), kMinSide, kMaxSide);
}

int linkedWidth(int height, QSize picture) {
  if (picture.height() <= 0) return height;
  const float ratio = float(picture.width()) / float(picture.height());
  return std::clamp(int(std::lround(height * ratio)), kMinSide, kMaxSide);
}

// Scales from the drawn area to picture pixels. With a 400 by 200 picture drawn 200 by 100 at (10,
// 10), a drag from (20, 20) to (60.5, 40) covers (20, 20) to (101, 60), which gives columns 20 to
// 100 and rows 20 to 59.
QRect cropRect(QPointF press, QPointF release, QRectF drawn, QSize picture) {
  if (drawn.width() <= 0 || drawn.height() <= 0 || picture.isEmpty()) return {};
  const double sx = picture.width() / drawn.width(), sy = picture.height() / drawn.height();
  auto toPicture = [&](QPointF p) { return QPointF((p.x() - drawn.left()) * sx, (p.y() - drawn.top()) * sy); };
  // Normalizing lets the drag run in any direction.
  const QRectF r = QRectF(toPicture(press), toPicture(release)).normalized();
  // Rounds outwards so that partly covered pixels are included. QRect's corner is inclusive, hence
  // the minus 1.
  const QRect cut(QPoint(int(std::floor(r.left())), int(std::floor(r.top()))),
                  QPoint(int(std::ceil(r.right())) - 1, int(std::ceil(r.bottom())) - 1));
  // A drag may end outside the picture; one that lies wholly outside gives an empty rectangle.
  return cut.intersected(QRect(QPoint(0, 0), picture));
}

}  // namespace brontel
