#include "platform/archive/ArchiveTarget.h"

#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <malloc.h>
#include <mutex>
#include <sys/stat.h>

namespace archive::detail {

namespace {

QFile::Permissions archiveMode(const QString& target) {
  const QFileInfo old(target);
  if (old.exists()) return old.permissions();
  const mode_t mask = ::umask(0);
  ::umask(mask);
  const mode_t mode = 0666 & ~mask;
  QFile::Permissions p;
  if (mode & S_IRUSR) p |= QFile::ReadOwner | QFile::ReadUser;
  if (mode & S_IWUSR) p |= QFile::WriteOwner | QFile::WriteUser;
  if (mode & S_IRGRP) p |= QFile::ReadGroup;
  if (mode & S_IWGRP) p |= QFile::WriteGroup;
  if (mode & S_IROTH) p |= QFile::ReadOther;
  if (mode & S_IWOTH) p |= QFile::WriteOther;
  return p;
}

}  // namespace

ArchiveWriteResult failure(ArchiveWriteResult r, const QString& file, const QString& why) {
  r.ok = false;
  r.failedFile = file;
  r.error = QStringLiteral("%1: %2").arg(file, why);
  return r;
}

QString refuseTarget(const QStringList& files, const QString& target, QString* culprit) {
  *culprit = target;
  if (QFileInfo(target).isDir()) return QStringLiteral("is a folder");
  struct stat old {};
  if (::stat(QFile::encodeName(target).constData(), &old) != 0) return {};
  for (const QString& source : files) {
    struct stat st {};
    if (::stat(QFile::encodeName(source).constData(), &st) == 0 && st.st_dev == old.st_dev &&
        st.st_ino == old.st_ino) {
      *culprit = source;
      return QStringLiteral("is one of the files to pack, not a place for the archive");
    }
  }
  return {};
}

QString temporaryPattern(const QString& target) {
  const QFileInfo info(target);
  return info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".XXXXXX");
}

QString putInPlace(QTemporaryFile& temp, const QString& target) {
  if (!temp.flush()) return temp.errorString();
  temp.setPermissions(archiveMode(target));
  if (std::rename(QFile::encodeName(temp.fileName()).constData(),
                  QFile::encodeName(target).constData()) != 0)
    return QString::fromLocal8Bit(std::strerror(errno));
  temp.setAutoRemove(false);
  return {};
}

void keepFreedHeap() {
  static std::once_flag once;
  std::call_once(once, [] { ::mallopt(M_TRIM_THRESHOLD, 16 << 20); });
}

}  // namespace archive::detail
