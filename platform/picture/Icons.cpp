#include "platform/picture/Icons.h"

#include <algorithm>
#include <cstdlib>
#include <set>
#include <utility>

#include <QBuffer>
#include <QIODevice>
#include <QList>
#include <QtEndian>

#include "platform/picture/Picture.h"

namespace picture::icons {
namespace {

enum class Kind { Png, Bitmap };

struct Entry {
  int index = 0;
  qint64 area = 0;
  int bits = 0;
  Kind kind = Kind::Bitmap;
  qint64 at = 0;  // where its data starts in the device
  bool betterThan(const Entry& other) const {
    return area != other.area ? area > other.area : bits > other.bits;
  }
};

quint32 le32(const QByteArray& b, int at) { return qFromLittleEndian<quint32>(b.constData() + at); }
quint16 le16(const QByteArray& b, int at) { return qFromLittleEndian<quint16>(b.constData() + at); }
quint32 be32(const QByteArray& b, int at) { return qFromBigEndian<quint32>(b.constData() + at); }

const QByteArray kPngSignature("\x89PNG\r\n\x1a\n", 8);

// The bytes of the file from a place on, not copied.
QByteArray from(const QByteArray& file, qint64 at) {
  return at < file.size() ? QByteArray::fromRawData(file.constData() + at, file.size() - at) : QByteArray();
}

// What an entry's own header tells of its size and depth (the directory's may be 0: "256", or
// not filled in, as some writers leave it for PNG entries). False for an entry that cannot be a
// picture: its data starts past the file's end, is neither a PNG nor a bitmap, or claims a size
// no picture may have (such claims are refused before Qt's reader would try to allocate them).
bool icoEntry(const QByteArray& file, const QByteArray& directoryEntry, Entry* e) {
  const qint64 at = le32(directoryEntry, 12);
  const QByteArray head = from(file, at).left(32);
  qint64 width = 0, height = 0;
  if (head.size() >= 26 && head.startsWith(kPngSignature)) {
    static constexpr int kChannels[] = {1, 0, 3, 1, 2, 0, 4};
    const int colourType = uchar(head[25]);
    const int channels = colourType < 7 ? kChannels[colourType] : 0;
    width = be32(head, 16);
    height = be32(head, 20);
    e->bits = uchar(head[24]) * channels;
    e->kind = Kind::Png;
  } else if (head.size() >= 16 && le32(head, 0) >= 40) {
    // The bitmap's height counts its mask as well as its colours.
    width = std::abs(qint64(qint32(le32(head, 4))));
    height = std::abs(qint64(qint32(le32(head, 8)))) / 2;
    e->bits = le16(head, 14);
    e->kind = Kind::Bitmap;
  } else {
    return false;
  }
  if (!sizeAllowed(width, height)) return false;
  e->area = width * height;
  e->at = at;
  return true;
}

// The entries of an icon file that may be pictures, best first, with the number the directory
// lists.
QList<Entry> rankedIcoEntries(const QByteArray& file, int* listed) {
  QList<Entry> entries;
  *listed = 0;
  if (file.size() < 6 || le16(file, 0) != 0 || le16(file, 2) != 1) return entries;
  // A count the file has no room for is read as far as the file goes.
  *listed = le16(file, 4);
  const int count = int(qMin<qint64>(*listed, (file.size() - 6) / 16));
  for (int i = 0; i < count; ++i) {
    Entry e{i};
    if (icoEntry(file, from(file, 6 + qint64(i) * 16).left(16), &e)) entries << e;
  }
  std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.betterThan(b); });
  return entries;
}

// A bitmap entry of 32 bits (no compression, no colour table): blue, green, red and alpha a
// pixel, rows from the bottom up; the mask after it is left aside, as the alpha says it all.
// Null when it is of another kind or cut off.
QImage decodeBitmap32(const QByteArray& data) {
  if (data.size() < 40) return {};
  const quint32 headerSize = le32(data, 0);
  const qint32 width = qint32(le32(data, 4)), doubled = qint32(le32(data, 8));
  if (le16(data, 14) != 32 || le32(data, 16) != 0 || le32(data, 32) != 0 || headerSize < 40 || width <= 0 ||
      doubled == 0)
    return {};
  const int height = std::abs(doubled) / 2;
  if (!sizeAllowed(width, height)) return {};
  const qint64 rowBytes = qint64(width) * 4;
  if (data.size() - qint64(headerSize) < rowBytes * height) return {};
  QImage image(width, height, QImage::Format_ARGB32);
  if (image.isNull()) return {};
  const bool fromBottom = doubled > 0;
  for (int row = 0; row < height; ++row) {
    const auto* p = reinterpret_cast<const uchar*>(data.constData()) + headerSize + row * rowBytes;
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(fromBottom ? height - 1 - row : row));
    for (int x = 0; x < width; ++x, p += 4) line[x] = qRgba(p[2], p[1], p[0], p[3]);
  }
  return image;
}

