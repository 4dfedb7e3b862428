#pragma once
// The blob file (".MB") beside a Paradox table, read here rather than by pxlib: pxlib 0.6.8
// overruns its stack as it opens any blob file (it reads each block's 12-byte head into a
// 9-byte one), which ended the helper on every table with memos or pictures kept there.
#include <QByteArray>
#include <QFile>
#include <QString>

namespace foreignread {

class ParadoxBlobs {
 public:
  // False when there is no such file or it cannot be opened; blobs kept there then read as none.
  bool open(const QString& path);

  // The blob a field of `length` bytes at `field` stands for: its head kept in the record, or
  // the whole of it from the blob file, as the ten bytes at the field's end say. A picture's
  // blob (graphic) starts with eight bytes of its own. False when it is empty or not where the
  // record says.
  bool read(const char* field, int length, bool graphic, QByteArray* out);

 private:
  QByteArray bytesAt(qint64 offset, qint64 count);
  QFile file_;
};

}  // namespace foreignread
