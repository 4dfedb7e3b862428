#pragma once
#include <QImage>
#include <QRectF>
#include <QWidget>

namespace brontel {

// The picture view (Image1): the picture at its own size, centred when the view is larger
// ("Original"), or stretched over the whole view ("Stretch"); with the crop rectangle drawn on
// top while it is dragged. Inside a resizable scroll area its minimum size is the picture's
// in "Original", so a larger picture scrolls.
class PhotosView : public QWidget {
  Q_OBJECT
 public:
  enum class WrapMode { Original, Stretch };

  explicit PhotosView(QWidget* parent = nullptr);

  void setPicture(const QImage& picture);
  const QImage& picture() const { return picture_; }
  WrapMode wrapMode() const { return mode_; }
  void setWrapMode(WrapMode mode);
  // Where the picture is drawn, in the view's coordinates.
  QRectF drawnRect() const;
  // The rubber band of a crop being dragged; a null rectangle hides it.
  void setRubberBand(const QRectF& rect);
  QRectF rubberBand() const { return band_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 signals:
  void pressed(QPointF pos, Qt::MouseButton button);
  void moved(QPointF pos);
  void released(QPointF pos);
  void doubleClicked();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  QImage picture_;
  WrapMode mode_ = WrapMode::Original;
  QRectF band_;
};

}  // namespace brontel
