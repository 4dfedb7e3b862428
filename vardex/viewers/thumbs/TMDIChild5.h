#pragma once
#include <QColor>
#include <QListView>
#include <QStyledItemDelegate>
#include <QWidget>

class QMdiSubWindow;

namespace thumbs {
class TileModel;
class TileProvider;
}  // namespace thumbs

namespace vardex {

class FrameHost;

// Paints one thumbnail: the picture box with its background, soft shadow and inner border,
// the picture centred in it at the window's bits per sample (a frame while it is on its way),
// the caption below, and a selection frame of three pixels.
class ThumbnailDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  static constexpr int kTextMargin = 5;  // above and below the caption
  static constexpr int kFrame = 3;       // the selection frame

  struct Look {
    QColor background;  // the thumbnail's own background
    QColor text;        // caption and border
    QColor selection;
  };

  ThumbnailDelegate(QSize box, QObject* parent = nullptr);
  void setLook(const Look& look) { look_ = look; }
  void setBits(int bits) { bits_ = bits; }
  // The picture of a row as painted.
  QImage shownPicture(const QModelIndex& index) const;
  // The smallest cell that holds a thumbnail and its caption.
  QSize cellSize(const QFontMetrics& metrics) const;

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  QSize box_;
  Look look_;
  int bits_ = 8;
};

// "Display Picture ThumbNails": a grid of thumbnails of a folder's pictures (THUMB_SOURCE "M")
// or of the files listed in the main window's ListBox2 (any other source). Items show at once;
// their pictures follow, visible ones first, and an item whose file cannot be read as a picture
// goes once that is known. A double click opens the picture through the main window.
class TMDIChild5 : public QWidget {
  Q_OBJECT
 public:
  explicit TMDIChild5(FrameHost& host, QWidget* parent = nullptr);
  ~TMDIChild5() override;

  QListView* ImageEnMView1 = nullptr;

  thumbs::TileModel* tileModel() const { return model_; }
  ThumbnailDelegate* delegate() const { return delegate_; }
  // Columns set by the first paint (0 before it).
  int columns() const { return columns_; }

 public slots:
  void FormShow();
  void FormActivate();
  void ImageEnMView1DblClick(const QModelIndex& index);

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void InitColors();
  void FormPaint();
  void fitCells();
  void subWindowActivated(QMdiSubWindow* sub);

  FrameHost& host_;
  thumbs::TileProvider* provider_ = nullptr;
  thumbs::TileModel* model_ = nullptr;
  ThumbnailDelegate* delegate_ = nullptr;
  bool shown_ = false;
  bool firstPaint_ = false;
  int columns_ = 0;
};

}  // namespace vardex
