/*
 * Judges whether a name from outside may become a file name and builds paths from names that pass.
 * The yes-or-no test and the path join both rely on the same textual check, so they refuse the
 * same things. Paths are compared as text, without resolving symbolic links.
 */
#include "platform/archive/SafeName.h"

#include <QDir>
#include <QStringList>

namespace archive {

QString unsafeReason(const QString& name, bool allowSubfolders) {
  if (name.isEmpty()) return QStringLiteral("the name is empty");
  for (QChar c : name)
    if (c.unicode() < 0x20 || c.unicode() == 0x7F)
      return QStringLiteral("the name contains a control character");
  if (name.startsWith(u'/')) return QStringLiteral("the name is an absolute path");
  if (name.contains(u'\\')) return QStringLiteral("the name contains a backslash");
  // Empty parts are kept so the loop can see them: "a//b" splits into "a", "", "b" and is refused
  // for its middle part, while "a/" ends in an empty part and passes as a folder when subfolders
  // are allowed.
  const QStringList parts = name.split(u'/', Qt::KeepEmptyParts);
  if (!allowSubfolders && parts.size() > 1) return QStringLiteral("the name contains \"/\"");
  for (int i = 0; i < parts.size(); ++i) {
    const QString& part = parts[i];
    if (part == QLatin1String("..")) return QStringLiteral("the name contains \"..\"");
    if (part == QLatin1String(".")) return QStringLiteral("the name contains \".\"");
    // A trailing "/" marks a folder entry; empty parts elsewhere are not allowed.
    if (part.isEmpty() && i != parts.size() - 1) return QStringLiteral("the name is malformed");
  }
  return QString();
}

bool isSafeFileName(const QString& name) { return unsafeReason(name, false).isEmpty(); }

bool safeChildPath(const QString& folder, const QString& name, bool allowSubfolders,
                   QString* path) {
  path->clear();
  if (!unsafeReason(name, allowSubfolders).isEmpty()) return false;
  const QString base = QDir::cleanPath(QDir(folder).absolutePath());
  const QString joined = QDir::cleanPath(base + u'/' + name);
  // The separator is part of the prefix, otherwise base "/data/out" would also match
  // "/data/outside". The root already ends in one and gets no second.
  if (!joined.startsWith(base == QLatin1String("/") ? base : base + u'/')) return false;
  *path = joined;
  return true;
}

QString numberedFreeName(const QString& name, const QStringList& taken) {
  if (!taken.contains(name)) return name;
  // The last dot starts the extension: a taken "a.tar.gz" becomes "a.tar-2.gz", and a taken
  // "README" becomes "README-2".
  const qsizetype dot = name.lastIndexOf(u'.');
  const QString stem = dot < 0 ? name : name.left(dot);
  const QString ext = dot < 0 ? QString() : name.mid(dot);
  for (int n = 2;; ++n) {
    const QString candidate = stem + u'-' + QString::number(n) + ext;
    if (!taken.contains(candidate)) return candidate;
  }
}

}  // namespace archive
