#pragma once
// The picture window's edits: plain QImage functions, apart from the named effect registry.
// Each takes a picture and returns the edited copy; at a prompt's start value the result
// equals the input. Results are RGB32 (ARGB32 when the input has alpha).
#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QPoint>
#include <QRect>

namespace filters::edit {

QImage contrast(const QImage& in, int amount);                // 0..100, 0 leaves it
QImage hsl(const QImage& in, int hue, int saturation, int luminosity);  // degrees, %, %
QImage intensityRgb(const QImage& in, int red, int green, int blue);   // added, limited 0..255
QImage gamma(const QImage& in, int value);                    // 1..50, 1 is gamma 1.0
QImage brightness(const QImage& in, double factor = 1.1);     // every channel times factor
QImage edgeDetect(const QImage& in);
QImage flipVertical(const QImage& in);
QImage mirror(const QImage& in);
QImage negative(const QImage& in);
QImage grey(const QImage& in);
QImage redEye(const QImage& in);
QImage fill(const QImage& in, const QColor& colour);
QImage deinterlace(const QImage& in);  // from the last line up, each odd-placed line doubled
QImage motionBlur(const QImage& in, int angleDegrees, int radius);
QImage median(const QImage& in, int width, int height = 5);
QImage sharpen(const QImage& in, int intensity);              // 0..100
QImage wave(const QImage& in, int amplitude, int wavelength, int phaseDegrees = 0);
// Rotates clockwise by any angle without smoothing; the picture grows to hold the turned
// picture and the uncovered corners take `background`.
QImage rotate(const QImage& in, int degrees, const QColor& background);
// Nearest-neighbour scaling to w × h.
QImage resample(const QImage& in, int width, int height);
// A new canvas of w × h anchored top left: cut, or extended right and bottom with the
// opaque `background`.
QImage resizeCanvas(const QImage& in, int width, int height, const QColor& background);
qint64 countColours(const QImage& in);

// Selections are masks of the picture's size: Grayscale8, 255 inside, 0 outside.
QImage maskFromPath(QSize size, const QPainterPath& path);
// The 4-connected region around `seed` whose pixels differ from the seed's by at most
// `tolerance` in every channel.
QImage magicWand(const QImage& in, QPoint seed, int tolerance = 15);
QRect maskBounds(const QImage& mask);
// `edited` inside the mask, `original` outside (both of the mask's size).
QImage keepOutside(const QImage& edited, const QImage& original, const QImage& mask);
// The bounding rectangle's part of the picture, transparent outside the mask.
QImage maskedCopy(const QImage& in, const QImage& mask);
// `patch` stretched into the mask's bounds, only where the mask is set.
QImage pasteInto(const QImage& in, const QImage& patch, const QImage& mask);

}  // namespace filters::edit
