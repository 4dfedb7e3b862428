#pragma once
#include <QDialog>
#include <functional>

#include "vardex/transfer/mail/MailRules.h"

class QLineEdit;
class QListWidget;

namespace vardex::mail {

// The address book: named addresses kept in "MailAddr.MLS", handed to the e-mail window's To
// field. Without an e-mail window (toField unset) Select and double click change nothing.
class TMailAddr1 : public QDialog {
  Q_OBJECT
 public:
  explicit TMailAddr1(QWidget* parent = nullptr);

  void setFolder(const QString& folder) { folder_ = folder; }
  std::function<void(const QString& page)> showHelp;
  // The e-mail window's To field while one is open: read, write, and its drop-down list.
  struct ToField {
    std::function<QString()> text;
    std::function<void(const QString&)> setText;
    std::function<QStringList()> list;
    std::function<void(const QString&)> addToList;
  };
  void setToField(ToField field) { to_ = std::move(field); }
  void clearToField() { to_ = ToField{}; }
  void setAddress(const QString& address);

  void OKBtn1Click();
  void SelectBtn_Click();
  void ListBox1Click();
  void ListBox1DblClick();
  bool LoadEMailList();

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void refreshList();
  QString folder() const;

  QString folder_;
  ToField to_;
  QLineEdit* Text1 = nullptr;
  QLineEdit* Text2 = nullptr;
  QListWidget* ListBox1 = nullptr;
  QStringList lines_;
};

}  // namespace vardex::mail
