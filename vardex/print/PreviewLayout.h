#pragma once
#include <QRect>
#include <QRectF>
#include <QSize>

namespace vardex::printfile {

// The picture page's preview: a panel standing for the 8 by 10.5 inch page, the picture control
// inside it and the description label under the picture. Plain arithmetic on the preview's
// pixels, so the page printed is the preview scaled.
struct Preview {
  static constexpr int kPanelWidth = 241;
  static constexpr int kPanelHeight = 281;
  static constexpr QRect kPictureStart{9, 30, 220, 176};
  static constexpr int kTitleLeft = 12, kTitleTop = 12;
  static constexpr int kDescriptionLeft = 12, kDescriptionTop = 212;
  static constexpr int kVerticalLength = 205;
  static constexpr int kHorizontalLength = 265;
  static constexpr int kVerticalStart = 75, kHorizontalStart = 85, kLargeChange = 5;
  // Where a picture moved off the panel is put back.
  static constexpr int kBackLeft = 20, kBackTop = 44;
  static constexpr double kPageWidth = 8.0, kPageHeight = 10.5;

  QRect picture = kPictureStart;
  int descriptionTop = kDescriptionTop;
};

// What a scroll bar position means: the whole part of length × position / 100, less 35 for the
// vertical bar and 42 for the horizontal one.
int verticalValue(int length, int position);
int horizontalValue(int length, int position);

// A freshly loaded picture: the control shrinks to a picture smaller than itself (each side on
// its own) and is centred across the panel to the nearest pixel.
void fitPicture(Preview& preview, const QSize& picture);

// The vertical bar moved: the value is the picture's height (size mode) or top (position mode).
// The description then sits 2 pixels under a picture reaching below its top, or back at 212; a
// picture off the panel goes back to left 20 or top 44.
void moveVertical(Preview& preview, int value, bool sizeMode);
// The horizontal bar moved: the value is the picture's width or left.
void moveHorizontal(Preview& preview, int value, bool sizeMode);

// The picture's place on the page in inches: the preview's ratios (single precision, as the
// printed page has always been worked out) times 8 by 10.5.
QRectF pictureOnPage(const Preview& preview);
// The top of the description on the page in inches: its ratio on the panel, plus 0.25.
double descriptionTopOnPage(const Preview& preview);

}  // namespace vardex::printfile
