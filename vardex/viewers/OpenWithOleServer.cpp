/*
 * Opens a file by its canonical path in the desktop's program, unless launchRefusal gives a reason
 * against it.
 */
#include "vardex/viewers/OpenWithOleServer.h"

#include <QFileInfo>
#include <QUrl>

#include "platform/ui/LaunchCheck.h"
#include "platform/ui/Prompter.h"

namespace vardex {

bool OpenWithOleServer(const QString& path) {
  if (!ui::launchRefusal(path).isEmpty()) return false;
  return ui::prompter().openUrl(QUrl::fromLocalFile(QFileInfo(path).canonicalFilePath()));
}

}  // namespace vardex
