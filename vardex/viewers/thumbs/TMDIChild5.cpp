/*
 * Shows a grid of thumbnails in an MDI child window and opens the double-clicked one through the
 * host. The constructor reads the box size once and joins provider, model, delegate and list view;
 * the first show then sets colours and fills the model, and the first paint counts the columns.
 * From then on a resize only stretches the cells. Settings come from Globals1, which also carries
 * the flags and the tips topic this window shares with the rest of the program.
 */
#include "vardex/viewers/thumbs/TMDIChild5.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>

#include "platform/thumbs/TileModel.h"
#include "platform/thumbs/TileProvider.h"
#include "vardex/app/Globals.h"
#include "vardex/app/FrameHost.h"
#include "vardex/app/ToolWindows.h"
#include "vardex/settings/ColorScheme.h"
#include "vardex/viewers/thumbs/ThumbnailRules.h"

namespace vardex {

namespace {

// The grid keeps a hundred pictures in memory (more when small ones fill a large screen, so a
// screenful always fits); the rest come back from the disk cache.
constexpr int kPicturesInMemory = 100;
constexpr qint64 kLeastMemory = qint64(16) << 20;

thumbs::TileProvider::Options providerOptions(QSize box) {
  thumbs::TileProvider::Options o;
  o.program = QStringLiteral("vardex");
  o.software = QStringLiteral("Vardex");
  // Four bytes a pixel: a box of 88 by 88 needs 3,097,600 bytes for a hundred pictures, so the 16
  // MiB floor applies; 300 by 300 needs 36,000,000 and sets the limit itself. The cast comes first
  // so that the product is computed in 64 bits.
  o.memoryBytes = std::max(kLeastMemory, qint64(kPicturesInMemory) * std::max(1, box.width()) *
                                              std::max(1, box.height()) * 4);
  return o;
}

QSize currentBox() {
  const QSize box = thumbnails::pictureBox(Globals1.THUMB_HEIGHT, Globals1.THUMB_WIDTH);
  // A size the options never set still shows something.
  return box.isValid() && !box.isEmpty() ? box : QSize(88, 88);
}

// The busy cursor for the life of a step, restored on every path out of it.
struct BusyCursor {
  // Qt stacks override cursors, so each set needs exactly one restore; tying the pair to a scope
  // keeps the stack balanced.
  BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~BusyCursor() { QApplication::restoreOverrideCursor(); }
};

}  // namespace

// ---- delegate

ThumbnailDelegate::ThumbnailDelegate(QSize box, QObject* parent)
    : QStyledItemDelegate(parent), box_(box) {}

// A box of 88 by 88 with a text height of 14 gives a cell of 98 by 118. fitCells may widen the
// grid beyond this but does not go below it.
QSize ThumbnailDelegate::cellSize(const QFontMetrics& metrics) const {
  return {box_.width() + 2 * kFrame + 4,
          box_.height() + 2 * kFrame + 2 * kTextMargin + metrics.height()};
}

QSize ThumbnailDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
  return cellSize(option.fontMetrics);
}

QImage ThumbnailDelegate::shownPicture(const QModelIndex& index) const {
  const QVariant decoration = index.data(Qt::DecorationRole);
  // A null image tells paint to draw the dotted placeholder.
  if (!decoration.canConvert<QImage>()) return {};
  return thumbnails::withBitsPerSample(decoration.value<QImage>(), bits_);
}

