#pragma once
#include <QWidget>

class QTabWidget;

namespace brontel {

class MailPage;
class TTamsel1;

// The "Cloud/EMail" tab: a page per cloud service and the e-mail panel.
class CloudTab : public QWidget {
  Q_OBJECT
 public:
  explicit CloudTab(TTamsel1& main, QWidget* parent = nullptr);

  // E-mail at start-up: the password alphabet, the accounts file, the address book.
  void InitPasswordAlphabet();
  void OpenEMailConfig();
  void OpenEMailAddressFile();
  // Fills the To field of a new message from the options' To list.
  void FillToAddresses();
  void setFromAddress(const QString& address);
  void setToAddress(const QString& address);
  // Hands the Dropbox application key and secret and the token file to the Dropbox page.
  void setupDropbox(const QString& key, const QString& secret, const QString& tokenFile);
  // Frees the Dropbox connection and closes the mail files.
  void closeDataFiles();
  // Sizes the cloud lists to the page.
  void LayoutCloudLists();

  MailPage* mail() const { return mail_; }

 private:
  TTamsel1& main_;
  QTabWidget* TabControl3_;
  MailPage* mail_;
};

}  // namespace brontel
