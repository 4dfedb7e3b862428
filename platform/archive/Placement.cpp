#include "platform/archive/Placement.h"

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/archive/SafeName.h"

namespace archive {

namespace {

// A link planted by an earlier entry, or already on disk, must not carry writes elsewhere.
bool passesThroughLink(const QString& base, const QString& path) {
  for (QString at = path; at.size() > base.size(); at = QFileInfo(at).path())
    if (QFileInfo(at).isSymLink()) return true;
  return false;
}

// A safe path below base that no symbolic link leads to; empty with the reason otherwise.
QString checkedPath(const QString& base, const QString& name, QString* reason) {
  QString path;
  if (!safeChildPath(base, name, true, &path)) {
    *reason = unsafeReason(name, true);
    return QString();
  }
  if (passesThroughLink(base, path)) {
    *reason = QStringLiteral("the path passes through a symbolic link");
    return QString();
  }
  return path;
}

}  // namespace

QString prepareTarget(const QString& target, QString* error) {
  if (!QDir().mkpath(target)) {
    *error = QStringLiteral("Cannot create the folder %1.").arg(target);
    return QString();
  }
  return QDir::cleanPath(QDir(target).absolutePath());
}

QString claimFolder(const QString& base, const QString& name, QString* reason) {
  const QString path = checkedPath(base, name, reason);
  if (path.isEmpty()) return QString();
  if (!QDir().mkpath(path)) {
    *reason = QStringLiteral("cannot create the folder");
    return QString();
  }
  return path;
}

QString claimPath(const QString& base, const QString& name, QString* reason) {
  const QString path = checkedPath(base, name, reason);
  if (path.isEmpty()) return QString();
  if (QFileInfo::exists(path) || QFileInfo(path).isSymLink()) {
    *reason = QStringLiteral("a file of that name already exists");
    return QString();
  }
  if (!QDir().mkpath(QFileInfo(path).path())) {
    *reason = QStringLiteral("cannot create the folder");
    return QString();
  }
  return path;
}

bool linkIntoPlace(const QString& written, const QString& path) {
  return ::link(QFile::encodeName(written).constData(), QFile::encodeName(path).constData()) == 0;
}

}  // namespace archive
