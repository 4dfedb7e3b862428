#include "platform/sqlitefile/OpenExisting.h"

#include <sqlite3.h>

#include <QFile>
#include <QFileInfo>

namespace sqlitefile {

namespace {

sqlite3* openConnection(const QString& path, bool readOnly, int busyTimeoutMs, QString* error) {
  sqlite3* db = nullptr;
  const int flags = readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
  if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, flags, nullptr) != SQLITE_OK) {
    *error = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("out of memory");
    sqlite3_close(db);
    return nullptr;
  }
  sqlite3_busy_timeout(db, busyTimeoutMs);
  return db;
}

// Reads the header under a shared lock: the step at which SQLite meets a hot journal.
int readHeader(sqlite3* db) {
  sqlite3_stmt* st = nullptr;
  int rc = sqlite3_prepare_v2(db, "PRAGMA schema_version", -1, &st, nullptr);
  if (rc == SQLITE_OK) {
    rc = sqlite3_step(st);
    if (rc == SQLITE_ROW) rc = SQLITE_OK;
  }
  sqlite3_finalize(st);
  return rc == SQLITE_OK ? rc : sqlite3_extended_errcode(db);
}

// The errors SQLite gives when a hot journal is there and cannot be played back: the database
// or the journal cannot be written, or the journal cannot be removed from its folder.
bool isRollbackFailure(int code) {
  const int primary = code & 0xff;
  return code == SQLITE_READONLY_ROLLBACK || primary == SQLITE_CANTOPEN ||
         primary == SQLITE_IOERR || primary == SQLITE_READONLY;
}

bool hasJournal(const QString& path) {
  return QFileInfo::exists(path + QStringLiteral("-journal"));
}

}  // namespace

QString interruptedSaveMessage(const QString& path) {
  return QStringLiteral(
             "The last save of %1 was interrupted. Open it once where the file and its folder can "
             "be written, so that the unfinished save is undone.")
      .arg(path);
}

Opened openExisting(const QString& path, bool readOnly, int busyTimeoutMs) {
  Opened out;
  out.db = openConnection(path, readOnly, busyTimeoutMs, &out.error);
  if (!out.db) return out;
  const int rc = readHeader(out.db);
  if (rc == SQLITE_OK || !isRollbackFailure(rc) || !hasJournal(path)) return out;

  sqlite3_close(out.db);
  out.db = nullptr;
  if (readOnly && rc == SQLITE_READONLY_ROLLBACK) {
    // A read-write connection plays the journal back on its first read. SQLite quietly opens
    // a file it may not write read-only; that shows as the same refusal again.
    QString ignored;
    if (sqlite3* writer = openConnection(path, false, busyTimeoutMs, &ignored)) {
      const int settled = readHeader(writer);
      sqlite3_close(writer);
      // Past the rollback, whatever else is wrong with the file is the caller's to judge.
      if (settled == SQLITE_OK || !isRollbackFailure(settled)) {
        out.db = openConnection(path, true, busyTimeoutMs, &out.error);
        if (!out.db) return out;
        const int again = readHeader(out.db);
        if (again == SQLITE_OK || !isRollbackFailure(again) || !hasJournal(path)) return out;
        // Cut off once more between the two opens.
        sqlite3_close(out.db);
        out.db = nullptr;
      }
    }
  }
  out.interrupted = true;
  out.error = interruptedSaveMessage(path);
  return out;
}

}  // namespace sqlitefile
