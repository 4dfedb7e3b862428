#include "platform/ui/Guard.h"
#include "platform/webview/WebBrowser.h"
#include "vardex/app/Startup.h"

int main(int argc, char** argv) {
  webview::prepareApplication();  // before the application object, as the web engine asks
  ui::GuardedApplication app(argc, argv);
  app.setApplicationName(QStringLiteral("Vardex"));
  return vardex::runVardex(app);
}
