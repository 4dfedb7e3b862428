/*
 * Carries out one file operation over a list of entries and reports each step through callbacks.
 * run works out all targets first, then handles the entries in order: apply picks the file call
 * for the mode, and its result is sorted into done, skipped or failed. A failed file does not end
 * the run; only the stop flag does, and it is read between files.
 */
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

safefile::Result Batch::apply(const QString& source, const QString& target) {
  const QFileInfo from(source);
  // exists() follows links and is false for a link whose target is gone; the second test lets such
  // a link be handled as an entry itself.
  if (!from.exists() && !from.isSymLink()) return safefile::Result::Failed;
  switch (mode_) {
    case Mode::Copy:
      if (replace_)
        return ops_.copyOver(source, target, safefile::Flush::No, safefile::Times::Kept).result;
      return ops_.copy(source, target, safefile::Flush::No).result;
    case Mode::Move:
    case Mode::Rename:
      return ops_.move(source, target).result;
    case Mode::Delete:
      return ops_.trash(source).result;
    case Mode::Zip:
    case Mode::None: break;
  }
  return safefile::Result::Failed;
}

BatchResult Batch::run(const Callbacks& callbacks) {
  BatchResult result;
  QStringList sources;
  for (const Entry& e : entries_) sources << e.path;
  const QStringList targets = batchTargets(mode_, sources, location_);
  const int n = total();
  for (int i = 0; i < n; ++i) {
    // Returns with completed still false but with the counts so far. A stop that arrives during
    // the last file finds no further check, so that run counts as completed.
    if (stop_) return result;
    const QString& source = sources[i];
    const QString& target = targets[i];
    // A file already where it would go is left alone, unlogged and uncounted. Delete has no
    // target: every file it lists goes.
    if (mode_ != Mode::Delete && target == source) {
      if (callbacks.progress) callbacks.progress(i + 1, n);
      continue;
    }
    // Told apart before the copy, since a replacing copy leaves no trace of what it replaced.
    const QFileInfo before(target);
    const bool taken = mode_ != Mode::Delete && (before.exists() || before.isSymLink());
    safefile::Result outcome = safefile::Result::Failed;
    try {
      // An exception derived from std::exception counts as a failure of this file alone, and the
      // loop goes on to the next.
      outcome = apply(source, target);
    } catch (const std::exception&) {
      outcome = safefile::Result::Failed;
    }
    const bool done = outcome == safefile::Result::Done;
    if (done) {
      ++result.count;
      ++result.tally.done;
      // Replaced files are a part of done, not a separate group: three copies of which one
      // replaced a file give done 3 and replaced 1.
      if (taken) ++result.tally.replaced;
    } else if (outcome == safefile::Result::TargetExists ||
               outcome == safefile::Result::SameFile) {
      ++result.tally.skipped;
    } else {
      ++result.tally.failed;
    }
    if (callbacks.line)
      callbacks.line({logLine(mode_, source, target, logTime(clock_()), done), entries_[i].image});
    if (callbacks.progress) callbacks.progress(i + 1, n);
  }
  result.completed = true;
  return result;
}

}  // namespace vardex::distribute
