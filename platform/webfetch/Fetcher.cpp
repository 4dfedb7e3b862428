#include "platform/webfetch/Fetcher.h"

#include <zlib.h>

#include <QElapsedTimer>
#include <QSslCertificate>

#include "platform/curl/Session.h"
#include "platform/webfetch/Address.h"

namespace webfetch {

namespace {

// Unpacks a body the server sent gzip- or deflate-packed.
struct Inflater {
  z_stream z{};
  bool ended = false;
  Inflater() { inflateInit2(&z, 15 + 32); }  // gzip or zlib, told by the header
  ~Inflater() { inflateEnd(&z); }
  Inflater(const Inflater&) = delete;
  Inflater& operator=(const Inflater&) = delete;
};

QString megabytes(qint64 bytes) {
  return QStringLiteral("The content is larger than %1 MiB").arg(bytes / (1024.0 * 1024.0));
}

// Why a transfer failed, in plain words naming the server.
QString transferError(CURLcode code, const QString& host) {
  switch (code) {
    case CURLE_COULDNT_CONNECT:
      return QStringLiteral("%1 refused the connection (no web server answers there)").arg(host);
    case CURLE_COULDNT_RESOLVE_HOST:
      return QStringLiteral("No server named %1 can be found").arg(host);
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_PARTIAL_FILE:
      return QStringLiteral("%1 closed the connection before the content was sent").arg(host);
    case CURLE_OPERATION_TIMEDOUT:
      return QStringLiteral("%1 did not answer in time").arg(host);
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_INVALIDCERTSTATUS:
      return QStringLiteral(
                 "The secure connection to %1 could not be made or "
                 "its certificate "
                 "could not be verified")
          .arg(host);
    default:
      return QStringLiteral("%1 sent no usable answer").arg(host);
  }
}

bool isHttps(const QUrl& url) {
  return url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
}

// Why a redirect from `from` to `to` is not followed after `done` redirects; empty when it is.
QString redirectRefusal(const QUrl& from, const QUrl& to, int done, int most) {
  const QString refusal = refusalReason(to);
  if (!refusal.isEmpty())
    return QStringLiteral("Redirected to %1: %2").arg(to.toDisplayString(), refusal);
  if (isHttps(from) && !isHttps(to))
    return QStringLiteral("Redirected from a secure address to an insecure one (%1)")
        .arg(to.toDisplayString());
  if (done >= most) return QStringLiteral("More than %1 redirects").arg(most);
  return {};
}

// One request of a fetch (the first, or one after a redirect) as the worker runs it. libcurl hands
// over the answer through the callbacks below at the pace they take it, so the body is counted, and
// cut off, as it arrives.
class Request {
 public:
  Request(const Limits& limits, const QUrl& url, const QElapsedTimer& fetchClock)
      : limits_(limits), url_(url), fetchClock_(fetchClock) {
    lastByte_.start();
  }

  static size_t onHeader(char* data, size_t size, size_t count, void* self) {
    return static_cast<Request*>(self)->header(QByteArray(data, qsizetype(size * count)))
               ? size * count
               : 0;
  }
  static size_t onBody(char* data, size_t size, size_t count, void* self) {
    auto* r = static_cast<Request*>(self);
    r->lastByte_.start();
    return r->take(data, qsizetype(size * count)) ? size * count : 0;
  }

  // Whether the fetch has run out of time, overall or since the last byte; names which.
  bool outOfTime() {
    if (!cutOff_.isEmpty()) return true;
    if (fetchClock_.elapsed() > limits_.totalMs)
      cutOff_ = QStringLiteral("The server is too slow: %1 bytes in %2 seconds")
                    .arg(received_)
                    .arg(limits_.totalMs / 1000.0);
    else if (lastByte_.elapsed() > limits_.idleMs)
      cutOff_ =
          QStringLiteral("The server sent nothing for %1 seconds").arg(limits_.idleMs / 1000.0);
    return !cutOff_.isEmpty();
  }

  int status() const { return status_; }
  QString reason() const { return QString::fromLatin1(reason_); }
  QString contentType() const { return QString::fromLatin1(contentType_); }
  const QString& cutOff() const { return cutOff_; }
  const QUrl& redirectTo() const { return redirectTo_; }
  // A packed body that stopped before its packed stream's end.
  bool packedBodyCut() const { return inflater_ && !inflater_->ended && received_ > 0; }
  QByteArray takeBody() { return std::move(body_); }

