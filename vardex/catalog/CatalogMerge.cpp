/*
 * Copies or compares the rows of two catalogs by walking the source and looking each FileLocation
 * up in the target. An update pass and an add pass share one row loop, which opens a transaction
 * when it needs one and commits it in batches. Failures are gathered as texts in the result
 * instead of being thrown. The thread class runs either the merge or the count on a worker and
 * passes its interruption flag on as the stop test, which is asked once per source row.
 */
#include "vardex/catalog/CatalogMerge.h"

#include <QFileInfo>
#include <sqlite3.h>

#include "vardex/catalog/CatalogDB.h"

namespace vardex::catalog {

namespace {

bool run(sqlite3* db, const char* sql) {
  return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// Opens one catalog of a merge; false with the failure added to result.
bool openCatalog(TCatalogDB& db, const QString& path, MergeResult& result) {
  const bool there = QFileInfo(path).isFile();
  if (there && db.open(path)) return true;
  result.failures << QStringLiteral("%1: cannot be opened (%2)")
                         .arg(QFileInfo(path).fileName(),
                              there ? db.lastError() : QStringLiteral("no such file"));
  return false;
}

}  // namespace

bool sameCopiedValues(const CatalogRow& a, const CatalogRow& b) {
  return a.FileName == b.FileName && a.FileLocation == b.FileLocation &&
         a.FileDescription == b.FileDescription && a.FileIcon == b.FileIcon &&
         a.FileKeyword == b.FileKeyword && a.FilePriority == b.FilePriority && a.FileExt == b.FileExt &&
         a.FileType == b.FileType && a.FileSize == b.FileSize && a.Comments == b.Comments &&
         a.UseDescription == b.UseDescription && a.Date == b.Date && a.Time == b.Time &&
         a.DateTimeCreated == b.DateTimeCreated;
}

// Applies the same tests as the updating pass of run(), so toChange foretells how many rows that
// pass would write. Source files the target lacks are not counted. A stop keeps the count so far
// and adds no failure.
MergeResult CatalogMerger::countChanges(const MergeRequest& request) {
  MergeResult result;
  TCatalogDB from, to;
  if (!openCatalog(from, request.fromPath, result) || !openCatalog(to, request.toPath, result))
    return result;
  const bool read = from.forEachRow(QStringLiteral("FileLocation"), [&](const CatalogRow& source) {
    if (stopRequested && stopRequested()) return false;
    const std::optional<CatalogRow> match = to.locate(source.FileLocation);
    if (match && match->FileLocation == source.FileLocation && !sameCopiedValues(*match, source))
      ++result.toChange;
    return true;
  });
  if (!read && !(stopRequested && stopRequested()))
    result.failures << QStringLiteral("Reading %1 stopped: %2")
                           .arg(QFileInfo(request.fromPath).fileName(), from.lastError());
  return result;
}

MergeResult CatalogMerger::run(const MergeRequest& request) {
  MergeResult result;
  const QString fromName = QFileInfo(request.fromPath).fileName();
  const QString toName = QFileInfo(request.toPath).fileName();
  TCatalogDB from, to;
  if (!openCatalog(from, request.fromPath, result) || !openCatalog(to, request.toPath, result))
    return result;
  sqlite3* target = to.handle();
  int pending = 0;
  bool inTransaction = false;
  QString failure;
  // Ends the open transaction, if there is one, and makes room for the next. It returns true when
  // nothing is open, so runPass can call it after every pass.
  const auto commit = [&] {
    if (!inTransaction) return true;
    inTransaction = false;
    pending = 0;
    if (::vardex::catalog::run(target, "COMMIT")) return true;
    // The reason is read before the ROLLBACK, because that statement would replace the
    // connection's error codes.
    failure = QStringLiteral("%1 could not be written: %2.")
                  .arg(request.toPath, sqliteWriteReason(sqlite3_extended_errcode(target),
                                                         sqlite3_system_errno(target)));
    ::vardex::catalog::run(target, "ROLLBACK");
    return false;
  };
  const auto pass = [&](bool updating) {
    return from.forEachRow(QStringLiteral("FileLocation"), [&](const CatalogRow& source) {
      if (stopRequested && stopRequested()) return false;
      // The transaction is opened by the first row after a commit, so a pass over an empty source
      // opens none.
      if (!inTransaction) {
        if (!::vardex::catalog::run(target, "BEGIN")) {
          failure = QString::fromUtf8(sqlite3_errmsg(target));
          return false;
        }
        inTransaction = true;
      }
      const std::optional<CatalogRow> match = to.locate(source.FileLocation);
      CatalogRow row = source;
      if (updating) {
        if (!match || match->FileLocation != source.FileLocation) return true;
        if (sameCopiedValues(*match, source)) return true;
        // The row takes the target's own number, as the source's number belongs to another
        // catalog.
        row.id = match->id;
      } else {
        // Here a match blocks the row even when its text is not exactly equal, while the update
        // above asks for exact equality.
        if (match) return true;
        row.id = 0;
      }
      if (!to.saveRow(row)) {
        failure = QStringLiteral("%1 - %2 could not be written: %3.")
                      .arg(source.FileLocation, request.toPath, to.lastReason());
        return false;
      }
      ++(updating ? result.updated : result.added);
      // With 12000 rows to add, this commits after 5000 and 10000; the last 2000 are left to the
      // commit in runPass.
      if (++pending >= kCommitRows) return commit();
      return true;
    });
  };
  const auto runPass = [&](bool updating, const QString& what) {
    failure.clear();
    const bool read = pass(updating);
    // Commits also after a failed or stopped pass, so the rows saved before that point are kept.
    const bool committed = commit();
    if (!failure.isEmpty() || !read || !committed)
      result.failures << QStringLiteral("%1 %2 into %3 stopped: %4")
                             .arg(what, fromName, toName,
                                  failure.isEmpty() ? from.lastError() : failure);
    return result.failures.isEmpty();
  };
  // A failed update ends the merge before anything is added.
  if (request.update && !runPass(true, QStringLiteral("Updating from"))) return result;
  if (request.add) runPass(false, QStringLiteral("Adding from"));
  return result;
}

CatalogMerge1::CatalogMerge1(MergeRequest request, QObject* parent, Work work)
    : QThread(parent), request_(std::move(request)), work_(work) {
  setObjectName(QStringLiteral("CatalogMerge1"));
}

// The stop test is asked at each source row, so the wait lasts until the worker leaves its current
// row and finishes.
CatalogMerge1::~CatalogMerge1() {
  requestInterruption();
  wait();
}

void CatalogMerge1::run() {
  CatalogMerger merger;
  merger.stopRequested = [this] { return isInterruptionRequested(); };
  result_ = work_ == Work::Count ? merger.countChanges(request_) : merger.run(request_);
}

}  // namespace vardex::catalog
