#include "vardex/catalog/CatalogCopy.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QUuid>
#include <cstdio>

#include "common/paths.h"
#include "vardex/catalog/CatalogDB.h"

namespace vardex::catalog {

namespace {

bool syncPath(const QString& path, bool folder) {
  const int fd = ::open(QFile::encodeName(path).constData(), folder ? O_RDONLY | O_DIRECTORY : O_RDWR);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

}  // namespace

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
  const QFileInfo targetInfo(target);
  const QString folder = targetInfo.absolutePath();
  const QString temporary = common::joinPath(
      folder, QStringLiteral(".copy-%1.tmp").arg(QUuid::createUuid().toString(QUuid::Id128)));
  const auto failClean = [&](const QString& why) {
    QFile::remove(temporary);
    QFile::remove(temporary + QStringLiteral("-journal"));
    return fail(why);
  };
  sqlite3* to = nullptr;
  if (sqlite3_open_v2(QFile::encodeName(temporary).constData(), &to,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_EXCLUSIVE,
                      nullptr) != SQLITE_OK) {
    sqlite3_close(to);
    return failClean(QStringLiteral("%1 could not be copied: nothing can be written in %2.")
                         .arg(source, folder));
  }
  QString why;
  if (sqlite3_backup* backup = sqlite3_backup_init(to, "main", from.handle(), "main")) {
    const int rc = sqlite3_backup_step(backup, -1);
    if (rc != SQLITE_DONE) why = QString::fromUtf8(sqlite3_errstr(rc));
    sqlite3_backup_finish(backup);
  } else {
    why = QString::fromUtf8(sqlite3_errmsg(to));
  }
  if (why.isEmpty() && sqlite3_exec(to, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr) != SQLITE_OK)
    why = QString::fromUtf8(sqlite3_errmsg(to));
  if (sqlite3_close(to) != SQLITE_OK && why.isEmpty()) why = QStringLiteral("cannot close the copy");
  from.close();
  const QString unwritten =
      QStringLiteral("%1 could not be copied: its copy could not be written in %2.")
          .arg(source, folder);
  if (!why.isEmpty() || !syncPath(temporary, false) ||
      (beforeRename && !beforeRename(temporary)))
    return failClean(unwritten);
  if (std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(target).constData()) != 0)
    return failClean(QStringLiteral("%1 could not be copied: %2 could not be replaced.")
                         .arg(source, target));
  syncPath(folder, true);
  return true;
}

}  // namespace vardex::catalog
