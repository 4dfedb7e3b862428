/*
 * Checks the source, fills a staged file through SQLite's backup, then commits it over the target,
 * stopping at the first failure. TCatalogDB opens the source and tells a damaged file from a
 * foreign one; its connection then serves both the quick check and the backup. Both connections
 * are closed before the commit, so SQLite holds neither file open during the rename.
 */
#include "vardex/catalog/CatalogCopy.h"

#include <sqlite3.h>

#include <QFile>
#include <QFileInfo>

#include "platform/safefile/Replace.h"
#include "vardex/catalog/CatalogDB.h"

namespace vardex::catalog {

bool CatalogCopier::copy(const QString& source, const QString& target, QString* error) {
  const auto fail = [error](const QString& why) {
    if (error) *error = why;
    return false;
  };
  if (!QFileInfo(source).isFile()) return fail(QStringLiteral("%1 is not there.").arg(source));
  const QString damaged =
      QStringLiteral("%1 is damaged (parts of it cannot be read), so it was not copied.").arg(source);
  TCatalogDB from;
  if (!from.open(source)) {
    switch (from.openProblem()) {
      case TCatalogDB::OpenProblem::Damaged: return fail(damaged);
      case TCatalogDB::OpenProblem::NotACatalog:
        return fail(QStringLiteral("%1 is not a Catalog, so it was not copied.").arg(source));
      case TCatalogDB::OpenProblem::Interrupted: return fail(from.lastError());
      default:
        return fail(QStringLiteral("%1 could not be opened, so it was not copied.").arg(source));
    }
  }
  {
    // The first row settles it: a sound file gives the one row "ok", and otherwise the rows name
    // problems. A check that cannot run leaves SQLite's error text here, which counts as damaged
    // too.
    sqlite3_stmt* s = nullptr;
    QString verdict;
    if (sqlite3_prepare_v2(from.handle(), "PRAGMA quick_check", -1, &s, nullptr) == SQLITE_OK &&
        sqlite3_step(s) == SQLITE_ROW)
      verdict = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
    else
      verdict = QString::fromUtf8(sqlite3_errmsg(from.handle()));
    sqlite3_finalize(s);
    if (verdict != u"ok") return fail(damaged);
  }
  // The copy is made beside the target and put in place only once whole and on the disk.
  safefile::StagedFile staged(target);
  if (!staged.isValid())
    return fail(QStringLiteral("%1 could not be copied: %2").arg(source, staged.failure()));
  sqlite3* to = nullptr;
  int rc = sqlite3_open_v2(QFile::encodeName(staged.path()).constData(), &to,
                           SQLITE_OPEN_READWRITE, nullptr);
  if (rc == SQLITE_OK) {
    if (sqlite3_backup* backup = sqlite3_backup_init(to, "main", from.handle(), "main")) {
      // -1 copies all pages in one step. Its success code is SQLITE_DONE, turned into SQLITE_OK
      // because the tests below take only that as success.
      rc = sqlite3_backup_step(backup, -1);
      if (rc == SQLITE_DONE) rc = SQLITE_OK;
      sqlite3_backup_finish(backup);
    } else {
      rc = sqlite3_errcode(to);
    }
  }
  // A source in WAL mode passes that mode on to its copy; DELETE makes the copy a single file that
  // can be renamed alone.
  if (rc == SQLITE_OK)
    rc = sqlite3_exec(to, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
  // Read before the close, which frees the connection that holds the number.
  const int systemError = to ? sqlite3_system_errno(to) : 0;
  if (sqlite3_close(to) != SQLITE_OK && rc == SQLITE_OK) rc = SQLITE_IOERR;
  from.close();
  if (rc != SQLITE_OK) {
    staged.cancel();
    return fail(QStringLiteral("%1 could not be copied: %2 could not be written: %3.")
                    .arg(source, staged.target(), sqliteWriteReason(rc, systemError)));
  }
  if (beforeRename && !beforeRename(staged.path())) {
    staged.cancel();
    return fail(QStringLiteral("%1 could not be copied: %2 could not be replaced.")
                    .arg(source, staged.target()));
  }
  if (!staged.commit())
    return fail(QStringLiteral("%1 could not be copied: %2").arg(source, staged.failure()));
  return true;
}

}  // namespace vardex::catalog
