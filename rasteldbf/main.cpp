/*
 * Starts the table viewer, handing its window the arguments that follow the program name.
 */
#include "platform/ui/Guard.h"
#include "rasteldbf/TRastel1.h"

int main(int argc, char** argv) {
  ui::GuardedApplication app(argc, argv);
  app.setApplicationName(QStringLiteral("RastelDBF"));
  rasteldbf::TRastel1 window(app.arguments().mid(1));
  window.show();
  return app.exec();
}
