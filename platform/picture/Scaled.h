#pragma once
#include <QImage>
#include <QSize>
#include <QString>

namespace picture {

// Reads a picture no larger than box (aspect kept; never enlarged), upright by its EXIF
// orientation. JPEG is decoded at a reduced scale, JPEG 2000 at the resolution level that covers
// the box; other formats are decoded whole and then scaled smoothly. Only a regular file is read
// (a FIFO or a device is refused without blocking), and the picture's size is checked from its
// header before anything large is allocated. Safe to call from several threads at once.
// A null image and an error text when it cannot be read. *originalSize (when given) gets the
// picture's own upright size when the format tells it without a full decode, else stays invalid.
QImage readScaled(const QString& path, const QSize& box, QString* error = nullptr, QSize* originalSize = nullptr);

// The picture scaled smoothly to fit box, or unchanged when it already fits.
QImage fitInto(const QImage& image, const QSize& box);

}  // namespace picture
