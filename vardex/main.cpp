#include "platform/ui/Guard.h"
#include "vardex/app/TTamsel1.h"

int main(int argc, char** argv) {
  ui::GuardedApplication app(argc, argv);
  app.setApplicationName(QStringLiteral("Vardex"));
  vardex::TTamsel1 window;
  window.show();
  return app.exec();
}
