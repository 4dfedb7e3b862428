// Grey PNG pictures and their gamma. Qt's reader takes a grey PNG's gAMA (or sRGB) chunk into
// the picture's colour space, and its writer gives a colour space back only as an RGB profile,
// which libpng refuses in a grey file: the save would drop the gamma. It is written back here as
// the chunks it came in.
#include <QColorSpace>
#include <QtEndian>
#include <cmath>
#include <zlib.h>

#include "platform/picture/Codecs.h"

namespace picture::codecs {
namespace {

QByteArray chunk(const QByteArray& type, const QByteArray& body) {
  QByteArray out(4, '\0');
  qToBigEndian(quint32(body.size()), out.data());
  const QByteArray typed = type + body;
  QByteArray crc(4, '\0');
  qToBigEndian(quint32(crc32(crc32(0, nullptr, 0), reinterpret_cast<const Bytef*>(typed.constData()), uInt(typed.size()))),
               crc.data());
  return out + typed + crc;
}

QByteArray gammaChunk(double fileGamma) {
  QByteArray body(4, '\0');
  qToBigEndian(quint32(std::lround(fileGamma * 100000)), body.data());
  return chunk("gAMA", body);
}

}  // namespace

bool isGrey(const QImage& image) {
  return image.format() == QImage::Format_Grayscale8 || image.format() == QImage::Format_Grayscale16;
}

QByteArray withGreyColourSpace(const QByteArray& png, const QColorSpace& space) {
  constexpr qsizetype kAfterHeader = 8 + 8 + 13 + 4;
  if (!space.isValid() || png.size() < kAfterHeader || png.mid(12, 4) != "IHDR") return png;
  QByteArray chunks;
  switch (space.transferFunction()) {
    case QColorSpace::TransferFunction::SRgb:
      chunks = chunk("sRGB", QByteArray(1, '\0')) + gammaChunk(1.0 / 2.2);
      break;
    case QColorSpace::TransferFunction::Linear:
      chunks = gammaChunk(1.0);
      break;
    case QColorSpace::TransferFunction::Gamma:
      if (space.gamma() > 0) chunks = gammaChunk(1.0 / space.gamma());
      break;
    default:
      break;
  }
  QByteArray out = png;
  out.insert(kAfterHeader, chunks);
  return out;
}

}  // namespace picture::codecs
