// Grey TIFF pictures of signed 16-bit samples (elevation rasters, whose no-data value is
// -32768). Qt's reader hands the samples over as unsigned, so -1 would show brighter than 0:
// they are shifted by half the range, keeping their order, and the picture is marked so that
// a save as TIFF gives the signed samples back.
#include <QBuffer>
#include <QImage>

#include "platform/picture/Bytes.h"
#include "platform/picture/Codecs.h"
#include "platform/picture/TiffTags.h"

namespace picture::codecs {
namespace {

void flipSignBits(QImage& image) {
  for (int y = 0; y < image.height(); ++y) {
    auto* row = reinterpret_cast<quint16*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) row[x] ^= 0x8000;
  }
}

}  // namespace

bool isSignedGreyTiff(QIODevice* device) {
  if (!tiff::isTiff(device->peek(4))) return false;
  const tiff::Tags tags(device);
  return tags.first(tiff::kSampleFormat, 1) == tiff::kSignedInteger && tags.first(tiff::kBitsPerSample, 1) == 16 &&
         tags.first(tiff::kSamplesPerPixel, 1) == 1;
}

bool isSignedGreyTiff(const QByteArray& bytes) {
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  return isSignedGreyTiff(&buffer);
}

QImage fromSignedSamples(const QImage& read) {
  if (read.format() != QImage::Format_Grayscale16) return read;
  QImage image = read;
  flipSignBits(image);
  image.setText(QLatin1String(kSignedSamplesMark), QStringLiteral("16"));
  return image;
}

bool holdsSignedSamples(const QImage& image) {
  return image.format() == QImage::Format_Grayscale16 && !image.text(QLatin1String(kSignedSamplesMark)).isEmpty();
}

// One uncompressed strip, little-endian, with the resolution when the picture has one.
QByteArray encodeSignedTiff(const QImage& image) {
  using namespace bytes;
  QImage samples = image.copy();
  flipSignBits(samples);
  const int w = samples.width(), h = samples.height();
  const bool resolution = samples.dotsPerMeterX() > 0 && samples.dotsPerMeterY() > 0;
  const int entries = resolution ? 13 : 10;
  const uint32_t directoryEnd = 8 + 2 + 12 * entries + 4;
  const uint32_t rationals = directoryEnd, strip = directoryEnd + (resolution ? 16 : 0);
  const uint32_t stripBytes = uint32_t(qint64(w) * h * 2);
  QByteArray out("II*\0", 4);
  put32(out, 8);
  put16(out, entries);
  const auto entry = [&out](int tag, int type, uint32_t value) {
    put16(out, tag);
    put16(out, type);
    put32(out, 1);
    if (type == 3) {
      put16(out, int(value));
      put16(out, 0);
    } else {
      put32(out, value);
    }
  };
  constexpr int kShort = 3, kLong = 4, kRational = 5;
  entry(256, kLong, uint32_t(w));
  entry(257, kLong, uint32_t(h));
  entry(tiff::kBitsPerSample, kShort, 16);
  entry(259, kShort, 1);  // no compression
  entry(262, kShort, 1);  // black is the least value
  entry(273, kLong, strip);
  entry(tiff::kSamplesPerPixel, kShort, 1);
  entry(278, kLong, uint32_t(h));
  entry(279, kLong, stripBytes);
  if (resolution) {
    entry(282, kRational, rationals);
    entry(283, kRational, rationals + 8);
    entry(296, kShort, 3);  // per centimetre
  }
  entry(tiff::kSampleFormat, kShort, tiff::kSignedInteger);
  put32(out, 0);  // no further directory
  if (resolution) {
    put32(out, uint32_t(samples.dotsPerMeterX()));
    put32(out, 100);
    put32(out, uint32_t(samples.dotsPerMeterY()));
    put32(out, 100);
  }
  out.reserve(out.size() + stripBytes);
  for (int y = 0; y < h; ++y) {
    const auto* row = reinterpret_cast<const quint16*>(samples.constScanLine(y));
    for (int x = 0; x < w; ++x) put16(out, row[x]);
  }
  return out;
}

}  // namespace picture::codecs
