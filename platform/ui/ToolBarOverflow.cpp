/*
 * Offers tool bar controls that are out of view in a pop-up menu. giveOverflowMenu puts an event
 * filter on the bar's extension button; a left press, Space or Enter there makes showMenu build a
 * new menu from the bar's actions. The entries copy their controls' state at that moment and pass
 * the user's choice back to the real control, whose own signals then fire. The latest menu is kept
 * in a property of the bar, where overflowMenu finds it.
 */
#include "platform/ui/ToolBarOverflow.h"

#include <QAction>
#include <QComboBox>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QMenu>
#include <QPointer>
#include <QSlider>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>

namespace ui {

namespace {

const char* const kMenuProperty = "overflowMenu";

// The words an entry shows: the hint says what a short caption ("<", "Pic") means.
QString entryText(const QWidget* w, const QString& caption) {
  // Caption "<" with hint "Previous" gives "< - Previous"; when the two are equal, or one is
  // empty, the text appears once.
  const QString hint = w->toolTip();
  if (hint.isEmpty()) return caption;
  if (caption.isEmpty() || caption == hint) return hint;
  return caption + QStringLiteral(" - ") + hint;
}

void addButton(QMenu* menu, QToolButton* button) {
  QAction* entry = menu->addAction(button->icon(), entryText(button, button->text()));
  entry->setEnabled(button->isEnabled());
  entry->setCheckable(button->isCheckable());
  entry->setChecked(button->isChecked());
  // The button may be deleted or disabled while the menu is open, so both are checked again on the
  // click. click() also toggles a checkable button, so the entry's own check mark is not copied
  // back.
  QPointer<QToolButton> target(button);
  QObject::connect(entry, &QAction::triggered, button, [target] {
    if (target && target->isEnabled()) target->click();
  });
}

void addChoices(QMenu* menu, QComboBox* box) {
  QMenu* sub = menu->addMenu(entryText(box, box->currentText()));
  sub->setEnabled(box->isEnabled());
  QPointer<QComboBox> target(box);
  for (int i = 0; i < box->count(); ++i) {
    QAction* entry = sub->addAction(box->itemIcon(i), box->itemText(i));
    entry->setCheckable(true);
    entry->setChecked(i == box->currentIndex());
    QObject::connect(entry, &QAction::triggered, box, [target, i] {
      if (!target) return;
      // setCurrentIndex signals only a change of index; Qt keeps the activated signals for choices
      // by the user, so they are sent by hand, even when the item was already current.
      target->setCurrentIndex(i);
      // As a choice made in the box itself.
      emit target->activated(i);
      emit target->textActivated(target->itemText(i));
    });
  }
}

void addSlider(QMenu* menu, QSlider* slider) {
  auto* holder = new QWidgetAction(menu);
  auto* copy = new QSlider(slider->orientation(), menu);
  // The range goes in before the value, because a slider clamps its value: with Qt's default of 0
  // to 99, a value of 150 would become 99.
  copy->setRange(slider->minimum(), slider->maximum());
  copy->setSingleStep(slider->singleStep());
  copy->setPageStep(slider->pageStep());
  copy->setValue(slider->value());
  copy->setToolTip(slider->toolTip());
  copy->setMinimumWidth(160);
  copy->setEnabled(slider->isEnabled());
  QPointer<QSlider> target(slider);
  // Connected after the value is set, so filling in the copy moves nothing. The link runs one way:
  // later changes of the hidden slider do not reach the copy.
  QObject::connect(copy, &QSlider::valueChanged, slider, [target](int v) {
    if (target) target->setValue(v);
  });
  // The action takes ownership of the copy, and the menu owns the action, so both go when the menu
  // is deleted.
  holder->setDefaultWidget(copy);
  if (!slider->toolTip().isEmpty()) menu->addSection(slider->toolTip());
  menu->addAction(holder);
}

void showMenu(QToolBar* bar, QToolButton* extension) {
  auto* old = bar->property(kMenuProperty).value<QMenu*>();
  // Deletes the previous menu with its entries, so a pointer got from overflowMenu is good only
  // until the next press. Deleting null on the first press does nothing.
  delete old;
  auto* menu = new QMenu(bar);
  menu->setObjectName(bar->objectName() + QStringLiteral("Overflow"));
  bar->setProperty(kMenuProperty, QVariant::fromValue(menu));
  for (QAction* action : bar->actions()) {
    QWidget* w = bar->widgetForAction(action);
    if (!w) continue;
    // Controls on view need no entry, and the extension button must not list itself. Kinds not
    // matched below, such as separators, are left out.
    if (w->isVisible() || w->objectName() == QLatin1String("qt_toolbar_ext_button")) continue;
    if (auto* button = qobject_cast<QToolButton*>(w)) addButton(menu, button);
    else if (auto* box = qobject_cast<QComboBox*>(w)) addChoices(menu, box);
    else if (auto* slider = qobject_cast<QSlider*>(w)) addSlider(menu, slider);
  }
  if (menu->isEmpty()) return;
  // popup() returns at once, so the event filter does not wait for the user; the menu opens at the
  // button's lower left corner.
  menu->popup(extension->mapToGlobal(QPoint(0, extension->height())));
}

// Takes the presses of the bar's "»" before Qt does: Qt either expands the bar, which has no
// room to grow, or pops a menu that cannot show the bar's own widgets (empty entries).
class OverflowFilter : public QObject {
 public:
  // The button is the parent, so the filter cannot outlive it and a plain pointer to it is enough;
  // the bar is watched through a QPointer.
  OverflowFilter(QToolBar* bar, QToolButton* extension)
      : QObject(extension), bar_(bar), extension_(extension) {}

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      // The second press of a quick pair arrives as a double click and would otherwise reach Qt.
      case QEvent::MouseButtonDblClick:
        if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton) return false;
        if (bar_) showMenu(bar_, extension_);
        return true;
      case QEvent::MouseButtonRelease:
        // Qt never saw the left press, so its release is held back too.
        return static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
      case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Space && key != Qt::Key_Return && key != Qt::Key_Enter) return false;
        if (bar_) showMenu(bar_, extension_);
        return true;
      }
      default: return false;
    }
  }

 private:
  QPointer<QToolBar> bar_;
  QToolButton* extension_;
};

}  // namespace

void giveOverflowMenu(QToolBar* bar) {
  // The bar's own "»" (Qt names it so); it exists from the bar's creation.
  auto* extension = bar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"),
                                                 Qt::FindDirectChildrenOnly);
  if (!extension) return;
  extension->setToolTip(QObject::tr("More controls"));
  extension->installEventFilter(new OverflowFilter(bar, extension));
}

QMenu* overflowMenu(QToolBar* bar) { return bar->property(kMenuProperty).value<QMenu*>(); }

}  // namespace ui
