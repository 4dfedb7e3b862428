#pragma once
#include <QDialog>
#include <functional>

#include "vardex/transfer/mail/MailRules.h"

class QLineEdit;
class QListWidget;

namespace vardex::mail {

class FieldMenu;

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
    // Turns the e-mail window's Cut / Copy / Paste items off while the book is active, so
    // their keys reach the book, and on again.
    std::function<void(bool)> enableClipboardItems;
  };
  void setToField(ToField field) { to_ = std::move(field); }
  void clearToField() { to_ = ToField{}; }
  void setAddress(const QString& address);

  void OKBtn1Click();
  void SelectBtn_Click();
  void ListBox1Click();
  void ListBox1DblClick();
  bool LoadEMailList();
  void Copy1Click();
  void Cut1Click();
  void Paste1Click();

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  bool event(QEvent* event) override;

 private:
  void refreshList();
  QString folder() const;

  QString folder_;
  ToField to_;
  QLineEdit* Text1 = nullptr;
  QLineEdit* Text2 = nullptr;
  QListWidget* ListBox1 = nullptr;
  FieldMenu* PopupMenu1 = nullptr;
  QStringList lines_;
};

}  // namespace vardex::mail
