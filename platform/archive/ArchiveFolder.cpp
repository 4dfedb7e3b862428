/*
 * Derives the destination from the archive's path text alone, without touching the disk.
 */
#include "platform/archive/ArchiveFolder.h"

namespace archive {

QString extractionFolderFor(const QString& archivePath) {
  const qsizetype slash = archivePath.lastIndexOf(u'/');
  const QString folder = slash < 0 ? QString() : archivePath.left(slash);
  const QString name = archivePath.mid(slash + 1);
  const qsizetype dot = name.lastIndexOf(u'.');
  // A dot at index 0 would leave an empty stem, so ".zip" is refused like "zip".
  if (dot <= 0) return QString();
  const QString stem = name.left(dot);
  if (stem.trimmed().isEmpty() || stem == u"." || stem == u"..") return QString();
  return slash < 0 ? stem : (slash == 0 ? QStringLiteral("/") + stem : folder + u'/' + stem);
}

}  // namespace archive
