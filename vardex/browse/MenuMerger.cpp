#include "vardex/browse/MenuMerger.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>

namespace vardex {

namespace {

QString bareTitle(const QAction* a) { return a->text().remove(u'&').trimmed(); }

// Every action of a menu and of its sub-menus.
void collect(const QMenu* menu, QList<QAction*>& out) {
  for (QAction* a : menu->actions()) {
    out << a;
    if (a->menu()) collect(a->menu(), out);
  }
}

}  // namespace

void MenuMerger::unmerge() {
  for (const QPointer<QAction>& a : merged_)
    if (a) bar_->removeAction(a);
  merged_.clear();
  for (const QPointer<QAction>& a : hidden_)
    if (a) a->setVisible(true);
  hidden_.clear();
  for (const Keys& k : silenced_)
    if (k.action) k.action->setShortcuts(k.keys);
  silenced_.clear();
  for (const Reach& r : widened_)
    if (r.action) r.action->setShortcutContext(r.context);
  widened_.clear();
}

void MenuMerger::merge(QWidget* child) {
  unmerge();
  if (!child) return;
  auto* own = child->findChild<QMenuBar*>();
  if (!own) return;
  own->hide();

  const QList<QAction*> frameMenus = bar_->actions();
  QList<QAction*> childActions;
  for (QAction* a : own->actions()) {
    QAction* standsFor = nullptr;
    for (QAction* f : frameMenus)
      if (f->menu() && f->isVisible() && bareTitle(f) == bareTitle(a)) standsFor = f;
    bar_->insertAction(standsFor ? standsFor : before_.data(), a);
    merged_ << a;
    if (standsFor) {
      standsFor->setVisible(false);
      hidden_ << standsFor;
    }
    if (a->menu()) collect(a->menu(), childActions);
  }

  QList<QKeySequence> childKeys;
  for (QAction* a : childActions) {
    if (a->shortcuts().isEmpty()) continue;
    childKeys << a->shortcuts();
    widened_ << Reach{a, a->shortcutContext()};
    a->setShortcutContext(Qt::WindowShortcut);
  }
  if (childKeys.isEmpty()) return;
  QList<QAction*> frameActions;
  for (QAction* f : frameMenus)
    if (f->menu() && !merged_.contains(f)) collect(f->menu(), frameActions);
  for (QAction* f : frameActions) {
    const QList<QKeySequence> keys = f->shortcuts();
    QList<QKeySequence> kept;
    for (const QKeySequence& k : keys)
      if (!childKeys.contains(k)) kept << k;
    if (kept.size() == keys.size()) continue;
    silenced_ << Keys{f, keys};
    f->setShortcuts(kept);
  }
}

QList<QAction*> MenuMerger::merged() const {
  QList<QAction*> out;
  for (const QPointer<QAction>& a : merged_)
    if (a) out << a.data();
  return out;
}

}  // namespace vardex
