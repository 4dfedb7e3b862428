#include "platform/ui/LaunchCheck.h"

#include <QFileInfo>
#include <QMimeDatabase>

namespace ui {

namespace {

// Content types the desktop would run rather than show: programs, libraries, scripts, launchers
// and the installers and archives that another runtime starts.
bool isLaunchable(const QMimeType& type) {
  static const char* const kLaunchers[] = {
      "application/x-executable", "application/x-pie-executable", "application/x-sharedlib",
      "application/x-desktop", "application/x-shellscript", "application/x-ms-dos-executable",
      "application/x-msdownload", "application/x-msi", "application/x-java-archive",
      "application/vnd.appimage", "application/x-perl", "text/x-python", "application/x-ruby"};
  for (const char* name : kLaunchers) {
    if (type.inherits(QString::fromLatin1(name))) return true;
  }
  return false;
}

}  // namespace

QString launchRefusal(const QString& path) {
  if (path.trimmed().isEmpty()) return QStringLiteral("No file is named.");
  const QFileInfo info(path);
  if (!info.exists()) return QStringLiteral("The file %1 does not exist.").arg(path);
  // A link is judged by what it points at.
  const QFileInfo target(info.canonicalFilePath());
  if (!target.isFile()) return QStringLiteral("%1 is not a regular file.").arg(path);
  if (target.isExecutable()) return QStringLiteral("%1 is a program and is not started.").arg(path);
  if (info.suffix().compare(u"desktop", Qt::CaseInsensitive) == 0 ||
      target.suffix().compare(u"desktop", Qt::CaseInsensitive) == 0) {
    return QStringLiteral("%1 is a launcher and is not started.").arg(path);
  }
  const QMimeDatabase mimes;
  if (isLaunchable(mimes.mimeTypeForFile(target.filePath())) ||
      isLaunchable(mimes.mimeTypeForFile(target.filePath(), QMimeDatabase::MatchContent))) {
    return QStringLiteral("%1 is a program or script and is not started.").arg(path);
  }
  return {};
}

}  // namespace ui
