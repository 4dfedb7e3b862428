#include "vardex/transfer/distribute/Batch.h"

#include <QFileInfo>

#include "platform/safefile/SafeFile.h"

namespace vardex::distribute {

Batch::Batch(Mode mode, QList<Entry> entries, QString location, safefile::FileOps& ops)
    : mode_(mode),
      entries_(std::move(entries)),
      location_(std::move(location)),
      ops_(ops),
      clock_([] { return QDateTime::currentDateTime(); }) {}

bool Batch::apply(const QString& source, const QString& target) {
  switch (mode_) {
    case Mode::Copy:
      return ops_.copyOver(source, target, safefile::Flush::No, safefile::Times::Kept).ok();
    case Mode::Move:
    case Mode::Rename:
      return ops_.move(source, target).ok();
    case Mode::Delete: {
      const QFileInfo info(source);
      if (!info.exists() && !info.isSymLink()) return false;
      return ops_.trash(source).ok();
    }
    case Mode::Zip:
    case Mode::None: break;
  }
  return false;
}

BatchResult Batch::run(const Callbacks& callbacks) {
  BatchResult result;
  QStringList sources;
  for (const Entry& e : entries_) sources << e.path;
  const QStringList targets = batchTargets(mode_, sources, location_);
  const int n = total();
  for (int i = 0; i < n; ++i) {
    if (stop_) return result;
    const QString& source = sources[i];
    const QString& target = targets[i];
    // A file already where it would go is left alone, unlogged and uncounted. Delete has no
    // target: every file it lists goes.
    if (mode_ != Mode::Delete && target == source) {
      if (callbacks.progress) callbacks.progress(i + 1, n);
      continue;
    }
    bool done = false;
    try {
      done = apply(source, target);
    } catch (const std::exception&) {
      done = false;
    }
    if (done) ++result.count;
    if (callbacks.line)
      callbacks.line({logLine(mode_, source, target, logTime(clock_()), done), entries_[i].image});
    if (callbacks.progress) callbacks.progress(i + 1, n);
  }
  result.completed = true;
  return result;
}

}  // namespace vardex::distribute
