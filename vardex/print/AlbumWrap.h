#pragma once
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

namespace vardex::reports {

// A picture's description beside it on the album page: up to 40 characters in one piece; a
// longer one cut into at most descriptionPieceLimit() pieces, each ending before the first
// blank of its search window (from the break point to 20 characters on, or to the end when
// fewer than 40 characters remain), or at the window's end when the window has no blank.
QStringList wrapDescription(const QString& description);
// The most pieces a description of that many characters is cut into: 4 up to 80 characters,
// one more for each further 40 up to 200, 8 up to 250, then one more for each further 40.
int descriptionPieceLimit(int length);

// Where a picture of that size lands in a square: its proportions kept, as large as the square
// allows and centred in it.
QRectF fitCentred(const QSizeF& picture, const QRectF& square);

}  // namespace vardex::reports
