/*
 * Sends web requests with a common user agent, certificate settings and time limit, and reports
 * each outcome to a handler as a body and an error text. createRequest is the point that requests
 * pass through, and it makes each reply a child of this object, which is how abortAll and busy
 * find them. photoForm prepares an upload body, and whenDone reads the finished reply, using
 * serviceError to prefer the service's own words.
 */
#include "brontel/share/cloud/CloudNetwork.h"

#include <QFile>
#include <QFileInfo>
#include <QHttpMultiPart>
#include <QJsonObject>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslCertificate>

#include <memory>

#include "brontel/share/cloud/CloudRules.h"

namespace brontel::cloud {

CloudNetwork::CloudNetwork(QObject* parent)
    : QNetworkAccessManager(parent), ssl_(QSslConfiguration::defaultConfiguration()) {}

bool CloudNetwork::setExtraCaFile(const QString& path, QString* error) {
  // Starting from the defaults drops certificates added by an earlier call. If the new file cannot
  // be read, the defaults alone stay in force. Requests already sent keep the settings they were
  // given.
  ssl_ = QSslConfiguration::defaultConfiguration();
  if (path.trimmed().isEmpty()) return true;
  const QList<QSslCertificate> extra = QSslCertificate::fromPath(path);
  if (extra.isEmpty()) {
    if (error) *error = tr("No certificate could be read from %1.").arg(path);
    return false;
  }
  ssl_.addCaCertificates(extra);
  return true;
}

QNetworkReply* CloudNetwork::createRequest(Operation op, const QNetworkRequest& request,
                                           QIODevice* outgoingData) {
  QNetworkRequest r(request);
  r.setHeader(QNetworkRequest::UserAgentHeader, kUserAgent);
  if (r.url().scheme() == QLatin1String("https")) r.setSslConfiguration(ssl_);
  // Zero means that the request set no limit of its own; one that did keeps it.
  if (r.transferTimeout() == 0) r.setTransferTimeout(60'000);
  QNetworkReply* reply = QNetworkAccessManager::createRequest(op, r, outgoingData);
  reply->setParent(this);  // so abortAll finds it
  return reply;
}

void CloudNetwork::abortAll() {
  // findChildren returns a list made beforehand. Aborting can run handlers at once, and a request
  // started by one of them is not in the list and goes on.
  for (QNetworkReply* reply : findChildren<QNetworkReply*>(QString(), Qt::FindDirectChildrenOnly))
    if (reply->isRunning()) reply->abort();
}

bool CloudNetwork::busy() const {
  // A finished reply stays a child until its deferred deletion, so being found is not enough to
  // count as busy.
  for (QNetworkReply* reply : findChildren<QNetworkReply*>(QString(), Qt::FindDirectChildrenOnly))
    if (reply->isRunning()) return true;
  return false;
}

// Returns a form that the caller owns and must keep alive until the upload has finished, or null
// with the reason when the file cannot be opened. error must not be null.
QHttpMultiPart* CloudNetwork::photoForm(const QList<std::pair<QString, QString>>& fields,
                                        const QString& fileField, const QString& localPath,
                                        QString* error) {
  auto file = std::make_unique<QFile>(localPath);
  if (!file->open(QIODevice::ReadOnly)) {
    *error = file->errorString();
    return nullptr;
  }
  auto* multi = new QHttpMultiPart(QHttpMultiPart::FormDataType);
  for (const auto& [name, value] : fields) {
    QHttpPart part;
    part.setHeader(QNetworkRequest::ContentDispositionHeader,
                   QStringLiteral("form-data; name=\"%1\"").arg(name));
    part.setBody(value.toUtf8());
    multi->append(part);
  }
  QHttpPart photo;
  // A quote in the file name would end the quoted value early, so quotes are removed.
  photo.setHeader(QNetworkRequest::ContentDispositionHeader,
                  QStringLiteral("form-data; name=\"%1\"; filename=\"%2\"")
                      .arg(fileField, QFileInfo(localPath).fileName().remove(u'"')));
  photo.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("image/jpeg"));
  photo.setBodyDevice(file.get());
  // The part only refers to the file and reads it during sending. Giving the file to the form
  // keeps it open that long and deletes it with the form.
  file.release()->setParent(multi);
  multi->append(photo);
  return multi;
}

QString CloudNetwork::serviceError(const QByteArray& body) {
  // A body that is not a JSON object gives an empty object here, so each lookup fails and the
  // result is an empty text. For {"error":"denied","error_description":"No access"} the result is
  // "No access"; without a description it is "denied".
  const QJsonObject o = QJsonDocument::fromJson(body).object();
  if (o.value("error").isObject()) return o.value("error").toObject().value("message").toString();
  if (o.value("error").isString()) {
    const QString description = o.value("error_description").toString();
    return description.isEmpty() ? o.value("error").toString() : description;
  }
  if (o.value("stat").toString() == QLatin1String("fail")) return o.value("message").toString();
  return o.value("error_summary").toString();
}

void CloudNetwork::whenDone(QNetworkReply* reply, QObject* context, Handler handler) {
  // The handler is dropped if context is destroyed first. An empty error text means success, and
  // the body is passed on in either case.
  QObject::connect(reply, &QNetworkReply::finished, context, [reply, handler = std::move(handler)] {
    // Deletion is deferred because the reply is still emitting its signal and is read below.
    reply->deleteLater();
    const QByteArray body = reply->readAll();
    if (reply->error() == QNetworkReply::OperationCanceledError)
      return handler(body, QObject::tr("Stopped."));
    if (reply->error() != QNetworkReply::NoError) {
      const QString said = serviceError(body);
      return handler(body, said.isEmpty() ? reply->errorString() : said);
    }
    // Some services answer a refused call with 200 and their own error (Flickr's "fail").
    const QString said = serviceError(body);
    // On a successful status only "stat":"fail" counts as refusal; other error fields in the body
    // are left for the handler to judge.
    if (!said.isEmpty() && QJsonDocument::fromJson(body).object().value("stat").toString() ==
                               QLatin1String("fail"))
      return handler(body, said);
    handler(body, QString());
  });
}

}  // namespace brontel::cloud
