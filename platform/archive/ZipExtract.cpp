#include "platform/archive/ZipExtract.h"

#include <quazip.h>
#include <quazipfile.h>
#include <quazipfileinfo.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include "platform/archive/Placement.h"

namespace archive {

namespace {

bool isSymlinkEntry(const QuaZipFileInfo64& info) {
  // Unix attributes live in the high 16 bits of the external attributes.
  const quint32 mode = info.externalAttr >> 16;
  return (mode & S_IFMT) == S_IFLNK;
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
  const QString base = prepareTarget(target, &result.error);
  if (base.isEmpty()) return result;

  for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
    QuaZipFileInfo64 info;
    if (!zip.getCurrentFileInfo(&info)) continue;
    const QString name = info.name;
    if (isSymlinkEntry(info)) {
      result.skipped << QStringLiteral("%1: symbolic links are not extracted").arg(name);
      continue;
    }
    QString reason;
    if (name.endsWith(u'/')) {
      if (claimFolder(base, name, &reason).isEmpty())
        result.skipped << QStringLiteral("%1: %2").arg(name, reason);
      continue;
    }
    const QString path = claimPath(base, name, &reason);
    if (path.isEmpty()) {
      result.skipped << QStringLiteral("%1: %2").arg(name, reason);
      continue;
    }
    QuaZipFile entry(&zip);
    QTemporaryFile out(QFileInfo(path).path() + QStringLiteral("/.unzip.XXXXXX"));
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
    if (ok) {
      out.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                         QFile::ReadOther);
      ok = linkIntoPlace(out.fileName(), path);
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
