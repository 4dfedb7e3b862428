#pragma once
// Saves cut off as a killed program leaves them: the database file with part of an unfinished
// transaction written into it, and beside it the rollback journal that undoes it.
// Header-only: the tests that include it link SQLite themselves.
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QString>
#include <functional>

namespace testing_support {

// Runs beginSave in a child process; once it returns true (a save begun and not finished), the
// child is killed with SIGKILL. True when it was killed there and left a journal beside path.
inline bool killInTheMiddleOfASave(const QString& path, const std::function<bool()>& beginSave) {
  int fds[2];
  if (::pipe(fds) != 0) return false;
  const pid_t pid = ::fork();
  if (pid < 0) return false;
  if (pid == 0) {
    ::close(fds[0]);
    if (!beginSave()) ::_exit(3);
    const char ready = 'r';
    if (::write(fds[1], &ready, 1) != 1) ::_exit(4);
    for (;;) ::pause();
  }
  ::close(fds[1]);
  char ready = 0;
  const bool reached = ::read(fds[0], &ready, 1) == 1;
  ::close(fds[0]);
  if (reached) ::kill(pid, SIGKILL);
  int status = 0;
  ::waitpid(pid, &status, 0);
  return reached && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL &&
         QFileInfo::exists(path + QStringLiteral("-journal"));
}

// The same for any SQLite file: sql runs in a transaction that is never committed. The page
// cache is made tiny so that SQLite writes part of the transaction into the file before the kill.
inline bool cutOffSqliteSave(const QString& path, const QByteArray& sql) {
  return killInTheMiddleOfASave(path, [&] {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE,
                        nullptr) != SQLITE_OK)
      return false;
    const QByteArray script = "PRAGMA cache_size=4; BEGIN; " + sql;
    return sqlite3_exec(db, script.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
  });
}

}  // namespace testing_support