// Draws from back to front: shadow, background, picture, border, selection frame, caption. The
// view uses one painter for many items, so its state is saved first and restored at the end.
void ThumbnailDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
  const QRect cell = option.rect;
  painter->save();
  // Centred across the cell, so the square stays in the middle when fitCells has widened it. The
  // top offset of 4 leaves room for the selection frame above.
  const QRect square(cell.left() + (cell.width() - box_.width()) / 2, cell.top() + kFrame + 1,
                     box_.width(), box_.height());
  // A soft shadow: two steps of fading grey to the lower right.
  painter->fillRect(square.translated(3, 3), QColor(0, 0, 0, 40));
  painter->fillRect(square.translated(2, 2), QColor(0, 0, 0, 50));
  painter->fillRect(square, look_.background);
  const QImage picture = shownPicture(index);
  if (!picture.isNull()) {
    // A smaller picture keeps its size: 60 by 88 in a box of 88 is drawn 14 pixels in from the
    // left. A larger one is scaled into the square.
    const QSize size = picture.size().boundedTo(square.size());
    const QRect at(square.left() + (square.width() - size.width()) / 2,
                   square.top() + (square.height() - size.height()) / 2, size.width(),
                   size.height());
    painter->drawImage(at, picture);
  } else {
    painter->setPen(QPen(look_.text, 1, Qt::DotLine));
    painter->drawRect(square.adjusted(6, 6, -7, -7));
  }
  painter->setPen(look_.text);
  // With a pen one pixel wide, drawRect puts its right and bottom lines just outside the
  // rectangle; the -1 keeps them on the square.
  painter->drawRect(square.adjusted(0, 0, -1, -1));
  if (option.state & QStyle::State_Selected) {
    QPen frame(look_.selection, kFrame);
    frame.setJoinStyle(Qt::MiterJoin);
    painter->setPen(frame);
    // The pen is centred on its line. With kFrame 3, half is 1 and the line lies 2 pixels in, so
    // on the left it covers pixels 1 to 3 and stays clear of the square, which starts at 5 in a
    // cell of the smallest width.
    const int half = kFrame / 2;
    painter->drawRect(cell.adjusted(half + 1, half + 1, -half - 1, -half - 1));
  }
  painter->setPen(look_.text);
  painter->setFont(option.font);
  const QRect label(cell.left() + kFrame, square.bottom() + kTextMargin,
                    cell.width() - 2 * kFrame, option.fontMetrics.height());
  // Eliding in the middle keeps both the start and the end of a long caption readable.
  painter->drawText(label, Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine,
                    option.fontMetrics.elidedText(index.data(Qt::DisplayRole).toString(),
                                                  Qt::ElideMiddle, label.width()));
  painter->restore();
}

// ---- window

TMDIChild5::TMDIChild5(FrameHost& host, QWidget* parent) : QWidget(parent), host_(host) {
  setObjectName(QStringLiteral("TMDIChild5"));
  setWindowTitle(QStringLiteral("Display Picture ThumbNails"));
  setAttribute(Qt::WA_DeleteOnClose);
  // One size serves the memory limit, the model and the delegate, so the pictures and the squares
  // they are drawn in agree.
  const QSize box = currentBox();
  provider_ = new thumbs::TileProvider(providerOptions(box), this);
  model_ = new thumbs::TileModel(*provider_, box, this);
  delegate_ = new ThumbnailDelegate(box, this);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  ImageEnMView1 = new QListView(this);
  ImageEnMView1->setObjectName(QStringLiteral("ImageEnMView1"));
  ImageEnMView1->setToolTip(QStringLiteral("Double Click Picture to Select"));
  ImageEnMView1->setViewMode(QListView::IconMode);
  ImageEnMView1->setMovement(QListView::Static);
  ImageEnMView1->setResizeMode(QListView::Adjust);
  ImageEnMView1->setFlow(QListView::LeftToRight);
  ImageEnMView1->setWrapping(true);
  ImageEnMView1->setUniformItemSizes(true);
  ImageEnMView1->setSelectionMode(QAbstractItemView::ExtendedSelection);
  ImageEnMView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  ImageEnMView1->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  ImageEnMView1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The width, and so the columns, never jump when the scroll bar comes.
  ImageEnMView1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  ImageEnMView1->setItemDelegate(delegate_);
  ImageEnMView1->setModel(model_);
  // An item view receives its paint and resize events on the viewport, so the filter has to sit
  // there.
  ImageEnMView1->viewport()->installEventFilter(this);
  layout->addWidget(ImageEnMView1);
  resize(640, 480);

  connect(ImageEnMView1, &QAbstractItemView::doubleClicked, this,
          &TMDIChild5::ImageEnMView1DblClick);
  connect(host_.mdiArea(), &QMdiArea::subWindowActivated, this,
          &TMDIChild5::subWindowActivated);
  // The opener names the window after making it, when it is already active.
  connect(this, &QWidget::windowTitleChanged, this, [this] {
    if (parentWidget() && host_.mdiArea()->activeSubWindow() == parentWidget()) FormActivate();
  });
}

TMDIChild5::~TMDIChild5() = default;

void TMDIChild5::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // A window can be shown again after being hidden; only the first show fills the grid.
  if (shown_) return;
  shown_ = true;
  FormShow();
}

