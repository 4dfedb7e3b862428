#pragma once
#include <QDialog>

class QLabel;

namespace brontel {

class TTamsel1;

// The confirmation window: shows MESSAGEWIN_MSG and counts anything but OK as a cancel.
class TMessageWin1 : public QDialog {
  Q_OBJECT
 public:
  explicit TMessageWin1(TTamsel1& main, QWidget* parent = nullptr);

  // Shows the window modally with the question in MESSAGEWIN_MSG; true when OK was pressed.
  bool ask();

 public slots:
  void FormShow();
  void OKBtnClick();
  void CancelBtnClick();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  TTamsel1& main_;
  QLabel* Label1_;
};

}  // namespace brontel
