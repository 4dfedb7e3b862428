#pragma once
#include <QDialog>

class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTextEdit;

namespace brontel {

class TTamsel1;

// The help window: one topic of the help text at a time, chosen by the active tab and the
// help-topic flags, with a contents list. Created once; closing only hides it.
class THelpWin1 : public QDialog {
  Q_OBJECT
 public:
  explicit THelpWin1(TTamsel1& main, QWidget* parent = nullptr);

  int shownTopic() const { return topic_; }
  void ShowHelpTopic(int topic);
  // Picks the topic for this showing and shows it (the first part of every showing).
  void PickHelpTopic();
  // Shows the window: modeless, or modally (from the about window).
  void showHelp(bool modal);

 public slots:
  void FormShow();
  void ContentBtnClick();
  void ListBox1DblClick();
  void NextBtnClick();
  void PreviousBtnClick();
  void Memo1DblClick();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void applyTextColour();

  TTamsel1& main_;
  QTextEdit* Memo1_;
  QListWidget* ListBox1_;
  QPushButton* PreviousBtn_;
  QPushButton* NextBtn_;
  QPushButton* ContentBtn_;
  QPlainTextEdit* Memo2_;
  int topic_ = 0;
};

}  // namespace brontel
