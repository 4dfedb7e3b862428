#include "platform/picture/Icons.h"

#include <cstdlib>

#include <QIODevice>
#include <QtEndian>

namespace picture::icons {
namespace {

struct Entry {
  qint64 area = 0;
  int bits = 0;
  bool betterThan(const Entry& other) const {
    return area != other.area ? area > other.area : bits > other.bits;
  }
};

quint32 le32(const QByteArray& b, int at) { return qFromLittleEndian<quint32>(b.constData() + at); }
quint16 le16(const QByteArray& b, int at) { return qFromLittleEndian<quint16>(b.constData() + at); }
quint32 be32(const QByteArray& b, int at) { return qFromBigEndian<quint32>(b.constData() + at); }

// An entry's own header tells its size and depth; the directory's may be 0 ("256", or not
// filled in, as some writers leave it for PNG entries).
Entry icoEntry(QIODevice* device, qint64 start, const QByteArray& directoryEntry) {
  const int dirWidth = uchar(directoryEntry[0]) ? uchar(directoryEntry[0]) : 256;
  const int dirHeight = uchar(directoryEntry[1]) ? uchar(directoryEntry[1]) : 256;
  Entry e{qint64(dirWidth) * dirHeight, le16(directoryEntry, 6)};
  if (!device->seek(start + le32(directoryEntry, 12))) return e;
  const QByteArray head = device->read(32);
  if (head.size() >= 26 && head.startsWith("\x89PNG\r\n\x1a\n")) {
    static constexpr int kChannels[] = {1, 0, 3, 1, 2, 0, 4};
    const int colourType = uchar(head[25]);
    const int channels = colourType < 7 ? kChannels[colourType] : 0;
    e.area = qint64(be32(head, 16)) * be32(head, 20);
    e.bits = uchar(head[24]) * channels;
  } else if (head.size() >= 16 && le32(head, 0) >= 40) {
    // The bitmap's height counts its mask as well as its colours.
    e.area = std::abs(qint64(qint32(le32(head, 4)))) * (std::abs(qint64(qint32(le32(head, 8)))) / 2);
    e.bits = le16(head, 14);
  }
  return e;
}

int bestIcoEntry(QIODevice* device) {
  const qint64 start = device->pos();
  const QByteArray header = device->read(6);
  int best = -1;
  // A single entry is what Qt's reader gives anyway.
  if (header.size() == 6 && le16(header, 0) == 0 && le16(header, 2) == 1 && le16(header, 4) > 1) {
    const int count = le16(header, 4);
    const QByteArray directory = device->read(qint64(count) * 16);
    Entry bestEntry;
    for (int i = 0; i < count && (i + 1) * 16 <= directory.size(); ++i) {
      const Entry e = icoEntry(device, start, directory.mid(i * 16, 16));
      if (best < 0 || e.betterThan(bestEntry)) {
        best = i;
        bestEntry = e;
      }
    }
  }
  device->seek(start);
  return best;
}

// Qt's reader tells an ICNS entry's kind only by the picture it decodes: a colour table of
// 2, 16 or 256 colours for the old kinds, alpha for the masked and the PNG ones.
int bitsOf(const QImage& image) {
  if (image.format() == QImage::Format_Mono || image.format() == QImage::Format_MonoLSB) return 1;
  if (image.format() == QImage::Format_Indexed8) return image.colorCount() <= 16 ? 4 : 8;
  return image.hasAlphaChannel() ? 32 : 24;
}

}  // namespace

bool readBestEntry(QImageReader& reader, QImage* image) {
  // Asked before anything else is read: the ICO directory is read from where the file starts.
  const QByteArray format = reader.format();
  if (format == "ico") {
    const int best = bestIcoEntry(reader.device());
    if (best < 0) return false;
    *image = reader.jumpToImage(best) ? reader.read() : QImage();
    return true;
  }
  if (format != "icns" || reader.imageCount() < 2) return false;
  // ICNS entries are few and small: each is decoded and the best one kept.
  Entry bestEntry;
  *image = QImage();
  for (int i = 0; i < reader.imageCount(); ++i) {
    if (!reader.jumpToImage(i)) continue;
    const QImage candidate = reader.read();
    if (candidate.isNull()) continue;
    const Entry e{qint64(candidate.width()) * candidate.height(), bitsOf(candidate)};
    if (image->isNull() || e.betterThan(bestEntry)) {
      *image = candidate;
      bestEntry = e;
    }
  }
  return true;
}

}  // namespace picture::icons
