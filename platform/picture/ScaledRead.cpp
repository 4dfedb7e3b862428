#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageIOHandler>
#include <QImageReader>

#include "platform/picture/Codecs.h"
#include "platform/picture/Icons.h"
#include "platform/picture/Picture.h"
#include "platform/picture/Scaled.h"

namespace picture {
namespace {

void setReadError(QString* error, const QString& text) {
  if (error) *error = text;
}

// Same bound as picture::read: nothing the programs can show comes in a larger file.
constexpr qint64 kLargestFile = qint64(1) << 30;

// Opens a regular file for reading. O_NONBLOCK keeps a FIFO put in the file's place from
// blocking the open; the descriptor's own type is then checked, so nothing but a regular file
// is ever read.
bool openRegular(const QString& path, QFile& file, QString* error) {
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    setReadError(error, QStringLiteral("Cannot open %1").arg(path));
    return false;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    setReadError(error, QStringLiteral("%1 is not a regular file").arg(path));
    return false;
  }
  if (st.st_size > kLargestFile) {
    ::close(fd);
    setReadError(error, QStringLiteral("%1 is too large to be a picture that can be shown").arg(path));
    return false;
  }
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    ::close(fd);
    setReadError(error, QStringLiteral("Cannot open %1").arg(path));
    return false;
  }
  return true;
}

bool ownCodec(const QByteArray& head) {
  return codecs::isJpeg2000(head) || codecs::isDcx(head) || codecs::isJxr(head) || codecs::isPsd(head) ||
         codecs::isWmf(head) || codecs::isSixteenBitRgbPng(head);
}

bool turnsSideways(QImageIOHandler::Transformations t) { return t & QImageIOHandler::TransformationRotate90; }

// Qt's readers, told the final size so that the JPEG reader decodes at a reduced scale.
QImage readWithQt(QIODevice* device, const QSize& box, bool* refused, QSize* original, QString* error) {
  QImageReader reader(device);
  reader.setDecideFormatFromContent(true);
  reader.setAutoTransform(true);
  if (!reader.canRead()) return {};
  // An icon's entries are small; the best of them is scaled by the caller.
  if (icons::BestEntry best = icons::readBestEntry(reader); best.isIcon) {
    if (best.image.isNull()) setReadError(error, best.error);
    if (original) *original = best.image.size();
    return best.image;
  }
  const QSize size = reader.size();
  if (size.isValid()) {
    if (const QString refusal = sizeRefusal(size.width(), size.height()); !refusal.isEmpty()) {
      setReadError(error, refusal);
      *refused = true;
      return {};
    }
    // The scaled size applies before the orientation is: a sideways picture fits a turned box.
    const bool sideways = turnsSideways(reader.transformation());
    const QSize fit = sideways ? box.transposed() : box;
    if (original) *original = sideways ? size.transposed() : size;
    if (size.width() > fit.width() || size.height() > fit.height()) {
      QSize target = size.scaled(fit, Qt::KeepAspectRatio);
      reader.setScaledSize(target.expandedTo(QSize(1, 1)));
    }
  }
  QImage image = reader.read();
  if (image.isNull()) setReadError(error, reader.errorString());
  return image;
}

}  // namespace

QImage fitInto(const QImage& image, const QSize& box) {
  if (image.isNull() || !box.isValid() || (image.width() <= box.width() && image.height() <= box.height()))
    return image;
  const QSize target = image.size().scaled(box, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
  return image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

namespace {

QImage readScaledAny(const QString& path, const QSize& box, QString* error, QSize* originalSize) {
  if (!box.isValid() || box.isEmpty()) return read(path, error);
  QFile file;
  if (!openRegular(path, file, error)) return {};
  const QByteArray head = file.peek(64);
  if (head.isEmpty()) {
    setReadError(error, QStringLiteral("The file is empty"));
    return {};
  }
  if (codecs::isJpeg2000(head)) return fitInto(codecs::decodeJpeg2000Reduced(file.readAll(), box, error), box);
  // Targa goes to our own reader, which the full-size view uses too, so both show the same.
  const bool targa = QFileInfo(path).suffix().compare(QLatin1String("tga"), Qt::CaseInsensitive) == 0;
  // Signed samples are put in order on the whole picture, before it is scaled; straight alpha
  // is read as stored only from the whole file.
  if (!ownCodec(head) && !targa && !codecs::isSignedGreyTiff(&file) && !codecs::hasUnassociatedAlpha(&file)) {
    bool refused = false;
    QImage image = readWithQt(&file, box, &refused, originalSize, error);
    if (!image.isNull()) return fitInto(image, box);
    if (refused || !file.seek(0)) return {};
  }
  // Our own decoders, and the formats known only by their name (Targa).
  const QImage whole = decode(file.readAll(), QFileInfo(path).suffix(), error);
  if (originalSize && !whole.isNull()) *originalSize = whole.size();
  return fitInto(whole, box);
}

}  // namespace

QImage readScaled(const QString& path, const QSize& box, QString* error, QSize* originalSize) {
  if (originalSize) *originalSize = QSize();
  QImage image = readScaledAny(path, box, error, originalSize);
  if (image.isNull()) return image;
  // A reader tried first may have failed where a later one succeeded: its reason no longer holds.
  if (error) error->clear();
  // A small picture is shown, never saved: the file a floating-point TIFF keeps goes.
  if (!image.text(QLatin1String(codecs::kFloatFileMark)).isEmpty()) {
    image.setText(QLatin1String(codecs::kFloatFileMark), QString());
    image.setText(QLatin1String(codecs::kFloatShownMark), QString());
  }
  return image;
}

}  // namespace picture
