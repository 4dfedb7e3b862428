#pragma once
// Facebook Graph API: the account, its albums and their pictures, the feed, posting a picture
// to an album, and exchanging a token for a fresh one. Answers come through callbacks.

#include <QDateTime>
#include <QList>
#include <QNetworkRequest>
#include <QObject>
#include <QString>

#include <functional>

#include "brontel/share/cloud/TokenStore.h"

namespace brontel::cloud {

class CloudNetwork;

struct FacebookAlbum {
  QString id;
  QString name;
  QDateTime updated;
  QString coverUrl;
};

struct FacebookPicture {
  QString id;
  QString caption;  // "" when it has none
  QDateTime created;
  QString url;
};

struct FacebookFeedItem {
  QString id;
  int likes = 0;
  QString author;
  QString text;  // the message, or the story when there is no message
  QDateTime created;
};

class FacebookClient : public QObject {
  Q_OBJECT
 public:
  FacebookClient(CloudNetwork& network, const QString& graphBase, QObject* parent = nullptr);
  void setAccessToken(const QString& token) { token_ = token; }

  // The account's name when the token is taken.
  void me(std::function<void(const QString& name, const QString& error)> done);
  // A fresh token for the one held (the app's id and secret go with it, as the service asks).
  void exchange(const QString& appId, const QString& appSecret,
                std::function<void(const Tokens&, const QString& error)> done);
  void albums(std::function<void(const QList<FacebookAlbum>&, const QString& error)> done);
  void pictures(const QString& albumId,
                std::function<void(const QList<FacebookPicture>&, const QString& error)> done);
  void feed(int limit, std::function<void(const QList<FacebookFeedItem>&, const QString& error)> done);
  void postPhoto(const QString& albumId, const QString& localPath, const QString& message,
                 std::function<void(const QString& id, const QString& error)> done);

 private:
  QNetworkRequest request(const QString& endpoint) const;

  CloudNetwork& network_;
  QString graphBase_;
  QString token_;
};

}  // namespace brontel::cloud
