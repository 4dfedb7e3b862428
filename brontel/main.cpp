#include "brontel/app/Startup.h"
#include "platform/ui/Guard.h"
#include "platform/webview/WebBrowser.h"

int main(int argc, char** argv) {
  webview::prepareApplication();  // the services' sign-in pages are shown in a web view
  ui::GuardedApplication app(argc, argv);
  app.setApplicationName(QStringLiteral("Brontel"));
  return brontel::runBrontel(app);
}
