/*
 * Puts a child window's own menu actions into the frame's bar and undoes that when another child,
 * or none, takes over. The actions are shared, not copied, so each change to visibility, shortcuts
 * or shortcut context is recorded in a list before or as it is made. merge starts with unmerge,
 * which plays these lists back; the pointers in them turn null if an action is destroyed in
 * between.
 */
#include "vardex/browse/MenuMerger.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QVariant>
#include <QWidget>

namespace vardex {

namespace {

constexpr char kGroup[] = "menuGroup";

// Drops the mnemonic mark, so "&Help" and "Help" count as the same title.
QString bareTitle(const QAction* a) { return a->text().remove(u'&').trimmed(); }

// Every action of a menu and of its sub-menus.
void collect(const QMenu* menu, QList<QAction*>& out) {
  for (QAction* a : menu->actions()) {
    out << a;
    if (a->menu()) collect(a->menu(), out);
  }
}

}  // namespace

void setMenuGroup(QAction* menuAction, int group) { menuAction->setProperty(kGroup, group); }

std::optional<int> menuGroup(const QAction* menuAction) {
  const QVariant v = menuAction->property(kGroup);
  if (!v.isValid()) return std::nullopt;
  return v.toInt();
}

// Clearing each list after use makes a second call harmless.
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

  // Taken before anything is inserted, so the child's menus are not mistaken for frame menus in
  // the loops below.
  const QList<QAction*> frameMenus = bar_->actions();
  bool frameGrouped = false;
  for (QAction* f : frameMenus) frameGrouped = frameGrouped || menuGroup(f).has_value();
  QList<QAction*> childActions;
  for (QAction* a : own->actions()) {
    const std::optional<int> group = menuGroup(a);
    QList<QAction*> standsFor;
    QAction* at = before_.data();
    if (group) {
      // The visibility test keeps a frame menu from being replaced twice. A second child menu of
      // the same group finds none left and is placed by order instead.
      for (QAction* f : frameMenus)
        if (f->menu() && f->isVisible() && menuGroup(f) == group) standsFor << f;
      if (standsFor.isEmpty()) {
        // Before the first higher group in the bar as it stands, the child's menus merged so far
        // included, so a child's menus keep their groups' order among themselves too. A frame
        // that gives no groups keeps the child's menus before its Window menu.
        if (frameGrouped) at = nullptr;
        // With frame groups 0, 2 and 4, a child menu of group 1 goes before 2, a second one of
        // group 1 lands after the first, and one of group 5 goes to the end.
        for (QAction* b : bar_->actions()) {
          const std::optional<int> g = menuGroup(b);
          if (b->isVisible() && g && *g > *group) {
            at = b;
            break;
          }
        }
      }
    } else {
      for (QAction* f : frameMenus)
        if (f->menu() && f->isVisible() && bareTitle(f) == bareTitle(a)) standsFor = {f};
    }
    if (!standsFor.isEmpty()) at = standsFor.first();
    // A null position appends to the bar.
    bar_->insertAction(at, a);
    merged_ << a;
    for (QAction* f : standsFor) {
      f->setVisible(false);
      hidden_ << f;
    }
    if (a->menu()) collect(a->menu(), childActions);
  }

  QList<QKeySequence> childKeys;
  for (QAction* a : childActions) {
    if (a->shortcuts().isEmpty()) continue;
    childKeys << a->shortcuts();
    // The old context is saved before it is widened, so unmerge can restore it.
    widened_ << Reach{a, a->shortcutContext()};
    a->setShortcutContext(Qt::WindowShortcut);
  }
  if (childKeys.isEmpty()) return;
  QList<QAction*> frameActions;
  for (QAction* f : frameMenus)
    if (f->menu() && !merged_.contains(f)) collect(f->menu(), frameActions);
  for (QAction* f : frameActions) {
    const QList<QKeySequence> keys = f->shortcuts();
    // If the child uses Ctrl+S, a frame action with Ctrl+S and F12 keeps F12; its full list is
    // saved for unmerge.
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
