/*
 * Puts the launch check ahead of the desktop's open call and reports both kinds of failure as one
 * reason text.
 */
#include "brontel/app/ShellOpen.h"

#include <QApplication>
#include <QUrl>

#include "brontel/app/TabHost.h"
#include "platform/ui/LaunchCheck.h"
#include "platform/ui/Prompter.h"

namespace brontel {

QString handToDesktop(const QString& path) {
  const QString refusal = ui::launchRefusal(path);
  if (!refusal.isEmpty()) return refusal;
  // Override cursors stack, so the restore has to run on success and failure alike, before the
  // result is tested.
  QApplication::setOverrideCursor(Qt::BusyCursor);
  const bool opened = ui::prompter().openUrl(QUrl::fromLocalFile(path));
  QApplication::restoreOverrideCursor();
  if (!opened) return QStringLiteral("No program could be started to open %1").arg(path);
  return {};
}

bool ShellOpenFile(TabHost& host, const QString& path) {
  const QString reason = handToDesktop(path);
  if (!reason.isEmpty()) host.showStatus(reason);
  return reason.isEmpty();
}

}  // namespace brontel
