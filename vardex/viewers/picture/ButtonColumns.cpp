/*
 * Lays out items from top to bottom and starts a new column when the next button would pass the
 * bottom edge. setGeometry() first counts the columns with arrange(), keeps the number in columns_
 * and then places the items; both size hints multiply the column width by that number, so the
 * width asked for follows the height last given.
 */
#include "vardex/viewers/picture/ButtonColumns.h"

#include <QWidget>

namespace vardex {

ButtonColumns::ButtonColumns(QWidget* parent) : QLayout(parent) {
  setContentsMargins(2, 2, 2, 2);
  setSpacing(2);
}

// The layout owns its items, gaps included, and takeAt() returns null once the list is empty.
ButtonColumns::~ButtonColumns() {
  while (QLayoutItem* item = takeAt(0)) delete item;
}

void ButtonColumns::addGap(int height) {
  addItem(new QSpacerItem(0, height, QSizePolicy::Fixed, QSizePolicy::Fixed));
}

void ButtonColumns::addItem(QLayoutItem* item) {
  items_.append(item);
  invalidate();
}

QLayoutItem* ButtonColumns::takeAt(int index) {
  if (index < 0 || index >= items_.size()) return nullptr;
  QLayoutItem* item = items_.takeAt(index);
  invalidate();
  return item;
}

int ButtonColumns::columnWidth() const {
  int width = 0;
  for (QLayoutItem* item : items_)
    if (!item->spacerItem()) width = std::max(width, item->sizeHint().width());
  return width;
}

QSize ButtonColumns::sizeHint() const {
  const QMargins m = contentsMargins();
  int height = 0;
  for (QLayoutItem* item : items_) height += item->sizeHint().height() + spacing();
  return {columns_ * (columnWidth() + spacing()) + m.left() + m.right(), height + m.top() + m.bottom()};
}

QSize ButtonColumns::minimumSize() const {
  const QMargins m = contentsMargins();
  int tallest = 0;
  for (QLayoutItem* item : items_) tallest = std::max(tallest, item->sizeHint().height());
  return {columns_ * (columnWidth() + spacing()) + m.left() + m.right(), tallest + m.top() + m.bottom()};
}

int ButtonColumns::arrange(const QRect& rect, bool place) const {
  const QRect area = rect.marginsRemoved(contentsMargins());
  const int width = columnWidth();
  int column = 0, y = area.top();
  for (QLayoutItem* item : items_) {
    const int height = item->sizeHint().height();
    const bool atTop = y == area.top();
    if (item->spacerItem()) {
      if (!atTop) y += height;
      continue;
    }
    // QRect::bottom() is the last row inside, hence the + 1: in an area from 2 to 101 a button 30
    // high at 72 still fits. One at the top of a column is placed even if it is too tall, so no
    // column stays empty.
    if (!atTop && y + height > area.bottom() + 1) {
      ++column;
      y = area.top();
    }
    if (place) item->setGeometry(QRect(area.left() + column * (width + spacing()), y, width, height));
    y += height + spacing();
  }
  return column + 1;
}

void ButtonColumns::setGeometry(const QRect& rect) {
  QLayout::setGeometry(rect);
  const int needed = arrange(rect, false);
  // Only a changed count asks for a new layout; asking each time could make the layout passes
  // repeat without end.
  if (needed != columns_) {
    // The window's layout asks again for the width these columns need.
    columns_ = needed;
    invalidate();
    if (QWidget* owner = parentWidget()) owner->updateGeometry();
  }
  arrange(rect, true);
}

}  // namespace vardex
