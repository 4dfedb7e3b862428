#pragma once
#include <QAction>
#include <QKeySequence>
#include <QList>
#include <QPointer>
#include <utility>

class QWidget;

namespace vardex {

// One key, one action: while a child window is active its keys are taken from the main window's
// items (two enabled items on one key would leave both dead), and given back after.
class KeyClaim {
 public:
  KeyClaim() = default;
  KeyClaim(const KeyClaim&) = delete;
  KeyClaim& operator=(const KeyClaim&) = delete;
  ~KeyClaim() { release(); }

  // Takes from main's actions every key one of child's own actions has.
  void claim(QWidget& child, QWidget& main);
  // Gives the taken keys back to the actions that still exist.
  void release();

 private:
  QList<std::pair<QPointer<QAction>, QKeySequence>> taken_;
};

}  // namespace vardex
