#include "platform/dbf/MemoFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <limits>

#include "platform/dbf/FileIo.h"
#include "platform/safefile/Replace.h"

namespace dbf {

namespace {

constexpr int kHeaderSize = 512;
constexpr int kDbase3Block = 512;
constexpr int kOffDbase4BlockSize = 20;  // uint16 little-endian
constexpr int kOffFoxBlockSize = 6;      // uint16 big-endian
constexpr int kDbase4BlockHeader = 8;    // FF FF 08 00, then the length including these 8
constexpr quint32 kFoxTextMemo = 1;      // a FoxPro block's type: 0 picture, 1 text, 2 object
// Memo text is not allowed to claim more than this, so a damaged length cannot eat memory.
constexpr quint32 kMaxMemo = 64u * 1024 * 1024;

void putBe32(char* p, quint32 v) {
  for (int i = 0; i < 4; ++i) p[i] = char((v >> (8 * (3 - i))) & 0xFF);
}

}  // namespace

MemoFile::~MemoFile() { close(); }

QString MemoFile::findBeside(const QString& tablePath, MemoKind kind) {
  if (kind == MemoKind::None) return QString();
  const QFileInfo table(tablePath);
  const QString wanted =
      table.completeBaseName() +
      (kind == MemoKind::FoxPro ? QStringLiteral(".fpt") : QStringLiteral(".dbt"));
  const QString exact = table.dir().filePath(wanted);
  if (QFileInfo::exists(exact)) return exact;
  const QStringList names = table.dir().entryList(QDir::Files | QDir::Hidden, QDir::Name);
  for (const QString& name : names)
    if (name.compare(wanted, Qt::CaseInsensitive) == 0) return table.dir().filePath(name);
  return QString();
}

MemoKind MemoFile::layoutOf(const QString& path, MemoKind guess) {
  MemoFile probe;
  QString why;
  if (!probe.open(path, MemoKind::Dbase4, false, &why)) return guess;
  // The first memo follows the 512-byte header, or starts the first block past it where the
  // blocks are larger.
  const qint64 first = qMax<qint64>(kHeaderSize, probe.blockSize());
  char head[4];
  if (first + 8 > probe.size_ || !probe.readAt(first, head, 4)) return guess;
  return QByteArrayView(head, 4) == QByteArrayView("\xFF\xFF\x08\x00", 4) ? MemoKind::Dbase4 : guess;
}

bool MemoFile::open(const QString& path, MemoKind kind, bool writable, QString* error) {
  close();
  path_ = path;
  fd_ = ::open(QFile::encodeName(path).constData(), (writable ? O_RDWR : O_RDONLY) | O_CLOEXEC);
  if (fd_ < 0) {
    *error = QStringLiteral("The memo file %1 cannot be opened.").arg(path);
    return false;
  }
  struct stat st {};
  ::fstat(fd_, &st);
  size_ = st.st_size;
  kind_ = kind;
  char header[kHeaderSize] = {};
  if (size_ < 8 || !readAt(0, header, qMin<qint64>(size_, kHeaderSize))) {
    close();
    *error = QStringLiteral("The memo file %1 is too short.").arg(path);
    return false;
  }
  blockSize_ = kDbase3Block;
  if (kind == MemoKind::Dbase4) {
    const int size = le16(header + kOffDbase4BlockSize);
    if (size >= 64 && size <= 32768 && size % 64 == 0) blockSize_ = size;
  } else if (kind == MemoKind::FoxPro) {
    blockSize_ = be16(header + kOffFoxBlockSize);
    if (blockSize_ == 0) {
      // Every block number would point at the header: no memo can be found, none written.
      const QString damage =
          QStringLiteral("The memo file %1 is damaged: it declares a block size of 0.").arg(path);
      close();
      path_ = path;
      damage_ = *error = damage;
      return false;
    }
  }
  // A next-free block past the end would put the next memo there, leaving a hole of whatever
  // size the damaged header claims.
  const quint32 next = kind == MemoKind::FoxPro ? be32(header) : le32(header);
  if (next > endBlock())
    damage_ = QStringLiteral(
                  "The memo file %1 is damaged: its header says the next free block is %2, past "
                  "the end of the file (block %3).")
                  .arg(path)
                  .arg(next)
                  .arg(endBlock());
  return true;
}

void MemoFile::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  size_ = 0;
  path_.clear();
  damage_.clear();
}

