#pragma once
#include <QDialog>
#include <QImage>

class QVariantAnimation;

namespace brontel {

class TTamsel1;

// A picture on the faces of a cube that turns around its upright axis.
class CubeView : public QWidget {
  Q_OBJECT
 public:
  explicit CubeView(QWidget* parent = nullptr);
  void setPicture(const QImage& picture);
  QImage picture() const { return picture_; }
  void setAngle(double degrees);
  double angle() const { return angle_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage picture_;
  double angle_ = 0;
};

// "About Brontel Express": the turning cube, a welcome text, Open, Cancel and Help.
class TAbout1 : public QDialog {
  Q_OBJECT
 public:
  explicit TAbout1(TTamsel1& main, QWidget* parent = nullptr);
  CubeView* cube() const { return cube_; }

 public slots:
  void Form3DShow();
  void Form3DClose();
  void OpenBtnClick();
  void CancelBtnClick();
  void HelpBtnClick();

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  TTamsel1& main_;
  CubeView* cube_;
  QVariantAnimation* turn_;
};

// The picture the cube shows until the user picks another.
QImage builtInAboutPicture();

}  // namespace brontel
