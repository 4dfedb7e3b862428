#pragma once
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>

#include "platform/archive/ArchiveWrite.h"

namespace archive {

using ZipWriteResult = ArchiveWriteResult;
using ZipProgress = ArchiveProgress;

// Packs files into one zip at target under their bare names: deflate at zlib's default level,
// names flagged UTF-8, modification times and modes kept, Zip64 for files and offsets that need
// it. The archive is written to a temporary file beside target and renamed over it only when
// complete, so a failure or a stop leaves any old archive as it was. A later source whose bare name is
// already stored is left out (names are compared exactly). A source that cannot be read fails
// the whole archive, and so does a target that is one of the sources. stop is checked between
// files.
ZipWriteResult writeZip(const QStringList& files, const QString& target,
                        const ZipProgress& progress = {},
                        const std::atomic_bool* stop = nullptr);

}  // namespace archive
