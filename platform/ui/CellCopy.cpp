/*
 * Takes over a view's copy shortcut. The event filter sees the key press before the view does and
 * calls copyCurrent(), which either fills the clipboard or emits refused() with the reason.
 */
#include "platform/ui/CellCopy.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>

namespace ui {

CellCopy::CellCopy(QAbstractItemView* view, Refusal refusal)
    : QObject(view), view_(view), refusal_(std::move(refusal)) {
  view->installEventFilter(this);
}

bool CellCopy::copyCurrent() {
  const QModelIndex at = view_->currentIndex();
  // No current cell means nothing to copy, which is not a refusal.
  if (!at.isValid()) return true;
  QString why = refusal_ ? refusal_(at) : QString();
  const QVariant whole = at.data(Qt::EditRole);
  const QString shown = at.data(Qt::DisplayRole).toString();
  if (why.isEmpty() && !whole.isValid() && !shown.isEmpty())
    why = QStringLiteral("Not copied: the value is too long to be held here whole, and the cell shows "
                         "only its head.");
  if (!why.isEmpty()) {
    emit refused(why);
    return false;
  }
  // Bytes have no text: the cell's own words for them stand.
  const bool text = whole.isValid() && whole.typeId() != QMetaType::QByteArray;
  QApplication::clipboard()->setText(text ? whole.toString() : shown);
  return true;
}

bool CellCopy::eventFilter(QObject* watched, QEvent* event) {
  if (watched == view_ && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy)) {
    copyCurrent();
    // Consumed even after a refusal, or the view would go on to handle the shortcut itself.
    return true;
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace ui
