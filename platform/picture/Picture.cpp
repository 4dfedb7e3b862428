#include "platform/picture/Picture.h"

#include <QBuffer>
#include <QColorSpace>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <algorithm>

#include "platform/picture/Bytes.h"
#include "platform/picture/Codecs.h"
#include "platform/picture/Icons.h"
#include "platform/safefile/Replace.h"

namespace picture {
namespace {

void setError(QString* error, const QString& text) {
  if (error) *error = text;
}

// Formats Qt reads and writes itself (jpe and pxm are other names of jpg and ppm).
const QStringList kQtWritable = {"bmp", "ico", "jpg", "jpeg", "jpe", "png", "tif", "tiff",
                                 "ppm", "pgm", "pbm", "pxm"};
const QStringList kOwnWritable = {"gif", "wmf", "pcx", "dcx", "tga", "os2bmp", "jp2", "j2k"};

QByteArray qtFormatOf(const QString& format) {
  if (format == "jpe") return "jpg";
  if (format == "pxm") return "ppm";
  if (format == "tif") return "tiff";
  return format.toLatin1();
}

QImage flattened(const QImage& image) {
  if (!image.hasAlphaChannel()) return image;
  QImage flat(image.size(), QImage::Format_RGB32);
  flat.fill(Qt::white);
  QPainter p(&flat);
  p.drawImage(0, 0, image);
  return flat;
}

QImage readWithQt(const QByteArray& bytes, const QByteArray& format, bool byContent, QString* error) {
  QBuffer buf;
  const QByteArray straight = codecs::withAlphaAsStored(bytes);
  buf.setData(straight.isEmpty() ? bytes : straight);
  buf.open(QIODevice::ReadOnly);
  QImageReader reader(&buf, format);
  reader.setDecideFormatFromContent(byContent);
  reader.setAutoTransform(true);
  if (icons::BestEntry best = icons::readBestEntry(reader); best.isIcon) {
    if (best.image.isNull()) setError(error, best.error);
    return best.image;
  }
  const QImage img = reader.read();
  if (img.isNull()) setError(error, reader.errorString());
  return img;
}

// A bitmap with alpha came under a version 4 or 5 header: a save gives the same kind back.
QImage markBitmapHeader(const QByteArray& bytes, QImage img) {
  const int headerSize = int(bytes::get32(bytes, 14));
  if (bytes.startsWith("BM") && (headerSize == 108 || headerSize == 124) && bytes::get16(bytes, 28) == 32 &&
      img.hasAlphaChannel())
    img.setText(QLatin1String(codecs::kBmpHeaderMark), QString::number(headerSize));
  return img;
}

// The marks are ours alone: Qt's writers put a picture's texts into the file (PNG, JPEG).
QImage withoutMarks(const QImage& image) {
  const QStringList keys = image.textKeys();
  const auto ours = [](const QString& key) { return key.startsWith(QLatin1String(codecs::kMarkPrefix)); };
  if (std::none_of(keys.begin(), keys.end(), ours)) return image;
  QImage bare(image.constBits(), image.width(), image.height(), image.bytesPerLine(), image.format());
  bare.setColorTable(image.colorTable());
  bare.setDotsPerMeterX(image.dotsPerMeterX());
  bare.setDotsPerMeterY(image.dotsPerMeterY());
  bare.setOffset(image.offset());
  bare.setColorSpace(image.colorSpace());
  for (const QString& key : keys)
    if (!ours(key)) bare.setText(key, image.text(key));
  return bare;
}

bool opaque(const QImage& image) {
  if (!image.hasAlphaChannel()) return true;
  const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < argb.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
    for (int x = 0; x < argb.width(); ++x)
      if (qAlpha(row[x]) != 255) return false;
  }
  return true;
}

}  // namespace

qint64 largestPictureBytes() {
  // Without Qt's limit, what a picture of a million pixels a side could take.
  const int limitMb = QImageReader::allocationLimit();
  return limitMb > 0 ? qint64(limitMb) << 20 : qint64(4) * 1'000'000 * 1'000'000;
}

