/*
 * Sizes a label by its font rather than its text, and elides the text at paint time.
 */
#include "rasteldbf/StatusPanel.h"

#include <QPainter>
#include <QStyle>

namespace rasteldbf {

QSize StatusPanel::sizeHint() const { return minimumSizeHint(); }

QSize StatusPanel::minimumSizeHint() const {
  const QMargins m = contentsMargins();
  // Four average characters plus margins, whatever the text holds; a longer text can't push the
  // layout wider.
  return {m.left() + m.right() + fontMetrics().averageCharWidth() * 4,
          fontMetrics().height() + m.top() + m.bottom()};
}

void StatusPanel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QRect room = contentsRect();
  const QString shown = fontMetrics().elidedText(text(), mode_, room.width());
  style()->drawItemText(&painter, room, int(alignment()), palette(), isEnabled(), shown,
                        foregroundRole());
}

}  // namespace rasteldbf
