/*
 * Keeps a restored window within reach: its stored rectangle is tested against the screens present
 * now and moved onto the primary one when too little shows.
 */
#include "brontel/app/WindowPlacement.h"

#include <algorithm>

namespace brontel {

namespace {
constexpr int kMinVisibleWidth = 50;  // enough of the caption to grab with the mouse
constexpr int kMinVisibleHeight = 30;
constexpr int kOffset = 100;          // the default distance from the screen's corner
}  // namespace

QRect placeOnScreens(const QRect& wanted, const QList<QRect>& screens, const QRect& primary) {
  for (const QRect& screen : screens) {
    const QRect seen = screen.intersected(wanted);
    // Both limits must hold on one screen; slivers on two screens are not added up.
    if (seen.width() >= kMinVisibleWidth && seen.height() >= kMinVisibleHeight) return wanted;
  }
  if (primary.isEmpty()) return wanted;
  QRect placed = wanted;
  placed.setWidth(std::clamp(wanted.width(), 1, primary.width()));
  placed.setHeight(std::clamp(wanted.height(), 1, primary.height()));
  // The second term makes the right edges meet: with a screen 1920 wide at 0 and a window 1900
  // wide, min(100, 20) gives 20.
  const int left = std::min(primary.left() + kOffset, primary.right() + 1 - placed.width());
  const int top = std::min(primary.top() + kOffset, primary.bottom() + 1 - placed.height());
  placed.moveTo(std::max(left, primary.left()), std::max(top, primary.top()));
  return placed;
}

}  // namespace brontel
