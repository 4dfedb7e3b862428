#pragma once
#include <QDialog>

class QLabel;
class QLineEdit;

namespace vardex {

// "Login to Database File": asks for a database user id and password.
//
// For callers: optionally setWindowTitle(...) and hideUserId(), then run it modally through
// ui::prompter().exec(...). Afterwards Globals1.CANCEL_FLG tells whether the user cancelled;
// when it is clear, Globals1.USER_ID and Globals1.PASSWORD hold the answer. Hand both to the
// driver through its own calls (setUserName / setPassword), never inside a connection string,
// and never write, log or show the password.
class TDBLogin1 : public QDialog {
  Q_OBJECT
 public:
  explicit TDBLogin1(QWidget* parent = nullptr);

  // Hides the user-id label and box; they stay hidden for every later showing.
  void hideUserId();

  QLabel* Label1 = nullptr;
  QLineEdit* UserID = nullptr;
  QLabel* Label2 = nullptr;
  QLineEdit* Password = nullptr;

 signals:
  void helpRequested(const QString& page);

 public slots:
  void OKBtn1Click();
  void CancelBtnClick();
  void HelpBtnClick();
  // The close box: closes as OK does, storing nothing.
  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void FormShow();
  void InitColors();
};

}  // namespace vardex
