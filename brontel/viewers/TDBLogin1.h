#pragma once
#include <QDialog>

class QLabel;
class QLineEdit;

namespace brontel {

struct SharedState;
class TabHost;

// The sign-on window: asks for a database password, and a user name when one is wanted.
// USER_ID and PASSWORD of the main window carry the values in and out; Cancel sets CANCEL_FLG.
class TDBLogin1 : public QDialog {
  Q_OBJECT
 public:
  explicit TDBLogin1(TabHost& host, QWidget* parent = nullptr);

  // Shows the user field and its label (or hides them).
  void setUserAsked(bool asked);

 public slots:
  void FormActivate();
  void OKBtnClick();
  void CancelBtnClick();
  void HelpBtnClick();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  TabHost& host_;
  SharedState& state_;
  QLabel* Label1_;
  QLineEdit* UserID_;
  QLineEdit* Password_;
  bool userAsked_ = false;
};

}  // namespace brontel
