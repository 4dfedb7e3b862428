#include "platform/foreignread/ParadoxBlobs.h"

#include <QtEndian>

namespace foreignread {

namespace {

quint32 le32(const char* at) { return qFromLittleEndian<quint32>(at); }

// A blob file is made of blocks of 4 KB. A blob of its own block or blocks (kind 2) follows a
// head of 9 bytes (17 for a picture): its kind, its count of blocks, its length and a change
// number. Smaller blobs share a block (kind 3): after the block's 12-byte head, 64 entries of 5
// bytes give each one's place and length in 16-byte units.
constexpr char kOwnBlocks = 2;
constexpr char kSharedBlock = 3;
constexpr int kSharedHead = 12;
constexpr int kSharedEntry = 5;

}  // namespace

bool ParadoxBlobs::open(const QString& path) {
  file_.setFileName(path);
  return file_.open(QIODevice::ReadOnly);
}

QByteArray ParadoxBlobs::bytesAt(qint64 offset, qint64 count) {
  if (!file_.isOpen() || offset < 0 || count < 0 || offset + count > file_.size() || !file_.seek(offset))
    return QByteArray();
  QByteArray bytes = file_.read(count);
  return bytes.size() == count ? bytes : QByteArray();
}

bool ParadoxBlobs::read(const char* field, int length, bool graphic, QByteArray* out) {
  const int leader = length - 10;
  if (leader < 0) return false;
  const quint32 where = le32(field + leader);
  const qint64 size = le32(field + leader + 4);
  const qint64 blobSize = graphic ? size - 8 : size;
  if (blobSize <= 0) return false;
  // A blob short enough is kept whole in the record.
  if (blobSize <= leader) {
    *out = QByteArray(field, int(blobSize));
    return true;
  }
  const qint64 offset = where & 0xffffff00u;
  const int index = int(where & 0xffu);
  if (offset == 0) return false;
  const QByteArray kind = bytesAt(offset, 1);
  if (kind.isEmpty()) return false;
  if (kind[0] == kOwnBlocks) {
    const int head = graphic ? 17 : 9;
    const QByteArray h = bytesAt(offset, head);
    if (index != 0xff || h.size() != head || le32(h.constData() + 3) != size) return false;
    *out = bytesAt(offset + head, blobSize);
    return out->size() == blobSize;
  }
  if (kind[0] != kSharedBlock || index >= 64) return false;
  const QByteArray entry = bytesAt(offset + kSharedHead + index * kSharedEntry, kSharedEntry);
  if (entry.size() != kSharedEntry) return false;
  const auto start = quint8(entry[0]);
  const auto units = quint8(entry[1]);
  const auto last = quint8(entry[4]);
  if (units == 0 || size != (qint64(units) - 1) * 16 + last) return false;
  *out = bytesAt(offset + qint64(start) * 16, size);
  return out->size() == size;
}

}  // namespace foreignread
