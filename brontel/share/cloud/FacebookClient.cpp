/*
 * Reads the account's name, albums, pictures and feed from the Graph service, trades the current
 * token for another, and posts photos into an album. Each method builds a URL on graphBase_, sends
 * it through the CloudNetwork it was given and lets whenDone deliver the body or an error, from
 * which it fills plain structs for the callback. The network is held by reference and not owned,
 * so it must outlive this client. Calls share nothing but the token, which request copies into a
 * header when the call is made.
 */
#include "brontel/share/cloud/FacebookClient.h"

#include <QHttpMultiPart>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QUrlQuery>

#include "brontel/share/cloud/CloudNetwork.h"

namespace brontel::cloud {

namespace {

// The service writes times as 2026-12-16T10:00:00+0000.
QDateTime timeOf(const QJsonValue& v) {
  // Tries the stricter readings first and returns an invalid time when none of them fits, which is
  // also what a missing value gives.
  QDateTime t = QDateTime::fromString(v.toString(), Qt::ISODate);
  if (!t.isValid()) t = QDateTime::fromString(v.toString(), QStringLiteral("yyyy-MM-ddTHH:mm:sst"));
  if (!t.isValid()) {
    // Puts a colon into the zone offset: in "2026-12-16T10:00:00+0000" the sign sits five places
    // from the end, and the insertion turns "+0000" into "+00:00". Text without a sign in that
    // place is parsed unchanged.
    QString text = v.toString();
    if (text.size() > 5 && (text.at(text.size() - 5) == u'+' || text.at(text.size() - 5) == u'-'))
      text.insert(text.size() - 2, u':');
    t = QDateTime::fromString(text, Qt::ISODate);
  }
  return t;
}

// An answer that is not JSON or has no "data" gives an empty array, so the loops over it simply
// run zero times.
QJsonArray dataOf(const QByteArray& body) { return QJsonDocument::fromJson(body).object().value("data").toArray(); }

}  // namespace

FacebookClient::FacebookClient(CloudNetwork& network, const QString& graphBase, QObject* parent)
    : QObject(parent), network_(network), graphBase_(graphBase) {}

QNetworkRequest FacebookClient::request(const QString& endpoint) const {
  QNetworkRequest r(QUrl(graphBase_ + endpoint));
  // Only the token is set here; the user agent and the trusted authorities are added by
  // CloudNetwork to each request it creates.
  r.setRawHeader("Authorization", "Bearer " + token_.toUtf8());
  return r;
}

void FacebookClient::me(std::function<void(const QString&, const QString&)> done) {
  CloudNetwork::whenDone(network_.get(request(QStringLiteral("/me?fields=id,name"))), this,
                         [done](const QByteArray& body, const QString& error) {
                           // The name is passed along even beside an error, so callers must look
                           // at the error first.
                           done(QJsonDocument::fromJson(body).object().value("name").toString(), error);
                         });
}

// Asks for a new token in exchange for the current one and hands it to the callback. token_ itself
// is not changed, so the caller has to store the result and put it to use.
void FacebookClient::exchange(const QString& appId, const QString& appSecret,
                              std::function<void(const Tokens&, const QString&)> done) {
  QUrl url(graphBase_ + QStringLiteral("/oauth/access_token"));
  QUrlQuery q;
  q.addQueryItem(QStringLiteral("grant_type"), QStringLiteral("fb_exchange_token"));
  // QUrlQuery takes its items as already encoded and would leave a "+" as it is, which servers
  // commonly read as a space. Encoding first sends "a+b" as "a%2Bb"; the secret and the token
  // below need the same.
  q.addQueryItem(QStringLiteral("client_id"), QString::fromLatin1(QUrl::toPercentEncoding(appId)));
  q.addQueryItem(QStringLiteral("client_secret"), QString::fromLatin1(QUrl::toPercentEncoding(appSecret)));
  q.addQueryItem(QStringLiteral("fb_exchange_token"), QString::fromLatin1(QUrl::toPercentEncoding(token_)));
  url.setQuery(q);
  // Built without request(), so no Authorization header goes out; the token travels in the query
  // instead.
  CloudNetwork::whenDone(network_.get(QNetworkRequest(url)), this,
                         [done](const QByteArray& body, const QString& error) {
                           if (!error.isEmpty()) return done({}, error);
                           const QJsonObject o = QJsonDocument::fromJson(body).object();
                           Tokens t;
                           t.access = o.value("access_token").toString();
                           // The service sends a lifetime in seconds, turned here into a UTC
                           // moment: 5184000 gives 60 days from now. Without the field, expires
                           // keeps its initial value.
                           if (o.contains("expires_in"))
                             t.expires = QDateTime::currentDateTimeUtc().addSecs(o.value("expires_in").toInteger());
                           // A successful answer without a token is reported as an error, so an
                           // empty error text guarantees a token that is not empty.
                           done(t, t.access.isEmpty() ? tr("The service sent no token.") : QString());
                         });
}

void FacebookClient::albums(std::function<void(const QList<FacebookAlbum>&, const QString&)> done) {
  CloudNetwork::whenDone(
      network_.get(request(QStringLiteral("/me/albums?fields=id,name,updated_time,picture"))), this,
      [done](const QByteArray& body, const QString& error) {
        if (!error.isEmpty()) return done({}, error);
        QList<FacebookAlbum> out;
        for (const QJsonValue& v : dataOf(body)) {
          const QJsonObject o = v.toObject();
          // Values are given by position, so their order must follow the fields of FacebookAlbum.
          // The cover address sits at picture.data.url, and a missing level on the way yields an
          // empty text.
          out << FacebookAlbum{o.value("id").toString(), o.value("name").toString(),
                               timeOf(o.value("updated_time")),
                               o.value("picture").toObject().value("data").toObject().value("url").toString()};
        }
        done(out, {});
      });
}

void FacebookClient::pictures(const QString& albumId,
                              std::function<void(const QList<FacebookPicture>&, const QString&)> done) {
  // The id is encoded as a single path segment, so a "/" inside it becomes "%2F" and cannot lead
  // to another endpoint.
  const QString endpoint = u'/' + QString::fromLatin1(QUrl::toPercentEncoding(albumId)) +
                           QStringLiteral("/photos?fields=id,name,created_time,images");
  CloudNetwork::whenDone(network_.get(request(endpoint)), this,
                         [done](const QByteArray& body, const QString& error) {
                           if (!error.isEmpty()) return done({}, error);
                           QList<FacebookPicture> out;
                           for (const QJsonValue& v : dataOf(body)) {
                             const QJsonObject o = v.toObject();
                             // Filled by position like the albums. The address comes from the
                             // first entry of "images"; an empty list gives an undefined value and
                             // so an empty address.
                             out << FacebookPicture{
                                 o.value("id").toString(), o.value("name").toString(),
                                 timeOf(o.value("created_time")),
                                 o.value("images").toArray().first().toObject().value("source").toString()};
                           }
                           done(out, {});
                         });
}

void FacebookClient::feed(int limit,
                          std::function<void(const QList<FacebookFeedItem>&, const QString&)> done) {
  const QString endpoint =
      QStringLiteral("/me/feed?limit=%1&fields=id,message,story,created_time,from,likes.summary(true)")
          .arg(limit);
  CloudNetwork::whenDone(network_.get(request(endpoint)), this,
                         [done](const QByteArray& body, const QString& error) {
                           if (!error.isEmpty()) return done({}, error);
                           QList<FacebookFeedItem> out;
                           for (const QJsonValue& v : dataOf(body)) {
                             const QJsonObject o = v.toObject();
                             FacebookFeedItem item;
                             item.id = o.value("id").toString();
                             // The count comes from the summary that likes.summary(true) in the
                             // endpoint asks for; without that part of the query the total would
                             // be missing and read as 0.
                             item.likes = o.value("likes").toObject().value("summary").toObject()
                                              .value("total_count").toInt();
                             item.author = o.value("from").toObject().value("name").toString();
                             item.text = o.value("message").toString();
                             // An entry without a message of its own shows the service's story
                             // text instead; when both are missing the text stays empty.
                             if (item.text.isEmpty()) item.text = o.value("story").toString();
                             item.created = timeOf(o.value("created_time"));
                             out << item;
                           }
                           done(out, {});
                         });
}

void FacebookClient::postPhoto(const QString& albumId, const QString& localPath, const QString& message,
                               std::function<void(const QString&, const QString&)> done) {
  QString openError;
  // The form is built before any request, so a file that cannot be read costs no network call.
  QHttpMultiPart* multi =
      CloudNetwork::photoForm({{QStringLiteral("message"), message}}, QStringLiteral("source"), localPath, &openError);
  if (!multi) {
    // Queued so that the callback does not run inside postPhoto itself, matching the way an answer
    // from the network arrives.
    QMetaObject::invokeMethod(this, [done, openError] { done({}, openError); }, Qt::QueuedConnection);
    return;
  }
  QNetworkReply* reply = network_.post(
      request(u'/' + QString::fromLatin1(QUrl::toPercentEncoding(albumId)) + QStringLiteral("/photos")), multi);
  // The form and the open file it owns are read while the reply is sending, so they must live as
  // long as the reply; as its child the form is freed with it.
  multi->setParent(reply);
  CloudNetwork::whenDone(reply, this, [done](const QByteArray& body, const QString& error) {
    // On success the callback gets the id of the new photo; as in me, the error decides whether
    // that value means anything.
    done(QJsonDocument::fromJson(body).object().value("id").toString(), error);
  });
}

}  // namespace brontel::cloud
