#pragma once
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <atomic>

struct sqlite3;

namespace db {

// Stops what one SQLite connection runs once it has taken longer than a limit, so a view that
// never ends (a recursive one, a cross join of big tables) gives up with a message rather than
// holding the thread for good. Armed for the life of the object; one at a time per connection.
class SqliteDeadline {
 public:
  // Reads on the window's thread: a page must come within this, or the view is too slow to show.
  static constexpr int kWindowMs = 1000;
  // Counting a long table on a worker thread.
  static constexpr int kBackgroundMs = 60000;

  // cancel (optional, read from the handler) stops at once when set from another thread.
  SqliteDeadline(const QSqlDatabase& db, int limitMs, const std::atomic<bool>* cancel = nullptr);
  ~SqliteDeadline();
  SqliteDeadline(const SqliteDeadline&) = delete;
  SqliteDeadline& operator=(const SqliteDeadline&) = delete;

  // True once the limit stopped a statement.
  bool expired() const { return expired_; }
  // Asks the limit between rows (the engine asks only while it works): true, and expired from
  // then on, once it has passed.
  bool passed() { return check(this) != 0; }
  int limitMs() const { return limitMs_; }

 private:
  static int check(void* self);
  sqlite3* handle_ = nullptr;
  QElapsedTimer clock_;
  int limitMs_;
  const std::atomic<bool>* cancel_;
  bool expired_ = false;
};

}  // namespace db
