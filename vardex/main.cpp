#include "platform/ui/Guard.h"
#include "vardex/app/Startup.h"

int main(int argc, char** argv) {
  ui::GuardedApplication app(argc, argv);
  app.setApplicationName(QStringLiteral("Vardex"));
  return vardex::runVardex(app);
}
