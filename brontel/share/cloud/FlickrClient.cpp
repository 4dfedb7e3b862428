/*
 * Turns method calls into signed requests to Flickr and hands the parsed answers to callbacks. The
 * JSON calls go through rest(), which adds the protocol fields, has sign() add the OAuth ones and
 * passes the answer on as an object for the caller to unpack. upload() takes a path of its own: it
 * signs its text fields the same way but sends a multipart form and reads an XML answer. The keys
 * and tokens held by the client enter each signature, so setConsumer() and setToken() have to come
 * before a call that needs them.
 */
#include "brontel/share/cloud/FlickrClient.h"

#include <QDateTime>
#include <QHttpMultiPart>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QOAuth1Signature>
#include <QRegularExpression>
#include <QUrlQuery>

#include "brontel/share/cloud/CloudNetwork.h"
#include "brontel/share/cloud/SignIn.h"

namespace brontel::cloud {

namespace {

// Flickr gives a text either plainly or wrapped in an object with a _content member, depending on
// the call. Both forms come out as the same string here, and a missing key gives an empty one.
QString content(const QJsonObject& o, const char* key) {
  const QJsonValue v = o.value(QLatin1String(key));
  return v.isObject() ? v.toObject().value("_content").toString() : v.toString();
}

// Fills only the id and the title. A missing list arrives here as an empty array and so gives an
// empty result, not an error.
QList<FlickrPhoto> photosOf(const QJsonArray& list) {
  QList<FlickrPhoto> out;
  for (const QJsonValue& v : list) {
    const QJsonObject o = v.toObject();
    FlickrPhoto p;
    p.id = o.value("id").toString();
    p.title = content(o, "title");
    out << p;
  }
  return out;
}

// Keys and values are percent-encoded before they go in, because QUrlQuery leaves a plus sign as
// it is and a server reads that as a space. A title "a+b" is stored as "a%2Bb" and arrives
// unchanged, which the signature depends on; base64 signatures may hold a plus sign too.
QUrlQuery queryOf(const QMultiMap<QString, QString>& params) {
  QUrlQuery q;
  for (auto it = params.begin(); it != params.end(); ++it)
    q.addQueryItem(QString::fromLatin1(QUrl::toPercentEncoding(it.key())),
                   QString::fromLatin1(QUrl::toPercentEncoding(it.value())));
  return q;
}

}  // namespace

FlickrClient::FlickrClient(CloudNetwork& network, const QString& apiBase, const QString& uploadBase,
                           QObject* parent)
    : QObject(parent), network_(network), apiBase_(apiBase), uploadBase_(uploadBase) {}

// Works on its own copy of the parameters and returns them with the OAuth fields added. The map is
// a multi-map, so insert() adds and does not replace: a caller that passes an oauth_ field itself
// would end up sending it twice.
QMultiMap<QString, QString> FlickrClient::sign(const QByteArray& verb, const QUrl& url,
                                               QMultiMap<QString, QString> params) const {
  params.insert(QStringLiteral("oauth_consumer_key"), key_);
  // The nonce and the timestamp make two otherwise equal calls differ, so sign() gives another
  // result each time it runs. Sixteen random bytes become 22 characters.
  params.insert(QStringLiteral("oauth_nonce"), QString::fromLatin1(randomText(16)));
  params.insert(QStringLiteral("oauth_signature_method"), QStringLiteral("HMAC-SHA1"));
  params.insert(QStringLiteral("oauth_timestamp"),
                QString::number(QDateTime::currentSecsSinceEpoch()));
  params.insert(QStringLiteral("oauth_token"), token_);
  params.insert(QStringLiteral("oauth_version"), QStringLiteral("1.0"));
  // The signature class wants QVariant values, so the finished set is copied once more. A field
  // added to params after this point would be sent but not signed, and the service would refuse
  // the call.
  QMultiMap<QString, QVariant> values;
  for (auto it = params.begin(); it != params.end(); ++it) values.insert(it.key(), it.value());
  // The key of the HMAC is made from the consumer secret and the token secret together. A verb
  // other than "POST" is signed as a GET.
  QOAuth1Signature signature(url, secret_, tokenSecret_,
                             verb == "POST" ? QOAuth1Signature::HttpRequestMethod::Post
                                            : QOAuth1Signature::HttpRequestMethod::Get,
                             values);
  // Added last because a signature cannot cover itself. The 20 bytes of the SHA-1 result become 28
  // base64 characters.
  params.insert(QStringLiteral("oauth_signature"), QString::fromLatin1(signature.hmacSha1().toBase64()));
  return params;
}

// The common path of the JSON calls. The callback gets either an empty object with an error or the
// parsed object with an empty error; a body that is not a JSON object is passed on as an empty
// object.
void FlickrClient::rest(const QString& method, QMultiMap<QString, QString> params,
                        std::function<void(const QJsonObject&, const QString&)> done, bool post) {
  const QUrl url(apiBase_ + QStringLiteral("/rest"));
  params.insert(QStringLiteral("method"), method);
  params.insert(QStringLiteral("format"), QStringLiteral("json"));
  // Without this field the JSON comes wrapped in a function call, which QJsonDocument cannot
  // parse.
  params.insert(QStringLiteral("nojsoncallback"), QStringLiteral("1"));
  // The bare address is signed and the parameters are handed over separately. The verb named here
  // must be the one used to send below, since it is part of the signed text.
  const QUrlQuery query = queryOf(sign(post ? "POST" : "GET", url, params));
  QNetworkReply* reply;
  if (post) {
    QNetworkRequest r(url);
    r.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
    // A POST carries the same encoded query as its form body, and the address stays bare, so
    // nothing is sent twice.
    reply = network_.post(r, query.query(QUrl::FullyEncoded).toLatin1());
  } else {
    QUrl withQuery(url);
    withQuery.setQuery(query);
    reply = network_.get(QNetworkRequest(withQuery));
  }
  CloudNetwork::whenDone(reply, this, [done](const QByteArray& body, const QString& error) {
    if (!error.isEmpty()) return done({}, error);
    done(QJsonDocument::fromJson(body).object(), {});
  });
}

// On an error the object is empty, so the callback gets an empty id along with the error text.
void FlickrClient::testLogin(std::function<void(const QString&, const QString&)> done) {
  rest(QStringLiteral("flickr.test.login"), {}, [done](const QJsonObject& o, const QString& error) {
    done(o.value("user").toObject().value("id").toString(), error);
  });
}

void FlickrClient::listSets(std::function<void(const QList<FlickrSet>&, const QString&)> done) {
  rest(QStringLiteral("flickr.photosets.getList"), {}, [done](const QJsonObject& o, const QString& error) {
    if (!error.isEmpty()) return done({}, error);
    QList<FlickrSet> sets;
    for (const QJsonValue& v : o.value("photosets").toObject().value("photoset").toArray()) {
      const QJsonObject s = v.toObject();
      sets << FlickrSet{s.value("id").toString(), content(s, "title"), content(s, "description")};
    }
    done(sets, {});
  });
}

void FlickrClient::listSetPhotos(const QString& setId,
                                 std::function<void(const QList<FlickrPhoto>&, const QString&)> done) {
  rest(QStringLiteral("flickr.photosets.getPhotos"), {{QStringLiteral("photoset_id"), setId}},
       [done](const QJsonObject& o, const QString& error) {
         if (!error.isEmpty()) return done({}, error);
         done(photosOf(o.value("photoset").toObject().value("photo").toArray()), {});
       });
}

void FlickrClient::photoStream(std::function<void(const QList<FlickrPhoto>&, const QString&)> done) {
  rest(QStringLiteral("flickr.people.getPhotos"), {{QStringLiteral("user_id"), QStringLiteral("me")}},
       [done](const QJsonObject& o, const QString& error) {
         if (!error.isEmpty()) return done({}, error);
         done(photosOf(o.value("photos").toObject().value("photo").toArray()), {});
       });
}

// Two requests in a row: the place first, then the information. The second one starts from the
// callback of the first, and done is called once, after the second.
void FlickrClient::details(const FlickrPhoto& photo,
                           std::function<void(const FlickrPhoto&, const QString&)> done) {
  const QMultiMap<QString, QString> id{{QStringLiteral("photo_id"), photo.id}};
  rest(QStringLiteral("flickr.photos.geo.getLocation"), id,
       [this, photo, id, done](const QJsonObject& o, const QString&) {
         FlickrPhoto p = photo;  // a photo without a place answers with an error: no place
         const QJsonObject location = o.value("photo").toObject().value("location").toObject();
         // Going through QVariant accepts a number as well as a text, so 48.5 and "48.5" both give
         // "48.5". A missing value gives an empty text.
         p.latitude = location.value("latitude").toVariant().toString();
         p.longitude = location.value("longitude").toVariant().toString();
         rest(QStringLiteral("flickr.photos.getInfo"), id,
              [p, done](const QJsonObject& o, const QString& error) mutable {
                // The photo handed back with the error still has the caller's fields and the place
                // found by the first request.
                if (!error.isEmpty()) return done(p, error);
                const QJsonObject info = o.value("photo").toObject();
                p.title = content(info, "title");
                p.description = content(info, "description");
                // The photo passed in may already carry tags; without clearing them, a second call
                // on the same photo would list each tag twice.
                p.tags.clear();
                for (const QJsonValue& t : info.value("tags").toObject().value("tag").toArray())
                  p.tags << t.toObject().value("raw").toString();
                done(p, {});
              });
       });
}

void FlickrClient::sizes(const QString& photoId,
                         std::function<void(const QStringList&, const QString&)> done) {
  rest(QStringLiteral("flickr.photos.getSizes"), {{QStringLiteral("photo_id"), photoId}},
       [done](const QJsonObject& o, const QString& error) {
         if (!error.isEmpty()) return done({}, error);
         QStringList sources;
         for (const QJsonValue& v : o.value("sizes").toObject().value("size").toArray())
           sources << v.toObject().value("source").toString();
         done(sources, {});
       });
}

// Sends the file with its signed fields as one multipart form. done gets the new photo's id, or an
// empty id and the reason.
void FlickrClient::upload(const QString& localPath, const QString& title, const QString& description,
                          std::function<void(const QString&, const QString&)> done) {
  const QUrl url(uploadBase_ + QStringLiteral("/upload/"));
  // The photo itself is left out of the signature; every other field is in it.
  const QMultiMap<QString, QString> fields =
      sign("POST", url, {{QStringLiteral("title"), title}, {QStringLiteral("description"), description}});
  QList<std::pair<QString, QString>> parts;
  for (auto it = fields.begin(); it != fields.end(); ++it) parts.append({it.key(), it.value()});
  QString openError;
  // The form comes back null when it could not be made, with the reason in openError. The report
  // is queued, so done does not run before upload() has returned.
  QHttpMultiPart* multi = CloudNetwork::photoForm(parts, QStringLiteral("photo"), localPath, &openError);
  if (!multi) {
    QMetaObject::invokeMethod(this, [done, openError] { done({}, openError); }, Qt::QueuedConnection);
    return;
  }
  QNetworkReply* reply = network_.post(QNetworkRequest(url), multi);
  // The form has to live as long as the request that reads from it. As a child of the reply it is
  // deleted together with it.
  multi->setParent(reply);
  CloudNetwork::whenDone(reply, this, [done](const QByteArray& body, const QString& error) {
    if (!error.isEmpty()) return done({}, error);
    // The upload address answers in XML, not JSON. A photoid element holding 123 gives "123";
    // without one, the msg attribute of the answer supplies the error text.
    static const QRegularExpression id(QStringLiteral("<photoid>\\s*([^<\\s]+)\\s*</photoid>"));
    const QRegularExpressionMatch m = id.match(QString::fromUtf8(body));
    if (m.hasMatch()) return done(m.captured(1), {});
    static const QRegularExpression err(QStringLiteral("msg=\"([^\"]*)\""));
    const QRegularExpressionMatch e = err.match(QString::fromUtf8(body));
    done({}, e.hasMatch() ? e.captured(1) : tr("The service did not take the photo."));
  });
}

// Sent as a POST because it changes the account. The body of the answer is not used, only whether
// there was an error.
void FlickrClient::addToSet(const QString& setId, const QString& photoId, Done done) {
  rest(QStringLiteral("flickr.photosets.addPhoto"),
       {{QStringLiteral("photoset_id"), setId}, {QStringLiteral("photo_id"), photoId}},
       [done](const QJsonObject&, const QString& error) { done(error); }, true);
}

// Both texts are sent even when empty, so a caller that wants to change only one has to pass the
// present value of the other.
void FlickrClient::setMeta(const QString& photoId, const QString& title, const QString& description,
                           Done done) {
  rest(QStringLiteral("flickr.photos.setMeta"),
       {{QStringLiteral("photo_id"), photoId}, {QStringLiteral("title"), title},
        {QStringLiteral("description"), description}},
       [done](const QJsonObject&, const QString& error) { done(error); }, true);
}

}  // namespace brontel::cloud
