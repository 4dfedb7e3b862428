// TIFF pictures of floating-point samples (heights, measurements): Qt's reader takes some kinds
// (colour) and refuses others (grey), so those it refuses go to the helper, which reads them
// with libtiff and stretches them to 8 bits a channel for showing. What is shown is not what the
// file holds, so the picture keeps the file itself: saved as TIFF while it still shows what was
// read, it gives the file back whole, samples and all. Once edited it is 8-bit colour.
#include <QByteArray>
#include <QCryptographicHash>
#include <QFile>
#include <QImage>

#include "platform/picture/Codecs.h"
#include "platform/picture/InHelper.h"
#include "platform/picture/TiffTags.h"

namespace picture::codecs {
namespace {

// The file rides in the picture's texts at two bytes a byte: larger files are not kept, and a
// save as TIFF then says their samples are lost.
constexpr qsizetype kLargestKeptFile = qsizetype(64) << 20;

QByteArray shownPixelsHash(const QImage& image) {
  const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
  QCryptographicHash hash(QCryptographicHash::Sha256);
  const QByteArray size = QByteArray::number(argb.width()) + 'x' + QByteArray::number(argb.height());
  hash.addData(size);
  for (int y = 0; y < argb.height(); ++y)
    hash.addData(QByteArrayView(reinterpret_cast<const char*>(argb.constScanLine(y)), qsizetype(argb.width()) * 4));
  return hash.result().toHex();
}

}  // namespace

bool isFloatTiff(const QByteArray& bytes) {
  return tiff::isTiff(bytes) && tiff::Tags(bytes).first(tiff::kSampleFormat, 1) == tiff::kFloatingPoint;
}

QImage decodeFloatTiff(const QByteArray& bytes, QString* error) {
  return decodeInHelper(bytes,
                        {QStringLiteral("floattiff"), QStringLiteral("tif"),
                         QStringLiteral("floating-point TIFF picture"), true},
                        error);
}

QImage keepingFloatFile(QImage shown, const QByteArray& file) {
  if (shown.isNull() || file.size() > kLargestKeptFile) return shown;
  shown.setText(QLatin1String(kFloatFileMark), QString::fromLatin1(file));
  shown.setText(QLatin1String(kFloatShownMark), QString::fromLatin1(shownPixelsHash(shown)));
  return shown;
}

QByteArray keptFloatFile(const QImage& image) {
  const QString shown = image.text(QLatin1String(kFloatShownMark));
  if (shown.isEmpty() || shownPixelsHash(image) != shown.toLatin1()) return {};
  return image.text(QLatin1String(kFloatFileMark)).toLatin1();
}

int floatSampleBits(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly) || !tiff::isTiff(file.peek(4))) return 0;
  const tiff::Tags tags(&file);
  return tags.first(tiff::kSampleFormat, 1) == tiff::kFloatingPoint ? int(tags.first(tiff::kBitsPerSample, 1)) : 0;
}

}  // namespace picture::codecs
