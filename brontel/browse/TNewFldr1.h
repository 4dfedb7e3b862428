#pragma once
#include <QDialog>

class QLabel;
class QLineEdit;

namespace brontel {

struct SharedState;

// "Create New Folder": makes a folder inside the current folder (SETFOLDER).
class TNewFldr1 : public QDialog {
  Q_OBJECT
 public:
  explicit TNewFldr1(SharedState& state, QWidget* parent = nullptr);

  // The folder made by the last OK, or "".
  QString createdFolder() const { return created_; }

 public slots:
  // Called by the caller right before the dialog runs.
  void FormShow();
  void OKBtnClick();
  void CancelBtnClick();
  void HelpBtnClick();

 private:
  SharedState& state_;
  QLabel* Label1_;
  QLabel* Label2_;
  QLineEdit* Edit1_;
  QString created_;
};

}  // namespace brontel
