/*
 * Makes a folder with mkdir and reports failure as text; an empty string means success, which is
 * what createFolderOrTell() tests.
 */
#include "vardex/browse/CreateFolder.h"

#include <sys/stat.h>

#include <QFile>
#include <cerrno>
#include <cstring>

#include "platform/ui/Prompter.h"
#include "vardex/app/AppTitle.h"

namespace vardex {

QString createFolder(const QString& path) {
  // The umask narrows 0777, for example 022 leaves 0755. A folder that already exists counts as a
  // failure.
  if (::mkdir(QFile::encodeName(path).constData(), 0777) == 0) return QString();
  return QString::fromLocal8Bit(std::strerror(errno));
}

bool createFolderOrTell(QWidget* parent, const QString& path) {
  const QString reason = createFolder(path);
  if (reason.isEmpty()) return true;
  ui::warning(parent, applicationTitle(),
              QStringLiteral("The folder %1 could not be created: %2.").arg(path, reason));
  return false;
}

}  // namespace vardex
