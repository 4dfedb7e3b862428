#pragma once
#include <QKeySequence>
#include <QList>
#include <QPointer>
#include <optional>

class QAction;
class QMenuBar;
class QWidget;

namespace vardex {

// Shows the menus of the active child window in the main menu bar, as a multi-document frame
// does: a child that has a menu bar of its own has it hidden, and its menus are put into the
// main bar while the child is active. A child's menu stands in for the frame's menu of the same
// title (one "Help", the child's), otherwise it goes before the frame's Window menu. A key the
// child's menus use is the child's alone while it is active, wherever the focus is in the frame,
// so one key never names two actions.
//
// A menu can carry a group (setMenuGroup on its menu action), as the frame's own menus do. A
// child's menu with a group stands in for every frame menu of that group, whatever its title,
// and otherwise goes before the first menu of a higher group (at the end when there is none).
// A child's menu without a group follows the title rule above.
void setMenuGroup(QAction* menuAction, int group);
std::optional<int> menuGroup(const QAction* menuAction);

class MenuMerger {
 public:
  MenuMerger(QMenuBar* bar, QAction* before) : bar_(bar), before_(before) {}
  // Takes the menus of the previous child out and puts those of child (may be null) in.
  void merge(QWidget* child);
  QList<QAction*> merged() const;

 private:
  void unmerge();

  QMenuBar* bar_;
  QPointer<QAction> before_;
  QList<QPointer<QAction>> merged_;  // the child's menus in the bar
  QList<QPointer<QAction>> hidden_;  // frame menus a child's menu stands in for
  struct Keys {
    QPointer<QAction> action;
    QList<QKeySequence> keys;
  };
  QList<Keys> silenced_;  // frame actions whose keys the child has taken
  struct Reach {
    QPointer<QAction> action;
    Qt::ShortcutContext context;
  };
  QList<Reach> widened_;  // the child's actions, their keys reaching the whole frame
};

}  // namespace vardex
