// TIFF pictures whose alpha is unassociated: the colours stored as they are, beside the alpha,
// as most programs write them. Qt's reader has libtiff multiply 8-bit colours by the alpha,
// which loses what faint pixels hold; told that the extra sample is of no stated kind, it takes
// the stored values as they are, as straight alpha, so they read and save back unchanged.
#include <QBuffer>

#include "platform/picture/Codecs.h"
#include "platform/picture/TiffTags.h"

namespace picture::codecs {

bool hasUnassociatedAlpha(QIODevice* device) {
  if (!tiff::isTiff(device->peek(4))) return false;
  const tiff::Tags tags(device);
  return tags.first(tiff::kExtraSamples, tiff::kUnspecifiedExtra) == tiff::kUnassociatedAlpha &&
         tags.first(tiff::kPhotometric, 0) == tiff::kRgb && tags.first(tiff::kSamplesPerPixel, 1) == 4 &&
         tags.first(tiff::kBitsPerSample, 1) == 8 && tags.first(tiff::kSampleFormat, 1) == 1;
}

QByteArray withAlphaAsStored(const QByteArray& bytes) {
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  if (!hasUnassociatedAlpha(&buffer)) return {};
  const tiff::Tags tags(&buffer);
  int size = 0;
  const qint64 at = tags.firstValueAt(tiff::kExtraSamples, &size);
  if (at < 0 || at + size > bytes.size()) return {};
  QByteArray patched = bytes;
  patched.replace(at, size, QByteArray(size, '\0'));
  return patched;
}

}  // namespace picture::codecs
