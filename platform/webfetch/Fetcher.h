#pragma once
#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QSslConfiguration>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <memory>

class QNetworkAccessManager;
class QNetworkReply;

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

// One HTTP(S) GET at a time into memory, on the owning (window's) thread without blocking it.
// Only http and https are requested; redirects are followed up to the limit and never to another
// scheme or from https to http, and a redirect's own body is never read. Bodies past the size
// limit, servers that stop sending and fetches past the overall time are cut off; the network
// layer's buffer is bounded too, so what is held never grows far past the limit. A packed body
// (gzip, deflate) is unpacked here, and the size limit counts what it unpacks to. Certificates
// are always verified against the system's store plus an optional extra CA file. Cookies live
// in memory for the fetcher's life.
class Fetcher : public QObject {
  Q_OBJECT
 public:
  explicit Fetcher(QObject* parent = nullptr);
  ~Fetcher() override;

  void setLimits(const Limits& limits) { limits_ = limits; }
  Limits limits() const { return limits_; }
  // A PEM file of a private certificate authority trusted besides the system's ("" none).
  void setExtraCaFile(const QString& path);
  // The user-agent text sent with each request ("" leaves Qt's own).
  void setUserAgent(const QString& text) { userAgent_ = text; }

  // Starts a fetch; finished() follows, also for a refused address (at once, before get()
  // returns) and when the fetcher is busy (refused, the running fetch goes on).
  void get(const QUrl& url);
  // Ends the running fetch; its finished() says aborted. Nothing when idle.
  void abort();
  bool busy() const { return !reply_.isNull(); }

 signals:
  void progress(qint64 received, qint64 total);
  void finished(const webfetch::Result& result);

 private:
  void fail(const QString& why);
  void request(const QUrl& url);
  bool isRedirect() const;
  QString redirectRefusal(const QUrl& to) const;
  void onMetaData();
  void onReadyRead();
  void follow(const QUrl& to);
  static QString megabytes(qint64 bytes);
  void onFinished();
  void finish();

  // Unpacks a body the server sent gzip- or deflate-packed, counting what it unpacks to.
  struct Inflater;
  // Takes raw body bytes; false once the fetch was cut off.
  bool take(const QByteArray& raw);

  Limits limits_;
  std::unique_ptr<Inflater> inflater_;
  qint64 received_ = 0;  // raw body bytes of the running request
  QString extraCaFile_;
  QString userAgent_;
  QNetworkAccessManager* manager_;
  QPointer<QNetworkReply> reply_;
  QUrl current_;  // the address of the running request (after redirects)
  QSslConfiguration tls_;
  QTimer idle_;
  QTimer overall_;
  Result result_;
  QString cutOff_;  // why we ended the reply ourselves
  QUrl redirectTo_;  // set when the reply was ended to follow its redirect
  int redirects_ = 0;
};

}  // namespace webfetch

Q_DECLARE_METATYPE(webfetch::Result)
