#include "platform/webfetch/Fetcher.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QSslConfiguration>

#include <zlib.h>

#include "platform/webfetch/Address.h"

namespace webfetch {

struct Fetcher::Inflater {
  z_stream z{};
  bool ended = false;
  Inflater() { inflateInit2(&z, 15 + 32); }  // gzip or zlib, told by the header
  ~Inflater() { inflateEnd(&z); }
  Inflater(const Inflater&) = delete;
  Inflater& operator=(const Inflater&) = delete;
};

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
    fail(QStringLiteral("The server is too slow: %1 bytes in %2 seconds")
             .arg(received_)
             .arg(limits_.totalMs / 1000.0));
  });
}

Fetcher::~Fetcher() {
  inflater_.reset();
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
  // Asked for by us, a packed body reaches us packed: we unpack it under the size limit, where
  // the network layer's own unpacking would grow without a bound we can set.
  request.setRawHeader("Accept-Encoding", "gzip, deflate");
  current_ = url;
  redirectTo_.clear();
  result_.body.clear();
  inflater_.reset();
  received_ = 0;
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
  if (length.isValid() && length.toLongLong() > limits_.maxBytes) {
    fail(megabytes(limits_.maxBytes));
    return;
  }
  const QByteArray packing = reply_->rawHeader("Content-Encoding").trimmed().toLower();
  if (packing == "gzip" || packing == "x-gzip" || packing == "deflate") {
    if (!inflater_) inflater_ = std::make_unique<Inflater>();
  } else if (!packing.isEmpty() && packing != "identity") {
    fail(QStringLiteral("The server sent the content packed as \"%1\", which cannot be unpacked "
                        "here").arg(QString::fromLatin1(packing.left(40))));
  }
}

bool Fetcher::take(const QByteArray& raw) {
  received_ += raw.size();
  if (!inflater_) {
    result_.body += raw;
    if (result_.body.size() <= limits_.maxBytes) return true;
    result_.body = QByteArray();  // its memory goes now, not when the reply has ended
    fail(megabytes(limits_.maxBytes));
    return false;
  }
  z_stream& z = inflater_->z;
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(raw.constData()));
  z.avail_in = uInt(raw.size());
  char out[64 * 1024];
  while (z.avail_in > 0 && !inflater_->ended) {
    z.next_out = reinterpret_cast<Bytef*>(out);
    z.avail_out = sizeof out;
    const int rc = inflate(&z, Z_NO_FLUSH);
    if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR) {
      result_.body = QByteArray();
      fail(QStringLiteral("The server sent packed content that cannot be unpacked"));
      return false;
    }
    result_.body.append(out, qsizetype(sizeof out - z.avail_out));
    // Counted piece by piece, so a small body that unpacks without end is cut at the limit.
    if (result_.body.size() > limits_.maxBytes) {
      result_.body = QByteArray();
      fail(megabytes(limits_.maxBytes) + QStringLiteral(" once unpacked"));
      return false;
    }
    if (rc == Z_STREAM_END) inflater_->ended = true;
    if (rc == Z_BUF_ERROR) break;
  }
  return true;
}

void Fetcher::onReadyRead() {
  if (!reply_ || !cutOff_.isEmpty() || redirectTo_.isValid()) return;
  if (isRedirect()) {
    onMetaData();
    return;
  }
  idle_.start(limits_.idleMs);
  while (reply_ && reply_->bytesAvailable() > 0) {
    const qint64 room = limits_.maxBytes - result_.body.size();
    if (!take(reply_->read(qMin(room + 1, kReadBuffer)))) return;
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
  } else if (inflater_ && !inflater_->ended && received_ > 0) {
    result_.error = QStringLiteral("The server's packed content ended before its end");
  } else {
    result_.ok = true;
  }
  if (!result_.ok) result_.body.clear();
  inflater_.reset();
  const Result done = std::move(result_);
  result_ = Result{};
  emit finished(done);
}

}  // namespace webfetch
