#include "platform/db/ViewCursor.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QUrl>
#include <sqlite3.h>

#include "platform/db/SqlSourceCells.h"

#include <algorithm>

namespace db {

namespace {

// Stops the statement once the limit has passed or cancel is set (asked every few thousand
// steps of the engine).
struct Limit {
  QElapsedTimer clock;
  int ms;
  const std::atomic<bool>* cancel;
  bool expired = false;
  static int check(void* self) {
    auto* l = static_cast<Limit*>(self);
    if (l->clock.elapsed() < l->ms && !(l->cancel && l->cancel->load())) return 0;
    l->expired = true;
    return 1;
  }
};

}  // namespace

ViewCursor::ViewCursor(QString path, QString view, int columns, QString selection)
    : path_(std::move(path)), view_(std::move(view)), columns_(columns), selection_(std::move(selection)) {}

ViewCursor::~ViewCursor() {
  finish();
  if (db_) sqlite3_close_v2(db_);
}

void ViewCursor::finish() {
  if (statement_) sqlite3_finalize(statement_);
  statement_ = nullptr;
}

void ViewCursor::release() {
  std::unique_lock lock(busy_, std::try_to_lock);
  if (lock.owns_lock()) finish();
}

bool ViewCursor::start(int first, QString* error) {
  finish();
  if (!db_) {
    // Read-only, as the source's own connection: looking at a view never writes the file.
    const QByteArray uri = QUrl::fromLocalFile(path_).toEncoded() + "?mode=ro";
    if (sqlite3_open_v2(uri.constData(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) != SQLITE_OK) {
      *error = QCoreApplication::translate("db", "The database \"%1\" could not be read.").arg(path_);
      sqlite3_close_v2(db_);
      db_ = nullptr;
      return false;
    }
    sqlite3_busy_timeout(db_, 5000);
  }
  // The view's own order: no ORDER BY of ours, and an OFFSET only for a jump.
  const QString sql = QStringLiteral("SELECT %1 FROM %2 LIMIT -1 OFFSET ?").arg(selection_, quoted(view_));
  if (sqlite3_prepare_v3(db_, sql.toUtf8().constData(), -1, SQLITE_PREPARE_PERSISTENT, &statement_, nullptr) !=
      SQLITE_OK) {
    *error = QString::fromUtf8(sqlite3_errmsg(db_));
    statement_ = nullptr;
    return false;
  }
  sqlite3_bind_int64(statement_, 1, first);
  position_ = first;
  return true;
}

ViewCursor::Read ViewCursor::read(int first, int count, QVector<Row>* rows, int limitMs,
                                  const std::atomic<bool>* cancel) {
  std::lock_guard lock(busy_);
  Read r;
  if (!statement_ || first < position_ || first - position_ > kStepAhead) {
    if (!start(first, &r.error)) return r;
  }
  Limit limit{{}, limitMs, cancel};
  limit.clock.start();
  sqlite3_progress_handler(db_, 4000, &Limit::check, &limit);
  int rc = SQLITE_ROW;
  while (position_ < first && (rc = sqlite3_step(statement_)) == SQLITE_ROW) ++position_;
  int taken = 0;
  while (rc == SQLITE_ROW && taken < count && (rc = sqlite3_step(statement_)) == SQLITE_ROW) {
    Row row = sqliteRow(statement_, 0, columns_);
    row.key = QVariant(qlonglong(position_));
    rows->append(std::move(row));
    ++position_;
    ++taken;
    // The engine asks the limit only while it works; the rows it hands over count too.
    if (Limit::check(&limit)) {
      rc = SQLITE_INTERRUPT;
      break;
    }
  }
  sqlite3_progress_handler(db_, 0, nullptr, nullptr);
  if (rc == SQLITE_ROW || rc == SQLITE_DONE) {
    // At the end the statement holds nothing more worth keeping.
    if (rc == SQLITE_DONE) finish();
    r.ok = true;
    return r;
  }
  r.expired = limit.expired;
  r.error = limit.expired ? QString() : QString::fromUtf8(sqlite3_errmsg(db_));
  finish();
  return r;
}

}  // namespace db
