#pragma once
#include <QList>
#include <QPointer>

class QAction;
class QMenuBar;
class QWidget;

namespace vardex {

// Shows the menus of the active child window in the main menu bar, as a multi-document frame
// does: a child that has a menu bar of its own has it hidden, and its menus are put into the
// main bar before the frame's Window menu while the child is active.
class MenuMerger {
 public:
  MenuMerger(QMenuBar* bar, QAction* before) : bar_(bar), before_(before) {}
  // Takes the menus of the previous child out and puts those of child (may be null) in.
  void merge(QWidget* child);
  QList<QAction*> merged() const;

 private:
  QMenuBar* bar_;
  QPointer<QAction> before_;
  QList<QPointer<QAction>> merged_;
};

}  // namespace vardex
