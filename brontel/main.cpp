#include <QDir>

#include "brontel/app/TTamsel1.h"
#include "platform/ui/Guard.h"
#include "platform/webview/WebBrowser.h"

int main(int argc, char** argv) {
  webview::prepareApplication();  // the services' sign-in pages are shown in a web view
  ui::GuardedApplication app(argc, argv);
  app.setApplicationName(QStringLiteral("Brontel"));
  brontel::TTamsel1 window;
  // The data root is the folder the program is started in; a file named on the command line
  // is shown alone.
  if (!window.startUp(QDir::currentPath(), app.arguments().mid(1))) return 1;
  window.show();
  return app.exec();
}
