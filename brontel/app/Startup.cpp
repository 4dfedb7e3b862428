#include "brontel/app/Startup.h"

#include <QApplication>
#include <QDir>

#include "platform/ui/PrintDialog.h"
#include "brontel/app/TTamsel1.h"

namespace brontel {

int runBrontel(QApplication& app) {
  ui::installPrintDialog();
  TTamsel1 window;
  // A file named on the command line is shown alone.
  if (!window.startUp(QDir::currentPath(), app.arguments().mid(1))) return 1;
  window.show();
  return app.exec();
}

}  // namespace brontel
