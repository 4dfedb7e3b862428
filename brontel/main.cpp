#include "brontel/app/TTamsel1.h"
#include "platform/ui/Guard.h"

int main(int argc, char** argv) {
  ui::GuardedApplication app(argc, argv);
  app.setApplicationName(QStringLiteral("Brontel"));
  brontel::TTamsel1 window;
  window.show();
  return app.exec();
}
