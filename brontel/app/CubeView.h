#pragma once
#include <QImage>
#include <QVariantAnimation>
#include <QWidget>

namespace brontel {

// A picture on the four upright faces of a box that turns around its upright axis ("Cube1").
// Without a box size the box is a cube scaled to the view; with one, width, height and depth
// are in units of kUnit pixels (shrunk, when needed, to stay inside the view). The view draws no
// background of its own, so its parent's colour shows around the box.
class CubeView : public QWidget {
  Q_OBJECT
 public:
  static constexpr double kUnit = 12.0;

  explicit CubeView(QWidget* parent = nullptr);
  void setPicture(const QImage& picture);
  QImage picture() const { return picture_; }
  void setAngle(double degrees);
  double angle() const { return angle_; }
  void setBoxSize(double width, double height, double depth);
  double boxWidth() const { return width_; }
  double boxHeight() const { return height_; }
  double boxDepth() const { return depth_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage picture_;
  double angle_ = 0;
  double width_ = 0, height_ = 0, depth_ = 0;  // 0: a cube fitted to the view
};

// Turns a cube from the angle it has when started to `to` degrees over `ms` with an
// out-exponential easing, then back the same way, and again, until stopped.
class CubeTurn : public QVariantAnimation {
  Q_OBJECT
 public:
  CubeTurn(CubeView* cube, double to, int ms, QObject* parent = nullptr);
  void begin();  // starts from the cube's current angle

 protected:
  void updateCurrentValue(const QVariant& value) override;

 private:
  CubeView* cube_;
  double from_ = 0, to_;
};

}  // namespace brontel
