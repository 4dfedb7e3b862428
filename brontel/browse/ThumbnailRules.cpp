/*
 * Decides which extensions count as thumbnail pictures and which folder the tiles come from. The
 * filter functions rewrite FILETYPE_ARR and IsThumbnailType reads it, so a new choice affects only
 * the checks made after it.
 */
#include "brontel/browse/ThumbnailRules.h"

#include <QFileInfo>

namespace brontel {

bool IsThumbnailType(const FileTypeTables& t, const QString& ext) {
  const QString upper = ext.toUpper();
  if (upper.isEmpty()) return false;
  for (int i = 0; i <= t.LASTPICTURE && i < t.FILETYPE_ARR.size(); ++i)
    if (!t.FILETYPE_ARR[i].isEmpty() && t.FILETYPE_ARR[i] == upper) return true;
  return false;
}

QString thumbnailExtension(const QString& name) {
  const qsizetype dot = name.lastIndexOf(u'.');
  return dot < 0 ? QString() : name.mid(dot + 1).trimmed();
}

void SetAllThumbnailTypes(FileTypeTables& t) { t.FILETYPE_ARR = t.EXT_PICT_ARR; }

void applyThumbnailFilter(FileTypeTables& t, int entry) {
  if (entry < 0) return;
  if (entry >= t.EXT_PICT_ARR.size()) {
    SetAllThumbnailTypes(t);
    return;
  }
  // A fresh list of blanks clears the earlier choice while keeping the length; entry 4 leaves its
  // extension in slot 0 and blanks behind it.
  t.FILETYPE_ARR = QStringList(t.EXT_PICT_ARR.size());
  t.FILETYPE_ARR[0] = t.EXT_PICT_ARR[entry];
}

std::optional<QString> thumbnailFolder(const QString& setFolder) {
  if (setFolder.isEmpty()) return std::nullopt;
  QString folder = setFolder;
  const QFileInfo info(setFolder);
  if (info.exists() && !info.isDir()) {
    // For a file directly under the root, "/a.jpg", the cut leaves "", hence the "/" put back
    // next.
    folder = setFolder.left(setFolder.lastIndexOf(u'/'));
    if (folder.isEmpty()) folder = QStringLiteral("/");
    if (!QFileInfo(folder).isDir()) return std::nullopt;
  } else if (!info.isDir()) {
    return std::nullopt;
  }
  if (!folder.endsWith(u'/')) folder += u'/';
  return folder;
}

}  // namespace brontel
