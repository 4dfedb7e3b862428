#pragma once
#include <QDialog>

class QPlainTextEdit;
class QTextEdit;

namespace brontel {

class TTamsel1;

// The "Getting Started" window: ten pages, shown at start-up unless the options turn it off.
class TQuikStart1 : public QDialog {
  Q_OBJECT
 public:
  explicit TQuikStart1(TTamsel1& main, QWidget* parent = nullptr);

  int WkIndex() const { return wkIndex_; }
  void ShowQuickStartPage(int page);

 public slots:
  void FormShow();
  void NextBtnClick();
  void PrevBtnClick();
  void CloseBtnClick();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  TTamsel1& main_;
  QTextEdit* Memo1_;
  QPlainTextEdit* Memo2_;
  int wkIndex_ = 1;
};

}  // namespace brontel
