/*
 * Draws view items as a picture or icon with a name below. Painting drives the loading: a picture
 * file without a cached tile is requested from the provider and drawn as an icon, and the
 * provider's ready signal repaints the view, which then finds the tile in the cache.
 */
#include "vardex/locate/ThumbTileDelegate.h"

#include <QAbstractItemView>
#include <QFileSystemModel>
#include <QImageReader>
#include <QPainter>

#include "platform/thumbs/TileProvider.h"

namespace vardex {

// Compares the lower-cased text after the last dot with the formats Qt can read, so "Photo.JPG" is
// looked up as "jpg". The format list is fetched once.
bool isTilePicture(const QString& name) {
  static const QList<QByteArray> formats = QImageReader::supportedImageFormats();
  const qsizetype dot = name.lastIndexOf(u'.');
  if (dot < 0) return false;
  return formats.contains(name.mid(dot + 1).toLower().toLatin1());
}

ThumbTileDelegate::ThumbTileDelegate(thumbs::TileProvider& provider, int tileSize,
                                     QAbstractItemView* view)
    : QStyledItemDelegate(view), provider_(provider), tileSize_(tileSize) {
  // With the view as context, the connection ends when the view is destroyed, so the captured
  // pointer is not used afterwards.
  connect(&provider_, &thumbs::TileProvider::ready, view, [view] { view->viewport()->update(); });
}

QSize ThumbTileDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
  // A tile size of 96 gives 112 by 128. In paint the picture starts 4 below the top, which leaves
  // a text area 24 high.
  return QSize(tileSize_ + 16, tileSize_ + 32);
}

void ThumbTileDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
  const QString path = index.data(QFileSystemModel::FilePathRole).toString();
  const QString name = index.data(Qt::DisplayRole).toString();
  const QSize box(tileSize_, tileSize_);
  QImage tile;
  const auto* model = qobject_cast<const QFileSystemModel*>(index.model());
  // Under another model type the cast gives null, and the name alone decides.
  const bool folder = model && model->isDir(index);
  if (!folder && isTilePicture(name)) {
    tile = provider_.cached(path, box);
    if (tile.isNull()) provider_.request(path, box, provider_.visiblePriority());
  }
  painter->save();
  if (option.state & QStyle::State_Selected)
    painter->fillRect(option.rect, option.palette.highlight());
  const QRect picture(option.rect.left() + (option.rect.width() - tileSize_) / 2,
                      option.rect.top() + 4, tileSize_, tileSize_);
  if (!tile.isNull()) {
    // A 200 by 100 tile in a box of 100 becomes 100 by 50 and is drawn 25 lower to centre it.
    const QSize s = tile.size().scaled(box, Qt::KeepAspectRatio);
    painter->drawImage(QRect(picture.left() + (tileSize_ - s.width()) / 2,
                             picture.top() + (tileSize_ - s.height()) / 2, s.width(), s.height()),
                       tile);
  } else {
    const QIcon icon = index.data(Qt::DecorationRole).value<QIcon>();
    const QRect small(picture.center() - QPoint(16, 16), QSize(32, 32));
    icon.paint(painter, small);
  }
  painter->setPen(option.state & QStyle::State_Selected
                      ? option.palette.color(QPalette::HighlightedText)
                      : option.palette.color(QPalette::Text));
  const QRect text(option.rect.left() + 2, picture.bottom() + 4, option.rect.width() - 4,
                   option.rect.bottom() - picture.bottom() - 4);
  painter->drawText(text, Qt::AlignHCenter | Qt::AlignTop,
                    option.fontMetrics.elidedText(name, Qt::ElideMiddle, text.width()));
  painter->restore();
}

}  // namespace vardex
