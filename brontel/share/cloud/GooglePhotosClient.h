#pragma once
// Google Photos Library API: albums, their pictures, a new album, and uploads (the bytes
// first, then the item made from their upload token). Answers come through callbacks.

#include <QList>
#include <QNetworkRequest>
#include <QObject>
#include <QString>

#include <functional>

namespace brontel::cloud {

class CloudNetwork;

struct GoogleAlbum {
  QString id;
  QString title;
  QString coverUrl;
};

struct GooglePhoto {
  QString id;
  QString fileName;
  QString summary;
  QString url;  // the picture itself (the service's base address asked for the original)
};

class GooglePhotosClient : public QObject {
  Q_OBJECT
 public:
  GooglePhotosClient(CloudNetwork& network, const QString& apiBase, QObject* parent = nullptr);
  void setAccessToken(const QString& token) { token_ = token; }

  using Done = std::function<void(const QString& error)>;
  // Whether the service takes the access token (the smallest album listing).
  void testToken(std::function<void(bool valid)> done);
  void listAlbums(std::function<void(const QList<GoogleAlbum>&, const QString& error)> done);
  void listPhotos(const QString& albumId,
                  std::function<void(const QList<GooglePhoto>&, const QString& error)> done);
  void createAlbum(const QString& title,
                   std::function<void(const GoogleAlbum&, const QString& error)> done);
  void upload(const QString& localPath, const QString& albumId, const QString& description,
              Done done);

 private:
  QNetworkRequest request(const QString& endpoint) const;
  void albumsPage(const QString& pageToken, QList<GoogleAlbum> sofar,
                  std::function<void(const QList<GoogleAlbum>&, const QString&)> done);
  void photosPage(const QString& albumId, const QString& pageToken, QList<GooglePhoto> sofar,
                  std::function<void(const QList<GooglePhoto>&, const QString&)> done);

  CloudNetwork& network_;
  QString apiBase_;
  QString token_;
};

}  // namespace brontel::cloud
