#pragma once
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QThread>
#include <atomic>
#include <functional>
#include <memory>

#include "vardex/catalog/CatalogDB.h"

namespace safefile {
class StagedFile;
}

namespace vardex::catalog {

// Everything a build needs, copied when the build is made: the worker reads nothing shared.
struct BuildRequest {
  QString databasePath;
  // The file the user knows the catalog by, when databasePath is a staged copy of it: the one
  // a failure names ("" for databasePath itself).
  QString shownPath;
  CatalogHeader header;
  QStringList folders;   // start folders, in list order
  QStringList patterns;  // the finder's include patterns (includePatterns()); empty: no file
  bool recurse = true;
  bool reportPaths = false;  // hand each added path to the window (files shown while adding)
  QString sortOrder;  // the order whose index is made after the last row ("" for none)
  QLocale locale;
};

struct BuildResult {
  bool opened = false;  // the catalog could be opened for adding rows
  bool stopped = false;
  qint64 added = 0;
  qint64 skipped = 0;  // files left out: their names are not valid UTF-8, so no path names them
  QString lastPath;  // the last file the finder gave
  QString error;
  // The header and every row added reached the disk (and, for replace(), the new catalog is in
  // place); otherwise unwritten says so in a sentence naming the catalog file.
  bool written = false;
  QString unwritten;
  // The walk (listing, reading file data, making rows) and the writing overlap: each is the
  // time its own thread spent, the writing's with the last commit and the order index.
  qint64 walkNs = 0;
  qint64 databaseNs = 0;
};

// The build itself, with no window: writes the header, walks every start folder with the
// wildcard finder and adds a row per regular file. Sizes and dates come from lstat, never from
// opening the file. Rows are written on a thread of the build's own while the walk goes on;
// the callbacks below run on the calling thread, except onCommit, which runs on the writer's.
class CatalogBuilder {
 public:
  // Asked before each file; true stops every folder's walk (the rows so far stay).
  std::function<bool()> stopRequested;
  // Added paths, handed over in batches at most every kBatchMs (and the rest at the end).
  std::function<void(const QStringList&)> onPaths;
  // The number of rows committed, after each commit.
  std::function<void(qint64)> onCommit;
  // The number of files added, every kCountEvery files.
  std::function<void(qint64)> onCount;

  static constexpr int kBatchMs = 100;
  static constexpr int kCountEvery = 250;
  // Files handed to the writer at a time, and how many such batches may wait for it.
  static constexpr std::size_t kRowsPerBatch = 512;
  static constexpr std::size_t kWaitingBatches = 4;

  // Adds the header and the rows to the catalog at request.databasePath. The first write that
  // fails ends the walk: what follows could not be written either.
  BuildResult run(const BuildRequest& request);

  // A new catalog in place of staged's target (or of nothing): its tables and rows go into the
  // staged file, which is put in place only when all of them were written. Otherwise it is
  // removed and whatever catalog was there stays as it was.
  BuildResult replace(const BuildRequest& request, safefile::StagedFile& staged);
};

// What the user is told of a build that could not write its catalog at path: what was not
// written and why, and what is on disk now (the old catalog when oldKept, else nothing).
QString unwrittenBuildText(const QString& path, const BuildResult& result, bool oldKept);

// The build's worker thread. It starts when start() is called and owns its own database
// connection; the signals arrive on the thread that made it.
class CatalogBuild : public QThread {
  Q_OBJECT
 public:
  // stopFlag: the shared stop request, read besides the build's own flag. The catalog at
  // request.databasePath is replaced only once the new one is whole (CatalogBuilder::replace).
  CatalogBuild(BuildRequest request, std::function<bool()> stopFlag, QObject* parent = nullptr);
  ~CatalogBuild() override;

  // The file the rows go to while the build runs, for a view that shows them as they come.
  QString workPath() const;

  void requestStop() { stop_ = true; }
  // Valid once finished() has been emitted.
  const BuildResult& result() const { return result_; }

 signals:
  void rowsCommitted(qint64 rows);
  void countChanged(qint64 added);

 protected:
  void run() override;

 private:
  const BuildRequest request_;
  std::function<bool()> sharedStop_;
  std::atomic<bool> stop_{false};
  std::unique_ptr<safefile::StagedFile> staged_;
  BuildResult result_;
};

}  // namespace vardex::catalog
