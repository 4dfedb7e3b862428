#pragma once
#include <QString>

struct sqlite3;

namespace sqlitefile {

struct Opened {
  sqlite3* db = nullptr;  // the caller closes it (sqlite3_close)
  // The file's last save was cut off and its rollback cannot be finished here (the file, its
  // journal or its folder cannot be written). error then says so, naming the file.
  bool interrupted = false;
  QString error;  // why db is null
};

// Opens an existing SQLite file (never creates one) and reads its header once, so that a save
// that was cut off (its rollback journal left beside it) is settled before anything else reads:
//
// - A read-write open rolls it back, as SQLite always does.
// - A read-only open cannot: SQLite refuses to read such a file. The rollback is finished first
//   through a short read-write connection, as a read-write open would, then the file is opened
//   read-only again.
// - Where the rollback cannot be written, the open fails with interrupted set, rather than with
//   SQLite's "attempt to write a readonly database", which reads as if the file were foreign.
//
// Any other trouble reading the header is left to the caller's own checks: db is returned open.
Opened openExisting(const QString& path, bool readOnly, int busyTimeoutMs);

// The message for a file whose cut-off save cannot be rolled back here.
QString interruptedSaveMessage(const QString& path);

}  // namespace sqlitefile
