#pragma once
// The foreign-file helper programs this test process has started and that still run, by process
// id: tests hold them (SIGSTOP) as a busy machine would, or check that none is left behind.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <unistd.h>

namespace testing_support {

inline QStringList runningHelpers() {
  QStringList found;
  const QByteArray parent = QByteArray::number(qint64(getpid()));
  for (const QString& pid : QDir("/proc").entryList(QDir::Dirs)) {
    QFile stat("/proc/" + pid + "/stat");
    if (!stat.open(QIODevice::ReadOnly)) continue;
    const QByteArray line = stat.readAll();
    if (line.contains("(foreignread)") && line.mid(line.lastIndexOf(')') + 2).split(' ').value(1) == parent)
      found << pid;
  }
  return found;
}

}  // namespace testing_support
