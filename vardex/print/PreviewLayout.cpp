/*
 * Does the arithmetic of the picture page's preview. The picture's size and the scroll bar values
 * change a Preview in panel pixels, and the last two functions turn its current state into inches
 * for the printed page.
 */
#include "vardex/print/PreviewLayout.h"

#include <cmath>

namespace vardex::printfile {

// At the start position 205 * 75 / 100 is 153.75, cut to 153, and less 35 gives 118.
int verticalValue(int length, int position) { return int(std::trunc(length * position / 100.0)) - 35; }

int horizontalValue(int length, int position) { return int(std::trunc(length * position / 100.0)) - 42; }

void fitPicture(Preview& preview, const QSize& picture) {
  QRect& r = preview.picture;
  if (picture.height() > 0 && picture.height() < r.height()) r.setHeight(picture.height());
  if (picture.width() > 0 && picture.width() < r.width()) r.setWidth(picture.width());
  // A width of 220 leaves 21 pixels over; half is 10.5, which lround takes up to 11.
  r.moveLeft(int(std::lround((Preview::kPanelWidth - r.width()) / 2.0)));
}

void moveVertical(Preview& preview, int value, bool sizeMode) {
  QRect& r = preview.picture;
  if (sizeMode) r.setHeight(value);
  else r.moveTop(value);
  // Added up here because QRect::bottom() is one less than top plus height.
  const int bottom = r.top() + r.height();
  preview.descriptionTop = bottom > preview.descriptionTop ? bottom + 2 : Preview::kDescriptionTop;
  if (r.left() > Preview::kPanelWidth || r.left() < 0) r.moveLeft(Preview::kBackLeft);
  if (r.top() > Preview::kPanelHeight || r.top() < 0) r.moveTop(Preview::kBackTop);
}

void moveHorizontal(Preview& preview, int value, bool sizeMode) {
  QRect& r = preview.picture;
  if (sizeMode) r.setWidth(value);
  else r.moveLeft(value);
}

QRectF pictureOnPage(const Preview& preview) {
  const QRect& r = preview.picture;
  const float widthRatio = float(r.width()) / float(Preview::kPanelWidth);
  const float heightRatio = float(r.height()) / float(Preview::kPanelHeight);
  const float leftRatio = float(r.left()) / float(Preview::kPanelWidth);
  const float topRatio = float(r.top()) / float(Preview::kPanelHeight);
  return QRectF(Preview::kPageWidth * leftRatio, Preview::kPageHeight * topRatio, Preview::kPageWidth * widthRatio,
                Preview::kPageHeight * heightRatio);
}

double descriptionTopOnPage(const Preview& preview) {
  // At the start 212 / 281 * 10.5 is about 7.92, so the text begins near 8.17 inches.
  return double(preview.descriptionTop) / Preview::kPanelHeight * Preview::kPageHeight + 0.25;
}

}  // namespace vardex::printfile
