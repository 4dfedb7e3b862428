/*
 * Sets items side by side and starts a new row when the next one does not fit. heightForWidth()
 * and setGeometry() both go through arrange(), the first only measuring, so the height reported
 * and the rows placed follow the same rules. The layout owns its items until takeAt() hands one to
 * the caller.
 */
#include "platform/ui/FlowLayout.h"

#include <QWidget>

#include <algorithm>

namespace ui {

FlowLayout::FlowLayout(QWidget* parent, int spacing) : QLayout(parent) { setSpacing(spacing); }

FlowLayout::~FlowLayout() {
  while (QLayoutItem* item = takeAt(0)) delete item;
}

void FlowLayout::addItem(QLayoutItem* item) { items_.append(item); }

int FlowLayout::count() const { return int(items_.size()); }

QLayoutItem* FlowLayout::itemAt(int index) const { return items_.value(index); }

QLayoutItem* FlowLayout::takeAt(int index) {
  if (index < 0 || index >= items_.size()) return nullptr;
  return items_.takeAt(index);
}

Qt::Orientations FlowLayout::expandingDirections() const { return {}; }

// The rectangle's height can be 0 because arrange() never reads it.
int FlowLayout::heightForWidth(int width) const { return arrange(QRect(0, 0, width, 0), false); }

// The widest single item sets the width, since the others can wrap below it.
QSize FlowLayout::minimumSize() const {
  QSize size;
  for (const QLayoutItem* item : items_)
    if (!item->isEmpty()) size = size.expandedTo(item->minimumSize());
  const QMargins m = contentsMargins();
  return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize FlowLayout::sizeHint() const {
  // One row of everything: what the controls would like, were the window wide enough.
  int width = 0, height = 0, shown = 0;
  for (const QLayoutItem* item : items_) {
    if (item->isEmpty()) continue;
    const QSize hint = item->sizeHint();
    width += hint.width() + (shown++ ? spacing() : 0);
    height = std::max(height, hint.height());
  }
  const QMargins m = contentsMargins();
  return QSize(width + m.left() + m.right(), height + m.top() + m.bottom());
}

void FlowLayout::setGeometry(const QRect& rect) {
  QLayout::setGeometry(rect);
  arrange(rect, true);
}

int FlowLayout::arrange(const QRect& rect, bool apply) const {
  const QRect area = rect.marginsRemoved(contentsMargins());
  const int gap = spacing();
  QList<QLayoutItem*> row;
  int y = area.y();
  const auto placeRow = [&] {
    if (row.isEmpty()) return;
    int used = 0, height = 0, growing = 0;
    for (QLayoutItem* item : row) {
      used += item->sizeHint().width();
      height = std::max(height, item->sizeHint().height());
      if (item->expandingDirections() & Qt::Horizontal) ++growing;
    }
    used += gap * int(row.size() - 1);
    int spare = std::max(0, area.width() - used);
    if (apply) {
      int x = area.x();
      for (QLayoutItem* item : row) {
        QSize size = item->sizeHint();
        if (growing > 0 && (item->expandingDirections() & Qt::Horizontal)) {
          // Dividing by the growers still left uses up the remainder: 10 spare pixels among three
          // give 3, 3 and 4.
          const int extra = spare / growing--;
          size.rwidth() += extra;
          spare -= extra;
        }
        // right() is the last pixel inside, hence the + 1. The minimum size is applied afterwards
        // and wins, so an item may still reach past the edge.
        size.setWidth(std::min(size.width(), area.right() + 1 - x));
        size = size.boundedTo(item->maximumSize()).expandedTo(item->minimumSize());
        item->setGeometry(QRect(QPoint(x, y + (height - size.height()) / 2), size));
        x += size.width() + gap;
      }
    }
    y += height + gap;
    row.clear();
  };
  int x = area.x();
  for (QLayoutItem* item : items_) {
    if (item->isEmpty()) continue;
    const int width = item->sizeHint().width();
    // In a width of 100 with a gap of 4, two items of 48 share a row (52 + 48 = 100). An item too
    // wide for any row gets its own, as an empty row is never closed.
    if (!row.isEmpty() && x + width > area.right() + 1) {
      placeRow();
      x = area.x();
    }
    row.append(item);
    x += width + gap;
  }
  placeRow();
  // Takes off the gap added after the last row; with no visible item only the margins count.
  const int used = y > area.y() ? y - gap - area.y() : 0;
  const QMargins m = contentsMargins();
  return used + m.top() + m.bottom();
}

}  // namespace ui
