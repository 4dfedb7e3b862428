/*
 * Creates the data folders under a root, takes an account name from a path, and empties a
 * temporary folder that carries a marker file. createDataFolders marks Temp only when it has just
 * made it; a Temp folder already there is passed over. Clearing deletes nothing without the mark,
 * so marking must come first.
 */
#include "brontel/app/DataFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace brontel {

QStringList dataFolderNames() {
  return {"DatabaseFiles", "Catalogs", "EMailAttm", "Temp", "MediaFiles"};
}

bool createDataFolders(const QString& root, QString* error) {
  const QDir dir(root);
  for (const QString& name : dataFolderNames()) {
    if (QFileInfo(dir.filePath(name)).isDir()) continue;
    // mkdir makes a single level, so root itself must already exist.
    if (!dir.mkdir(name)) {
      if (error)
        *error = QStringLiteral("The data folder \"%1\" cannot be created.")
                     .arg(QDir::toNativeSeparators(dir.filePath(name)));
      return false;
    }
    // A Temp folder that we made ourselves may be emptied later.
    if (name == QLatin1String("Temp")) markTempFolder(dir.filePath(name));
  }
  return true;
}

QString rootUserOf(const QString& root) {
  const QString prefix = QStringLiteral("/home/");
  const QString trimmed = root.trimmed();
  if (!trimmed.startsWith(prefix)) return {};
  const QString rest = trimmed.mid(prefix.size());
  const int slash = rest.indexOf(u'/');
  // "/home/ann/data" gives "ann"; "/home/ann" (slash -1) and "/home//x" (slash 0) give "".
  if (slash <= 0) return {};
  return rest.left(slash);
}

QString tempMarkerName() { return QStringLiteral(".brontel-temp"); }

bool isMarkedTempFolder(const QString& folder) {
  const QFileInfo mark(QDir(folder).filePath(tempMarkerName()));
  // isFile follows links, so the second test is what rejects a link bearing the mark's name.
  return mark.isFile() && !mark.isSymLink();
}

bool markTempFolder(const QString& folder) {
  if (isMarkedTempFolder(folder)) return true;
  const QDir dir(folder);
  if (!dir.exists()) return false;
  // Hidden and system entries count too, so a lone dot file makes the folder occupied.
  const QStringList content =
      dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  if (!content.isEmpty()) return false;  // somebody else's folder: never ours to empty
  QFile mark(dir.filePath(tempMarkerName()));
  if (!mark.open(QIODevice::WriteOnly)) return false;
  mark.write("Brontel work files; this folder is emptied by the program.\n");
  return true;
}

int clearMarkedTempFolder(const QString& folder) {
  if (!isMarkedTempFolder(folder)) return 0;
  const QDir dir(folder);
  int deleted = 0;
  const QFileInfoList files =
      dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  for (const QFileInfo& f : files) {
    if (f.fileName() == tempMarkerName()) continue;
    if (f.isDir() && !f.isSymLink()) continue;
    // Removing a link leaves its target alone; a failed removal is just not counted.
    if (QFile::remove(f.filePath())) ++deleted;
  }
  return deleted;
}

}  // namespace brontel