void TMDIChild5::InitColors() {
  const QColor picture = colorFromValue(Globals1.PICTURE_CLR);
  const QColor text = colorFromValue(Globals1.THUMBNAILTXT_CLR);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, picture);
  palette.setColor(QPalette::Base, picture);
  palette.setColor(QPalette::WindowText, text);
  palette.setColor(QPalette::Text, text);
  setPalette(palette);
  // A plain child widget does not paint its own palette background unless this is set.
  setAutoFillBackground(true);
  ImageEnMView1->setPalette(palette);
  delegate_->setLook({colorFromValue(Globals1.THUMBNAIL_CLR), text,
                      colorFromValue(Globals1.THUMBSEL_CLR)});
  delegate_->setBits(Globals1.THUMB_BITS);
}

void TMDIChild5::FormShow() {
  // Makes the next paint count the columns again.
  firstPaint_ = true;
  InitColors();
  fitCells();
  QList<thumbs::TileModel::Tile> tiles;
  // Only "O" and "T" take the host's list; any other value reads the folder. The list path returns
  // early and leaves the flags, the tips window and the window state alone.
  if (Globals1.THUMB_SOURCE == u"O" || Globals1.THUMB_SOURCE == u"T") {
    for (const QString& path : host_.pictureList()) tiles.append({thumbnails::captionOf(path), path});
    model_->setTiles(tiles, true);
    return;
  }
  {
    // The inner block ends before the tips window and the maximising, so the normal cursor is back
    // by then.
    BusyCursor busy;
    for (const QString& path : thumbnails::folderFiles(Globals1.THUMB_FOLDER, Globals1.THUMB_FILTER))
      tiles.append({thumbnails::captionOf(path), path});
    model_->setTiles(tiles, true);
  }
  Globals1.THMBCHG_FLG = false;
  Globals1.TIPS_TOPIC = QStringLiteral("B");
  if (Globals1.STARTTIPS_FLG)
    if (QWidget* tips = host_.tools().QuikTips1) tips->show();
  if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
      sub && Globals1.WINMAX_FLG && !sub->isMaximized())
    sub->showMaximized();
  Globals1.THUMBWIN_FLG = false;
}

void TMDIChild5::fitCells() {
  const QSize cell = delegate_->cellSize(ImageEnMView1->fontMetrics());
  const int width = ImageEnMView1->viewport()->width();
  // Until the first paint has counted the columns the cells take their own width.
  const int cellWidth = columns_ > 0 ? std::max(cell.width(), (width - 1) / columns_) : cell.width();
  const QSize grid(cellWidth, cell.height());
  // Setting the grid size makes the view lay out again, so an unchanged size is skipped.
  if (ImageEnMView1->gridSize() != grid) ImageEnMView1->setGridSize(grid);
}

void TMDIChild5::FormPaint() {
  // Cleared first so that repaints caused by the new grid do not count the columns again. Counting
  // waits for a paint because the viewport has its real width by then.
  firstPaint_ = false;
  const QSize cell = delegate_->cellSize(ImageEnMView1->fontMetrics());
  columns_ = thumbnails::firstColumns(ImageEnMView1->viewport()->width(), cell.width());
  fitCells();
}

bool TMDIChild5::eventFilter(QObject* watched, QEvent* event) {
  if (watched == ImageEnMView1->viewport()) {
    if (event->type() == QEvent::Paint && firstPaint_) FormPaint();
    else if (event->type() == QEvent::Resize) fitCells();
  }
  // The event is not swallowed: the viewport still paints or resizes itself after the cells are
  // fitted.
  return QWidget::eventFilter(watched, event);
}

void TMDIChild5::ImageEnMView1DblClick(const QModelIndex& index) {
  if (!index.isValid()) return;
  host_.ProcessFile(model_->pathAt(index.row()));
}

void TMDIChild5::subWindowActivated(QMdiSubWindow* sub) {
  // The signal comes for every window of the area, and with null when none is active.
  if (sub && sub == parentWidget()) FormActivate();
}

void TMDIChild5::FormActivate() {
  const QString caption = windowTitle();
  host_.showActiveCaption(caption);
  // The topic is shared, so it is set again on each activation.
  Globals1.TIPS_TOPIC = QStringLiteral("B");
}

void TMDIChild5::closeEvent(QCloseEvent* event) {
  Globals1.THMBCHG_FLG = true;
  Globals1.THUMBWIN_FLG = false;
  // Its own entry: the selected one may belong to another window by now.
  host_.RemoveWindowEntry(windowTitle());
  event->accept();
}

}  // namespace vardex
