#include "platform/foreign/Reader.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QMutex>
#include <QProcess>
#include <QThread>
#include <QTimer>

namespace foreign {

namespace {

QMutex factoryLock;
WaitScreenFactory& factorySlot() {
  static WaitScreenFactory factory;
  return factory;
}

bool onWindowThread() {
  QCoreApplication* app = QCoreApplication::instance();
  return app && QThread::currentThread() == app->thread();
}

// Waits on the thread of the windows: events keep being handled so the windows paint, but
// what the user types or clicks waits until the run ends (the program does not start a second
// thing meanwhile); after a second the wait screen takes over with its Stop.
void waitWithEvents(QProcess& process, const Job& job, bool* timedOut, bool* stopped) {
  QEventLoop loop;
  QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
  QObject::connect(&process, &QProcess::errorOccurred, &loop, [&](QProcess::ProcessError e) {
    if (e == QProcess::FailedToStart) loop.quit();
  });
  QTimer limit;
  limit.setSingleShot(true);
  QObject::connect(&limit, &QTimer::timeout, &loop, [&] {
    *timedOut = true;
    process.kill();
  });
  limit.start(job.seconds * 1000);
  std::unique_ptr<WaitScreen> screen;
  QEventLoop::ProcessEventsFlags flags = QEventLoop::ExcludeUserInputEvents;
  QTimer late;
  late.setSingleShot(true);
  QObject::connect(&late, &QTimer::timeout, &loop, [&] {
    WaitScreenFactory factory;
    {
      QMutexLocker lock(&factoryLock);
      factory = factorySlot();
    }
    if (!factory) return;
    screen = factory();
    if (!screen) return;
    // The wait screen is modal: from now on only it takes the user's input.
    flags = QEventLoop::AllEvents;
    screen->show(job.waitText, [&] {
      *stopped = true;
      process.kill();
    });
    loop.exit(1);  // go round again with the new flags
  });
  late.start(1000);
  while (process.state() != QProcess::NotRunning) {
    if (loop.exec(flags) != 1 && process.state() != QProcess::NotRunning) process.waitForFinished(50);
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
  if (onWindowThread() && job.keepWindowsPainting) {
    waitWithEvents(process, job, &timedOut, &stopped);
  } else {
    QDeadlineTimer deadline(qint64(job.seconds) * 1000);
    while (!process.waitForFinished(200)) {
      if (process.state() == QProcess::NotRunning) break;
      if (deadline.hasExpired()) {
        timedOut = true;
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
  if (stopped) {
    out.status = Outcome::Stopped;
  } else if (timedOut) {
    out.status = Outcome::TimedOut;
  } else if (process.exitStatus() != QProcess::NormalExit) {
    out.status = Outcome::Failed;
  } else if (process.exitCode() == 0) {
    out.status = Outcome::Done;
  } else if (process.exitCode() == 2) {
    out.status = Outcome::Refused;
    out.reason = QString::fromUtf8(said.left(1000)).trimmed();
  } else {
    out.status = Outcome::Failed;
  }
  return out;
}

QString failureMessage(const Outcome& outcome, const QString& path, const QString& kind) {
  switch (outcome.status) {
    case Outcome::Done: return {};
    case Outcome::Stopped:
      return QCoreApplication::translate("foreign", "Reading \"%1\" was stopped.").arg(path);
    case Outcome::TimedOut:
      return QCoreApplication::translate("foreign",
                                         "\"%1\" could not be read: it took too long, it may be damaged "
                                         "or not %2.").arg(path, kind);
    case Outcome::Missing:
      return QCoreApplication::translate("foreign",
                                         "\"%1\" could not be read: the program \"foreignread\" that "
                                         "reads it is missing.").arg(path);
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
