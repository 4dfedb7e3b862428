/*
 * Sends each call as a POST through one access manager and hands the outcome to the caller's
 * callback, where an empty error text means success. Plain calls go to apiBase_ through rpc with
 * JSON in the body; transfers go to contentBase_ with their arguments in the Dropbox-API-Arg
 * header, since the body carries file bytes. Both end in watch, which frees the reply and settles
 * the error text before the call's own handler runs. Long listings and chunked uploads continue by
 * issuing the next request from the handler of the previous one. The access token must be set
 * before a call, as each request copies it when built.
 */
#include "brontel/share/cloud/DropboxClient.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslCertificate>

#include "brontel/share/cloud/CloudRules.h"
#include "platform/safefile/Replace.h"

namespace brontel::cloud {

namespace {

// The compact form has no line breaks, which matters because the same text is also used as a
// header value.
QByteArray json(const QJsonObject& object) { return QJsonDocument(object).toJson(QJsonDocument::Compact); }

// Missing keys fall back to an empty text or 0, so a folder, which carries no size, gets size 0.
DropboxEntry entryOf(const QJsonObject& o) {
  DropboxEntry e;
  e.folder = o.value(".tag").toString() == QLatin1String("folder");
  e.name = o.value("name").toString();
  e.path = o.value("path_display").toString();
  e.size = o.value("size").toInteger();
  e.modified = o.value("server_modified").toString();
  return e;
}

// The service's own summary when it sent one, else the transfer's error.
QString errorOf(QNetworkReply* reply, const QByteArray& body) {
  // A body that is not JSON parses to an empty object, so the summary is empty and the transfer's
  // own error is used.
  const QString summary = QJsonDocument::fromJson(body).object().value("error_summary").toString();
  if (!summary.isEmpty()) return summary;
  return reply->errorString();
}

}  // namespace

DropboxClient::DropboxClient(const QString& apiBase, const QString& contentBase, QObject* parent)
    : QObject(parent),
      network_(new QNetworkAccessManager(this)),
      apiBase_(apiBase),
      contentBase_(contentBase),
      ssl_(QSslConfiguration::defaultConfiguration()) {}

bool DropboxClient::setExtraCaFile(const QString& path, QString* error) {
  // Starts again from the defaults, so a second call replaces the earlier extra authorities rather
  // than adding to them, and a file that cannot be read leaves just the defaults in force.
  // Requests already sent keep the configuration they were built with.
  ssl_ = QSslConfiguration::defaultConfiguration();
  if (path.trimmed().isEmpty()) return true;
  const QList<QSslCertificate> extra = QSslCertificate::fromPath(path);
  if (extra.isEmpty()) {
    *error = tr("No certificate could be read from %1.").arg(path);
    return false;
  }
  ssl_.addCaCertificates(extra);
  return true;
}

QNetworkRequest DropboxClient::request(const QString& base, const QString& endpoint) const {
  QNetworkRequest r(QUrl(base + endpoint));
  r.setHeader(QNetworkRequest::UserAgentHeader, kUserAgent);
  r.setRawHeader("Authorization", "Bearer " + token_.toUtf8());
  r.setSslConfiguration(ssl_);
  // Limits the time without any bytes moving to 60 seconds, not the whole transfer, so a large
  // file may take far longer.
  r.setTransferTimeout(60'000);
  return r;
}

void DropboxClient::watch(QNetworkReply* reply,
                          std::function<void(QNetworkReply*, const QString&)> handler) {
  // With this as context the handler is dropped if the client is destroyed first. The reply is
  // deleted later from the event loop, so the handler may still read from it but must not keep it.
  connect(reply, &QNetworkReply::finished, this, [reply, handler = std::move(handler)] {
    reply->deleteLater();
    if (reply->error() != QNetworkReply::NoError) {
      // The body is consumed here to find the error text, so a handler that receives an error has
      // nothing left to read from the reply.
      handler(reply, errorOf(reply, reply->readAll()));
      return;
    }
    handler(reply, QString());
  });
}

QNetworkReply* DropboxClient::rpc(const QString& endpoint, const QByteArray& body) {
  QNetworkRequest r = request(apiBase_, endpoint);
  r.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
  return network_->post(r, body);
}

void DropboxClient::listFolder(
    const QString& path, std::function<void(const QList<DropboxEntry>&, const QString&)> done) {
  // The service names the top folder "".
  const QString remote = path == QLatin1String("/") ? QString() : path;
  // The callback runs once, after the last page. When has_more is set, the entries collected so
  // far are passed on to continueListing with the service's cursor.
  watch(rpc(QStringLiteral("/2/files/list_folder"), json({{"path", remote}})),
        [this, done](QNetworkReply* reply, const QString& error) {
          if (!error.isEmpty()) return done({}, error);
          const QJsonObject page = QJsonDocument::fromJson(reply->readAll()).object();
          QList<DropboxEntry> entries;
          for (const QJsonValue& v : page.value("entries").toArray()) entries << entryOf(v.toObject());
          if (page.value("has_more").toBool())
            continueListing(page.value("cursor").toString(), entries, done);
          else
            done(entries, {});
        });
}

void DropboxClient::continueListing(
    const QString& cursor, QList<DropboxEntry> sofar,
    std::function<void(const QList<DropboxEntry>&, const QString&)> done) {
  // Each further page is requested from the previous one's handler, so the entries keep the
  // service's order and the stack does not grow with the number of pages. An error on any page
  // discards what was gathered and reports the error alone.
  watch(rpc(QStringLiteral("/2/files/list_folder/continue"), json({{"cursor", cursor}})),
        [this, sofar, done](QNetworkReply* reply, const QString& error) mutable {
          if (!error.isEmpty()) return done({}, error);
          const QJsonObject page = QJsonDocument::fromJson(reply->readAll()).object();
          for (const QJsonValue& v : page.value("entries").toArray()) sofar << entryOf(v.toObject());
          if (page.value("has_more").toBool())
            continueListing(page.value("cursor").toString(), sofar, done);
          else
            done(sofar, {});
        });
}

void DropboxClient::createFolder(const QString& path, Done done) {
  watch(rpc(QStringLiteral("/2/files/create_folder_v2"), json({{"path", path}, {"autorename", false}})),
        [done](QNetworkReply*, const QString& error) { done(error); });
}

void DropboxClient::download(const QString& remotePath, const QString& localPath, Done done) {
  // Shared by the readyRead and finished handlers, so the replacement lives until the reply that
  // holds those connections is gone.
  auto file = std::make_shared<safefile::Replacement>(localPath);
  if (!file->open()) {
    const QString error = file->failure();
    // Queued so that the callback does not run before download has returned, just as with an error
    // from the network.
    QMetaObject::invokeMethod(this, [done, error] { done(error); }, Qt::QueuedConnection);
    return;
  }
  QNetworkRequest r = request(contentBase_, QStringLiteral("/2/files/download"));
  r.setRawHeader("Dropbox-API-Arg", json({{"path", remotePath}}));
  QNetworkReply* reply = network_->post(r, QByteArray());
  // Written as it arrives, so memory stays flat whatever the size.
  connect(reply, &QNetworkReply::readyRead, this, [reply, file] {
    // The body of a refused request is left unread, so that it does not land in the file and watch
    // can still take the service's error text from it.
    if (reply->error() == QNetworkReply::NoError &&
        reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 200)
      file->write(reply->readAll());
  });
  connect(reply, &QNetworkReply::downloadProgress, this, &DropboxClient::transferProgress);
  watch(reply, [file, done](QNetworkReply* reply, const QString& error) {
    if (!error.isEmpty()) {
      file->cancel();
      return done(error);
    }
    // A write that failed on the way fails the rest and the commit: nothing is put in place.
    file->write(reply->readAll());
    // Commit comes after the last unread bytes have been written; committing earlier would put a
    // shortened file in place.
    done(file->commit() ? QString() : file->failure());
  });
}

// The state of one chunked upload, kept alive by the handler of the request in flight. When the
// last handler lets go of it, the file is closed and freed.
struct DropboxClient::Session {
  std::unique_ptr<QFile> file;
  QString remotePath;
  // Empty until the start call has answered; sendChunk chooses its endpoint by this.
  QString id;
  // Bytes the service has accepted so far, which is where the next chunk begins.
  qint64 offset = 0;
  // The value of generation_ when the upload began.
  quint64 generation = 0;
  Done done;
};

void DropboxClient::upload(const QString& localPath, const QString& remotePath, Done done) {
  auto* file = new QFile(localPath);
  if (!file->open(QIODevice::ReadOnly)) {
    // The text is copied before the file object that holds it is deleted.
    const QString error = file->errorString();
    delete file;
    QMetaObject::invokeMethod(this, [done, error] { done(error); }, Qt::QueuedConnection);
    return;
  }
  // A file of exactly the threshold size still goes in one call. From here the file belongs either
  // to the session or, below, to the reply.
  if (file->size() > sessionThreshold_) {
    auto session = std::make_shared<Session>();
    session->file.reset(file);
    session->remotePath = remotePath;
    session->done = std::move(done);
    session->generation = generation_;
    sendChunk(session);
    return;
  }
  QNetworkRequest r = request(contentBase_, QStringLiteral("/2/files/upload"));
  r.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/octet-stream"));
  r.setRawHeader("Dropbox-API-Arg",
                 json({{"path", remotePath}, {"mode", "overwrite"}, {"autorename", false}}));
  QNetworkReply* reply = network_->post(r, file);
  // The reply reads from the file while sending, so the file must live as long as the reply and is
  // freed with it.
  file->setParent(reply);
  connect(reply, &QNetworkReply::uploadProgress, this, &DropboxClient::transferProgress);
  watch(reply, [done](QNetworkReply*, const QString& error) { done(error); });
}

// Sends one chunk, and its handler calls this again until the finish call has answered. With the
// default 8 MiB chunk, a file of 160,000,000 bytes takes one start, 18 appends and a finish
// carrying the last 616,448 bytes.
void DropboxClient::sendChunk(std::shared_ptr<Session> session) {
  const QByteArray chunk = session->file->read(chunk_);
  const qint64 total = session->file->size();
  const bool last = session->file->atEnd();
  QString endpoint;
  QJsonObject arg;
  const QJsonObject cursor{{"session_id", session->id}, {"offset", session->offset}};
  // The first chunk goes with start even when it is the whole file; the next round then reads
  // nothing and sends finish with an empty body at the full offset.
  if (session->id.isEmpty()) {
    endpoint = QStringLiteral("/2/files/upload_session/start");
    arg = {{"close", false}};
  } else if (!last) {
    endpoint = QStringLiteral("/2/files/upload_session/append_v2");
    arg = {{"cursor", cursor}, {"close", false}};
  } else {
    endpoint = QStringLiteral("/2/files/upload_session/finish");
    arg = {{"cursor", cursor},
           {"commit", QJsonObject{{"path", session->remotePath}, {"mode", "overwrite"},
                                  {"autorename", false}}}};
  }
  QNetworkRequest r = request(contentBase_, endpoint);
  r.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/octet-stream"));
  r.setRawHeader("Dropbox-API-Arg", json(arg));
  const bool finishing = endpoint.endsWith(QLatin1String("finish"));
  watch(network_->post(r, chunk),
        [this, session, size = qint64(chunk.size()), total, finishing](QNetworkReply* reply,
                                                                       const QString& error) {
          if (!error.isEmpty()) return session->done(error);
          if (session->id.isEmpty())
            session->id = QJsonDocument::fromJson(reply->readAll()).object().value("session_id").toString();
          // Advanced only after the service has answered without an error, so the cursor of the
          // next request matches what it holds.
          session->offset += size;
          emit transferProgress(session->offset, total);
          if (finishing) return session->done({});
          // Catches an abortAll made while no chunk is in flight, for example from a slot of
          // transferProgress just above. A finish that has already succeeded is reported as done
          // before this check.
          if (session->generation != generation_) return session->done(tr("The upload was stopped."));
          sendChunk(session);
        });
}

void DropboxClient::metadata(const QString& path,
                             std::function<void(const DropboxEntry&, const QString&)> done) {
  watch(rpc(QStringLiteral("/2/files/get_metadata"), json({{"path", path}})),
        [done](QNetworkReply* reply, const QString& error) {
          if (!error.isEmpty()) return done({}, error);
          done(entryOf(QJsonDocument::fromJson(reply->readAll()).object()), {});
        });
}

void DropboxClient::temporaryLink(const QString& path,
                                  std::function<void(const QString&, const QString&)> done) {
  watch(rpc(QStringLiteral("/2/files/get_temporary_link"), json({{"path", path}})),
        [done](QNetworkReply* reply, const QString& error) {
          if (!error.isEmpty()) return done({}, error);
          done(QJsonDocument::fromJson(reply->readAll()).object().value("link").toString(), {});
        });
}

void DropboxClient::spaceUsage(std::function<void(qint64, qint64, const QString&)> done) {
  // The endpoint takes no arguments, so the JSON body is the literal null.
  watch(rpc(QStringLiteral("/2/users/get_space_usage"), QByteArrayLiteral("null")),
        [done](QNetworkReply* reply, const QString& error) {
          if (!error.isEmpty()) return done(0, 0, error);
          const QJsonObject o = QJsonDocument::fromJson(reply->readAll()).object();
          done(o.value("used").toInteger(),
               o.value("allocation").toObject().value("allocated").toInteger(), {});
        });
}

void DropboxClient::testToken(std::function<void(bool)> done) {
  // Any error counts as false, a lost connection as much as a refused token.
  watch(rpc(QStringLiteral("/2/users/get_current_account"), QByteArrayLiteral("null")),
        [done](QNetworkReply*, const QString& error) { done(error.isEmpty()); });
}

void DropboxClient::abortAll() {
  // Counted up before the aborts, because abort emits finished at once and callbacks run inside
  // the loop.
  ++generation_;
  for (QNetworkReply* reply : network_->findChildren<QNetworkReply*>()) reply->abort();
}

}  // namespace brontel::cloud
