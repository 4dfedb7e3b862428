#pragma once
#include <QByteArray>
#include <QString>

#include "platform/dbf/Format.h"

// The memo file beside a table: ".dbt" (dBase III and IV) or ".fpt" (FoxPro).
namespace dbf {

class MemoFile {
 public:
  MemoFile() = default;
  ~MemoFile();
  MemoFile(const MemoFile&) = delete;
  MemoFile& operator=(const MemoFile&) = delete;

  // The memo file for a table path: same base name, extension ".dbt" or ".fpt" in any case.
  static QString findBeside(const QString& tablePath, MemoKind kind);

  // The layout of a ".dbt" whose table's version byte does not settle it, by its first memo
  // block: dBase IV's start with FF FF 08 00, which no dBase III memo's text does. `guess` when
  // the file holds no block to tell by (or cannot be read).
  static MemoKind layoutOf(const QString& path, MemoKind guess);

  // False with a reason when no memo can be read from the file. A file that opens may still
  // be damaged in a way that makes writing it unsafe: damage() says why.
  bool open(const QString& path, MemoKind kind, bool writable, QString* error);
  void close();
  bool isOpen() const { return fd_ >= 0; }
  QString path() const { return path_; }
  int blockSize() const { return blockSize_; }
  MemoKind kind() const { return kind_; }
  // Why the header cannot be trusted for a write ("" when it can), found at open.
  QString damage() const { return damage_; }
  // The first block past the file's real end: a memo must start before it to exist. A block
  // size of 0 is refused at open; should one get past that, it gives no blocks rather than a
  // division by zero.
  quint32 endBlock() const {
    return blockSize_ > 0 ? quint32((size_ + blockSize_ - 1) / blockSize_) : 0;
  }

  // The memo's bytes; false with a reason when the block lies past the end or is damaged.
  bool read(quint32 block, QByteArray* out, QString* error) const;
  // At most the first `limit` bytes of the memo (for a grid cell); *cut says whether more
  // follow. Reads no further than it returns.
  bool readHead(quint32 block, qint64 limit, QByteArray* out, bool* cut, QString* error) const;
  // Whether the memo at the block holds more than `limit` bytes, read no further than needed
  // (a block header where the file has one); false when it cannot be read.
  bool longerThan(quint32 block, qint64 limit) const;

  // Appends a memo at the real end of the file and moves the header's next-free pointer past
  // it. Returns the block number, 0 on failure; a failed write leaves the file as it was.
  quint32 append(const QByteArray& data, QString* error);

 private:
  bool readAt(qint64 offset, char* into, qint64 size) const;
  bool writeAt(qint64 offset, const char* from, qint64 size);

  bool readBounded(quint32 block, qint64 limit, QByteArray* out, bool* cut, QString* error) const;
  // Where a memo at the block would start, or -1 with a reason when no memo can be there.
  qint64 memoStart(quint32 block, QString* error) const;
  // The length a dBase IV or FoxPro block header gives, or -1 with a reason.
  qint64 storedLength(quint32 block, qint64 start, QString* error) const;

  int fd_ = -1;
  QString path_;
  QString damage_;
  MemoKind kind_ = MemoKind::None;
  int blockSize_ = 512;
  qint64 size_ = 0;
};

}  // namespace dbf
