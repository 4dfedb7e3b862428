#pragma once
// What the zip and cabinet writers share about the file they write: it is made as a temporary
// file beside the target and renamed over it only when complete.
#include <QFile>
#include <QString>
#include <QStringList>

#include "platform/archive/ArchiveWrite.h"

class QTemporaryFile;

namespace archive::detail {

ArchiveWriteResult failure(ArchiveWriteResult r, const QString& file, const QString& why);

// Why target cannot take an archive of files: it is a folder, or it is one of the files (the
// rename would lose that file). Empty when it can; *culprit names the path at fault.
QString refuseTarget(const QStringList& files, const QString& target, QString* culprit);

// The temporary file's name pattern beside target (hidden, so a file manager does not offer a
// half-written archive).
QString temporaryPattern(const QString& target);

// Gives the finished temporary file the old archive's mode (a new file's under the umask) and
// renames it over target. Empty on success, else why not.
QString putInPlace(QTemporaryFile& temp, const QString& target);

// zlib allocates a few hundred KB of state for every entry (every block, in a cabinet) and
// frees it again at its end. With the C library's default trim threshold that memory goes back
// to the system each time and is faulted in and cleared again for the next one, which costs more
// than compressing a small file. Keeping a few MB of freed heap instead makes an archive of many
// small files as fast as the archiving tools.
void keepFreedHeap();

}  // namespace archive::detail
