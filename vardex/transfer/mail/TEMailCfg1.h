#pragma once
#include <QDialog>
#include <functional>
#include <memory>
#include <vector>

#include "vardex/transfer/mail/AccountStore.h"

class QComboBox;
class QLineEdit;
class QTabWidget;
class QToolButton;

namespace keyring {
class Keyring;
}

namespace vardex::mail {

class FieldMenu;

// The account window: a small record editor over the account file. The shown row is browsed,
// edited (after Edit or typing) or inserted (after Add, or on an empty file).
class TEMailCfg1 : public QDialog {
  Q_OBJECT
 public:
  enum class RowState { Browsing, Editing, Inserting };

  // folder: where "FileCnfg.sdb" lives, read at each showing (empty: the data folder).
  explicit TEMailCfg1(QWidget* parent = nullptr);
  ~TEMailCfg1() override;

  void setFolder(const QString& folder) { folder_ = folder; }
  std::function<void(const QString& page)> showHelp;

  bool OpenAccountTable();
  RowState state() const { return state_; }
  const EMailAccount& shown() const { return row_; }
  int rowCount() const { return int(rows_.size()); }

  void TAddBtnClick();
  void TEditBtnClick();
  void TSaveBtnClick();
  void TPriorBtnClick();
  void TNextBtnClick();
  void TDeleteBtnClick();
  void TCancelBtnClick();
  void CpyUsrBtnClick();
  void Edit2Exit();
  void Edit5Exit();
  // The server list page of "Secrets.ini", when it is a web address.
  void Edit2DblClick();
  void Edit7DblClick();
  void mnuCut1Click();
  void mnuCopy1Click();
  void mnuPaste1Click();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void build();
  void showRow();
  void readFields();
  bool store();  // stores an editing or inserting row without checks
  void moveTo(int index);
  void reload(qint64 keepId);
  void setFieldsEnabled(bool on);
  void fieldEdited();
  QLineEdit* fieldOf(int field);

  std::unique_ptr<keyring::Keyring> keys_;
  AccountStore store_;
  QString folder_;
  std::vector<EMailAccount> rows_;
  int index_ = -1;
  EMailAccount row_;
  RowState state_ = RowState::Browsing;
  bool filling_ = false;
  bool warnedMemory_ = false;

  QTabWidget* pager_ = nullptr;
  QLineEdit *Edit1, *Edit2, *Edit3, *Edit4, *Edit5, *Edit6, *Edit7, *Edit8, *Edit9, *Edit10;
  QComboBox* CMBTYPE = nullptr;
  QList<QToolButton*> buttons_;
  FieldMenu* PopupMenu1 = nullptr;
};

}  // namespace vardex::mail
