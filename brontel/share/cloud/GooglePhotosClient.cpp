/*
 * Reads and fills Google Photos albums with JSON requests that carry a bearer token. request()
 * builds the common headers from the token held at that moment, so setAccessToken() comes first
 * and a new token counts from the next request on. The two listings follow page tokens by calling
 * their page method again from its own callback, and report once, with the whole list or an error.
 * upload() needs two requests in order: the bytes, then the item made from the token that the
 * first one returns.
 */
#include "brontel/share/cloud/GooglePhotosClient.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QUrlQuery>

#include "brontel/share/cloud/CloudNetwork.h"

namespace brontel::cloud {

namespace {

QByteArray json(const QJsonObject& o) { return QJsonDocument(o).toJson(QJsonDocument::Compact); }

// Missing members give empty texts. The "=d" ending asks the service for the file as a download
// instead of a scaled view; it is added only to a real base address, so an empty url still means
// that there is none.
GooglePhoto photoOf(const QJsonObject& o) {
  GooglePhoto p;
  p.id = o.value("id").toString();
  p.fileName = o.value("filename").toString();
  p.summary = o.value("description").toString();
  const QString base = o.value("baseUrl").toString();
  if (!base.isEmpty()) p.url = base + QStringLiteral("=d");
  return p;
}

}  // namespace

GooglePhotosClient::GooglePhotosClient(CloudNetwork& network, const QString& apiBase, QObject* parent)
    : QObject(parent), network_(network), apiBase_(apiBase) {}

// The endpoint may already contain a query, so its values have to be encoded by the caller. The
// content type is JSON unless the caller sets another one afterwards, as upload() does.
QNetworkRequest GooglePhotosClient::request(const QString& endpoint) const {
  QNetworkRequest r(QUrl(apiBase_ + endpoint));
  r.setRawHeader("Authorization", "Bearer " + token_.toUtf8());
  r.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
  return r;
}

// Asks for a single album and ignores what comes back. Any error counts as false, whatever its
// cause.
void GooglePhotosClient::testToken(std::function<void(bool)> done) {
  CloudNetwork::whenDone(network_.get(request(QStringLiteral("/v1/albums?pageSize=1"))), this,
                         [done](const QByteArray&, const QString& error) { done(error.isEmpty()); });
}

void GooglePhotosClient::listAlbums(
    std::function<void(const QList<GoogleAlbum>&, const QString&)> done) {
  albumsPage({}, {}, std::move(done));
}

// Fetches one page, adds it to sofar and goes on with the next. An empty pageToken means the first
// page. With 120 albums in full pages, three requests bring 50, 50 and 20, and only the last one
// calls done.
void GooglePhotosClient::albumsPage(const QString& pageToken, QList<GoogleAlbum> sofar,
                                    std::function<void(const QList<GoogleAlbum>&, const QString&)> done) {
  QString endpoint = QStringLiteral("/v1/albums?pageSize=50");
  // The token is opaque and may hold characters with a meaning in a query, so it is encoded before
  // it joins the address.
  if (!pageToken.isEmpty())
    endpoint += QStringLiteral("&pageToken=") + QString::fromLatin1(QUrl::toPercentEncoding(pageToken));
  CloudNetwork::whenDone(
      network_.get(request(endpoint)), this,
      [this, sofar, done](const QByteArray& body, const QString& error) mutable {
        // A failure on a later page drops the albums gathered so far, so a caller does not take a
        // partial list for a complete one.
        if (!error.isEmpty()) return done({}, error);
        const QJsonObject page = QJsonDocument::fromJson(body).object();
        for (const QJsonValue& v : page.value("albums").toArray()) {
          const QJsonObject o = v.toObject();
          sofar << GoogleAlbum{o.value("id").toString(), o.value("title").toString(),
                               o.value("coverPhotoBaseUrl").toString()};
        }
        const QString next = page.value("nextPageToken").toString();
        // The last page has no next token. A page may be empty and still name a next one, so the
        // token decides and not the number of albums.
        if (next.isEmpty()) return done(sofar, {});
        albumsPage(next, sofar, done);
      });
}

void GooglePhotosClient::listPhotos(
    const QString& albumId, std::function<void(const QList<GooglePhoto>&, const QString&)> done) {
  photosPage(albumId, {}, {}, std::move(done));
}

// Works like albumsPage(), but the search is a POST, so the album and the page token travel in the
// JSON body and need no percent-encoding.
void GooglePhotosClient::photosPage(const QString& albumId, const QString& pageToken,
                                    QList<GooglePhoto> sofar,
                                    std::function<void(const QList<GooglePhoto>&, const QString&)> done) {
  // The album id has to be sent again with each page; the page token goes with the same search and
  // does not replace it.
  QJsonObject search{{"albumId", albumId}, {"pageSize", 100}};
  if (!pageToken.isEmpty()) search.insert("pageToken", pageToken);
  CloudNetwork::whenDone(
      network_.post(request(QStringLiteral("/v1/mediaItems:search")), json(search)), this,
      [this, albumId, sofar, done](const QByteArray& body, const QString& error) mutable {
        if (!error.isEmpty()) return done({}, error);
        const QJsonObject page = QJsonDocument::fromJson(body).object();
        for (const QJsonValue& v : page.value("mediaItems").toArray()) sofar << photoOf(v.toObject());
        const QString next = page.value("nextPageToken").toString();
        if (next.isEmpty()) return done(sofar, {});
        photosPage(albumId, next, sofar, done);
      });
}

// The album handed to done is read from the answer, so its id is the one the service gave and can
// be passed to upload().
void GooglePhotosClient::createAlbum(const QString& title,
                                     std::function<void(const GoogleAlbum&, const QString&)> done) {
  CloudNetwork::whenDone(
      network_.post(request(QStringLiteral("/v1/albums")),
                    json({{"album", QJsonObject{{"title", title}}}})),
      this, [done](const QByteArray& body, const QString& error) {
        if (!error.isEmpty()) return done({}, error);
        const QJsonObject o = QJsonDocument::fromJson(body).object();
        done(GoogleAlbum{o.value("id").toString(), o.value("title").toString(),
                         o.value("coverPhotoBaseUrl").toString()},
             {});
      });
}

// Reads the whole file into memory, sends it, then makes the album item. done is called once, with
// an empty text when both steps worked.
void GooglePhotosClient::upload(const QString& localPath, const QString& albumId,
                                const QString& description, Done done) {
  QFile file(localPath);
  if (!file.open(QIODevice::ReadOnly)) {
    const QString error = file.errorString();
    // Queued so that done does not run inside upload(). With this object as context, the call is
    // dropped if the client is deleted first.
    QMetaObject::invokeMethod(this, [done, error] { done(error); }, Qt::QueuedConnection);
    return;
  }
  const QByteArray bytes = file.readAll();
  const QString name = QFileInfo(localPath).fileName();
  QNetworkRequest r = request(QStringLiteral("/v1/uploads"));
  // Replaces the JSON type set by request(), since the body here is the raw file.
  r.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/octet-stream"));
  r.setRawHeader("X-Goog-Upload-Content-Type", "image/jpeg");
  r.setRawHeader("X-Goog-Upload-Protocol", "raw");
  // Header values have to stay plain ASCII, so a name with other letters is percent-encoded. The
  // item below gets the name unencoded, as JSON can hold it.
  r.setRawHeader("X-Goog-Upload-File-Name", QUrl::toPercentEncoding(name));
  CloudNetwork::whenDone(
      network_.post(r, bytes), this,
      [this, albumId, description, name, done](const QByteArray& body, const QString& error) {
        // Without the upload token there is nothing to make an item from, so the second request is
        // not sent.
        if (!error.isEmpty()) return done(error);
        const QJsonObject item{
            {"description", description},
            {"simpleMediaItem", QJsonObject{{"uploadToken", QString::fromUtf8(body)}, {"fileName", name}}}};
        const QJsonObject create{{"albumId", albumId}, {"newMediaItems", QJsonArray{item}}};
        CloudNetwork::whenDone(
            network_.post(request(QStringLiteral("/v1/mediaItems:batchCreate")), json(create)), this,
            [done](const QByteArray& body, const QString& error) {
              if (!error.isEmpty()) return done(error);
              const QJsonArray results =
                  QJsonDocument::fromJson(body).object().value("newMediaItemResults").toArray();
              // The batch holds one item, so its result is the first. On an empty array first()
              // gives an undefined value, which ends up as an empty status object here.
              const QJsonObject status = results.first().toObject().value("status").toObject();
              // The request as a whole can succeed while the item is refused, so success is judged
              // by the mediaItem member. The service's message is used when there is one,
              // otherwise the general text.
              if (results.isEmpty() || !results.first().toObject().contains("mediaItem"))
                return done(status.value("message").toString(tr("The picture was not taken.")));
              done({});
            });
      });
}

}  // namespace brontel::cloud
