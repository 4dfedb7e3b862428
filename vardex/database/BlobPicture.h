#pragma once
#include <QByteArray>
#include <QImage>

namespace vardex::database {

// The picture a blob field holds: its bytes as they are, or, for an Access OLE object, the
// picture found inside the object's wrapping by its signature (PNG, JPEG, GIF, BMP, TIFF).
// A null image when there is none.
QImage blobPicture(const QByteArray& bytes);

}  // namespace vardex::database
