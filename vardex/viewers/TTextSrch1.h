#pragma once
#include <QDialog>

class QLineEdit;
class QPushButton;

namespace vardex {

class GradientPanel;

// "Search for Text": asks for the text to find. The caller sets SEARCH_SOURCE ("T" a text
// window, "D" a database table), shows it modally and reads SEARCHSTRING: the typed text after
// OK, empty after Cancel, unchanged when the window is closed otherwise. Text1 keeps its text
// from one use to the next.
class TTextSrch1 : public QDialog {
  Q_OBJECT
 public:
  explicit TTextSrch1(QWidget* parent = nullptr);

  void InitColors();

  GradientPanel* Frame1 = nullptr;
  GradientPanel* Label1 = nullptr;
  QLineEdit* Text1 = nullptr;
  QPushButton* OKBtn1 = nullptr;
  QPushButton* CancelBtn = nullptr;
  QPushButton* HelpBtn = nullptr;

 public slots:
  void FormShow();
  void OKBtn1Click();
  void CancelBtnClick();
  void HelpBtnClick();

 protected:
  void showEvent(QShowEvent* event) override;
};

}  // namespace vardex
