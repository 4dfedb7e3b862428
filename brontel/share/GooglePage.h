/*
 * Declares a page widget that holds a sign-in object, a client, the tokens and two lists, one of
 * albums and one of photos. Slots take the button and list clicks, and signals announce that
 * albums or photos are loaded or an upload is done.
 */
#pragma once
// The "Google" page: Google Photos albums and their pictures, download and upload.

#include <QList>

#include "brontel/share/CloudPage.h"
#include "brontel/share/cloud/GooglePhotosClient.h"
#include "brontel/share/cloud/SignIn.h"
#include "brontel/share/cloud/TokenStore.h"

namespace brontel {

class GooglePage : public CloudPage {
  Q_OBJECT
 public:
  GooglePage(TabHost& host, CloudPanel& panel, QWidget* parent = nullptr);

  // Returns a reference to the member itself, so a caller that keeps it sees later changes to the
  // list and must not use it after the page is gone.
  const QList<cloud::GoogleAlbum>& albums() const { return albums_; }
  // The index of the first album of the collection titled exactly title; -1 when none.
  int FindGoogleAlbum(const QString& title) const;

 signals:
  void albumsLoaded();
  void photosLoaded();
  void uploaded();

 public slots:
  void GConnectBtnClick();
  void ListVewAlbsClick();
  void ListVewPhotsClick();
  void GDownloadBtnClick();
  void GUploadBtnClick();
  void CldHelpBtnClick();

 private:
  cloud::OAuth2Settings settings() const;
  void ReceivedAccessToken(const cloud::Tokens& tokens);
  void becomeConnected();
  void LoadGoogleAlbums();
  void LoadGooglePhotos();
  void ShowGooglePhotos(const QList<cloud::GooglePhoto>& photos);
  void uploadInto(const QString& workFile, const QString& albumId);
  cloud::TokenStore store() const;

  // Starts null, unlike signIn_ and the widget pointers below, which have no initializer and must
  // be set by the constructor before anything reads them.
  cloud::GooglePhotosClient* client_ = nullptr;
  cloud::OAuth2SignIn* signIn_;
  cloud::Tokens tokens_;
  QList<cloud::GoogleAlbum> albums_;
  QList<cloud::GooglePhoto> photos_;

  QPushButton* GConnectBtn_;
  QPushButton* GUploadBtn_;
  QPushButton* GDownloadBtn_;
  QTreeWidget* ListVewAlbs_;
  QTreeWidget* ListVewPhots_;
};

}  // namespace brontel
