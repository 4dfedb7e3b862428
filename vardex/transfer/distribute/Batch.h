#pragma once
#include <QDateTime>
#include <QList>
#include <QString>
#include <atomic>
#include <functional>

#include "platform/safefile/SafeFile.h"
#include "vardex/transfer/distribute/DistributeRules.h"

namespace vardex::distribute {

// A line of a run's log and the image of the list entry it is about.
struct LogEntry {
  QString text;
  int image = 1;
};

struct BatchResult {
  bool completed = false;  // every entry was handled (false: stopped)
  int count = 0;           // files copied, moved, renamed or trashed
  RunTally tally;          // count among the rest
};

// One copy, move, rename or delete run over copies of the list and the location, so the window
// can go on while it runs. Each file is handled by itself through the file layer: copy replaces
// a target through a temporary file (mode and time kept, no per-file wait for the disk) unless
// told to keep what is there, move and rename never replace, delete goes to the trash only. A target equal to its source is
// passed over in copy, move and rename. stop() ends the run before the next file.
class Batch {
 public:
  Batch(Mode mode, QList<Entry> entries, QString location, safefile::FileOps& ops);

  // Whether a copy replaces a file of the same name in the target (the default) or leaves it.
  void setReplace(bool replace) { replace_ = replace; }

  struct Callbacks {
    std::function<void(const LogEntry&)> line;          // after each file done or not done
    std::function<void(int done, int total)> progress;  // after each entry
  };
  BatchResult run(const Callbacks& callbacks);
  void stop() { stop_ = true; }
  const std::atomic_bool& stopFlag() const { return stop_; }
  int total() const { return static_cast<int>(entries_.size()); }
  Mode mode() const { return mode_; }

  // The clock of the log lines (tests fix it).
  void setClock(std::function<QDateTime()> clock) { clock_ = std::move(clock); }

 private:
  safefile::Result apply(const QString& source, const QString& target);

  Mode mode_;
  QList<Entry> entries_;
  QString location_;
  safefile::FileOps& ops_;
  bool replace_ = true;
  std::atomic_bool stop_{false};
  std::function<QDateTime()> clock_;
};

}  // namespace vardex::distribute
