#pragma once
#include <QImage>
#include <QList>
#include <QSize>
#include <QString>

namespace brontel {

// One edit that the value prompt serves: the button, its one-letter code (FRMEDIT_FLG), the
// filter and the parameter the slider moves, and the slider's label and range.
struct PhotoEffect {
  QString button;      // caption on the tool bar
  QString objectName;  // of the button
  QString letter;
  QString filter;      // empty for Rotate and Resize
  QString param;
  QString label;       // shown by the prompt
  double minimum;
  double maximum;
  double start;
};

// The fourteen effects with a value, then "Rotate" ("O") and "Resize" ("R").
const QList<PhotoEffect>& photoEffects();
const PhotoEffect* photoEffectByLetter(const QString& letter);

// The effect of `letter` applied with `value`: the named filter with its parameter set, or
// for "O" a rotation by value degrees. Throws when the filter fails; "R" is not an effect.
QImage applyPhotoEffect(const QString& letter, const QImage& picture, double value);

// A filter without a value ("Invert", "Monochrome").
QImage applyPlainEffect(const QString& filter, const QImage& picture);

// Rotation by any angle about the middle; the picture grows to hold the turned corners, which
// stay transparent.
QImage rotatePicture(const QImage& picture, double degrees);

// The other side for a resize with linked sides, ratio from the picture's current size.
int linkedHeight(int width, QSize picture);
int linkedWidth(int height, QSize picture);
// Sizes the resize fields accept: 1 to 32767 pixels a side.
inline constexpr int kMinSide = 1;
inline constexpr int kMaxSide = 32767;

// The part of the picture a drag from `press` to `release` covers, both in the view's
// coordinates, when the picture is drawn into `drawn` (its rectangle in the view, after
// centring and stretching). Normalised and clamped to the picture; empty when nothing is left.
QRect cropRect(QPointF press, QPointF release, QRectF drawn, QSize picture);

}  // namespace brontel
