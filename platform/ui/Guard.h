#pragma once
#include <QApplication>
#include <functional>
#include <utility>

class QWidget;

namespace ui {

// Runs a handler; an exception it throws is shown to the user as an error message and the
// program goes on. Returns false when the handler failed.
bool guarded(QWidget* parent, const std::function<void()>& handler);

// Wraps a handler for connect(): the same guard around every call.
template <typename F>
auto guard(QWidget* parent, F handler) {
  return [parent, handler = std::move(handler)](auto&&... args) {
    guarded(parent, [&] { handler(std::forward<decltype(args)>(args)...); });
  };
}

// The error text the user sees for an exception.
QString describeCurrentException();

// A QApplication whose event delivery carries the same guard, for handlers connected directly.
class GuardedApplication : public QApplication {
 public:
  GuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}
  bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace ui
