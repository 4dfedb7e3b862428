// TIFF pictures of floating-point samples: Qt's reader takes some kinds (colour) and refuses
// others (grey), so those it refuses go to the helper, which reads them with libtiff and scales
// them to 8 bits a channel.
#include <QByteArray>
#include <QImage>

#include "platform/picture/Codecs.h"
#include "platform/picture/InHelper.h"
#include "platform/picture/TiffTags.h"

namespace picture::codecs {

bool isFloatTiff(const QByteArray& bytes) {
  return tiff::isTiff(bytes) && tiff::Tags(bytes).first(tiff::kSampleFormat, 1) == tiff::kFloatingPoint;
}

QImage decodeFloatTiff(const QByteArray& bytes, QString* error) {
  return decodeInHelper(bytes,
                        {QStringLiteral("floattiff"), QStringLiteral("tif"),
                         QStringLiteral("floating-point TIFF picture"), true},
                        error);
}

}  // namespace picture::codecs
