/*
 * Ties one shared menu of three actions to a group of entry fields. The constructor creates the
 * actions and installs this object as event filter on the fields and their inner widgets. From
 * then on eventFilter turns a right click into the menu and an editing key into a trigger of the
 * matching action. The slots behind the actions get no field passed in; they ask focused() for it,
 * so the focus must be right before an action runs.
 */
#include "vardex/transfer/mail/FieldMenu.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>

namespace vardex::mail {

namespace {

// Null for a plain text field and also for a combo box that is not editable, so callers test for
// QPlainTextEdit next and otherwise do nothing.
QLineEdit* lineOf(QWidget* field) {
  if (auto* line = qobject_cast<QLineEdit*>(field)) return line;
  if (auto* combo = qobject_cast<QComboBox*>(field)) return combo->lineEdit();
  return nullptr;
}

// Every echo mode but Normal counts, so NoEcho and PasswordEchoOnEdit fields are covered too.
bool masked(const QLineEdit* line) { return line->echoMode() != QLineEdit::Normal; }

}  // namespace

FieldMenu::FieldMenu(QWidget* window, const QList<QWidget*>& fields, const QList<Item>& items,
                     Cut mode)
    : QObject(window), window_(window), fields_(fields), mode_(mode), menu_(new QMenu(window)) {
  menu_->setObjectName(QStringLiteral("PopupMenu1"));
  for (const Item& item : items) {
    QAction* action = menu_->addAction(item.caption);
    action->setObjectName(QString::fromLatin1(item.name));
    // Shown in the menu; the keys themselves are caught on the fields (see eventFilter), where
    // the fields would otherwise take them first.
    action->setShortcutContext(Qt::WidgetShortcut);
    switch (item.role) {
      case Role::Cut:
        cut_ = action;
        action->setShortcut(QKeySequence(QStringLiteral("Ctrl+X")));
        connect(action, &QAction::triggered, this, &FieldMenu::cut);
        break;
      case Role::Copy:
        copy_ = action;
        action->setShortcut(QKeySequence(QStringLiteral("Ctrl+C")));
        connect(action, &QAction::triggered, this, &FieldMenu::copy);
        break;
      case Role::Paste:
        paste_ = action;
        action->setShortcut(QKeySequence(QStringLiteral("Ctrl+V")));
        connect(action, &QAction::triggered, this, &FieldMenu::paste);
        break;
    }
  }
  // The three pointers are used without null checks in setItemsEnabled and eventFilter, so items
  // must supply each role.
  Q_ASSERT(cut_ && copy_ && paste_);
  for (QWidget* field : fields_) {
    field->installEventFilter(this);
    // Mouse events over the text go to the viewport, a child widget, and would miss a filter set
    // on the field alone.
    if (auto* text = qobject_cast<QPlainTextEdit*>(field)) text->viewport()->installEventFilter(this);
    // An editable combo box has its line edit as a separate child. For a plain QLineEdit lineOf
    // returns the field itself, which already has the filter.
    if (QLineEdit* line = lineOf(field); line && line != field) line->installEventFilter(this);
  }
}

void FieldMenu::setItemsEnabled(bool enabled) {
  for (QAction* a : {cut_, copy_, paste_}) a->setEnabled(enabled);
}

QWidget* FieldMenu::focused() const {
  // The window remembers its focus child while the pop-up is open, so the field is still found
  // when a menu item is chosen.
  QWidget* focus = window_->focusWidget();
  for (QWidget* field : fields_)
    if (focus && (focus == field || field->isAncestorOf(focus))) return field;
  return nullptr;
}

void FieldMenu::copy() {
  QWidget* field = focused();
  if (!field) return;
  if (QLineEdit* line = lineOf(field)) {
    if (masked(line)) return;
    // With a selection, WholeField mode copies just that selection, as the field itself would.
    if (mode_ == Cut::WholeField && !line->hasSelectedText()) {
      QApplication::clipboard()->setText(line->text());
      return;
    }
    line->copy();
  } else if (auto* text = qobject_cast<QPlainTextEdit*>(field)) {
    text->copy();
  }
}

void FieldMenu::cut() {
  QWidget* field = focused();
  if (!field) return;
  if (QLineEdit* line = lineOf(field)) {
    if (masked(line)) return;
    if (mode_ == Cut::WholeField) {
      copy();
      // As typing would: the window sees the field edited, and a read-only field stays.
      line->selectAll();
      line->del();
      return;
    }
    line->cut();
  } else if (auto* text = qobject_cast<QPlainTextEdit*>(field)) {
    text->cut();
  }
}

void FieldMenu::paste() {
  QWidget* field = focused();
  if (!field) return;
  // Masked fields are not excluded here, because pasting reveals nothing of their text.
  if (QLineEdit* line = lineOf(field)) line->paste();
  else if (auto* text = qobject_cast<QPlainTextEdit*>(field)) text->paste();
}

bool FieldMenu::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::ContextMenu) {
    for (QWidget* field : fields_)
      if (field == watched || field->isAncestorOf(qobject_cast<QWidget*>(watched)))
        field->setFocus(Qt::PopupFocusReason);
    // popup() returns at once and the chosen action runs later, which is why the focus was moved
    // to the clicked field first.
    menu_->popup(static_cast<QContextMenuEvent*>(event)->globalPos());
    return true;
  }
  if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride) return false;
  auto* key = static_cast<QKeyEvent*>(event);
  for (QAction* action : {cut_, copy_, paste_}) {
    // A disabled action is passed over, so the event ends at the final return false and the field
    // handles the key itself.
    if (!action->isEnabled() || !key->matches(action == cut_     ? QKeySequence::Cut
                                              : action == copy_ ? QKeySequence::Copy
                                                                : QKeySequence::Paste))
      continue;
    if (event->type() == QEvent::ShortcutOverride) {
      event->accept();  // the key comes to the field, where it is handled below
      return true;
    }
    action->trigger();
    return true;
  }
  return false;
}

}  // namespace vardex::mail
