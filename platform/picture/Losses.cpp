// What a save over an existing picture file cannot give back of what that file holds. A save
// writes one picture in 8-bit RGB (16-bit where the picture still holds 16-bit samples and the
// format has them): the other frames and pages of a file go, and so do samples of more bits or of
// another kind, and the inks of a CMYK file. Both programs ask before such a save with these words.
#include <QFile>
#include <QFileInfo>

#include "platform/picture/Codecs.h"
#include "platform/picture/Count.h"
#include "platform/picture/Picture.h"
#include "platform/picture/TiffTags.h"

namespace picture {
namespace {

bool isTiffFormat(const QString& format) { return format == u"tif" || format == u"tiff"; }

bool holdsSixteenBitSamples(const QImage& image) {
  switch (image.format()) {
    case QImage::Format_Grayscale16:
    case QImage::Format_RGBX64:
    case QImage::Format_RGBA64:
    case QImage::Format_RGBA64_Premultiplied:
      return true;
    default:
      return false;
  }
}

// The maximum sample value in the header of a Netpbm grey or colour file ("P5 32 32 65535"); 0
// when it is not one.
int netpbmMaximum(QFile& file) {
  const QByteArray head = file.peek(512);
  if (head.size() < 2 || head[0] != 'P' || !QByteArray("2356").contains(head[1])) return 0;
  QList<QByteArray> fields;
  for (qsizetype at = 2; at < head.size() && fields.size() < 3;) {
    const char c = head[at];
    if (c == '#') {
      while (at < head.size() && head[at] != '\n') ++at;
    } else if (QByteArray(" \t\r\n").contains(c)) {
      ++at;
    } else {
      const qsizetype from = at;
      while (at < head.size() && !QByteArray(" \t\r\n#").contains(head[at])) ++at;
      fields << head.mid(from, at - from);
    }
  }
  return fields.size() == 3 ? fields[2].toInt() : 0;
}

// Bits a sample of a file of whole-number samples (PNG, TIFF, Netpbm); 0 for other files.
int wholeSampleBits(QFile& file) {
  const QByteArray head = file.peek(26);
  if (head.startsWith("\x89PNG\r\n\x1a\n") && head.size() >= 26) return uchar(head[24]);
  if (tiff::isTiff(head)) {
    const tiff::Tags tags(&file);
    return tags.first(tiff::kSampleFormat, 1) == 1 ? int(tags.first(tiff::kBitsPerSample, 1)) : 0;
  }
  const int maximum = netpbmMaximum(file);
  return maximum > 255 ? 16 : maximum > 0 ? 8 : 0;
}

// A JPEG's frame header says how many components it has: four are CMYK (or YCCK).
bool jpegHoldsFourComponents(QFile& file) {
  if (!file.seek(2) || !file.peek(2).startsWith("\xFF")) return false;
  for (int segments = 0; segments < 1000; ++segments) {
    const QByteArray marker = file.read(4);
    if (marker.size() < 4 || uchar(marker[0]) != 0xFF) return false;
    const int kind = uchar(marker[1]);
    const int length = (uchar(marker[2]) << 8) | uchar(marker[3]);
    const bool frame = kind >= 0xC0 && kind <= 0xCF && kind != 0xC4 && kind != 0xC8 && kind != 0xCC;
    if (frame) {
      const QByteArray header = file.read(6);
      return header.size() == 6 && uchar(header[5]) == 4;
    }
    if (kind == 0xDA || kind == 0xD9 || length < 2 || !file.seek(file.pos() + length - 2)) return false;
  }
  return false;
}

bool holdsCmyk(QFile& file) {
  const QByteArray head = file.peek(4);
  constexpr quint32 kSeparated = 5;
  if (tiff::isTiff(head)) return tiff::Tags(&file).first(tiff::kPhotometric, 0) == kSeparated;
  if (head.startsWith("\xFF\xD8")) {
    const bool four = jpegHoldsFourComponents(file);
    file.seek(0);
    return four;
  }
  return false;
}

}  // namespace

QString lostBySaving(const QImage& image, const QString& path, const QString& format) {
  const QString f = format.isEmpty() ? QFileInfo(path).suffix().toLower() : format.toLower();
  QFile file(path);
  if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) return {};
  QStringList lost;
  if (const int bits = codecs::floatSampleBits(path); bits > 0) {
    if (!isTiffFormat(f) || codecs::keptFloatFile(image).isEmpty())
      lost << QStringLiteral("its floating-point samples (%1 bits each)").arg(bits);
  } else if (codecs::isSignedGreyTiff(&file)) {
    if (!isTiffFormat(f) || !codecs::holdsSignedSamples(image)) lost << QStringLiteral("its signed samples (16 bits each)");
  } else if (wholeSampleBits(file) > 8) {
    // Qt's PNG and TIFF writers keep 16-bit samples of a picture that holds them.
    if (!holdsSixteenBitSamples(image) || !(f == u"png" || isTiffFormat(f))) lost << QStringLiteral("its 16-bit samples");
  }
  const bool samples = !lost.isEmpty();
  if (holdsCmyk(file)) lost << QStringLiteral("its CMYK colours");
  if (lost.isEmpty()) return {};
  const bool colours = lost.size() > int(samples);
  const QString savedAs = samples && colours ? QStringLiteral("8-bit RGB colour")
                          : colours          ? QStringLiteral("RGB colour")
                                             : QStringLiteral("8-bit colour");
  return QStringLiteral("%1 will be lost: the picture is saved as %2").arg(lost.join(QStringLiteral(" and ")), savedAs);
}

QString replacedLosing(const QString& path, const QString& lost) {
  if (lost.isEmpty()) return {};
  return QStringLiteral("%1 is replaced by the picture shown, and %2.").arg(QFileInfo(path).fileName(), lost);
}

QString replacingLoses(const QImage& image, const QString& path, const QString& format) {
  if (!QFileInfo(path).isFile()) return {};
  const PictureCount n = countPictures(path);
  const QString samples = lostBySaving(image, path, format);
  if (n.count < 2 && !n.moreThan) return replacedLosing(path, samples);
  const QString name = QFileInfo(path).fileName();
  const QString unit = QString::fromLatin1(n.unit);
  const QString others =
      n.moreThan
          ? QStringLiteral("%1 holds more than %2 %3, but only the one shown is saved: all the others will be lost.")
                .arg(name)
                .arg(n.count)
                .arg(unit)
          : QStringLiteral("%1 holds %2 %3, but only the one shown is saved: the other %4 %3 will be lost.")
                .arg(name)
                .arg(n.count)
                .arg(unit)
                .arg(n.count - 1);
  return samples.isEmpty() ? others : QStringLiteral("%1 And %2.").arg(others, samples);
}

}  // namespace picture
