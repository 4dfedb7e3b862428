#include "platform/db/SqliteDeadline.h"

#include <sqlite3.h>

#include "platform/db/SqlSourceCells.h"

namespace db {

SqliteDeadline::SqliteDeadline(const QSqlDatabase& db, int limitMs, const std::atomic<bool>* cancel)
    : limitMs_(limitMs), cancel_(cancel) {
  handle_ = sqliteHandle(db);
  clock_.start();
  // Asked every few thousand steps of the engine: cheap, and well under a millisecond apart.
  if (handle_) sqlite3_progress_handler(handle_, 4000, &SqliteDeadline::check, this);
}

SqliteDeadline::~SqliteDeadline() {
  if (handle_) sqlite3_progress_handler(handle_, 0, nullptr, nullptr);
}

int SqliteDeadline::check(void* self) {
  auto* d = static_cast<SqliteDeadline*>(self);
  if (d->clock_.elapsed() < d->limitMs_ && !(d->cancel_ && d->cancel_->load())) return 0;
  d->expired_ = true;
  return 1;
}

}  // namespace db
