#pragma once
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>

namespace archive {

struct ZipWriteResult {
  bool ok = false;       // the archive is in place and complete
  bool stopped = false;  // the stop flag ended the run; the old archive (if any) is untouched
  QString error;         // for the user, naming the file that failed
  QString failedFile;    // the source (or the target) that made the run fail
  int added = 0;         // entries written
  QStringList leftOut;   // sources whose bare name was already stored by an earlier one
};

// Called after each source, stored or left out: (sources handled so far, all sources).
using ZipProgress = std::function<void(int done, int total)>;

// Packs files into one zip at target under their bare names: deflate at zlib's default level,
// names flagged UTF-8, modification times and modes kept, Zip64 for files that need it. The
// archive is written to a temporary file beside target and renamed over it only when complete,
// so a failure or a stop leaves any old archive as it was. A later source whose bare name is
// already stored is left out (names are compared exactly). A source that cannot be read fails
// the whole archive, and so does a target that is one of the sources. stop is checked between
// files.
ZipWriteResult writeZip(const QStringList& files, const QString& target,
                        const ZipProgress& progress = {},
                        const std::atomic_bool* stop = nullptr);

}  // namespace archive
