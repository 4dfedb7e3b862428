#pragma once
// Flickr's REST and upload API, every call signed with OAuth 1.0a HMAC-SHA1 (consumer key and
// secret, access token and token secret). Answers come through callbacks.

#include <QList>
#include <QMultiMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

namespace brontel::cloud {

class CloudNetwork;

struct FlickrSet {
  QString id;
  QString title;
  QString description;
};

struct FlickrPhoto {
  QString id;
  QString title;
  QString description;
  QString latitude;  // decimal texts, empty when the photo has no place
  QString longitude;
  QStringList tags;
};

class FlickrClient : public QObject {
  Q_OBJECT
 public:
  FlickrClient(CloudNetwork& network, const QString& apiBase, const QString& uploadBase,
               QObject* parent = nullptr);
  void setConsumer(const QString& key, const QString& secret) {
    key_ = key;
    secret_ = secret;
  }
  void setToken(const QString& token, const QString& tokenSecret) {
    token_ = token;
    tokenSecret_ = tokenSecret;
  }

  using Done = std::function<void(const QString& error)>;
  // flickr.test.login: the account's id when the token is taken.
  void testLogin(std::function<void(const QString& user, const QString& error)> done);
  void listSets(std::function<void(const QList<FlickrSet>&, const QString& error)> done);
  // Ids and titles only; details() fills the rest.
  void listSetPhotos(const QString& setId,
                     std::function<void(const QList<FlickrPhoto>&, const QString& error)> done);
  void photoStream(std::function<void(const QList<FlickrPhoto>&, const QString& error)> done);
  // Place (none is not an error), information and tags of one photo.
  void details(const FlickrPhoto& photo,
               std::function<void(const FlickrPhoto&, const QString& error)> done);
  // The download addresses of the photo's sizes, smallest first.
  void sizes(const QString& photoId,
             std::function<void(const QStringList& sources, const QString& error)> done);
  void upload(const QString& localPath, const QString& title, const QString& description,
              std::function<void(const QString& photoId, const QString& error)> done);
  void addToSet(const QString& setId, const QString& photoId, Done done);
  void setMeta(const QString& photoId, const QString& title, const QString& description, Done done);

  // The OAuth 1 parameters with their signature for one call (tests check them).
  QMultiMap<QString, QString> sign(const QByteArray& verb, const QUrl& url,
                                   QMultiMap<QString, QString> params) const;

 private:
  void rest(const QString& method, QMultiMap<QString, QString> params,
            std::function<void(const QJsonObject&, const QString&)> done, bool post = false);

  CloudNetwork& network_;
  QString apiBase_;
  QString uploadBase_;
  QString key_, secret_, token_, tokenSecret_;
};

}  // namespace brontel::cloud
