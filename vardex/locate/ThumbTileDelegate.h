#pragma once
#include <QStyledItemDelegate>

namespace thumbs {
class TileProvider;
}

namespace vardex {

// Paints the items of a shell list as picture tiles: a picture file shows its tile from the
// shared tile layer (asked for when painted, so visible tiles come first); folders, other files
// and tiles not made yet show their icon. The view repaints as tiles arrive.
class ThumbTileDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  ThumbTileDelegate(thumbs::TileProvider& provider, int tileSize, QAbstractItemView* view);

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  int tileSize() const { return tileSize_; }

 private:
  thumbs::TileProvider& provider_;
  int tileSize_;
};

// Whether a file name is one the tile layer makes a picture of.
bool isTilePicture(const QString& name);

}  // namespace vardex
