/*
 * Declares the flickr tab, which holds an OAuth 1 session with the photo sets, the photos of the
 * clicked set and the account's photo stream; slots start the requests, and signals announce the
 * results.
 */
#pragma once
// The "flickr" page: photo sets and their photos with place and tags, download and upload.

#include <QList>

#include "brontel/share/CloudPage.h"
#include "brontel/share/cloud/FlickrClient.h"
#include "brontel/share/cloud/SignIn.h"
#include "brontel/share/cloud/TokenStore.h"

namespace brontel {

class FlickrPage : public CloudPage {
  Q_OBJECT
 public:
  FlickrPage(TabHost& host, CloudPanel& panel, QWidget* parent = nullptr);
  // Refers to a member that a later load replaces, so a caller who wants a snapshot has to copy
  // it.
  const QList<cloud::FlickrPhoto>& photoStream() const { return stream_; }

 signals:
  void setsLoaded();
  // Sent when the last photo's details are in, also for an empty set; a failed or superseded load
  // sends nothing.
  void photosLoaded();
  void uploaded();

 public slots:
  void flickrConnectBtnClick();
  void ListVewSetsClick();
  void ListVewPhots2Click();
  void flDownloadBtnClick();
  void flUploadBtnClick();
  void CldFlHelpBtnClick();

 private:
  void ReceivedAccessToken(const cloud::Tokens& tokens);
  void becomeConnected();
  void LoadFlickrSets();
  void AddFlickrSet(const cloud::FlickrSet& set);
  void AddFlickrPhoto(const cloud::FlickrPhoto& photo);
  void addDetailed(QList<cloud::FlickrPhoto> rest, quint64 generation);
  cloud::TokenStore store() const;

  cloud::FlickrClient* client_ = nullptr;
  cloud::OAuth1SignIn* signIn_;
  cloud::Tokens tokens_;
  QList<cloud::FlickrSet> sets_;
  QList<cloud::FlickrPhoto> photos_;
  QList<cloud::FlickrPhoto> stream_;
  // Goes up by one when a set's photos are asked for; a load that holds an older number stops.
  quint64 photosGeneration_ = 0;

  QPushButton* flickrConnectBtn_;
  QPushButton* flUploadBtn_;
  QPushButton* flDownloadBtn_;
  QTreeWidget* ListVewSets_;
  QTreeWidget* ListVewPhots2_;
};

}  // namespace brontel
