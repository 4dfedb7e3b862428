/*
 * Strips clashing shortcuts from the main window's actions and remembers each action with its key,
 * so that release can restore them.
 */
#include "vardex/app/KeyClaim.h"

#include <QWidget>

namespace vardex {

void KeyClaim::claim(QWidget& child, QWidget& main) {
  // An earlier claim is given back first, or its remembered keys would mix with the new child's.
  release();
  QList<QKeySequence> own;
  for (QAction* a : child.actions())
    if (!a->shortcut().isEmpty()) own << a->shortcut();
  for (QAction* a : main.findChildren<QAction*>()) {
    if (a->shortcut().isEmpty() || !own.contains(a->shortcut())) continue;
    QObject* owner = a;
    while (owner && owner != &child) owner = owner->parent();
    // Actions owned by the child itself keep their keys, even when the child lies inside main.
    if (owner == &child) continue;
    taken_.append({QPointer<QAction>(a), a->shortcut()});
    a->setShortcut(QKeySequence());
  }
}

void KeyClaim::release() {
  for (const auto& [action, key] : taken_)
    if (action) action->setShortcut(key);
  taken_.clear();
}

}  // namespace vardex
