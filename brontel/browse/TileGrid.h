#pragma once
#include <QListView>
#include <QStyledItemDelegate>

namespace brontel {

// Paints one tile: the picture centred in a 75 × 75 square at the top of the cell (a frame while
// it is on its way), the name under it — one elided line for a folder, word-wrapped for an album.
class TileDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  static constexpr int kPicture = 75;
  static constexpr int kCellHeight = 102;

  using QStyledItemDelegate::QStyledItemDelegate;
  void setWrapNames(bool on) { wrapNames_ = on; }
  bool wrapNames() const { return wrapNames_; }

  // The one line a folder tile shows of name in width pixels: the whole name when it fits, else
  // its first letters, "…", and as much of its end as fits with the extension whole. Camera
  // pictures share a long start and differ in the numbers before the extension, so the end is
  // what tells them apart.
  static QString shownName(const QFontMetrics& metrics, const QString& name, int width);

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  bool wrapNames_ = false;
};

// The tile grid: four columns whatever the width (cell width = a quarter of the viewport); Enter opens
// the current tile as a double-click does.
class TileGrid : public QListView {
  Q_OBJECT
 public:
  static constexpr int kColumns = 4;
  explicit TileGrid(QWidget* parent = nullptr);

 signals:
  void openRequested(const QModelIndex& index);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void fitGrid();
};

}  // namespace brontel
