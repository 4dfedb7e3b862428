#pragma once
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <utility>

namespace brontel {

struct FileTypeTables;

// The eight groups of the distribution tree, in order; captions with their leading blank.
inline constexpr int kDistributionGroups = 8;
QString distributionGroupCaption(int group);
// The open dialog's filter (1-based) offered when a group is chosen.
int distributionFilterChoice(int group);
// The group a file goes to by its extension; -1 when it has none or is of no known kind.
int distributionGroup(const FileTypeTables& tables, const QString& path);

// The files to distribute, each file once, in the order they were added. One file is one
// device and inode, so the same file reached through a link is kept once, while names that
// differ only in case are different files. A path that cannot be looked up is compared as
// written.
class DistributionList {
 public:
  // Adds a path unless its file is already listed; true when it was added.
  bool add(const QString& path);
  bool contains(const QString& path) const;
  const QStringList& paths() const { return paths_; }
  int count() const { return static_cast<int>(paths_.size()); }
  void clear();

 private:
  QStringList paths_;
  QSet<std::pair<quint64, quint64>> files_;
  QSet<QString> unresolved_;
};

enum class DistributionMode { Copy, Move, Zip };

// DIST_MODE's letter and the mode label's text.
DistributionMode distributionModeOf(const QString& letter);
QString distributionModeCaption(DistributionMode mode);

struct DistributionOutcome {
  bool ok = true;        // false: a zip failed (see error); the old archive is untouched
  bool stopped = false;  // Stop ended the run after the file it was on
  int count = 0;         // files copied, moved or stored in the archive
  QString status;        // the status text of a run that did its work (empty when !ok)
  QString error;         // for the user, naming the file that failed
  // Sources not distributed because their name is taken: at the target (copy, move) or in the
  // archive by an earlier source (zip).
  QStringList nameTaken;
  // Sources a copy or move failed on for another reason, each with "path: why".
  QStringList failed;
};

// What the user is told after a run beside its status: the files left out and why; empty when
// every file went.
QString distributionLeftOutText(DistributionMode mode, const QString& location,
                                const DistributionOutcome& outcome);

// What is at a zip location before a run. Only an archive may be replaced, and only when the
// user agrees; anything else there (an office document is a zip inside too, but not one named
// ".zip") is never written over.
enum class ZipLocation { Free, Archive, NotArchive };
ZipLocation zipLocationKind(const QString& path);

// One run over copies of the list and location, so the window can go on while it works. Copy
// never replaces what is at the target and leaves the source; move never replaces either; zip
// writes one archive, whole or not at all. A file that cannot be copied or moved is skipped and
// not counted. Copy and move never create the location's folder. A dBase table takes its memo
// file and index along (dbf::companionsOf), each counted as a file.
class DistributionRun {
 public:
  DistributionRun(DistributionMode mode, QStringList paths, QString location);

  // The location as copy and move use it: with a trailing separator.
  static QString folderLocation(const QString& location);

  // Runs on the calling thread; progress gets (files handled, all files) after each file, all
  // files counting the companions the run takes along.
  DistributionOutcome run(const std::function<void(int done, int total)>& progress = {});
  // Ends the run after the file it is on; safe from any thread.
  void stop() { stop_ = true; }
  // The files to distribute; before the run, without the companions it takes along.
  int total() const { return static_cast<int>(paths_.size()); }

 private:
  DistributionOutcome copyOrMove(const std::function<void(int, int)>& progress);
  DistributionOutcome zip(const std::function<void(int, int)>& progress);

  DistributionMode mode_;
  QStringList paths_;
  QString location_;
  std::atomic_bool stop_{false};
};

}  // namespace brontel
