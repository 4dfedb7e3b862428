#include "platform/webfetch/Fetcher.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QSslConfiguration>

#include "platform/webfetch/Address.h"

namespace webfetch {

Fetcher::Fetcher(QObject* parent) : QObject(parent), manager_(new QNetworkAccessManager(this)) {
  // A proxy from the environment could see every address; the programs talk to servers directly.
  manager_->setProxy(QNetworkProxy::NoProxy);
  idle_.setSingleShot(true);
  connect(&idle_, &QTimer::timeout, this, [this] {
    fail(QStringLiteral("The server sent nothing for %1 seconds").arg(limits_.idleMs / 1000.0));
  });
}

Fetcher::~Fetcher() {
  if (reply_) {
    reply_->disconnect(this);
    reply_->abort();
    delete reply_;
  }
}

void Fetcher::setExtraCaFile(const QString& path) {
  if (path == extraCaFile_) return;
  extraCaFile_ = path;
  // Open connections keep the authorities they were made with.
  manager_->clearConnectionCache();
}

void Fetcher::get(const QUrl& url) {
  Result refused;
  refused.refused = true;
  refused.url = url;
  if (busy()) {
    refused.error = QStringLiteral("Another address is being fetched");
    emit finished(refused);
    return;
  }
  refused.error = refusalReason(url);
  QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
  tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
  if (refused.error.isEmpty() && !extraCaFile_.isEmpty()) {
    const QList<QSslCertificate> extra = QSslCertificate::fromPath(extraCaFile_, QSsl::Pem);
    if (extra.isEmpty())
      refused.error = QStringLiteral("The extra certificate authority file %1 cannot be read").arg(extraCaFile_);
    tls.addCaCertificates(extra);
  }
  if (!refused.error.isEmpty()) {
    emit finished(refused);
    return;
  }

  result_ = Result{};
  result_.url = url;
  cutOff_.clear();
  redirects_ = 0;
  tls_ = tls;
  request(url);
}

void Fetcher::request(const QUrl& url) {
  QNetworkRequest request(url);
  request.setSslConfiguration(tls_);
  if (!userAgent_.isEmpty()) request.setHeader(QNetworkRequest::UserAgentHeader, userAgent_);
  // Redirects are followed here, each one checked first (scheme, count).
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
  request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
  current_ = url;
  result_.body.clear();
  reply_ = manager_->get(request);
  connect(reply_, &QNetworkReply::metaDataChanged, this, &Fetcher::onMetaData);
  connect(reply_, &QNetworkReply::readyRead, this, &Fetcher::onReadyRead);
  connect(reply_, &QNetworkReply::finished, this, &Fetcher::onFinished);
  connect(reply_, &QNetworkReply::downloadProgress, this, [this](qint64 done, qint64 total) {
    idle_.start(limits_.idleMs);
    emit progress(done, total);
  });
  idle_.start(limits_.idleMs);
}

void Fetcher::abort() {
  if (!reply_) return;
  result_.aborted = true;
  fail(QStringLiteral("The fetch was stopped"));
}

void Fetcher::fail(const QString& why) {
  if (!reply_) return;
  if (cutOff_.isEmpty()) cutOff_ = why;
  reply_->abort();  // finished() follows at once
}

// Why a redirect from the current address to `to` is not followed; empty when it is.
QString Fetcher::redirectRefusal(const QUrl& to) const {
  const QString refusal = refusalReason(to);
  if (!refusal.isEmpty()) return QStringLiteral("Redirected to %1: %2").arg(to.toDisplayString(), refusal);
  if (current_.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 &&
      to.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0)
    return QStringLiteral("Redirected from a secure address to an insecure one (%1)").arg(to.toDisplayString());
  if (redirects_ >= limits_.maxRedirects) return QStringLiteral("More than %1 redirects").arg(limits_.maxRedirects);
  return {};
}

bool Fetcher::isRedirect() const {
  const int status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  return (status == 301 || status == 302 || status == 303 || status == 307 || status == 308) &&
         reply_->hasRawHeader("Location");
}

void Fetcher::onMetaData() {
  if (isRedirect()) return;  // its body is not ours
  const QVariant length = reply_->header(QNetworkRequest::ContentLengthHeader);
  if (length.isValid() && length.toLongLong() > limits_.maxBytes)
    fail(QStringLiteral("The content is larger than %1 MiB").arg(limits_.maxBytes / (1024.0 * 1024.0)));
}

void Fetcher::onReadyRead() {
  idle_.start(limits_.idleMs);
  if (isRedirect()) {
    reply_->readAll();
    return;
  }
  const qint64 room = limits_.maxBytes - result_.body.size();
  const QByteArray data = reply_->read(room + 1);
  result_.body += data;
  if (result_.body.size() > limits_.maxBytes) {
    result_.body.clear();
    fail(QStringLiteral("The content is larger than %1 MiB").arg(limits_.maxBytes / (1024.0 * 1024.0)));
  }
}

void Fetcher::onFinished() {
  if (!reply_) return;
  idle_.stop();
  if (cutOff_.isEmpty() && reply_->bytesAvailable() > 0) onReadyRead();
  if (cutOff_.isEmpty() && reply_->error() == QNetworkReply::NoError && isRedirect()) {
    const QUrl to = current_.resolved(QUrl::fromEncoded(reply_->rawHeader("Location")));
    QNetworkReply* old = reply_;
    reply_ = nullptr;
    old->disconnect(this);
    old->deleteLater();
    const QString refusal = redirectRefusal(to);
    if (refusal.isEmpty()) {
      ++redirects_;
      request(to);
      return;
    }
    result_.status = old->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    result_.finalUrl = current_;
    result_.error = refusal;
    result_.body.clear();
    const Result done = std::move(result_);
    result_ = Result{};
    emit finished(done);
    return;
  }
  QNetworkReply* reply = reply_;
  reply_ = nullptr;
  result_.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  result_.finalUrl = current_;
  result_.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toString();
  if (!cutOff_.isEmpty()) {
    result_.error = cutOff_;
  } else if (reply->error() != QNetworkReply::NoError) {
    const QString reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
    result_.error = result_.status >= 400
                        ? QStringLiteral("The server answered %1 %2").arg(result_.status).arg(reason).trimmed()
                        : reply->errorString();
  } else if (result_.status != 0 && (result_.status < 200 || result_.status >= 300)) {
    result_.error = QStringLiteral("The server answered %1").arg(result_.status);
  } else {
    result_.ok = true;
  }
  if (!result_.ok) result_.body.clear();
  reply->disconnect(this);
  reply->deleteLater();
  const Result done = std::move(result_);
  result_ = Result{};
  emit finished(done);
}

}  // namespace webfetch
