#include "platform/foreign/Reader.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QProcess>
#include <QThread>
#include <QTimer>
#include <csignal>

#include "platform/foreign/Formats.h"

namespace foreign {

namespace {

QMutex factoryLock;
WaitScreenFactory& factorySlot() {
  static WaitScreenFactory factory;
  return factory;
}

// The Stop flag of the wait that runs this thread's work (runAside), if any.
thread_local const std::atomic<bool>* currentStop = nullptr;

// A helper that loops meets its CPU limit; one that waits (a named pipe) meets the wall clock,
// which counts only the time in which the helper used no processor at all. On a busy machine a
// helper at work gets the processor late and seldom, but it does get it: that is no runaway.
constexpr int kWallClockGraceMs = 2000;
// However little it works, a helper is not waited for past this many times its CPU limit.
constexpr int kWallClockCapFactor = 10;

// The processor time a process has used so far, in the kernel's clock ticks; -1 once it is gone.
qint64 processorTicks(qint64 pid) {
  QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!stat.open(QIODevice::ReadOnly)) return -1;
  const QByteArray line = stat.readAll();
  // The fields after the name (which may hold blanks) start at its closing parenthesis;
  // user and system time are the 14th and 15th fields of the line.
  const QList<QByteArray> after = line.mid(line.lastIndexOf(')') + 2).split(' ');
  if (after.size() < 13) return -1;
  return after.at(11).toLongLong() + after.at(12).toLongLong();
}

// The helper's wall clock: expired once the helper has used no processor time for the job's
// limit (and a grace), or has run for the cap.
class IdleClock {
 public:
  IdleClock(qint64 pid, int seconds)
      : pid_(pid), idleMs_(qint64(seconds) * 1000 + kWallClockGraceMs),
        cap_(qint64(seconds) * 1000 * kWallClockCapFactor + kWallClockGraceMs) {
    idle_.start();
  }
  bool expired() {
    const qint64 ticks = processorTicks(pid_);
    if (ticks != ticks_) {
      ticks_ = ticks;
      idle_.restart();
    }
    return idle_.elapsed() > idleMs_ || cap_.hasExpired();
  }

 private:
  qint64 pid_;
  qint64 idleMs_;
  QDeadlineTimer cap_;
  QElapsedTimer idle_;
  qint64 ticks_ = 0;
};

bool onWindowThread() {
  QCoreApplication* app = QCoreApplication::instance();
  return app && QThread::currentThread() == app->thread();
}

// How long the windows hold back what the user types or clicks before the wait screen takes
// over: short enough that the program never seems not to answer.
constexpr int kWaitScreenAfterMs = 400;

// Waits on the thread of the windows until running() turns false; whatever ends the work
// must quit loop. Events keep being handled so the windows paint, but what the user types or
// clicks waits until the work ends (the program does not start a second thing meanwhile);
// after a moment the wait screen takes over with its Stop. settle() waits a moment for the
// work when the loop ended before it did.
void waitWithEvents(QEventLoop& loop, const QString& text, bool takeFocus, const std::function<bool()>& running,
                    const std::function<void()>& settle, const std::function<void()>& stop, int lateMs = kWaitScreenAfterMs) {
  std::unique_ptr<WaitScreen> screen;
  QEventLoop::ProcessEventsFlags flags = QEventLoop::ExcludeUserInputEvents;
  QTimer late;
  late.setSingleShot(true);
  QObject::connect(&late, &QTimer::timeout, &loop, [&] {
    screen = makeWaitScreen();
    if (!screen) return;
    // The wait screen is modal: from now on only it takes the user's input.
    flags = QEventLoop::AllEvents;
    screen->show(text, stop, takeFocus);
    loop.exit(1);  // go round again with the new flags
  });
  late.start(lateMs);
  while (running()) {
    if (loop.exec(flags) != 1 && running()) settle();
  }
}

}  // namespace

void setWaitScreenFactory(WaitScreenFactory factory) {
  QMutexLocker lock(&factoryLock);
  factorySlot() = std::move(factory);
}

std::unique_ptr<WaitScreen> makeWaitScreen() {
  WaitScreenFactory factory;
  {
    QMutexLocker lock(&factoryLock);
    factory = factorySlot();
  }
  return factory ? factory() : nullptr;
}

bool stopRequested() { return currentStop && currentStop->load(); }

bool runAside(const QString& waitText, const std::function<void()>& work) {
  if (!onWindowThread()) {
    work();
    return !stopRequested();
  }
  std::atomic<bool> stop{false};
  QEventLoop loop;
  std::unique_ptr<QThread> thread(QThread::create([&] {
    currentStop = &stop;
    work();
    currentStop = nullptr;
  }));
  QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit);
  thread->start();
  waitWithEvents(
      loop, waitText, true, [&] { return !thread->isFinished(); }, [&] { thread->wait(50); },
      [&] { stop = true; });
  thread->wait();
  return !stop;
}

QString helperProgram() {
  const QString name = QStringLiteral("foreignread");
  QStringList folders;
  if (QCoreApplication::instance()) folders << QCoreApplication::applicationDirPath();
  const QString suite = qEnvironmentVariable("SUITE_BIN_DIR");
  if (!suite.isEmpty()) folders << suite;
  folders << QStringLiteral(FOREIGN_READER_BUILD_DIR);
  for (const QString& folder : folders) {
    const QFileInfo helper(folder + QLatin1Char('/') + name);
    if (helper.isFile() && helper.isExecutable()) return helper.absoluteFilePath();
  }
  return {};
}

