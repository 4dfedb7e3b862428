/*
 * Declares the tab that keeps a Facebook session and mirrors its albums, pictures and feed in
 * three lists; the public slots start the work, and the signals tell when loads and uploads have
 * finished.
 */
#pragma once
// The "Facebook" page: albums and their pictures, or the feed; download and upload.

#include <QList>

#include "brontel/share/CloudPage.h"
#include "brontel/share/cloud/FacebookClient.h"
#include "brontel/share/cloud/SignIn.h"
#include "brontel/share/cloud/TokenStore.h"

namespace brontel {

class FacebookPage : public CloudPage {
  Q_OBJECT
 public:
  FacebookPage(TabHost& host, CloudPanel& panel, QWidget* parent = nullptr);
  QString account() const { return account_; }

 signals:
  // Sent after a failed load too, as is feedLoaded; picturesLoaded needs success.
  void albumsLoaded();
  void picturesLoaded();
  void feedLoaded();
  void uploaded();

 public slots:
  void FBConnectBtnClick();
  void CloudListView3Click();
  void CloudListView4Click();
  void FBDownloadBtnClick();
  void FBUploadBtnClick();
  void FBFeedBtnClick();

 private:
  void ReceivedAccessToken(const cloud::Tokens& tokens);
  void ShowFacebookAccount();
  void LoadFacebookAlbums(std::function<void()> then);
  void LoadFacebookPictures();
  void LoadFacebookFeed();
  cloud::TokenStore store() const;

  // Null until a connect gets past the key and network checks, and replaced by each later one that
  // does.
  cloud::FacebookClient* client_ = nullptr;
  cloud::ImplicitSignIn* signIn_;
  cloud::Tokens tokens_;
  QString account_;
  // A row's Qt::UserRole value is its position here, so reordering this list would make clicks
  // open the wrong album.
  QList<cloud::FacebookAlbum> albums_;
  QList<cloud::FacebookPicture> pictures_;
  QImage cover_;  // the chosen album's cover, as the loader last had it

  QPushButton* FBConnectBtn_;
  QPushButton* FBUploadBtn_;
  QPushButton* FBDownloadBtn_;
  QPushButton* FBFeedBtn_;
  QTreeWidget* CloudListView3_;
  QTreeWidget* CloudListView4_;
  QTreeWidget* CloudListView1_;
};

}  // namespace brontel
