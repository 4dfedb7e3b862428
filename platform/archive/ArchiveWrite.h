#pragma once
#include <QString>
#include <QStringList>

#include <functional>

namespace archive {

// What a zip or cabinet writer reports.
struct ArchiveWriteResult {
  bool ok = false;       // the archive is in place and complete
  bool stopped = false;  // the stop flag ended the run; the old archive (if any) is untouched
  QString error;         // for the user, naming the file that failed
  QString failedFile;    // the source (or the target) that made the run fail
  int added = 0;         // entries written
  QStringList leftOut;   // sources whose bare name was already stored by an earlier one
};

// Called after each source, stored or left out: (sources handled so far, all sources).
using ArchiveProgress = std::function<void(int done, int total)>;

}  // namespace archive
