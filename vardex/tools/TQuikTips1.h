#pragma once
#include <QDialog>
#include <functional>

#include "vardex/tools/TipBook.h"

class QCheckBox;
class QLabel;
class QPlainTextEdit;

namespace vardex {

// "Getting Started with Brontel": the start tips of the topic in TIPS_TOPIC, or random quick
// tips for "X". A tool window above the others, made once at start-up and shown when asked.
class TQuikTips1 : public QDialog {
  Q_OBJECT
 public:
  explicit TQuikTips1(QWidget* parent = nullptr);

  QLabel* Label1 = nullptr;
  QLabel* Image1 = nullptr;
  QPlainTextEdit* Memo1 = nullptr;
  QCheckBox* CHKSTART = nullptr;
  // The random row for quick tips: given the highest row, a row from 1 to it.
  std::function<int(int highest)> random;
  const TipBook& book() const { return book_; }
  bool quickMode() const { return quick_; }

 signals:
  void helpRequested(const QString& page);

 public slots:
  void OKBtn1Click();
  void CancelBtnClick();
  void HelpBtnClick();
  void CHKSTARTClick();
  void InitColors();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void FormShow();
  void SetTips();

  TipBook book_;
  bool quick_ = false;
};

}  // namespace vardex
