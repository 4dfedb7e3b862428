#pragma once
#include <QDialog>
#include <QImage>

#include "brontel/app/CubeView.h"

class QVariantAnimation;

namespace brontel {

class TTamsel1;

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
