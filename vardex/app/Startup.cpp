/*
 * Brings the program up in a fixed order: print dialog, loading window, main window, event loop.
 * The loading window is handed to the main window before that is first shown.
 */
#include "vardex/app/Startup.h"

#include <QApplication>
#include <QDir>

#include "platform/ui/PrintDialog.h"
#include "vardex/app/Dispatch.h"
#include "vardex/app/TLoadForm1.h"
#include "vardex/app/TTamsel1.h"

namespace vardex {

QStringList startupArguments(const QStringList& arguments, const QString& startFolder) {
  // The result keeps the order and number of the arguments.
  QStringList out;
  for (const QString& argument : arguments)
    out << dispatch::absoluteArgument(argument, startFolder);
  return out;
}

int runVardex(QApplication& app) {
  ui::installPrintDialog();
  const QString programFolder = QCoreApplication::applicationDirPath();
  auto* loadForm = new TLoadForm1(programFolder);
  loadForm->show();
  loadForm->repaint();
  // Handles pending events now, so the loading window can appear before the main window's
  // construction occupies this thread.
  QCoreApplication::processEvents();

  TTamsel1 window(StartupContext{programFolder,
                                 startupArguments(app.arguments().mid(1), QDir::currentPath())});
  window.setLoadForm(loadForm);
  window.show();
  // A start-up that reports a nonzero code ends here without entering the event loop.
  if (window.startupExitCode() != 0) return window.startupExitCode();
  return app.exec();
}

}  // namespace vardex