 private:
  // One line of the answer's head: the status line, a header, or the empty line that ends it.
  bool header(QByteArray line) {
    lastByte_.start();
    line = line.trimmed();
    if (line.startsWith("HTTP/")) {  // a new answer (after "100 Continue", a second one)
      const QList<QByteArray> parts = line.split(' ');
      status_ = parts.size() > 1 ? parts[1].toInt() : 0;
      const qsizetype reasonAt = line.indexOf(' ', line.indexOf(' ') + 1);
      reason_ = reasonAt > 0 ? line.mid(reasonAt + 1).left(200) : QByteArray();
      location_.clear();
      contentType_.clear();
      packing_.clear();
      length_ = -1;
      return true;
    }
    if (line.isEmpty()) return status_ >= 100 && status_ < 200 ? true : headEnded();
    const qsizetype colon = line.indexOf(':');
    if (colon <= 0) return true;
    const QByteArray name = line.left(colon).trimmed().toLower();
    const QByteArray value = line.mid(colon + 1).trimmed();
    if (name == "location")
      location_ = value;
    else if (name == "content-type")
      contentType_ = value.left(200);
    else if (name == "content-encoding")
      packing_ = value.toLower();
    else if (name == "content-length")
      length_ = value.toLongLong();
    return true;
  }

  // The head is whole: false ends the request here, for a redirect or a refusal.
  bool headEnded() {
    const bool redirect =
        status_ == 301 || status_ == 302 || status_ == 303 || status_ == 307 || status_ == 308;
    if (redirect && !location_.isEmpty()) {
      // Its body is not ours and may never end.
      redirectTo_ = url_.resolved(QUrl::fromEncoded(location_));
      return false;
    }
    if (length_ > limits_.maxBytes) {
      cutOff_ = megabytes(limits_.maxBytes);
      return false;
    }
    if (packing_ == "gzip" || packing_ == "x-gzip" || packing_ == "deflate") {
      inflater_ = std::make_unique<Inflater>();
    } else if (!packing_.isEmpty() && packing_ != "identity") {
      cutOff_ = QStringLiteral(
                    "The server sent the content packed as \"%1\", "
                    "which cannot be unpacked here")
                    .arg(QString::fromLatin1(packing_.left(40)));
      return false;
    }
    if (length_ > 0 && !inflater_) body_.reserve(length_);
    return true;
  }

  // Takes raw body bytes; false once the fetch was cut off.
  bool take(const char* raw, qsizetype size) {
    received_ += size;
    if (!inflater_) {
      if (body_.size() + size > limits_.maxBytes) return cut(megabytes(limits_.maxBytes));
      body_.append(raw, size);
      return true;
    }
    z_stream& z = inflater_->z;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(raw));
    z.avail_in = uInt(size);
    char out[64 * 1024];
    while (z.avail_in > 0 && !inflater_->ended) {
      z.next_out = reinterpret_cast<Bytef*>(out);
      z.avail_out = sizeof out;
      const int rc = inflate(&z, Z_NO_FLUSH);
      if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR)
        return cut(QStringLiteral("The server sent packed content that cannot be unpacked"));
      // Counted piece by piece, so a small body that unpacks without end is cut at the limit.
      const qsizetype produced = qsizetype(sizeof out - z.avail_out);
      if (body_.size() + produced > limits_.maxBytes)
        return cut(megabytes(limits_.maxBytes) + QStringLiteral(" once unpacked"));
      body_.append(out, produced);
      if (rc == Z_STREAM_END) inflater_->ended = true;
      if (rc == Z_BUF_ERROR) break;
    }
    return true;
  }

  bool cut(const QString& why) {
    body_ = QByteArray();  // its memory goes now, not when the request has ended
    cutOff_ = why;
    return false;
  }

  const Limits limits_;
  const QUrl url_;
  const QElapsedTimer& fetchClock_;
  QElapsedTimer lastByte_;
  int status_ = 0;
  QByteArray reason_;
  QByteArray location_;
  QByteArray contentType_;
  QByteArray packing_;
  qint64 length_ = -1;
  std::unique_ptr<Inflater> inflater_;
  QByteArray body_;
  qint64 received_ = 0;  // raw body bytes
  QString cutOff_;       // why we ended the request ourselves
  QUrl redirectTo_;      // set when the request was ended to follow its redirect
};

const char* const kStopped = "The fetch was stopped";