QImage decodeEntry(QImageReader& reader, const QByteArray& file, const Entry& e, qint64 start) {
  const QByteArray data = from(file, e.at);
  if (e.kind == Kind::Png) {
    // Qt's PNG reader keeps straight alpha straight; damaged data never reaches libpng.
    return pngIsWhole(data) ? QImage::fromData(data, "png") : QImage();
  }
  if (e.bits == 32) {
    if (QImage straight = decodeBitmap32(data); !straight.isNull()) return straight;
  }
  // Qt's icon reader takes the file's start from where the device stands when it first reads.
  if (!reader.device()->seek(start) || !reader.jumpToImage(e.index)) return {};
  return reader.read();
}

QString noEntryShown(int listed) {
  return listed == 1 ? QStringLiteral("The icon's one picture is damaged or of a kind that cannot be shown")
                     : QStringLiteral("None of the icon's %1 pictures can be shown: they are damaged or of a kind "
                                      "that cannot be shown")
                           .arg(listed);
}

BestEntry readIco(QImageReader& reader) {
  int listed = 0;
  QIODevice* device = reader.device();
  const qint64 start = device->pos();
  // Read once: an icon is small, and a directory of thousands of entries is read without a seek
  // for each.
  const auto* buffer = qobject_cast<QBuffer*>(device);
  const QByteArray file = buffer && start == 0 ? buffer->data() : device->readAll();
  device->seek(start);
  const QList<Entry> ranked = rankedIcoEntries(file, &listed);
  // Nothing there looks like a picture: Qt's reader has its say, as for any other file.
  if (ranked.isEmpty()) return {};
  BestEntry best;
  best.isIcon = true;
  std::set<std::pair<qint64, int>> kindsTried;
  std::set<qint64> placesTried;
  for (const Entry& e : ranked) {
    if (best.tried >= kMostEntriesTried) break;
    // A real icon holds one entry of each size and depth: another of a kind that failed, or one
    // pointing at data that failed, is a copy of what failed.
    if (!kindsTried.insert({e.area, e.bits}).second || !placesTried.insert(e.at).second) continue;
    ++best.tried;
    best.image = decodeEntry(reader, file, e, start);
    if (!best.image.isNull()) break;
  }
  device->seek(start);
  if (!best.image.isNull()) return best;
  best.error = noEntryShown(listed);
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

BestEntry readBestEntry(QImageReader& reader) {
  // Asked before anything else is read: the ICO directory is read from where the file starts.
  const QByteArray format = reader.format();
  if (format == "ico") return readIco(reader);
  if (format != "icns") return {};
  QString why;
  const QList<QImage> ours = icnsEntriesQtMisreads(reader.device(), &why);
  if (reader.imageCount() < 2 && ours.isEmpty()) return {};
  // ICNS entries are few and small: each is decoded and the best one kept.
  BestEntry best;
  best.isIcon = true;
  Entry bestEntry;
  const auto consider = [&](const QImage& candidate, int index) {
    if (candidate.isNull()) return;
    const Entry e{index, qint64(candidate.width()) * candidate.height(), bitsOf(candidate)};
    if (best.image.isNull() || e.betterThan(bestEntry)) {
      best.image = candidate;
      bestEntry = e;
    }
  };
  // Ours first: Qt's reading of the same entry is no better, and a tie keeps the first.
  for (const QImage& image : ours) consider(image, -1);
  best.tried = int(ours.size());
  for (int i = 0; i < reader.imageCount() && best.tried < kMostEntriesTried; ++i) {
    if (!reader.jumpToImage(i)) continue;
    ++best.tried;
    consider(reader.read(), i);
  }
  if (best.image.isNull()) best.error = why.isEmpty() ? reader.errorString() : why;
  return best;
}

}  // namespace picture::icons
