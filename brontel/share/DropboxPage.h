#pragma once
// The "DropBox" page: the account as a folder tree, details and a preview of the chosen item,
// download, upload and new folders.

#include <QStringList>

#include "brontel/share/CloudPage.h"
#include "brontel/share/cloud/DropboxClient.h"
#include "brontel/share/cloud/TokenStore.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QProgressBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace brontel {

namespace cloud {
class OAuth2SignIn;
}

class DropboxPage : public CloudPage {
  Q_OBJECT
 public:
  DropboxPage(TabHost& host, CloudPanel& panel, QWidget* parent = nullptr);

  // The key, secret and token file the main window hands over at start-up.
  void setup(const QString& key, const QString& secret, const QString& tokenFile);
  cloud::DropboxClient* client() const { return client_; }
  // The item of a tree node ("" name for none).
  static cloud::DropboxEntry entryOf(const QTreeWidgetItem* item);
  void stop() override;

 signals:
  void treeFilled();

 public slots:
  void DBConnectBtnClick();
  void TreeView4Click();
  void DBDownloadBtnClick();
  void DBUploadBtnClick();
  void DBCrtFolderBtnClick();

 private:
  void makeClient();
  void ReceivedAccessToken(const cloud::Tokens& tokens);
  void connected(bool enableButtons);
  void fillTree();
  void listInto(QTreeWidgetItem* parent, const QString& path, quint64 generation);
  void ShowDropBoxItem();
  void previewFailed(const cloud::DropboxEntry& entry);
  void UploadProgress(qint64 position, qint64 total);
  void uploadNext();
  void setButtons(bool on);

  QString key_, secret_, tokenPath_;
  cloud::DropboxClient* client_ = nullptr;
  cloud::OAuth2SignIn* signIn_;
  cloud::Tokens tokens_;
  QString filter_;  // this page's own download filter text
  quint64 fillGeneration_ = 0;
  int listing_ = 0;
  QStringList uploads_;  // files still to upload
  QString uploadFolder_;
  QString lastUploaded_;
  QString previewFile_;  // the picture a preview last downloaded: the next one may replace it
  bool uploading_ = false;
  bool stopped_ = false;  // Escape: the calls it ended report nothing

  QPushButton* DBConnectBtn_;
  QPushButton* DBDownloadBtn_;
  QPushButton* DBUploadBtn_;
  QPushButton* DBCrtFolderBtn_;
  QTreeWidget* TreeView4_;
  QGroupBox* Details_;
  QLabel* FileName_;
  QLabel* Created_;
  QLabel* Size_;
  QLabel* DriveInfo_;
  QProgressBar* ProgressBar1_;
  QLabel* ProgressLabel_;
  QLabel* CloudImage1_;
};

}  // namespace brontel

Q_DECLARE_METATYPE(brontel::cloud::DropboxEntry)
