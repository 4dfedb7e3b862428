#include "platform/picture/Icons.h"

#include <algorithm>
#include <cstdlib>

#include <QIODevice>
#include <QList>
#include <QtEndian>

#include "platform/picture/Picture.h"

namespace picture::icons {
namespace {

struct Entry {
  int index = 0;
  qint64 area = 0;
  int bits = 0;
  bool betterThan(const Entry& other) const {
    return area != other.area ? area > other.area : bits > other.bits;
  }
};

quint32 le32(const QByteArray& b, int at) { return qFromLittleEndian<quint32>(b.constData() + at); }
quint16 le16(const QByteArray& b, int at) { return qFromLittleEndian<quint16>(b.constData() + at); }
quint32 be32(const QByteArray& b, int at) { return qFromBigEndian<quint32>(b.constData() + at); }

// What an entry's own header tells of its size and depth (the directory's may be 0: "256", or
// not filled in, as some writers leave it for PNG entries). False for an entry that cannot be a
// picture: its data starts past the file's end, is neither a PNG nor a bitmap, or claims a size
// no picture may have (such claims are refused before Qt's reader would try to allocate them).
bool icoEntry(QIODevice* device, qint64 start, qint64 fileSize, const QByteArray& directoryEntry,
              Entry* e) {
  const qint64 at = start + le32(directoryEntry, 12);
  // Checked before seeking: a buffer complains of every seek past its end.
  if (at >= fileSize || !device->seek(at)) return false;
  const QByteArray head = device->read(32);
  qint64 width = 0, height = 0;
  if (head.size() >= 26 && head.startsWith("\x89PNG\r\n\x1a\n")) {
    static constexpr int kChannels[] = {1, 0, 3, 1, 2, 0, 4};
    const int colourType = uchar(head[25]);
    const int channels = colourType < 7 ? kChannels[colourType] : 0;
    width = be32(head, 16);
    height = be32(head, 20);
    e->bits = uchar(head[24]) * channels;
  } else if (head.size() >= 16 && le32(head, 0) >= 40) {
    // The bitmap's height counts its mask as well as its colours.
    width = std::abs(qint64(qint32(le32(head, 4))));
    height = std::abs(qint64(qint32(le32(head, 8)))) / 2;
    e->bits = le16(head, 14);
  } else {
    return false;
  }
  if (!sizeAllowed(width, height)) return false;
  e->area = width * height;
  return true;
}

// The entries of an icon file of more than one entry that may be pictures, best first; empty
// for a file of one entry, which Qt's reader gives as it is.
QList<int> rankedIcoEntries(QIODevice* device) {
  const qint64 start = device->pos();
  const qint64 fileSize = device->size();
  const QByteArray header = device->read(6);
  QList<Entry> entries;
  if (header.size() == 6 && le16(header, 0) == 0 && le16(header, 2) == 1 && le16(header, 4) > 1) {
    // A count the file has no room for is read as far as the file goes.
    const qint64 room = qMax<qint64>(0, (fileSize - start - 6) / 16);
    const int count = int(qMin<qint64>(le16(header, 4), room));
    const QByteArray directory = device->read(qint64(count) * 16);
    for (int i = 0; i < count && (i + 1) * 16 <= directory.size(); ++i) {
      Entry e{i};
      if (icoEntry(device, start, fileSize, directory.mid(i * 16, 16), &e)) entries << e;
    }
  }
  device->seek(start);
  std::stable_sort(entries.begin(), entries.end(),
                   [](const Entry& a, const Entry& b) { return a.betterThan(b); });
  QList<int> ranked;
  for (const Entry& e : entries) ranked << e.index;
  return ranked;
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
    const QList<int> ranked = rankedIcoEntries(reader.device());
    if (ranked.isEmpty()) return false;
    // An entry that does not decode (cut off, damaged) gives way to the next best, down to the
    // small one an icon often has first.
    *image = QImage();
    for (const int index : ranked) {
      if (!reader.jumpToImage(index)) continue;
      *image = reader.read();
      if (!image->isNull()) break;
    }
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
    const Entry e{i, qint64(candidate.width()) * candidate.height(), bitsOf(candidate)};
    if (image->isNull() || e.betterThan(bestEntry)) {
      *image = candidate;
      bestEntry = e;
    }
  }
  return true;
}

}  // namespace picture::icons
