/*
 * Checks an archive's target before writing and turns errors into results. The two result helpers
 * work on a copy of the caller's result, so whatever it had already gathered survives in the
 * returned one.
 */
#include "platform/archive/ArchiveTarget.h"

#include <QFileInfo>

#include <cerrno>
#include <malloc.h>
#include <mutex>
#include <sys/stat.h>

namespace archive::detail {

ArchiveWriteResult failure(ArchiveWriteResult r, const QString& file, const QString& why) {
  r.ok = false;
  r.failedFile = file;
  r.error = QStringLiteral("%1: %2").arg(file, why);
  return r;
}

ArchiveWriteResult notWritten(ArchiveWriteResult r, const QString& target, const QString& sentence) {
  r.ok = false;
  r.failedFile = target;
  r.error = sentence;
  return r;
}

QString refuseTarget(const QStringList& files, const QString& target, QString* culprit) {
  *culprit = target;
  if (QFileInfo(target).isDir()) return QStringLiteral("is a folder");
  struct stat old {};
  if (::stat(QFile::encodeName(target).constData(), &old) != 0) return {};
  for (const QString& source : files) {
    struct stat st {};
    // Device and inode identify the file itself, so a hard link or symbolic link to a source is
    // caught too.
    if (::stat(QFile::encodeName(source).constData(), &st) == 0 && st.st_dev == old.st_dev &&
        st.st_ino == old.st_ino) {
      *culprit = source;
      return QStringLiteral("is one of the files to pack, not a place for the archive");
    }
  }
  return {};
}

qint64 ArchiveFile::writeData(const char* data, qint64 size) {
  errno = 0;
  const qint64 written = QFile::writeData(data, size);
  // Only the first error is kept; a short write that left errno at 0 counts as a full disk.
  if (written != size && writeError_ == 0) writeError_ = errno != 0 ? errno : ENOSPC;
  return written;
}

void keepFreedHeap() {
  static std::once_flag once;
  // The setting affects the whole process, hence once; 16 << 20 is 16 MiB.
  std::call_once(once, [] { ::mallopt(M_TRIM_THRESHOLD, 16 << 20); });
}

}  // namespace archive::detail
