#pragma once
#include <QString>
#include <QStringList>

#include <atomic>

#include "platform/archive/ArchiveWrite.h"

namespace archive {

// The most files one cabinet holds, and the most bytes (before compression) of one folder.
inline constexpr int kCabMaxFiles = 65535;
inline constexpr qint64 kCabMaxFolderBytes = 0x7FFF8000LL;

// Packs files into one cabinet at target under their bare names: one MSZIP folder, each file's
// modification time, names flagged UTF-8 where they need it. The same rules as writeZip: a
// temporary file beside target renamed over it only when complete (a failure or a stop leaves
// any old cabinet as it was), a later source whose bare name is already stored is left out and
// reported, a source that cannot be read fails the whole cabinet, and so does a target that is
// one of the sources. A batch past the format's limits is refused before anything is written.
ArchiveWriteResult writeCab(const QStringList& files, const QString& target,
                            const ArchiveProgress& progress = {},
                            const std::atomic_bool* stop = nullptr);

}  // namespace archive
