#pragma once
#include <QString>
#include <QVector>
#include <atomic>
#include <mutex>

#include "platform/db/Table.h"

struct sqlite3;
struct sqlite3_stmt;

namespace db {

// Reads a SQLite view page after page in the view's own order. A view has no row identity to
// seek by, and an OFFSET makes SQLite step over every row before it (and sort a sorted view
// again) for each page; so one statement is kept running between pages and the next page
// follows on where the last one stopped. Only a jump back, or far ahead, starts it again.
// Each row's key is its position in the view. A table whose rows cannot be named (its columns
// hide every name of its row number) is read the same way.
//
// The cursor has a read-only connection of its own, so edits of other tables on the source's
// connection never end it; it may be used from any thread, one at a time. A statement kept
// running holds the file's read lock: release() ends it (the table does so once the view has
// been left alone for a moment).
class ViewCursor {
 public:
  // selection: the columns read, as SQL ("*" for a view's own; a table's by their quoted names).
  ViewCursor(QString path, QString view, int columns, QString selection = QStringLiteral("*"));
  ~ViewCursor();
  ViewCursor(const ViewCursor&) = delete;
  ViewCursor& operator=(const ViewCursor&) = delete;

  struct Read {
    bool ok = false;
    bool expired = false;  // the time limit or cancel stopped it
    QString error;
  };
  // Rows first..first+count-1 (fewer at the view's end) appended to rows, under a time limit;
  // cancel (optional) stops it at once when set from another thread.
  Read read(int first, int count, QVector<Row>* rows, int limitMs, const std::atomic<bool>* cancel = nullptr);
  // Ends the running statement, if nobody reads at this moment; the next read starts again.
  void release();

  // Rows stepped over rather than started again at an OFFSET: within this, stepping is cheaper
  // than a sorted view sorted once more.
  static constexpr int kStepAhead = 16384;

 private:
  bool start(int first, QString* error);
  void finish();

  const QString path_;
  const QString view_;
  const int columns_;
  const QString selection_;
  std::mutex busy_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* statement_ = nullptr;
  qint64 position_ = 0;  // the position of the row the statement gives next
};

}  // namespace db