bool sizeAllowed(qint64 width, qint64 height) {
  if (width <= 0 || height <= 0 || width > 1'000'000 || height > 1'000'000) return false;
  return width * height * 4 <= largestPictureBytes();
}

QString sizeRefusal(qint64 width, qint64 height) {
  if (width <= 0 || height <= 0) return QStringLiteral("The picture has no pixels: its width or height is 0");
  if (!sizeAllowed(width, height)) return QStringLiteral("The picture is too large");
  return {};
}

namespace {

// Qt's JPEG reader fills what a cut-off file lacks with grey and says nothing. The main
// picture's data follows the last start-of-scan marker; a whole file ends it with an end
// marker (a thumbnail inside has its own pair earlier on).
bool jpegCutOff(const QByteArray& bytes) {
  if (!bytes.startsWith("\xFF\xD8")) return false;
  return bytes.lastIndexOf("\xFF\xDA") > bytes.lastIndexOf("\xFF\xD9");
}

}  // namespace

namespace {

QImage decodeAny(const QByteArray& bytes, const QString& extension, QString* error, QString* warning) {
  const QString ext = extension.toLower();
  if (bytes.isEmpty()) {
    setError(error, QStringLiteral("The file is empty"));
    return {};
  }
  if (const QByteArray widened = codecs::withVersion4BitmapHeader(bytes); !widened.isEmpty())
    return decodeAny(widened, extension, error, warning);
  if (codecs::isJpeg2000(bytes)) return codecs::decodeJpeg2000(bytes, error);
  if (codecs::isDcx(bytes)) return codecs::decodeDcx(bytes, error);
  if (codecs::isJxr(bytes)) return codecs::decodeJxr(bytes, error);
  if (codecs::isPsd(bytes)) return codecs::decodePsd(bytes, error);
  if (codecs::isWmf(bytes)) return codecs::decodeWmf(bytes, error);
  if (codecs::isSixteenBitRgbWithTransparentColour(bytes))
    return codecs::decodeSixteenBitRgbWithTransparentColour(bytes, error);
  // Targa has no signature, so it is known by its name; Qt's reader takes only some of its kinds.
  // Another format under a Targa name (the undo snapshots) is still read by its content.
  if (ext == QLatin1String("tga")) {
    QString why;
    QImage img = codecs::decodeTga(bytes, &why);
    if (img.isNull()) img = readWithQt(bytes, {}, true, nullptr);
    if (img.isNull()) setError(error, why);
    return img;
  }
  QImage img = readWithQt(bytes, {}, true, error);
  if (!img.isNull()) {
    if (warning && jpegCutOff(bytes))
      *warning = QStringLiteral("The file is damaged (cut off): only part of the picture could be read");
    if (codecs::isSignedGreyTiff(bytes)) return codecs::fromSignedSamples(img);
    if (codecs::isFloatTiff(bytes)) return codecs::keepingFloatFile(img, bytes);
    return markBitmapHeader(bytes, img);
  }
  if (codecs::isPcx(bytes)) return codecs::decodePcx(bytes, error);
  if (codecs::isFloatTiff(bytes)) return codecs::keepingFloatFile(codecs::decodeFloatTiff(bytes, error), bytes);
  // Formats without a signature (the wireless bitmap) are known only by their name.
  if (!ext.isEmpty()) img = readWithQt(bytes, qtFormatOf(ext), false, error);
  return img;
}

}  // namespace

QImage decode(const QByteArray& bytes, const QString& extension, QString* error, QString* warning) {
  QImage img = decodeAny(bytes, extension, error, warning);
  // A reader tried first may have failed where a later one succeeded: its reason no longer holds.
  if (!img.isNull() && error) error->clear();
  return img;
}

