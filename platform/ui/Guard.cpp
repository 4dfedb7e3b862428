#include "platform/ui/Guard.h"

#include <exception>

#include "platform/ui/ForeignWait.h"
#include "platform/ui/Prompter.h"

namespace ui {

QString describeCurrentException() {
  try {
    throw;
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  } catch (...) {
    return QStringLiteral("An unexpected error occurred.");
  }
}

bool guarded(QWidget* parent, const std::function<void()>& handler) {
  try {
    handler();
    return true;
  } catch (...) {
    critical(parent, QCoreApplication::applicationName(), describeCurrentException());
    return false;
  }
}

namespace {

// Every program with windows runs a GuardedApplication, so this file is in each of them: the
// foreign-file reader gets its wait screen before main() starts.
const bool foreignWaitInstalled = [] {
  installForeignWaitScreen();
  return true;
}();

}  // namespace

bool GuardedApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    critical(nullptr, applicationName(), describeCurrentException());
    return false;
  }
}

}  // namespace ui
