#include "platform/archive/ZipExtract.h"

#include <quazip.h>
#include <quazipfile.h>
#include <quazipfileinfo.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include "platform/archive/SafeName.h"

namespace archive {

namespace {

bool isSymlinkEntry(const QuaZipFileInfo64& info) {
  // Unix attributes live in the high 16 bits of the external attributes.
  const quint32 mode = info.externalAttr >> 16;
  return (mode & S_IFMT) == S_IFLNK;
}

// True when any component from base down to path is a symbolic link (a link planted by an
// earlier entry or already on disk must not carry writes elsewhere).
bool passesThroughLink(const QString& base, const QString& path) {
  QString at = path;
  while (at.size() > base.size()) {
    if (QFileInfo(at).isSymLink()) return true;
    at = QFileInfo(at).path();
  }
  return false;
}

}  // namespace

ExtractResult extractZip(const QString& zipPath, const QString& target) {
  ExtractResult result;
  QuaZip zip(zipPath);
  if (!zip.open(QuaZip::mdUnzip)) {
    result.error = QStringLiteral("%1 is not a readable zip file.").arg(zipPath);
    return result;
  }
  result.opened = true;
  if (!QDir().mkpath(target)) {
    result.error = QStringLiteral("Cannot create the folder %1.").arg(target);
    return result;
  }
  const QString base = QDir::cleanPath(QDir(target).absolutePath());

  for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
    QuaZipFileInfo64 info;
    if (!zip.getCurrentFileInfo(&info)) continue;
    const QString name = info.name;
    QString path;
    if (!safeChildPath(base, name, true, &path)) {
      result.skipped << QStringLiteral("%1: %2").arg(name, unsafeReason(name, true));
      continue;
    }
    if (isSymlinkEntry(info)) {
      result.skipped << QStringLiteral("%1: symbolic links are not extracted").arg(name);
      continue;
    }
    if (passesThroughLink(base, path)) {
      result.skipped << QStringLiteral("%1: the path passes through a symbolic link").arg(name);
      continue;
    }
    if (name.endsWith(u'/')) {
      if (!QDir().mkpath(path))
        result.skipped << QStringLiteral("%1: cannot create the folder").arg(name);
      continue;
    }
    if (QFileInfo::exists(path) || QFileInfo(path).isSymLink()) {
      result.skipped << QStringLiteral("%1: a file of that name already exists").arg(name);
      continue;
    }
    const QString folder = QFileInfo(path).path();
    if (!QDir().mkpath(folder)) {
      result.skipped << QStringLiteral("%1: cannot create the folder").arg(name);
      continue;
    }
    QuaZipFile entry(&zip);
    QTemporaryFile out(folder + QStringLiteral("/.unzip.XXXXXX"));
    bool ok = entry.open(QIODevice::ReadOnly) && out.open();
    char buffer[65536];
    while (ok) {
      const qint64 n = entry.read(buffer, sizeof buffer);
      if (n < 0) ok = false;
      if (n <= 0) break;
      ok = out.write(buffer, n) == n;
    }
    entry.close();
    ok = ok && entry.getZipError() == UNZ_OK && out.flush();
    // link() refuses an existing target, so a file that appeared meanwhile is never replaced.
    if (ok) {
      out.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                         QFile::ReadOther);
      ok = ::link(QFile::encodeName(out.fileName()).constData(),
                  QFile::encodeName(path).constData()) == 0;
    }
    if (ok)
      result.extracted << path;
    else
      result.skipped << QStringLiteral("%1: could not be written").arg(name);
  }
  return result;
}

QString skippedMessage(const ExtractResult& result) {
  if (result.skipped.isEmpty()) return QString();
  return QStringLiteral("These entries were not extracted:\n") + result.skipped.join(u'\n');
}

}  // namespace archive
