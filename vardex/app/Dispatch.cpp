#include "vardex/app/Dispatch.h"

#include <QDir>
#include <QFileInfo>

namespace vardex {
namespace dispatch {

QString extensionOf(const QString& path) {
  const qsizetype cut = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u':'));
  const qsizetype dot = path.lastIndexOf(u'.');
  return dot > cut ? path.mid(dot) : QString();
}

bool isWebAddress(const QString& text) {
  if (text.startsWith(QStringLiteral("http://"), Qt::CaseInsensitive) ||
      text.startsWith(QStringLiteral("https://"), Qt::CaseInsensitive) ||
      text.startsWith(QStringLiteral("www."), Qt::CaseInsensitive))
    return true;
  if (text.startsWith(u'/')) return false;  // an absolute path names a file
  // ".com" anywhere marks an address ("example.com/page.htm"); a file of that name still wins
  // where the caller looks for one first.
  if (text.contains(QStringLiteral(".com"))) return true;
  if (text.contains(u'/') || text.contains(u' ')) return false;
  const QString ext = extensionOf(text).toUpper();
  return ext == u".COM" || ext == u".NET" || ext == u".ORG" || ext == u".GOV";
}

QString absoluteArgument(const QString& argument, const QString& startFolder) {
  if (argument.isEmpty()) return argument;
  const QString path = QDir::cleanPath(QDir(startFolder).absoluteFilePath(argument));
  // A file of that name wins over a look-alike address ("www.notes.txt" in the start folder).
  if (QFileInfo::exists(path)) return path;
  return isWebAddress(argument) ? argument : path;
}

}  // namespace dispatch
}  // namespace vardex
