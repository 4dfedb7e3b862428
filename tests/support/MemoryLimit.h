#pragma once
// Runs a piece of work in a forked child whose address space may grow only so far past what
// the process already holds (RLIMIT_AS), and hands back what the work said. A child that dies
// (an allocation refused, a crash) reports that instead, so a test asserts both the message and
// that memory stayed bounded.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <functional>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testing_support {

struct BoundedRun {
  bool finished = false;  // the work returned within the limit
  QString said;           // what it returned
  int signal = 0;         // what ended a child that did not finish
  qint64 growth = -1;     // runMeasuringGrowth: bytes the child's address space rose by
};

// A "Vm..." line of /proc/self/status, in bytes.
inline qint64 statusBytes(const char* key) {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  const QByteArray wanted = QByteArray(key) + ':';
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith(wanted))
      return line.mid(wanted.size()).trimmed().split(' ').value(0).toLongLong() * 1024;
  return 0;
}

inline qint64 addressSpaceInUse() { return statusBytes("VmSize"); }

// The peak of what the process held in memory (resident) since it began or since
// resetPeakResident().
inline qint64 peakResident() { return statusBytes("VmHWM"); }
inline void resetPeakResident() {
  QFile clear(QStringLiteral("/proc/self/clear_refs"));
  if (clear.open(QIODevice::WriteOnly)) clear.write("5");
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

// Runs work in a forked child without a limit and says how far the child's address space rose
// above what it held before, at its highest: room set aside for what an input only claims shows
// here even when it is given back at once, or when a limit would make the allocation fail quietly.
inline BoundedRun runMeasuringGrowth(const std::function<QString()>& work) {
  BoundedRun run = runWithinMemory(qint64(1) << 40, [&work] {
    // The peak a child inherits may lie above what it holds: that gap is taken up first (as
    // address space only), so any new mapping raises the peak.
    const qint64 gap = statusBytes("VmPeak") - statusBytes("VmSize");
    if (gap > 0) ::mmap(nullptr, size_t(gap), PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    const qint64 before = statusBytes("VmPeak");
    const QString said = work();
    return QString::number(statusBytes("VmPeak") - before) + u'\n' + said;
  });
  const qsizetype line = run.said.indexOf(u'\n');
  if (run.finished && line > 0) {
    run.growth = run.said.left(line).toLongLong();
    run.said = run.said.mid(line + 1);
  }
  return run;
}

}  // namespace testing_support
