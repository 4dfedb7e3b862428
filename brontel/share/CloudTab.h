#pragma once
#include <QWidget>

class QTabWidget;

namespace brontel {

class CloudPanel;
class DropboxPage;
class FacebookPage;
class FlickrPage;
class GooglePage;
class MailPage;
struct SharedState;
class TabHost;

// The "Cloud/EMail" tab: a page per cloud service with their shared panel, and the e-mail panel.
class CloudTab : public QWidget {
  Q_OBJECT
 public:
  explicit CloudTab(TabHost& host, QWidget* parent = nullptr);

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
  CloudPanel* panel() const { return panel_; }
  GooglePage* google() const { return google_; }
  FlickrPage* flickr() const { return flickr_; }
  FacebookPage* facebook() const { return facebook_; }
  DropboxPage* dropbox() const { return dropbox_; }
  QTabWidget* TabControl3() const { return TabControl3_; }

 private:
  TabHost& host_;
  SharedState& state_;
  QTabWidget* TabControl3_;
  CloudPanel* panel_;
  GooglePage* google_;
  FlickrPage* flickr_;
  FacebookPage* facebook_;
  DropboxPage* dropbox_;
  MailPage* mail_;
};

}  // namespace brontel
