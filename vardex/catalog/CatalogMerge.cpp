#include "vardex/catalog/CatalogMerge.h"

#include <QFileInfo>
#include <sqlite3.h>

#include "vardex/catalog/CatalogDB.h"

namespace vardex::catalog {

namespace {

bool run(sqlite3* db, const char* sql) {
  return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

}  // namespace

MergeResult CatalogMerger::run(const MergeRequest& request) {
  MergeResult result;
  const QString fromName = QFileInfo(request.fromPath).fileName();
  const QString toName = QFileInfo(request.toPath).fileName();
  TCatalogDB from, to;
  if (!QFileInfo(request.fromPath).isFile() || !from.open(request.fromPath)) {
    result.failures << QStringLiteral("%1: cannot be opened (%2)")
                           .arg(fromName, QFileInfo(request.fromPath).isFile() ? from.lastError()
                                                                               : QStringLiteral("no such file"));
    return result;
  }
  if (!QFileInfo(request.toPath).isFile() || !to.open(request.toPath)) {
    result.failures << QStringLiteral("%1: cannot be opened (%2)")
                           .arg(toName, QFileInfo(request.toPath).isFile() ? to.lastError()
                                                                           : QStringLiteral("no such file"));
    return result;
  }
  sqlite3* target = to.handle();
  int pending = 0;
  bool inTransaction = false;
  QString failure;
  const auto commit = [&] {
    if (!inTransaction) return true;
    inTransaction = false;
    pending = 0;
    if (::vardex::catalog::run(target, "COMMIT")) return true;
    failure = QString::fromUtf8(sqlite3_errmsg(target));
    ::vardex::catalog::run(target, "ROLLBACK");
    return false;
  };
  const auto pass = [&](bool updating) {
    return from.forEachRow(QStringLiteral("FileLocation"), [&](const CatalogRow& source) {
      if (stopRequested && stopRequested()) return false;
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
        row.id = match->id;
      } else {
        if (match) return true;
        row.id = 0;
      }
      if (!to.saveRow(row)) {
        failure = QStringLiteral("%1 - %2").arg(source.FileLocation, to.lastError());
        return false;
      }
      ++(updating ? result.updated : result.added);
      if (++pending >= kCommitRows) return commit();
      return true;
    });
  };
  const auto runPass = [&](bool updating, const QString& what) {
    failure.clear();
    const bool read = pass(updating);
    const bool committed = commit();
    if (!failure.isEmpty() || !read || !committed)
      result.failures << QStringLiteral("%1 %2 into %3 stopped: %4")
                             .arg(what, fromName, toName,
                                  failure.isEmpty() ? from.lastError() : failure);
    return result.failures.isEmpty();
  };
  if (request.update && !runPass(true, QStringLiteral("Updating from"))) return result;
  if (request.add) runPass(false, QStringLiteral("Adding from"));
  return result;
}

CatalogMerge1::CatalogMerge1(MergeRequest request, QObject* parent)
    : QThread(parent), request_(std::move(request)) {
  setObjectName(QStringLiteral("CatalogMerge1"));
}

CatalogMerge1::~CatalogMerge1() {
  requestInterruption();
  wait();
}

void CatalogMerge1::run() {
  CatalogMerger merger;
  merger.stopRequested = [this] { return isInterruptionRequested(); };
  result_ = merger.run(request_);
}

}  // namespace vardex::catalog
