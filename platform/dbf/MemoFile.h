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

  bool open(const QString& path, MemoKind kind, bool writable, QString* error);
  void close();
  bool isOpen() const { return fd_ >= 0; }
  int blockSize() const { return blockSize_; }
  MemoKind kind() const { return kind_; }

  // The memo's bytes; false with a reason when the block lies past the end or is damaged.
  bool read(quint32 block, QByteArray* out, QString* error) const;

  // Appends a memo at the next free block and moves the header's next-free pointer past it.
  // Returns the block number, 0 on failure.
  quint32 append(const QByteArray& data, QString* error);

 private:
  bool readAt(qint64 offset, char* into, qint64 size) const;
  bool writeAt(qint64 offset, const char* from, qint64 size);

  int fd_ = -1;
  MemoKind kind_ = MemoKind::None;
  int blockSize_ = 512;
  qint64 size_ = 0;
};

}  // namespace dbf
