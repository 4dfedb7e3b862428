// PNG of 16-bit RGB samples with a transparent colour (a tRNS chunk): Qt 6.4's reader takes the
// colours of such a file at the wrong stride, so it is read here with libpng, the library Qt itself
// uses for PNG (well kept and already in this process, so it does not go to the helper). The
// transparent colour becomes alpha and the samples keep their 16 bits.
#include <png.h>

#include <QColorSpace>
#include <QtEndian>
#include <csetjmp>
#include <vector>

#include "platform/picture/Codecs.h"
#include "platform/picture/Picture.h"

namespace picture::codecs {
namespace {

const QByteArray kSignature("\x89PNG\r\n\x1a\n", 8);

struct Source {
  const QByteArray* bytes;
  qsizetype at;
};

void readFromSource(png_structp png, png_bytep out, png_size_t size) {
  auto* src = static_cast<Source*>(png_get_io_ptr(png));
  if (qsizetype(size) > src->bytes->size() - src->at) png_error(png, "the file is cut off");
  memcpy(out, src->bytes->constData() + src->at, size);
  src->at += qsizetype(size);
}

// libpng's messages go to the error text of the read, not to the terminal.
void onError(png_structp png, png_const_charp message) {
  auto* why = static_cast<QString*>(png_get_error_ptr(png));
  if (why && why->isEmpty()) *why = QString::fromLatin1(message);
  png_longjmp(png, 1);
}
void onWarning(png_structp, png_const_charp) {}

// The rows are read into memory the caller owns; nothing here has a destructor, so libpng's jump
// back on a damaged file leaves nothing behind.
bool readRows(png_structp png, png_infop info, png_bytepp rows) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_image(png, rows);
  png_read_end(png, info);
  return true;
}

bool readHeader(png_structp png, png_infop info, png_uint_32* width, png_uint_32* height) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_info(png, info);
  *width = png_get_image_width(png, info);
  *height = png_get_image_height(png, info);
  png_set_tRNS_to_alpha(png);
  if (Q_BYTE_ORDER == Q_LITTLE_ENDIAN) png_set_swap(png);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  return png_get_rowbytes(png, info) == png_size_t(*width) * 8;
}

// What Qt's reader takes from the chunks around the pixels: colour space, resolution, texts.
void takeChunks(png_structp png, png_infop info, QImage& image) {
  png_charp name = nullptr;
  int compression = 0;
  png_bytep profile = nullptr;
  png_uint_32 profileSize = 0;
  double gamma = 0;
  int intent = 0;
  if (png_get_iCCP(png, info, &name, &compression, &profile, &profileSize))
    image.setColorSpace(QColorSpace::fromIccProfile(QByteArray(reinterpret_cast<const char*>(profile), profileSize)));
  else if (png_get_sRGB(png, info, &intent))
    image.setColorSpace(QColorSpace::SRgb);
  else if (png_get_gAMA(png, info, &gamma) && gamma > 0)
    image.setColorSpace(QColorSpace(QColorSpace::Primaries::SRgb, float(1.0 / gamma)));
  png_uint_32 xRes = 0, yRes = 0;
  int unit = 0;
  if (png_get_pHYs(png, info, &xRes, &yRes, &unit) && unit == PNG_RESOLUTION_METER) {
    image.setDotsPerMeterX(int(xRes));
    image.setDotsPerMeterY(int(yRes));
  }
  png_textp texts = nullptr;
  int count = 0;
  png_get_text(png, info, &texts, &count);
  for (int i = 0; i < count; ++i)
    image.setText(QString::fromLatin1(texts[i].key),
                  texts[i].compression >= PNG_ITXT_COMPRESSION_NONE ? QString::fromUtf8(texts[i].text)
                                                                    : QString::fromLatin1(texts[i].text));
}

}  // namespace

bool isSixteenBitRgbPng(const QByteArray& head) {
  if (!head.startsWith(kSignature) || head.size() < 33) return false;
  const auto* b = reinterpret_cast<const uchar*>(head.constData());
  return memcmp(b + 12, "IHDR", 4) == 0 && b[24] == 16 && b[25] == 2;
}

bool isSixteenBitRgbWithTransparentColour(const QByteArray& bytes) {
  if (!isSixteenBitRgbPng(bytes)) return false;
  const auto* b = reinterpret_cast<const uchar*>(bytes.constData());
  for (qsizetype at = 8; at + 8 <= bytes.size();) {
    const quint32 length = qFromBigEndian<quint32>(b + at);
    if (memcmp(b + at + 4, "tRNS", 4) == 0) return true;
    if (memcmp(b + at + 4, "IDAT", 4) == 0 || length > quint32(bytes.size())) return false;
    at += 12 + qsizetype(length);
  }
  return false;
}

QImage decodeSixteenBitRgbWithTransparentColour(const QByteArray& bytes, QString* error) {
  QString why;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &why, onError, onWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    if (error) *error = QStringLiteral("Out of memory reading the picture");
    return {};
  }
  Source source{&bytes, 0};
  png_set_read_fn(png, &source, readFromSource);
  png_uint_32 width = 0, height = 0;
  QImage image;
  bool ok = readHeader(png, info, &width, &height);
  if (ok && (!sizeAllowed(width, height) || qint64(width) * height * 8 > largestPictureBytes())) {
    why = sizeRefusal(width, height);
    if (why.isEmpty()) why = QStringLiteral("The picture is too large");
    ok = false;
  }
  if (ok) image = QImage(int(width), int(height), QImage::Format_RGBA64);
  if (ok && image.isNull()) {
    why = QStringLiteral("Out of memory reading the picture");
    ok = false;
  }
  if (ok) {
    std::vector<png_bytep> rows(height);
    for (png_uint_32 y = 0; y < height; ++y) rows[y] = image.scanLine(int(y));
    ok = readRows(png, info, rows.data());
  }
  if (ok) takeChunks(png, info, image);
  png_destroy_read_struct(&png, &info, nullptr);
  if (!ok) {
    if (error) *error = why.isEmpty() ? QStringLiteral("The PNG picture is damaged") : why;
    return {};
  }
  return image;
}

}  // namespace picture::codecs
