#pragma once
#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>
#include <memory>

namespace net {
class Session;
}

namespace webfetch {

// What one fetch may cost. The defaults are the programs' own.
struct Limits {
  int maxRedirects = 5;
  qint64 maxBytes = 64LL * 1024 * 1024;
  int idleMs = 30000;    // no data for this long ends the fetch
  int totalMs = 300000;  // the whole fetch, redirects included, ends after this long
};

struct Result {
  bool ok = false;
  bool refused = false;  // the address was never requested
  bool aborted = false;  // abort() ended it
  int status = 0;        // the HTTP status of the last answer, 0 without one
  QUrl url;              // the address asked for
  QUrl finalUrl;         // after redirects
  QString contentType;
  QByteArray body;
  QString error;  // for the user when !ok
};

// One HTTP(S) GET at a time into memory, without blocking the owning (window's) thread: the
// transfer runs on a worker of its own, and finished() comes back on the owner's thread. Only http
// and https are requested; redirects are followed up to the limit and never to another scheme or
// from https to http, and a redirect's own body is never read. Bodies past the size limit, servers
// that stop sending and fetches past the overall time are cut off. The bytes are taken from the
// connection only as fast as they are counted, so what is held never grows far past the limit,
// however busy the machine. A packed body (gzip, deflate) is unpacked here, and the size limit
// counts what it unpacks to. Certificates are always verified against the system's store plus an
// optional extra CA file. Cookies live in memory for the fetcher's life.
class Fetcher : public QObject {
  Q_OBJECT
 public:
  explicit Fetcher(QObject* parent = nullptr);
  ~Fetcher() override;

  void setLimits(const Limits& limits) { limits_ = limits; }
  Limits limits() const { return limits_; }
  // A PEM file of a private certificate authority trusted besides the system's ("" none).
  void setExtraCaFile(const QString& path) { extraCaFile_ = path; }
  // The user-agent text sent with each request ("" sends "Mozilla/5.0").
  void setUserAgent(const QString& text) { userAgent_ = text; }

  // Starts a fetch; finished() follows, also for a refused address (at once, before get() returns)
  // and when the fetcher is busy (refused, the running fetch goes on).
  void get(const QUrl& url);
  // Ends the running fetch; its finished() says aborted and comes before abort() returns. Nothing
  // when idle.
  void abort();
  bool busy() const { return running_ != 0; }

 signals:
  void progress(qint64 received, qint64 total);
  void finished(const webfetch::Result& result);

 private:
  struct Job;
  void done(const std::shared_ptr<Job>& job, quint64 ticket);

  Limits limits_;
  QString extraCaFile_;
  QString userAgent_;
  std::unique_ptr<net::Session> session_;
  quint64 running_ = 0;  // the ticket of the running fetch, 0 when idle
  quint64 nextTicket_ = 1;
  quint64 sessionJob_ = 0;  // the session's number for the running fetch, for progress()
  QUrl url_;                // the address of the running fetch
};

}  // namespace webfetch

Q_DECLARE_METATYPE(webfetch::Result)