QImage read(const QString& path, QString* error, QString* warning) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) {
    setError(error, QStringLiteral("Cannot open %1: %2").arg(path, f.errorString()));
    return {};
  }
  // No picture the programs can hold comes in a file this large; it is not read into memory.
  constexpr qint64 kLargestFile = qint64(1) << 30;
  if (f.size() > kLargestFile) {
    setError(error, QStringLiteral("%1 is too large to be a picture that can be shown").arg(path));
    return {};
  }
  return decode(f.readAll(), QFileInfo(path).suffix(), error, warning);
}

QByteArray encode(const QImage& image, const QString& format, QString* error, int quality) {
  const QString f = format.toLower();
  if (image.isNull()) {
    setError(error, QStringLiteral("There is no picture to save"));
    return {};
  }
  if (f == "gif") return codecs::encodeGif(image);
  if (f == "wmf") return codecs::encodeWmf(image, error);
  if (f == "pcx") return codecs::encodePcx(image);
  if (f == "dcx") return codecs::encodeDcx(image);
  if (f == "tga") return codecs::encodeTga(image);
  if (f == "os2bmp") return codecs::encodeOs2Bmp(image, error);
  if (f == "jp2" || f == "j2k") return codecs::encodeJpeg2000(image, f == "j2k", error);
  if (!kQtWritable.contains(f)) {
    setError(error, QStringLiteral("Pictures cannot be saved as %1").arg(f.toUpper()));
    return {};
  }
  const bool tiff = f == "tif" || f == "tiff";
  if (tiff) {
    if (QByteArray file = codecs::keptFloatFile(image); !file.isEmpty()) return file;
  }
  if (tiff && codecs::holdsSignedSamples(image)) return codecs::encodeSignedTiff(image);
  // Qt writes every bitmap without alpha: one that holds transparency, or came with alpha, keeps it.
  const QString bitmapHeader = image.text(QLatin1String(codecs::kBmpHeaderMark));
  if (f == "bmp" && image.hasAlphaChannel() && (!bitmapHeader.isEmpty() || !opaque(image)))
    return codecs::encodeBmpWithAlpha(image, bitmapHeader == QLatin1String("108") ? 108 : 124);
  QImage src = withoutMarks(image);
  if (f == "jpg" || f == "jpeg" || f == "jpe") src = flattened(src);
  // An icon holds at most 256 × 256 pixels: larger pictures are scaled down to fit.
  if (f == "ico" && (src.width() > 256 || src.height() > 256))
    src = src.scaled(256, 256, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  const bool greyPng = f == "png" && codecs::isGrey(src) && src.colorSpace().isValid();
  if (greyPng) src.setColorSpace(QColorSpace());
  QByteArray out;
  QBuffer buf(&out);
  buf.open(QIODevice::WriteOnly);
  QImageWriter writer(&buf, qtFormatOf(f));
  if (quality >= 0) writer.setQuality(quality);
  if (!writer.write(src)) {
    setError(error, writer.errorString());
    return {};
  }
  return greyPng ? codecs::withGreyColourSpace(out, image.colorSpace()) : out;
}

bool write(const QImage& image, const QString& path, QString* error, const QString& format, int quality) {
  const QString f = format.isEmpty() ? QFileInfo(path).suffix().toLower() : format;
  const QByteArray bytes = encode(image, f, error, quality);
  if (bytes.isEmpty()) return false;
  QString failure;
  if (safefile::replaceContents(path, bytes, &failure)) return true;
  setError(error, failure);
  return false;
}

QStringList readableExtensions() {
  return {"jpg", "jpe", "jpeg", "jp2", "j2k", "tiff", "tif", "bmp", "ico", "tga", "png", "gif",
          "wmf", "icns", "psd", "hdp", "jxr", "wdp", "wmp", "pcx", "dcx", "pxm", "ppm", "pgm", "pbm",
          "webp", "xpm", "xbm", "cur", "wbmp"};
}

QStringList writableFormats() { return kQtWritable + kOwnWritable; }

bool canRead(const QString& extension) { return readableExtensions().contains(extension.toLower()); }
bool canWrite(const QString& format) { return writableFormats().contains(format.toLower()); }

}  // namespace picture
