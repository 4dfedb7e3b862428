#include "brontel/app/ShellOpen.h"

#include <QApplication>
#include <QUrl>

#include "brontel/app/TTamsel1.h"
#include "platform/ui/LaunchCheck.h"
#include "platform/ui/Prompter.h"

namespace brontel {

bool ShellOpenFile(TTamsel1& main, const QString& path) {
  QApplication::setOverrideCursor(Qt::BusyCursor);
  const QString refusal = ui::launchRefusal(path);
  bool opened = false;
  if (refusal.isEmpty()) opened = ui::prompter().openUrl(QUrl::fromLocalFile(path));
  QApplication::restoreOverrideCursor();
  if (!refusal.isEmpty()) {
    main.showStatus(refusal);
  } else if (!opened) {
    main.showStatus(QStringLiteral("No program could be started to open %1").arg(path));
  }
  return opened;
}

}  // namespace brontel
