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

namespace {

// What the network layer may hold of a reply before we read it: it stops reading the socket
// when this is full, so a fast server cannot fill memory between two of our reads.
constexpr qint64 kReadBuffer = 256 * 1024;

// The network layer's failure in plain words naming the server.
QString networkError(QNetworkReply::NetworkError error, const QString& host) {
  switch (error) {
    case QNetworkReply::ConnectionRefusedError:
      return QStringLiteral("%1 refused the connection (no web server answers there)").arg(host);
    case QNetworkReply::HostNotFoundError:
      return QStringLiteral("No server named %1 can be found").arg(host);
    case QNetworkReply::RemoteHostClosedError:
      return QStringLiteral("%1 closed the connection before the content was sent").arg(host);
    case QNetworkReply::TimeoutError:
      return QStringLiteral("%1 did not answer in time").arg(host);
    case QNetworkReply::SslHandshakeFailedError:
      return QStringLiteral("The secure connection to %1 could not be made or its certificate "
                            "could not be verified").arg(host);
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::UnknownNetworkError:
      return QStringLiteral("%1 cannot be reached over the network").arg(host);
    default:
      return QStringLiteral("%1 sent no usable answer").arg(host);
  }
}

}  // namespace

Fetcher::Fetcher(QObject* parent) : QObject(parent), manager_(new QNetworkAccessManager(this)) {
  // A proxy from the environment could see every address; the programs talk to servers directly.
  manager_->setProxy(QNetworkProxy::NoProxy);
  idle_.setSingleShot(true);
  connect(&idle_, &QTimer::timeout, this, [this] {
    fail(QStringLiteral("The server sent nothing for %1 seconds").arg(limits_.idleMs / 1000.0));
  });
  // A server that drips a byte now and then never trips the idle limit; this one ends it.
  overall_.setSingleShot(true);
  connect(&overall_, &QTimer::timeout, this, [this] {
    fail(QStringLiteral("The server took longer than %1 seconds to send the content")
             .arg(limits_.totalMs / 1000.0));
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

QString Fetcher::megabytes(qint64 bytes) {
  return QStringLiteral("The content is larger than %1 MiB").arg(bytes / (1024.0 * 1024.0));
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
  overall_.start(limits_.totalMs);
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
  redirectTo_.clear();
  result_.body.clear();
  reply_ = manager_->get(request);
  reply_->setReadBufferSize(kReadBuffer);
  connect(reply_, &QNetworkReply::metaDataChanged, this, &Fetcher::onMetaData);
  connect(reply_, &QNetworkReply::readyRead, this, &Fetcher::onReadyRead);
  connect(reply_, &QNetworkReply::finished, this, &Fetcher::onFinished);
  connect(reply_, &QNetworkReply::downloadProgress, this,
          [this](qint64 done, qint64 total) { emit progress(done, total); });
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
  if (!reply_ || !cutOff_.isEmpty() || redirectTo_.isValid()) return;
  if (isRedirect()) {
    // Its body is not ours and may never end: the reply ends here and onFinished follows.
    redirectTo_ = current_.resolved(QUrl::fromEncoded(reply_->rawHeader("Location")));
    result_.status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    reply_->abort();
    return;
  }
  const QVariant length = reply_->header(QNetworkRequest::ContentLengthHeader);
  if (length.isValid() && length.toLongLong() > limits_.maxBytes) fail(megabytes(limits_.maxBytes));
}

void Fetcher::onReadyRead() {
  if (!reply_ || !cutOff_.isEmpty() || redirectTo_.isValid()) return;
  if (isRedirect()) {
    onMetaData();
    return;
  }
  idle_.start(limits_.idleMs);
  while (reply_->bytesAvailable() > 0) {
    const qint64 room = limits_.maxBytes - result_.body.size();
    result_.body += reply_->read(qMin(room + 1, kReadBuffer));
    if (result_.body.size() > limits_.maxBytes) {
      result_.body = QByteArray();  // its memory goes now, not when the reply has ended
      fail(megabytes(limits_.maxBytes));
      return;
    }
  }
}

void Fetcher::follow(const QUrl& to) {
  const QString refusal = redirectRefusal(to);
  if (refusal.isEmpty()) {
    ++redirects_;
    request(to);
    return;
  }
  overall_.stop();
  result_.finalUrl = current_;
  result_.error = refusal;
  result_.body.clear();
  const Result done = std::move(result_);
  result_ = Result{};
  emit finished(done);
}

void Fetcher::onFinished() {
  if (!reply_) return;
  idle_.stop();
  if (cutOff_.isEmpty() && !redirectTo_.isValid() && reply_->bytesAvailable() > 0) onReadyRead();
  if (cutOff_.isEmpty() && !redirectTo_.isValid() && reply_->error() == QNetworkReply::NoError &&
      isRedirect())
    redirectTo_ = current_.resolved(QUrl::fromEncoded(reply_->rawHeader("Location")));
  QNetworkReply* reply = reply_;
  reply_ = nullptr;
  reply->disconnect(this);
  reply->deleteLater();
  if (cutOff_.isEmpty() && redirectTo_.isValid()) {
    result_.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    follow(redirectTo_);
    return;
  }
  overall_.stop();
  result_.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  result_.finalUrl = current_;
  result_.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toString();
  if (!cutOff_.isEmpty()) {
    result_.error = cutOff_;
  } else if (reply->error() != QNetworkReply::NoError) {
    const QString reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
    result_.error = result_.status >= 400
                        ? QStringLiteral("The server answered %1 %2").arg(result_.status).arg(reason).trimmed()
                        : networkError(reply->error(), current_.host());
  } else if (result_.status != 0 && (result_.status < 200 || result_.status >= 300)) {
    result_.error = QStringLiteral("The server answered %1").arg(result_.status);
  } else {
    result_.ok = true;
  }
  if (!result_.ok) result_.body.clear();
  const Result done = std::move(result_);
  result_ = Result{};
  emit finished(done);
}

}  // namespace webfetch
