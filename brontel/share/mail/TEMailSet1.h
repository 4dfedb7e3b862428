#pragma once
#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QTabWidget;

namespace brontel {

class MailAccounts;
struct SharedState;
class TabHost;

// "EMail Setup": edits the account records; OK makes the boxes the account in use. Created on
// first use and kept for the rest of the run.
class TEMailSet1 : public QDialog {
  Q_OBJECT
 public:
  TEMailSet1(TabHost& host, MailAccounts& accounts, QWidget* parent = nullptr);

  // The text a box shows for a record field, and the record loaded (used by tests and OK).
  void loadRecord();

 public slots:
  void FormShow();
  void CHKSECUREChange();
  void AddBtnClick();
  void EditBtnClick();
  void SaveBtnClick();
  void DeleteBtnClick();
  void NextBtnClick();
  void PriorBtnClick();
  void OKBtnClick();
  void EMailBtnClick();
  void EmailChange();
  void POPServerExit();
  void POPPasswordExit();
  void OpenServerListPage();

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void storeBoxes();  // the bound boxes into the current record
  bool editing() const;
  bool boxesBlank() const;  // no name, server, address or user typed: no account
  bool postCurrent();  // the save hook's work, with the editor's passwords
  void move(bool forward);
  void SyncSecureCheck();

  TabHost& host_;

  SharedState& state_;
  MailAccounts& accounts_;
  QTabWidget* pages_;
  QLineEdit *AccountName_, *POPServer_, *Email_, *POPPort_, *SMTPServer_, *SMTPPort_;
  QLineEdit *POPAccount_, *POPPassword_, *SMTPAccount_, *SMTPPassword_;
  QComboBox* cboAuthType_;
  QCheckBox* CHKSECURE_;
  QString loadedName_;  // the record's name when it was loaded (renames carry passwords)
  bool filling_ = false;
  bool dirty_ = false;  // a box was typed in since the record was loaded or saved
};

}  // namespace brontel
