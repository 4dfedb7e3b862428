/*
 * Splits and joins paths purely as text, without asking the file system, so they need not exist.
 */
#include "common/paths.h"

namespace common {

QString joinPath(const QString& folder, const QString& name) {
  if (folder.isEmpty()) return name;
  if (name.isEmpty()) return folder;
  const bool folderEnds = folder.endsWith(FILE_DELIM_CHAR);
  const bool nameStarts = name.startsWith(FILE_DELIM_CHAR);
  if (folderEnds && nameStarts) return folder + name.mid(1);
  if (folderEnds || nameStarts) return folder + name;
  return folder + FILE_DELIM_CHAR + name;
}

QString fileNameOf(const QString& path) {
  const qsizetype at = path.lastIndexOf(FILE_DELIM_CHAR);
  return at < 0 ? path : path.mid(at + 1);
}

QString folderOf(const QString& path) {
  const qsizetype at = path.lastIndexOf(FILE_DELIM_CHAR);
  if (at < 0) return QString();
  // The separator is the root itself; cutting before it would leave "", the answer for no folder.
  if (at == 0) return FILE_DELIM;
  return path.left(at);
}

QString upperExtension(const QString& path) {
  // Taken first so that a dot in a folder does not count: "a.b/c" has no extension.
  const QString name = fileNameOf(path);
  const qsizetype dot = name.lastIndexOf(u'.');
  return dot < 0 ? QString() : name.mid(dot).toUpper();
}

}  // namespace common