Outcome run(const Job& job) {
  Outcome out;
  const QString program = helperProgram();
  if (program.isEmpty()) {
    out.status = Outcome::Missing;
    return out;
  }
  QProcess process;
  process.setProgram(program);
  process.setArguments(QStringList{QStringLiteral("--cpu"), QString::number(job.seconds)} + job.arguments);
  process.setStandardInputFile(QProcess::nullDevice());
  process.setStandardErrorFile(QProcess::nullDevice());  // the libraries' own chatter
  process.start();
  bool timedOut = false;
  bool stopped = false;
  if (!process.waitForStarted(10000)) {
    out.status = Outcome::Missing;
    return out;
  }
  if (onWindowThread()) {
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&process, &QProcess::errorOccurred, &loop, [&](QProcess::ProcessError e) {
      if (e == QProcess::FailedToStart) loop.quit();
    });
    IdleClock clock(process.processId(), job.seconds);
    QTimer limit;
    QObject::connect(&limit, &QTimer::timeout, &loop, [&] {
      if (timedOut || !clock.expired()) return;
      timedOut = true;
      process.kill();
    });
    limit.start(250);
    // Inside a handler (a grid's editor committing) no event is handled while the run is
    // short: the editor could be closed and deleted under its own handler. Only a run that
    // takes over a second gets the wait screen, at once, and the events that come with it.
    int lateMs = kWaitScreenAfterMs;
    if (job.insideHandler) {
      process.waitForFinished(1000);
      lateMs = 0;
    }
    waitWithEvents(
        loop, job.waitText, !job.insideHandler, [&] { return process.state() != QProcess::NotRunning; },
        [&] { process.waitForFinished(50); },
        [&] {
          stopped = true;
          process.kill();
        },
        lateMs);
  } else {
    const std::atomic<bool>* stop = currentStop;
    IdleClock clock(process.processId(), job.seconds);
    while (!process.waitForFinished(100)) {
      if (process.state() == QProcess::NotRunning) break;
      if (stop && stop->load()) stopped = true;
      if (clock.expired()) timedOut = true;
      if (stopped || timedOut) {
        process.kill();
        process.waitForFinished(5000);
        break;
      }
    }
  }
  if (process.state() != QProcess::NotRunning) {
    process.kill();
    process.waitForFinished(5000);
  }
  const QByteArray said = process.readAllStandardOutput();
  const QString reason = QString::fromUtf8(said.left(1000)).trimmed();
  if (stopped) {
    out.status = Outcome::Stopped;
  } else if (timedOut) {
    out.status = Outcome::TimedOut;
  } else if (process.exitStatus() != QProcess::NormalExit) {
    // The CPU limit warns with SIGXCPU and, a moment later, ends the helper with SIGKILL; no
    // one else kills it but us, and our kills are counted above.
    const int signal = process.exitCode();
    out.status = signal == SIGXCPU || signal == SIGKILL ? Outcome::TimedOut : Outcome::Failed;
  } else if (process.exitCode() == 0) {
    out.status = Outcome::Done;
    out.reason = reason;
  } else if (process.exitCode() == kExitRefused) {
    out.status = Outcome::Refused;
    out.reason = reason;
  } else if (process.exitCode() == kExitTooLarge) {
    out.status = Outcome::TooLarge;
    out.reason = reason;
  } else if (process.exitCode() == kExitNotWritten) {
    out.status = Outcome::NotWritten;
    out.reason = reason;
  } else {
    out.status = Outcome::Failed;
  }
  return out;
}

QString stoppedMessage(const QString& path) {
  return QCoreApplication::translate("foreign", "Reading \"%1\" was stopped.").arg(path);
}

QString failureMessage(const Outcome& outcome, const QString& path, const QString& kind) {
  switch (outcome.status) {
    case Outcome::Done: return {};
    case Outcome::Stopped: return stoppedMessage(path);
    case Outcome::TimedOut:
      return QCoreApplication::translate("foreign", "\"%1\" could not be read: it took too long.").arg(path);
    case Outcome::TooLarge:
      if (!outcome.reason.isEmpty())
        return QCoreApplication::translate("foreign", "\"%1\" is too large to read here: %2").arg(path, outcome.reason);
      return QCoreApplication::translate("foreign", "\"%1\" is too large to read here.").arg(path);
    case Outcome::Missing:
      return QCoreApplication::translate("foreign",
                                         "\"%1\" could not be read: the program \"foreignread\" that "
                                         "reads it is missing.").arg(path);
    case Outcome::NotWritten:
      return QCoreApplication::translate("foreign", "\"%1\" could not be read: %2").arg(path, outcome.reason);
    case Outcome::Refused:
      if (!outcome.reason.isEmpty())
        return QCoreApplication::translate("foreign", "\"%1\" could not be read: %2").arg(path, outcome.reason);
      [[fallthrough]];
    case Outcome::Failed:
      break;
  }
  return QCoreApplication::translate("foreign", "\"%1\" could not be read: it is damaged or not %2.")
      .arg(path, kind);
}

}  // namespace foreign
