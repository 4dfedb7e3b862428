// The ICNS entries Qt's reader gets wrong, decoded here: JPEG 2000 entries (Qt has no decoder for
// them) and the run-length colour entries with their 8-bit masks, whose colours Qt's reader
// multiplies by the mask and so loses under faint alpha. The colours are kept as stored, beside
// the alpha, as in the other icon files.
#include <QtEndian>

#include "platform/picture/Codecs.h"
#include "platform/picture/Icons.h"

namespace picture::icons {
namespace {

quint32 be32(const QByteArray& b, qsizetype at) { return qFromBigEndian<quint32>(b.constData() + at); }

struct Part {
  QByteArray type, data;
};

QList<Part> partsOf(const QByteArray& file) {
  QList<Part> parts;
  if (file.size() < 8 || !file.startsWith("icns")) return parts;
  const qint64 end = qMin<qint64>(file.size(), be32(file, 4));
  for (qint64 at = 8; at + 8 <= end && parts.size() < 4 * kMostEntriesTried;) {
    const quint32 length = be32(file, at + 4);
    if (length < 8 || length > end - at) break;
    parts << Part{file.mid(at, 4), file.mid(at + 8, length - 8)};
    at += length;
  }
  return parts;
}

// Apple's run-length coding: a byte below 0x80 is followed by that many plus one bytes as they
// are; one of 0x80 or more by a byte repeated that many less 0x80 plus three times. Channels
// follow each other; null when the data ends first.
QByteArray unpack(const QByteArray& data, qsizetype from, qsizetype wanted) {
  QByteArray out;
  out.reserve(wanted);
  for (qsizetype at = from; out.size() < wanted;) {
    if (at >= data.size()) return {};
    const int n = uchar(data[at++]);
    if (n < 0x80) {
      if (data.size() - at < n + 1) return {};
      out += data.mid(at, n + 1);
      at += n + 1;
    } else {
      if (at >= data.size()) return {};
      out += QByteArray(n - 0x80 + 3, data[at++]);
    }
  }
  return out.left(wanted);
}

struct ColourKind {
  const char* type;
  const char* mask;  // nullptr: colours and alpha in one entry, "ARGB" first
  int side;
  int skip;  // bytes before the coded colours
};
constexpr ColourKind kColourKinds[] = {{"is32", "s8mk", 16, 0}, {"il32", "l8mk", 32, 0}, {"ih32", "h8mk", 48, 0},
                                       {"it32", "t8mk", 128, 4},  {"ic04", nullptr, 16, 4}, {"ic05", nullptr, 32, 4},
                                       {"icsb", nullptr, 18, 4}};

QImage colourEntry(const ColourKind& kind, const QByteArray& data, const QList<Part>& parts) {
  const qsizetype pixels = qsizetype(kind.side) * kind.side;
  const bool argb = kind.mask == nullptr;
  if (argb && !data.startsWith("ARGB")) return {};  // a PNG or JPEG 2000 entry of that size
  const QByteArray planes = unpack(data, kind.skip, pixels * (argb ? 4 : 3));
  if (planes.isEmpty()) return {};
  QByteArray alpha = argb ? planes.left(pixels) : QByteArray(pixels, char(255));
  if (!argb)
    for (const Part& p : parts)
      if (p.type == kind.mask && p.data.size() >= pixels) alpha = p.data.left(pixels);
  const qsizetype red = argb ? pixels : 0;
  QImage image(kind.side, kind.side, QImage::Format_ARGB32);
  for (int y = 0; y < kind.side; ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < kind.side; ++x) {
      const qsizetype i = qsizetype(y) * kind.side + x;
      line[x] = qRgba(uchar(planes[red + i]), uchar(planes[red + pixels + i]), uchar(planes[red + 2 * pixels + i]),
                      uchar(alpha[i]));
    }
  }
  return image;
}

}  // namespace

QList<QImage> icnsEntriesQtMisreads(QIODevice* device, QString* error) {
  const qint64 start = device->pos();
  const QByteArray file = device->readAll();
  device->seek(start);
  QList<QImage> out;
  const QList<Part> parts = partsOf(file);
  for (const Part& p : parts) {
    if (codecs::isJpeg2000(p.data)) {
      if (QImage image = codecs::decodeJpeg2000(p.data, error); !image.isNull()) out << image;
      continue;
    }
    for (const ColourKind& kind : kColourKinds)
      if (p.type == kind.type)
        if (QImage image = colourEntry(kind, p.data, parts); !image.isNull()) out << image;
  }
  return out;
}

}  // namespace picture::icons
