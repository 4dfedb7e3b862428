#pragma once
// Runs a piece of work in a forked child whose address space may grow only so far past what
// the process already holds (RLIMIT_AS), and hands back what the work said. A child that dies
// (an allocation refused, a crash) reports that instead, so a test asserts both the message and
// that memory stayed bounded.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <functional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testing_support {

struct BoundedRun {
  bool finished = false;  // the work returned within the limit
  QString said;           // what it returned
  int signal = 0;         // what ended a child that did not finish
};

inline qint64 addressSpaceInUse() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("VmSize:")) return line.mid(7).trimmed().split(' ').value(0).toLongLong() * 1024;
  return 0;
}

inline BoundedRun runWithinMemory(qint64 extraBytes, const std::function<QString()>& work) {
  BoundedRun run;
  int fds[2];
  if (::pipe(fds) != 0) return run;
  const pid_t pid = ::fork();
  if (pid < 0) return run;
  if (pid == 0) {
    ::close(fds[0]);
    rlimit limit{};
    limit.rlim_cur = limit.rlim_max = rlim_t(addressSpaceInUse() + extraBytes);
    if (::setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(90);
    const QByteArray said = work().toUtf8();
    qsizetype done = 0;
    while (done < said.size()) {
      const ssize_t n = ::write(fds[1], said.constData() + done, size_t(said.size() - done));
      if (n <= 0) break;
      done += n;
    }
    ::_exit(0);
  }
  ::close(fds[1]);
  QByteArray said;
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
    if (n <= 0) break;
    said.append(buffer, n);
  }
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  run.finished = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  run.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  run.said = QString::fromUtf8(said);
  return run;
}

}  // namespace testing_support
