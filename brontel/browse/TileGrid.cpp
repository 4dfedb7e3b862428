/*
 * Draws picture tiles and lays them out in a grid. The view asks the delegate to paint each
 * visible cell from the model's picture, state and name, while the grid recomputes its cell width
 * whenever the viewport is resized. Both sides share kPicture and kCellHeight, so a change to
 * either constant moves the painting, the size hint and the grid together.
 */
#include "brontel/browse/TileGrid.h"

#include <QFontMetrics>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextOption>

#include "platform/thumbs/TileModel.h"

namespace brontel {

// Tries three leading letters, then two, then one, and takes the first start that fits together
// with the ellipsis and the extension. It then grows the tail one character at a time until the
// next would overflow the width.
QString TileDelegate::shownName(const QFontMetrics& metrics, const QString& name, int width) {
  if (metrics.horizontalAdvance(name) <= width) return name;
  const QString ellipsis(QChar(0x2026));
  const qsizetype dot = name.lastIndexOf(u'.');
  // A dot in first place starts a hidden name, not an extension, so ".profile" is treated as all
  // stem.
  const QString stem = dot > 0 ? name.left(dot) : name;
  const QString ext = dot > 0 ? name.mid(dot) : QString();
  // A few letters of the start say what kind of name it is; the rest of the room goes to the end.
  constexpr qsizetype kHead = 3;
  // The bound by stem.size() - 1 keeps the head shorter than the stem; a one-letter stem skips the
  // loop and goes to the plain elision below.
  for (qsizetype head = std::min(kHead, stem.size() - 1); head >= 1; --head) {
    const QString start = stem.left(head) + ellipsis;
    if (metrics.horizontalAdvance(start + ext) > width) continue;
    qsizetype tail = 0;
    // Head and tail together stay at least one character short of the stem, so the ellipsis always
    // stands for something: with a stem of 8 and a head of 3, the tail stops at 4.
    while (tail + head + 1 < stem.size() &&
           metrics.horizontalAdvance(start + stem.right(tail + 1) + ext) <= width)
      ++tail;
    return start + stem.right(tail) + ext;
  }
  // Not even the extension fits: the end of the name is still the part that differs.
  return metrics.elidedText(name, Qt::ElideLeft, width);
}

void TileDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const QRect cell = option.rect;
  // Pen, font and render hint change below, and the view goes on to paint other tiles with the
  // same painter, so its state is put back at the end.
  painter->save();
  const bool selected = option.state & QStyle::State_Selected;
  if (selected) painter->fillRect(cell.adjusted(1, 1, -1, -1), option.palette.highlight());
  const QRect square(cell.left() + (cell.width() - kPicture) / 2, cell.top() + 1, kPicture, kPicture);
  const QVariant decoration = index.data(Qt::DecorationRole);
  if (decoration.canConvert<QImage>() && !decoration.value<QImage>().isNull()) {
    const QImage image = decoration.value<QImage>();
    // A picture smaller than the square keeps its size and is centred: 60 × 40 is drawn 7 pixels
    // in and 17 down.
    const QSize size = image.size().boundedTo(square.size());
    const QRect at(square.left() + (square.width() - size.width()) / 2,
                   square.top() + (square.height() - size.height()) / 2, size.width(), size.height());
    painter->drawImage(at, image);
  } else if (index.data(thumbs::TileModel::StateRole).toInt() != thumbs::TileModel::Failed) {
    painter->setPen(option.palette.color(QPalette::Mid));
    // A one-pixel outline is drawn one pixel beyond the rectangle's width and height, so 5 off the
    // far sides against 4 off the near ones leaves equal margins.
    painter->drawRect(square.adjusted(4, 4, -5, -5));
  } else {
    // A file that could not be read as a picture: a struck-out frame in its place.
    const QRect frame = square.adjusted(14, 14, -15, -15);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(option.palette.color(QPalette::Mid), 1));
    painter->drawRect(frame);
    painter->setPen(QPen(QColor(0xc6, 0x28, 0x28), 3, Qt::SolidLine, Qt::RoundCap));
    painter->drawLine(frame.topLeft() + QPoint(10, 10), frame.bottomRight() - QPoint(10, 10));
    painter->drawLine(frame.topRight() + QPoint(-10, 10), frame.bottomLeft() + QPoint(10, -10));
  }
  painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
  painter->setFont(option.font);
  // QRect::bottom() is top + height - 1, so a cell 102 high gives a label of 101 - 75 - 1 = 25
  // pixels, starting 76 below the cell's top.
  const QRect label(cell.left() + 2, cell.top() + kPicture + 1, cell.width() - 4, cell.bottom() - cell.top() - kPicture - 1);
  const QString name = index.data(Qt::DisplayRole).toString();
  if (wrapNames_) {
    QTextOption text(Qt::AlignHCenter | Qt::AlignBottom);
    text.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    painter->drawText(label, name, text);
  } else {
    painter->drawText(label, Qt::AlignHCenter | Qt::AlignBottom | Qt::TextSingleLine,
                      shownName(option.fontMetrics, name, label.width()));
  }
  painter->restore();
}

// The same 79 × 102 for every index, which setUniformItemSizes in TileGrid relies on.
QSize TileDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
  return {kPicture + 4, kCellHeight};
}

TileGrid::TileGrid(QWidget* parent) : QListView(parent) {
  setViewMode(QListView::IconMode);
  setMovement(QListView::Static);
  setResizeMode(QListView::Adjust);
  setFlow(QListView::LeftToRight);
  setWrapping(true);
  setSpacing(0);
  setUniformItemSizes(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);  // the width, and so the columns, never jump
  verticalScrollBar()->setSingleStep(TileDelegate::kCellHeight / 4);
  fitGrid();
}

void TileGrid::fitGrid() {
  // The list wraps a row once the next cell would reach the viewport's last pixel column.
  const int width = std::max((viewport()->width() - 1) / kColumns, TileDelegate::kPicture + 4);
  // A viewport 401 wide gives cells of 100; below 317 the width stays at 79, so a picture is never
  // wider than its cell.
  const QSize grid(width, TileDelegate::kCellHeight);
  // Setting the grid size makes the view lay its items out again, so a resize that leaves the cell
  // unchanged skips it.
  if (gridSize() != grid) setGridSize(grid);
}

void TileGrid::resizeEvent(QResizeEvent* event) {
  // The new cell width must be in place before the base class handles the resize and arranges the
  // tiles.
  fitGrid();
  QListView::resizeEvent(event);
}

void TileGrid::keyPressEvent(QKeyEvent* event) {
  // With no current tile, Enter goes on to the base class like other keys.
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentIndex().isValid()) {
    emit openRequested(currentIndex());
    return;
  }
  QListView::keyPressEvent(event);
}

}  // namespace brontel
