#pragma once
// Steps that must meet a folder nobody may write. CI runs as root, and root writes through every
// permission bit, so the test makes the folder read-only for everyone (0555) and, when it runs
// as root, takes the step as the unprivileged user "nobody". Everything the step reads must be
// readable by others.
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <functional>

namespace testing_support {

inline constexpr uid_t kNobody = 65534;

// In a child process: from root, become nobody for good; as anyone else, stay as is.
inline bool dropToNobody() {
  if (::geteuid() != 0) return true;
  return ::setgroups(0, nullptr) == 0 && ::setresgid(kNobody, kNobody, kNobody) == 0 &&
         ::setresuid(kNobody, kNobody, kNobody) == 0;
}

inline bool setMode(const QString& path, mode_t mode) {
  return ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

// Runs a program unprivileged to its end; its exit code, -1 when it could not run or crashed.
inline int runProgramUnprivileged(const QString& program, const QStringList& args,
                                  QByteArray* out = nullptr, QByteArray* err = nullptr) {
  QProcess p;
  p.setChildProcessModifier([] {
    if (!dropToNobody()) ::_exit(126);
  });
  p.start(program, args);
  if (!p.waitForStarted() || !p.waitForFinished(60000)) {
    p.kill();
    p.waitForFinished();
    return -1;
  }
  if (out) *out = p.readAllStandardOutput();
  if (err) *err = p.readAllStandardError();
  return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

// Runs work in a forked child, unprivileged, and returns what it produced; "<no privileges
// dropped>" or "<child failed>" when the child could not do it.
inline QByteArray runUnprivileged(const std::function<QByteArray()>& work) {
  int fds[2];
  if (::pipe(fds) != 0) return "<no pipe>";
  const pid_t pid = ::fork();
  if (pid < 0) return "<no fork>";
  if (pid == 0) {
    ::close(fds[0]);
    const QByteArray result = dropToNobody() ? work() : QByteArray("<no privileges dropped>");
    qsizetype done = 0;
    while (done < result.size()) {
      const ssize_t n = ::write(fds[1], result.constData() + done, size_t(result.size() - done));
      if (n <= 0) break;
      done += n;
    }
    ::_exit(0);
  }
  ::close(fds[1]);
  QByteArray result;
  char buffer[4096];
  ssize_t n;
  while ((n = ::read(fds[0], buffer, sizeof buffer)) > 0) result.append(buffer, n);
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "<child failed>";
  return result;
}

}  // namespace testing_support