bool MemoFile::readAt(qint64 offset, char* into, qint64 size) const {
  return readFully(fd_, offset, into, size);
}

bool MemoFile::writeAt(qint64 offset, const char* from, qint64 size) {
  if (!writeFully(fd_, offset, from, size)) return false;
  if (offset + size > size_) size_ = offset + size;
  return true;
}

bool MemoFile::read(quint32 block, QByteArray* out, QString* error) const {
  bool cut = false;
  return readBounded(block, kMaxMemo, out, &cut, error);
}

bool MemoFile::readHead(quint32 block, qint64 limit, QByteArray* out, bool* cut,
                        QString* error) const {
  return readBounded(block, qBound<qint64>(0, limit, kMaxMemo), out, cut, error);
}

qint64 MemoFile::memoStart(quint32 block, QString* error) const {
  const qint64 start = qint64(block) * blockSize_;
  // Every memo file begins with a 512-byte header; with small blocks the first block numbers lie
  // inside it, and what they point at is the header's own bytes, never a memo.
  if (start < kHeaderSize) {
    *error = QStringLiteral("memo block %1 lies inside the memo file's header").arg(block);
    return -1;
  }
  if (start >= size_) {
    *error = QStringLiteral("memo block %1 lies at or past the end of the memo file").arg(block);
    return -1;
  }
  return start;
}

qint64 MemoFile::storedLength(quint32 block, qint64 start, QString* error) const {
  char head[8];
  if (start + 8 > size_ || !readAt(start, head, 8)) {
    *error = QStringLiteral("memo block %1 is cut short").arg(block);
    return -1;
  }
  quint32 length = 0;
  if (kind_ == MemoKind::Dbase4) {
    if (quint8(head[0]) != 0xFF || quint8(head[1]) != 0xFF) {
      *error = QStringLiteral("memo block %1 does not start a memo").arg(block);
      return -1;
    }
    const quint32 total = le32(head + 4);
    length = total >= kDbase4BlockHeader ? total - kDbase4BlockHeader : 0;
  } else {
    length = be32(head + 4);
  }
  if (length > kMaxMemo || start + 8 + length > size_) {
    *error = QStringLiteral("memo block %1 claims more bytes than the memo file holds").arg(block);
    return -1;
  }
  return length;
}

bool MemoFile::longerThan(quint32 block, qint64 limit) const {
  if (block == 0) return false;
  QString why;
  const qint64 start = memoStart(block, &why);
  if (start < 0) return false;
  if (kind_ != MemoKind::Dbase3) return storedLength(block, start, &why) > limit;
  // A dBase III memo runs to its end mark: look for it no further than the limit.
  QByteArray chunk(64 * 1024, Qt::Uninitialized);
  for (qint64 at = start; at < size_; at += chunk.size()) {
    const qint64 n = qMin<qint64>(chunk.size(), size_ - at);
    if (!readAt(at, chunk.data(), n)) return false;
    const qsizetype end = QByteArrayView(chunk.constData(), n).indexOf(kEndOfFile);
    if (end >= 0) return at - start + end > limit;
    if (at + n - start > limit) return true;
  }
  return size_ - start > limit;
}

