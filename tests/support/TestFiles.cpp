/*
 * Lets tests write and read whole files and run another program to its end, collecting its output.
 */
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QtGlobal>

namespace testing_support {

void writeFile(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  // A short write fails too: write returns the bytes taken, or -1.
  if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
    qFatal("cannot write %s", qPrintable(path));
}

QByteArray readFile(const QString& path) {
  QFile f(path);
  // An unopenable file gives the same empty result as an empty one.
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString binPath(const QString& program) {
  return qEnvironmentVariable("SUITE_BIN_DIR") + u'/' + program;
}

int runProgram(const QString& program, const QStringList& args, QByteArray* out, QByteArray* err,
               int timeoutMs) {
  QProcess p;
  p.start(program, args);
  if (!p.waitForStarted() || !p.waitForFinished(timeoutMs)) {
    // On a timeout, kill and wait again, so p isn't destroyed with its program running.
    p.kill();
    p.waitForFinished();
    return -1;
  }
  if (out) *out = p.readAllStandardOutput();
  if (err) *err = p.readAllStandardError();
  // A crash also gives -1.
  return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

}  // namespace testing_support
