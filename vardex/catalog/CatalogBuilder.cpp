#include "vardex/catalog/CatalogBuilder.h"

#include <QElapsedTimer>
#include <QFileInfo>

#include "common/batchwriter.h"
#include "platform/finder/WildFileFinder.h"
#include "platform/safefile/Replace.h"
#include "vardex/catalog/CatalogTypes.h"

namespace vardex::catalog {

namespace {

// Turns one file into its row. Files of one folder mostly share a modification second, so the
// date and time texts of the last second are kept.
class RowMaker {
 public:
  explicit RowMaker(const QLocale& locale) : locale_(locale) {}

  CatalogRow make(const QString& path, qint64 size, qint64 secs) {
    if (!haveLast_ || secs != lastSecs_) {
      last_ = dateTextsOf(QDateTime::fromSecsSinceEpoch(secs), locale_);
      lastSecs_ = secs;
      haveLast_ = true;
    }
    return rowForFile(path, size, last_);
  }

 private:
  QLocale locale_;
  DateTexts last_;
  qint64 lastSecs_ = 0;
  bool haveLast_ = false;
};

// A file the walk found, as the writer needs it to make its row.
struct FoundFile {
  QString path;
  qint64 size = 0;
  qint64 modified = 0;
};

}  // namespace

BuildResult CatalogBuilder::run(const BuildRequest& request) {
  BuildResult result;
  TCatalogDB db;
  if (!db.open(request.databasePath)) {
    result.error = db.lastError();
    result.unwritten =
        QStringLiteral("%1 could not be opened to add files.")
            .arg(request.shownPath.isEmpty() ? request.databasePath : request.shownPath);
    return result;
  }
  result.opened = true;
  db.onCommit = onCommit;
  // Rows committed on the way are for a window that shows them while they are added.
  db.setCommitInBlocks(request.reportPaths);
  // Why the first write failed; set on the writer's thread before writeFailed, read after it.
  QString reason;
  std::atomic<bool> writeFailed{false};
  if (!db.writeHeader(request.header)) {
    reason = db.lastReason();
    writeFailed = true;
  }

  // The walk lists and reads files; a thread of the build's own makes their rows and writes
  // them meanwhile. The connection is the writer's alone until it has finished.
  qint64 writeNs = 0;
  RowMaker maker(request.locale);
  common::BatchWriter<std::vector<FoundFile>> writer(
      [&db, &writeNs, &maker, &reason, &writeFailed](std::vector<FoundFile>& files) {
        QElapsedTimer t;
        t.start();
        for (const FoundFile& f : files) {
          if (db.addRow(maker.make(f.path, f.size, f.modified))) continue;
          reason = db.lastReason();
          writeFailed = true;
          return false;
        }
        writeNs += t.nsecsElapsed();
        return true;
      },
      kWaitingBatches);
  std::vector<FoundFile> found;
  found.reserve(kRowsPerBatch);

  auto stop = [&] { return stopRequested && stopRequested(); };
  finder::WildFileFinder finder;
  finder.setRecurse(request.recurse);
  for (const QString& p : request.patterns) finder.addInclude(p);
  finder.isCancelled = stop;
  finder.setWantStat(true);

  QStringList batch;
  QElapsedTimer sinceBatch;
  sinceBatch.start();
  QElapsedTimer clock;
  clock.start();

  // No pattern means no file: the finder would otherwise take an empty list for every file.
  const QStringList folders = request.patterns.isEmpty() ? QStringList() : request.folders;
  for (const QString& folder : folders) {
    if (writeFailed) break;
    finder.setStartFolder(folder);
    for (;;) {
      if (writeFailed) break;
      if (stop()) {
        result.stopped = true;
        break;
      }
      const auto step = finder.next();
      if (step == finder::WildFileFinder::Step::Cancelled) {
        result.stopped = true;
        break;
      }
      if (step == finder::WildFileFinder::Step::End) break;
      const QString path = finder.fullPath();
      result.lastPath = path;
      qint64 size = 0, modified = 0;
      if (!finder.fileStat(&size, &modified)) continue;
      // A name that is not valid UTF-8 reads back with U+FFFD: stored so, its location would
      // name no file. Only such paths pay for the extra look.
      if (path.contains(QChar::ReplacementCharacter) && !QFileInfo::exists(path)) {
        ++result.skipped;
        continue;
      }
      found.push_back({path, size, modified});
      if (found.size() >= kRowsPerBatch) {
        if (!writer.push(std::move(found))) break;  // a write failed: nothing more can go in
        found = {};
        found.reserve(kRowsPerBatch);
      }
      ++result.added;
      if (request.reportPaths && onPaths) {
        batch << path;
        if (onPaths && sinceBatch.elapsed() >= kBatchMs) {
          onPaths(batch);
          batch.clear();
          sinceBatch.restart();
        }
      }
      if (onCount && result.added % kCountEvery == 0) onCount(result.added);
    }
  }
  if (!found.empty() && !writeFailed) writer.push(std::move(found));
  result.walkNs = clock.nsecsElapsed();
  writer.finish();
  const qint64 closing = clock.nsecsElapsed();
  if (!writeFailed && !db.finish()) {
    reason = db.lastReason();
    writeFailed = true;
  }
  // The tree that usually follows reads through this index; made once, after the rows, it
  // costs far less than keeping it up to date row by row. Without it the order still reads.
  if (!writeFailed && !request.sortOrder.isEmpty()) db.ensureOrderIndex(request.sortOrder);
  db.close();
  result.databaseNs = writeNs + (clock.nsecsElapsed() - closing);
  if (onPaths && !batch.isEmpty()) onPaths(batch);
  result.written = !writeFailed;
  if (writeFailed)
    result.unwritten = QStringLiteral("%1 could not be written: %2.")
                           .arg(request.shownPath.isEmpty() ? request.databasePath
                                                            : request.shownPath,
                                reason);
  return result;
}

BuildResult CatalogBuilder::replace(const BuildRequest& request, safefile::StagedFile& staged) {
  BuildResult result;
  QString error;
  if (!staged.isValid() || !TCatalogDB::createIn(staged.path(), staged.target(), &error)) {
    result.error = staged.isValid() ? error : staged.failure();
    result.unwritten = result.error;
    staged.cancel();
    return result;
  }
  BuildRequest into = request;
  into.databasePath = staged.path();
  into.shownPath = staged.target();
  result = run(into);
  if (!result.written) {
    staged.cancel();
    return result;
  }
  if (!staged.commit()) {
    result.written = false;
    result.unwritten = staged.failure();
  }
  return result;
}

QString unwrittenBuildText(const QString& path, const BuildResult& result, bool oldKept) {
  QString text = QStringLiteral("The Catalog %1 was not saved: %2").arg(path, result.unwritten);
  if (result.added > 0)
    text += QStringLiteral("\nNone of the %1 file(s) found were written to it.").arg(result.added);
  text += oldKept ? QStringLiteral("\nThe Catalog that was there before is kept as it was.")
                  : QStringLiteral("\nNo Catalog file was left in its place.");
  return text;
}

CatalogBuild::CatalogBuild(BuildRequest request, std::function<bool()> stopFlag, QObject* parent)
    : QThread(parent), request_(std::move(request)), sharedStop_(std::move(stopFlag)) {
  setObjectName(QStringLiteral("CatalogBuild"));
  staged_ = std::make_unique<safefile::StagedFile>(request_.databasePath);
}

QString CatalogBuild::workPath() const { return staged_->path(); }

CatalogBuild::~CatalogBuild() {
  requestStop();
  wait();
}

void CatalogBuild::run() {
  CatalogBuilder builder;
  builder.stopRequested = [this] { return stop_.load() || (sharedStop_ && sharedStop_()); };
  builder.onCount = [this](qint64 n) { emit countChanged(n); };
  if (request_.reportPaths) builder.onCommit = [this](qint64 n) { emit rowsCommitted(n); };
  result_ = builder.replace(request_, *staged_);
}

}  // namespace vardex::catalog