bool MemoFile::readBounded(quint32 block, qint64 limit, QByteArray* out, bool* cut,
                           QString* error) const {
  out->clear();
  *cut = false;
  if (block == 0) return true;
  const qint64 start = memoStart(block, error);
  if (start < 0) return false;
  if (kind_ == MemoKind::Dbase3) {
    // Text runs to the first 0x1A (two of them end it; one alone also ends it in practice).
    QByteArray text;
    QByteArray chunk(kDbase3Block, Qt::Uninitialized);
    for (qint64 at = start; at < size_; at += chunk.size()) {
      const qint64 n = qMin<qint64>(chunk.size(), size_ - at);
      if (!readAt(at, chunk.data(), n)) break;
      const int end = int(QByteArrayView(chunk.constData(), n).indexOf(kEndOfFile));
      const qint64 take = end >= 0 ? end : n;
      if (text.size() + take > limit) {
        text.append(chunk.constData(), limit - text.size());
        *cut = true;
        break;
      }
      text.append(chunk.constData(), take);
      if (end >= 0) break;
    }
    *out = text;  // no end mark before the end of the file: take what is there
    return true;
  }
  const qint64 length = storedLength(block, start, error);
  if (length < 0) return false;
  const qint64 take = qMin<qint64>(length, limit);
  *cut = take < length;
  QByteArray data(qsizetype(take), Qt::Uninitialized);
  if (take > 0 && !readAt(start + 8, data.data(), take)) {
    *error = QStringLiteral("memo block %1 cannot be read").arg(block);
    return false;
  }
  *out = data;
  return true;
}

quint32 MemoFile::append(const QByteArray& data, QString* error) {
  if (kind_ == MemoKind::None || fd_ < 0) {
    *error = QStringLiteral("This memo file is read-only.");
    return 0;
  }
  if (!damage_.isEmpty()) {
    *error = damage_;
    return 0;
  }
  char head[4];
  if (!readAt(0, head, 4)) {
    *error = QStringLiteral("The header of the memo file %1 cannot be read.").arg(path_);
    return 0;
  }
  const bool fox = kind_ == MemoKind::FoxPro;
  quint32 next = fox ? be32(head) : le32(head);
  // A next-free pointer inside the header or behind the end would overwrite memos: start
  // at the first whole block past the end instead.
  const quint32 end = endBlock();
  const quint32 firstBlock = fox ? quint32((kHeaderSize + blockSize_ - 1) / blockSize_) : 1;
  if (next > end) {
    // Another program may have damaged the header since it was opened: never write past the
    // real end.
    *error = QStringLiteral("The memo file %1 is damaged: its next free block lies past its end.")
                 .arg(path_);
    return 0;
  }
  next = qMax(end, firstBlock);

  QByteArray block;
  if (kind_ == MemoKind::Dbase3) {
    block = data + QByteArray(2, kEndOfFile);
  } else if (fox) {
    block = QByteArray(8, '\0') + data;
    putBe32(block.data(), kFoxTextMemo);
    putBe32(block.data() + 4, quint32(data.size()));
  } else {
    block = QByteArray("\xFF\xFF\x08\x00", 4) + QByteArray(4, '\0') + data;
    putLe32(block.data() + 4, quint32(data.size() + kDbase4BlockHeader));
  }
  const quint32 blocks = quint32((block.size() + blockSize_ - 1) / blockSize_);
  if (quint64(next) + blocks > std::numeric_limits<quint32>::max()) {
    *error = QStringLiteral("The memo file is full.");
    return 0;
  }
  block = block.leftJustified(qsizetype(blocks) * blockSize_, '\0');
  char newNext[4];
  if (fox)
    putBe32(newNext, next + blocks);
  else
    putLe32(newNext, next + blocks);
  // Data first, then the pointer: a crash in between leaves unused bytes, never a bad memo. A
  // write that fails (a full disk) is cut off again, so the file is as it was.
  const qint64 oldSize = size_;
  if (!writeAt(qint64(next) * blockSize_, block.constData(), block.size()) ||
      !writeAt(0, newNext, 4)) {
    const int why = errno;
    if (::ftruncate(fd_, off_t(oldSize)) == 0) size_ = oldSize;
    *error = safefile::couldNotWrite(path_, why);
    return 0;
  }
  return next;
}

}  // namespace dbf
