#pragma once
#include <QAbstractScrollArea>
#include <QImage>
#include <QPainterPath>

namespace vardex {

// The picture window's view: paints only the visible part at any zoom, fits, stretches or
// shrinks the picture into the window on request, pans by dragging and outlines a selection
// kept in picture pixels.
class PictureView : public QAbstractScrollArea {
  Q_OBJECT
 public:
  explicit PictureView(QWidget* parent = nullptr);

  void setImage(const QImage& image);
  const QImage& image() const { return image_; }

  // Zoom in per cent of the picture's pixels; 0 or less is ignored.
  void setZoom(double percent);
  double zoom() const;  // the scale in use, in per cent
  void setAutoFit(bool on);
  bool autoFit() const { return fit_; }
  void setAutoStretch(bool on);  // stretch and shrink into the window
  bool autoStretch() const { return stretch_; }
  void fitToWindow();
  void setPanning(bool on) { panning_ = on; }
  bool panning() const { return panning_; }
  void setBackground(const QColor& colour);

  void setSelection(const QPainterPath& path);
  QPainterPath selection() const { return selection_; }

  // View to picture coordinates at the current scale and scroll position.
  QPointF toPicture(QPoint viewPoint) const;
  int paints() const { return paints_; }  // paints that drew part of the picture

 signals:
  void pressed(QPoint picturePoint, Qt::MouseButton button);
  void moved(QPoint picturePoint);
  void released(QPoint picturePoint, Qt::MouseButton button);
  void doubleClicked();
  void firstPaint();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  double scale() const;
  QPointF origin() const;  // where the picture's top left lands in the viewport
  void updateBars();

  QImage image_;
  double zoom_ = 100;
  bool fit_ = false, stretch_ = false, panning_ = false;
  QColor background_;
  QPainterPath selection_;
  QPoint dragFrom_;
  bool dragging_ = false;
  int paints_ = 0;
};

}  // namespace vardex
