#include "platform/foreign/TempFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <unistd.h>

namespace foreign {

namespace {

constexpr char kMarker[] = ".foreign-owner";

QString folderPrefix() {
  const QString name = QCoreApplication::applicationName();
  return name.isEmpty() ? QStringLiteral("foreign") : name;
}

// A process's start time (clock ticks after boot): with the process id it names one run of a
// program, even once the id has been given to another.
QByteArray startTimeOf(qint64 pid) {
  QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!stat.open(QIODevice::ReadOnly)) return {};
  const QByteArray line = stat.readAll();
  // The program's name in brackets may hold blanks: the fields are counted after it.
  const qsizetype close = line.lastIndexOf(')');
  if (close < 0) return {};
  const QList<QByteArray> fields = line.mid(close + 2).split(' ');
  return fields.value(19);  // field 22 of the whole line
}

QByteArray ownerLine() { return QByteArray::number(qint64(::getpid())) + ' ' + startTimeOf(::getpid()) + '\n'; }

bool ownerRunning(const QByteArray& marker) {
  const QList<QByteArray> parts = marker.trimmed().split(' ');
  bool ok = false;
  const qint64 pid = parts.value(0).toLongLong(&ok);
  if (!ok || pid <= 0 || parts.size() != 2) return true;  // not ours to judge: left alone
  const QByteArray start = startTimeOf(pid);
  return !start.isEmpty() && start == parts[1];
}

}  // namespace

TempFolder::TempFolder() : dir_(QDir::tempPath() + QLatin1Char('/') + folderPrefix() + QStringLiteral("-XXXXXX")) {
  if (!dir_.isValid()) return;
  QFile marker(dir_.filePath(QString::fromLatin1(kMarker)));
  valid_ = marker.open(QIODevice::WriteOnly) && marker.write(ownerLine()) > 0 && marker.flush();
}

int removeStaleTempFolders() {
  const QString prefix = folderPrefix() + QLatin1Char('-');
  QDir temp(QDir::tempPath());
  int removed = 0;
  const QFileInfoList found =
      temp.entryInfoList({prefix + QStringLiteral("??????")}, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
  for (const QFileInfo& folder : found) {
    if (folder.isSymLink() || folder.ownerId() != ::getuid() || !folder.fileName().startsWith(prefix)) continue;
    QFile marker(QDir(folder.filePath()).filePath(QString::fromLatin1(kMarker)));
    if (!marker.open(QIODevice::ReadOnly)) continue;
    const QByteArray owner = marker.read(100);
    marker.close();
    if (ownerRunning(owner)) continue;
    if (QDir(folder.filePath()).removeRecursively()) ++removed;
  }
  return removed;
}

}  // namespace foreign