// One fetch on the session's worker: the request and its redirects. Fills result, throws nothing.
void runFetch(net::Transfer& transfer, const Limits& limits, const QUrl& url,
              const QByteArray& userAgent, Result& result) {
  QElapsedTimer clock;
  clock.start();
  const std::function<bool()> stopped = transfer.stopCheck();
  QUrl current = url;
  for (int redirects = 0;;) {
    Request request(limits, current, clock);
    CURL* curl = nullptr;
    try {
      curl = transfer.prepare();
    } catch (const net::Error& e) {
      result.error = e.message();
      return;
    }
    const QByteArray address = current.toEncoded();
    curl_easy_setopt(curl, CURLOPT_URL, address.constData());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);  // followed here, each one checked
    curl_easy_setopt(curl, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_1));
    // A proxy from the environment could see every address; the programs talk to servers directly.
    curl_easy_setopt(curl, CURLOPT_PROXY, "");
    curl_easy_setopt(curl, CURLOPT_COOKIEFILE, "");  // cookies in memory, kept by the handle
    // Asked for by us, a packed body reaches us packed and is unpacked under the size limit.
    curl_easy_setopt(curl, CURLOPT_HTTP_CONTENT_DECODING, 0L);
    curl_slist* headers = curl_slist_append(nullptr, "Accept-Encoding: gzip, deflate");
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    // Some servers refuse a request that names no program.
    curl_easy_setopt(curl, CURLOPT_USERAGENT,
                     userAgent.isEmpty() ? "Mozilla/5.0" : userAgent.constData());
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &Request::onHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &request);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Request::onBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &request);
    transfer.setStopCheck([&] { return (stopped && stopped()) || request.outOfTime(); });
    CURLcode code = CURLE_OK;
    bool ended = false;
    try {
      transfer.perform();
    } catch (const net::Error& e) {
      code = transfer.lastResult();
      ended = e.stopped();
    }
    transfer.setStopCheck(stopped);
    curl_slist_free_all(headers);

    result.status = request.status();
    result.finalUrl = current;
    if (ended && request.cutOff().isEmpty()) {  // abort(): the owner has said so already
      result.aborted = true;
      result.error = QString::fromLatin1(kStopped);
      return;
    }
    if (request.cutOff().isEmpty() && request.redirectTo().isValid()) {
      const QUrl to = request.redirectTo();
      result.error = redirectRefusal(current, to, redirects, limits.maxRedirects);
      if (!result.error.isEmpty()) return;
      ++redirects;
      current = to;
      continue;
    }
    result.contentType = request.contentType();
    const int status = request.status();
    if (!request.cutOff().isEmpty())
      result.error = request.cutOff();
    else if (code != CURLE_OK)
      result.error = transferError(code, current.host());
    else if (status >= 400)
      result.error =
          QStringLiteral("The server answered %1 %2").arg(status).arg(request.reason()).trimmed();
    else if (status != 0 && (status < 200 || status >= 300))
      result.error = QStringLiteral("The server answered %1").arg(status);
    else if (request.packedBodyCut())
      result.error = QStringLiteral("The server's packed content ended before its end");
    else
      result.ok = true;
    if (result.ok) result.body = request.takeBody();
    return;
  }
}

}  // namespace

// One fetch: what it started with, and on the worker what it found.
struct Fetcher::Job {
  Limits limits;
  QUrl url;
  QByteArray userAgent;
  Result result;
};

Fetcher::Fetcher(QObject* parent)
    : QObject(parent), session_(std::make_unique<net::Session>(QStringLiteral("web fetch"))) {
  connect(session_.get(), &net::Session::progress, this,
          [this](quint64 job, qint64 done, qint64 total) {
            if (running_ && job == sessionJob_) emit progress(done, total);
          });
}

// The session stops the running transfer and waits for its worker; no completion follows.
Fetcher::~Fetcher() = default;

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
  if (refused.error.isEmpty() && !extraCaFile_.isEmpty() &&
      QSslCertificate::fromPath(extraCaFile_, QSsl::Pem).isEmpty())
    refused.error =
        QStringLiteral("The extra certificate authority file %1 cannot be read").arg(extraCaFile_);
  if (!refused.error.isEmpty()) {
    emit finished(refused);
    return;
  }

  auto job = std::make_shared<Job>();
  job->limits = limits_;
  job->url = url;
  job->userAgent = userAgent_.toUtf8();
  session_->setTls(net::TlsSettings{extraCaFile_});
  const quint64 ticket = nextTicket_++;
  running_ = ticket;
  url_ = url;
  sessionJob_ = session_->enqueue(
      [job](net::Transfer& transfer) {
        runFetch(transfer, job->limits, job->url, job->userAgent, job->result);
      },
      [this, job, ticket](const net::Outcome&) { done(job, ticket); });
}

void Fetcher::done(const std::shared_ptr<Job>& job, quint64 ticket) {
  if (ticket != running_) return;  // aborted: already reported
  running_ = 0;
  Result result = std::move(job->result);
  result.url = url_;
  emit finished(result);
}

void Fetcher::abort() {
  if (!running_) return;
  running_ = 0;
  session_->stop();
  Result result;
  result.url = url_;
  result.aborted = true;
  result.error = QString::fromLatin1(kStopped);
  emit finished(result);
}

}  // namespace webfetch
