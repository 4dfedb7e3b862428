/*
 * Decodes a blob as it stands, then, failing that, from the places inside it where a known picture
 * signature begins.
 */
#include "vardex/database/BlobPicture.h"

#include "platform/picture/Picture.h"

namespace vardex::database {

QImage blobPicture(const QByteArray& bytes) {
  if (bytes.isEmpty()) return QImage();
  QImage image = picture::decode(bytes, QString());
  if (!image.isNull()) return image;
  struct Signature {
    QByteArray start;
    const char* extension;
  };
  // Explicit lengths keep the zero bytes in the TIFF signatures.
  static const Signature kSignatures[] = {
      {QByteArray("\x89PNG\r\n\x1a\n", 8), "png"}, {QByteArray("\xFF\xD8\xFF", 3), "jpg"},
      {QByteArray("GIF8"), "gif"},                   {QByteArray("II*\0", 4), "tif"},
      {QByteArray("MM\0*", 4), "tif"},               {QByteArray("BM"), "bmp"}};
  for (const Signature& s : kSignatures) {
    // Starts at 1 because offset 0 was already tried; a chance match that does not decode moves on
    // to the next signature.
    const qsizetype at = bytes.indexOf(s.start, 1);
    if (at < 0) continue;
    image = picture::decode(bytes.mid(at), QString::fromLatin1(s.extension));
    if (!image.isNull()) return image;
  }
  return QImage();
}

}  // namespace vardex::database
