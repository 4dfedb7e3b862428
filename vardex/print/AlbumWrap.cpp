/*
 * Lays out one album entry: cuts a picture's description into short lines and computes the
 * rectangle the picture fills in its square. The piece limit is worked out from the text's length
 * and then bounds the cutting loop. The functions keep no state, so the same input gives the same
 * layout.
 */
#include "vardex/print/AlbumWrap.h"

#include <algorithm>

namespace vardex::reports {

namespace {
constexpr int kOnePiece = 40;
constexpr int kWindow = 20;
}  // namespace

int descriptionPieceLimit(int length) {
  if (length <= kOnePiece) return 1;
  if (length <= 80) return 4;
  if (length <= 120) return 5;
  if (length <= 160) return 6;
  if (length <= 200) return 7;
  // From here the division rounds up: 251 to 290 characters give 9 pieces, and 291 gives 8 + 80 /
  // 40 = 10.
  if (length <= 250) return 8;
  // Longer texts keep the last step's pace, so nothing typed in the editor is lost.
  return 8 + (length - 250 + 39) / 40;
}

QStringList wrapDescription(const QString& description) {
  const int length = static_cast<int>(description.size());
  if (length <= kOnePiece) return {description};
  const int limit = descriptionPieceLimit(length);
  // Positions count from 1, as the rule is stated.
  const auto at = [&](int position) { return description.at(position - 1); };
  QStringList pieces;
  int first = 1;
  int breakAt = kOnePiece;
  while (pieces.size() < limit && first <= length) {
    // With 100 characters and breakAt 40 the window is 40 to 60. A blank at 45 ends the first
    // piece at 44 and starts the next at 46; the second window then runs from 80 to 100.
    const int windowEnd = length - breakAt < kOnePiece ? length : breakAt + kWindow;
    int blank = 0;
    for (int p = breakAt; p <= windowEnd; ++p)
      if (at(p) == u' ') {
        blank = p;
        break;
      }
    if (blank > 0) {
      pieces << description.mid(first - 1, blank - first);
      first = blank + 1;
    } else {
      pieces << description.mid(first - 1, windowEnd - first + 1);
      first = windowEnd + 1;
    }
    // Break points advance by a fixed 40, not from the last cut. When the next would pass the end,
    // the search restarts at the remaining text, which keeps at() inside the string.
    breakAt = breakAt + kOnePiece > length ? first : breakAt + kOnePiece;
  }
  return pieces;
}

QRectF fitCentred(const QSizeF& picture, const QRectF& square) {
  // Also keeps a zero width or height out of the divisions below.
  if (picture.isEmpty() || square.isEmpty()) return {square.center(), QSizeF()};
  // The smaller ratio lets both sides fit: 300 by 200 in a square of 2 becomes 2 by 1.33, with
  // 0.33 above and below.
  const double scale = std::min(square.width() / picture.width(), square.height() / picture.height());
  const QSizeF size(picture.width() * scale, picture.height() * scale);
  return {square.x() + (square.width() - size.width()) / 2, square.y() + (square.height() - size.height()) / 2,
          size.width(), size.height()};
}

}  // namespace vardex::reports
