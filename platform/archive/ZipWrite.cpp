#include "platform/archive/ZipWrite.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryFile>

#include <quazip.h>
#include <quazipfile.h>
#include <quazipnewinfo.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <malloc.h>
#include <mutex>
#include <sys/stat.h>

namespace archive {

namespace {

// Beyond this a file's sizes need the Zip64 extra field (a small margin for the deflate
// overhead of data that does not compress).
constexpr qint64 kZip64Size = 0xFFFFFFFFLL - (1 << 20);

ZipWriteResult failure(ZipWriteResult r, const QString& file, const QString& why) {
  r.ok = false;
  r.failedFile = file;
  r.error = QStringLiteral("%1: %2").arg(file, why);
  return r;
}

// The mode the finished archive gets: the old archive's, else a new file's under the umask.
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

// Copies one source into an entry; an empty result means done.
QString addEntry(QuaZip& zip, const QString& source, const QString& name) {
  QFile in(source);
  if (!in.open(QIODevice::ReadOnly)) return in.errorString();
  const QFileInfo info(source);
  if (!info.isFile()) return QStringLiteral("not a regular file");
  zip.setZip64Enabled(info.size() >= kZip64Size);
  QuaZipNewInfo entry(name, source);
  QuaZipFile out(&zip);
  if (!out.open(QIODevice::WriteOnly, entry, nullptr, 0, Z_DEFLATED, Z_DEFAULT_COMPRESSION))
    return QStringLiteral("the archive could not take it (error %1)").arg(out.getZipError());
  QByteArray buffer(1 << 16, Qt::Uninitialized);
  for (;;) {
    const qint64 n = in.read(buffer.data(), buffer.size());
    if (n < 0) return in.errorString();
    if (n == 0) break;
    if (out.write(buffer.constData(), n) != n)
      return QStringLiteral("the archive could not be written (error %1)").arg(out.getZipError());
  }
  out.close();
  if (out.getZipError() != ZIP_OK)
    return QStringLiteral("the archive could not be written (error %1)").arg(out.getZipError());
  return {};
}

// zlib allocates a few hundred KB of state for every entry and frees it at the entry's end. With
// the C library's default trim threshold that memory goes back to the system each time and is
// faulted in and cleared again for the next entry, which costs more than compressing a small
// file. Keeping a few MB of freed heap instead makes a zip of many small files as fast as the
// zip tool.
void keepFreedHeap() {
  static std::once_flag once;
  std::call_once(once, [] { ::mallopt(M_TRIM_THRESHOLD, 16 << 20); });
}

}  // namespace

ZipWriteResult writeZip(const QStringList& files, const QString& target,
                        const ZipProgress& progress, const std::atomic_bool* stop) {
  ZipWriteResult r;
  keepFreedHeap();
  const QFileInfo targetInfo(target);
  if (targetInfo.isDir()) return failure(r, target, QStringLiteral("is a folder"));
  // Renaming the archive over a file it was made from would lose that file.
  struct stat old {};
  if (::stat(QFile::encodeName(target).constData(), &old) == 0) {
    for (const QString& source : files) {
      struct stat st {};
      if (::stat(QFile::encodeName(source).constData(), &st) == 0 && st.st_dev == old.st_dev &&
          st.st_ino == old.st_ino)
        return failure(r, source, QStringLiteral("is one of the files to pack, not a place for "
                                                 "the archive"));
    }
  }
  QTemporaryFile temp(targetInfo.absolutePath() + QStringLiteral("/.") + targetInfo.fileName() +
                      QStringLiteral(".XXXXXX"));
  if (!temp.open()) return failure(r, target, temp.errorString());

  QuaZip zip(&temp);
  zip.setAutoClose(false);
  zip.setUtf8Enabled(true);
  if (!zip.open(QuaZip::mdCreate))
    return failure(r, target, QStringLiteral("could not be created (error %1)")
                                  .arg(zip.getZipError()));
  QSet<QString> stored;
  const int total = static_cast<int>(files.size());
  for (int i = 0; i < total; ++i) {
    if (stop && stop->load()) {
      zip.close();
      r.stopped = true;
      return r;
    }
    const QString& source = files[i];
    const QString name = QFileInfo(source).fileName();
    if (stored.contains(name)) {
      r.leftOut << source;
    } else {
      const QString why = addEntry(zip, source, name);
      if (!why.isEmpty()) {
        zip.close();
        return failure(r, source, why);
      }
      stored.insert(name);
      ++r.added;
    }
    if (progress) progress(i + 1, total);
  }
  zip.close();
  if (zip.getZipError() != ZIP_OK)
    return failure(r, target, QStringLiteral("could not be written (error %1)")
                                  .arg(zip.getZipError()));
  if (!temp.flush()) return failure(r, target, temp.errorString());
  temp.setPermissions(archiveMode(target));
  if (std::rename(QFile::encodeName(temp.fileName()).constData(),
                  QFile::encodeName(target).constData()) != 0)
    return failure(r, target, QString::fromLocal8Bit(std::strerror(errno)));
  temp.setAutoRemove(false);
  r.ok = true;
  return r;
}

}  // namespace archive
