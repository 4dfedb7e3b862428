#pragma once
// What the zip and cabinet writers share about the file they write: it is staged beside the
// target (safefile::StagedFile) and renamed over it only when complete and synced.
#include <QFile>
#include <QString>
#include <QStringList>

#include "platform/archive/ArchiveWrite.h"

namespace archive::detail {

ArchiveWriteResult failure(ArchiveWriteResult r, const QString& file, const QString& why);

// The archive itself could not be written: the sentence names it and the reason.
ArchiveWriteResult notWritten(ArchiveWriteResult r, const QString& target, const QString& sentence);

// Why target cannot take an archive of files: it is a folder, or it is one of the files (the
// rename would lose that file). Empty when it can; *culprit names the path at fault.
QString refuseTarget(const QStringList& files, const QString& target, QString* culprit);

// The archive's file as QuaZip writes it: opened unbuffered (zip buffers its own writes), so a
// write that fails does so at once, and its system error is kept for the message.
class ArchiveFile : public QFile {
 public:
  using QFile::QFile;
  int writeError() const { return writeError_; }

 protected:
  qint64 writeData(const char* data, qint64 size) override;

 private:
  int writeError_ = 0;
};

// zlib allocates a few hundred KB of state for every entry (every block, in a cabinet) and
// frees it again at its end. With the C library's default trim threshold that memory goes back
// to the system each time and is faulted in and cleared again for the next one, which costs more
// than compressing a small file. Keeping a few MB of freed heap instead makes an archive of many
// small files as fast as the archiving tools.
void keepFreedHeap();

}  // namespace archive::detail
