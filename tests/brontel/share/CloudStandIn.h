#pragma once
// The cloud stand-in (scripts/servers/cloud.py) as the cloud tests use it: a base address of
// their own, its request log and control calls, and a sign-in browser that follows the
// service's redirect the way a user's browser would.

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QUuid>

#include <functional>

#include "brontel/app/SecretSettings.h"
#include "brontel/share/cloud/SignIn.h"

namespace cloud_tests {

// Polls pred between rounds of event handling, so replies and timers that pred depends on can
// arrive. The condition is tested before the deadline, so one that already holds succeeds even
// with ms = 0. Needs a running QCoreApplication and its thread.
inline bool waitFor(const std::function<bool()>& pred, int ms = 20000) {
  QDeadlineTimer deadline(ms);
  while (!pred()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

inline QString caFile() { return qEnvironmentVariable("SUITE_SERVERS_DIR") + "/ca/ca.pem"; }

inline QSslConfiguration trusting() {
  QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
  ssl.addCaCertificates(QSslCertificate::fromPath(caFile()));
  return ssl;
}

// The addresses on which port is listened to, from the kernel's socket tables ("127.0.0.1",
// "0.0.0.0", "::"...).
inline QStringList listeners(quint16 port) {
  QStringList out;
  for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
    QFile f(QString::fromLatin1(table));
    if (!f.open(QIODevice::ReadOnly)) continue;
    // The first line holds the column headings.
    f.readLine();
    while (!f.atEnd()) {
      const QList<QByteArray> cols = f.readLine().simplified().split(' ');
      // After simplified() the columns are slot, local address, remote address and state, so at
      // least four are needed before cols[3] is read.
      if (cols.size() < 4 || cols[3] != "0A") continue;  // listening only
      const QList<QByteArray> local = cols[1].split(':');
      // The local column reads ADDRESS:PORT in hexadecimal; port 8889 appears as 22B9.
      if (local.value(1).toUInt(nullptr, 16) != port) continue;
      const QByteArray hex = local.value(0);
      if (hex.size() == 8) {
        const quint32 v = hex.toUInt(nullptr, 16);
        out << QStringLiteral("%1.%2.%3.%4").arg(v & 0xff).arg((v >> 8) & 0xff).arg((v >> 16) & 0xff).arg(v >> 24);
      } else {
        out << (hex.count('0') == hex.size() ? QStringLiteral("::") : QString::fromLatin1(hex));
      }
    }
  }
  return out;
}

// One test's own part of the stand-in.
struct StandIn {
  // Id128 is the UUID as bare hexadecimal digits, without braces or dashes, so it fits in a path.
  // Each StandIn gets a new one, which keeps seeds and logs of different tests apart.
  QString base = "https://127.0.0.1:18443/" + QUuid::createUuid().toString(QUuid::Id128);

  void configure(brontel::SecretSettings& s) const {
    using brontel::Secret;
    const std::pair<Secret, QString> values[] = {
        {Secret::ExtraCAFile, caFile()},
        {Secret::GoogleClientId, "client-id"},
        {Secret::GoogleClientSecret, "client-secret"},
        {Secret::GoogleAuthorizeUrl, base + "/google/o/oauth2/auth"},
        {Secret::GoogleTokenUrl, base + "/google/token"},
        {Secret::GoogleApiBase, base + "/google"},
        {Secret::FlickrApiKey, "flickr-key"},
        {Secret::FlickrSecret, "flickr-secret"},
        {Secret::FlickrOAuthBase, base + "/flickr/services/oauth"},
        {Secret::FlickrApiBase, base + "/flickr/services"},
        {Secret::FlickrUploadBase, base + "/flickr/services"},
        {Secret::FacebookAppId, "fb-app"},
        {Secret::FacebookAppSecret, "fb-secret"},
        {Secret::FacebookDialogUrl, base + "/facebook/dialog/oauth"},
        {Secret::FacebookLoginSuccessUrl, base + "/facebook/connect/login_success.html"},
        {Secret::FacebookGraphBase, base + "/facebook/v2"},
        {Secret::DropboxKey, "client-id"},
        {Secret::DropboxSecret, "client-secret"},
        {Secret::DropboxAuthorizeUrl, base + "/dropbox/oauth2/authorize"},
        {Secret::DropboxTokenUrl, base + "/dropbox/oauth2/token"},
        {Secret::DropboxApiBase, base},
        {Secret::DropboxContentBase, base},
    };
    for (const auto& [which, value] : values) s.setValue(which, value);
  }

  // Blocks until the reply has finished or waitFor gives up, then returns the body as received.
  // With post false a GET is sent and body is ignored.
  QByteArray call(const QString& path, const QByteArray& body = {}, bool post = true) const {
    QNetworkAccessManager net;
    QNetworkRequest r(QUrl(base + path));
    r.setSslConfiguration(trusting());
    r.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    QNetworkReply* reply = post ? net.post(r, body) : net.get(r);
    waitFor([&] { return reply->isFinished(); });
    const QByteArray out = reply->readAll();
    // The reply is a child of net, so it has to be deleted here, before net goes out of scope, and
    // not later.
    delete reply;
    return out;
  }
  void seed(const QJsonObject& o) const { call("/_control/seed", QJsonDocument(o).toJson()); }
  void expireTokens() const { call("/_control/expire"); }
  void failNext(const QString& path = {}) const {
    // Without a path the request has an empty body rather than an empty "path" value.
    call("/_control/fail-next", path.isEmpty() ? QByteArray() : QJsonDocument(QJsonObject{{"path", path}}).toJson());
  }
  QList<QJsonObject> log() const {
    QList<QJsonObject> out;
    // The log comes as one JSON object per line; the empty piece after a final line break is
    // skipped.
    for (const QByteArray& line : call("/_log", {}, false).split('\n'))
      if (!line.isEmpty()) out << QJsonDocument::fromJson(line).object();
    return out;
  }
  // Compares the whole path, without base: "/google/token" matches only that address. An empty
  // method counts the requests of all methods. The log is fetched anew on each call.
  int count(const QString& path, const QString& method = {}) const {
    int n = 0;
    for (const QJsonObject& e : log())
      if (e.value("path").toString() == path && (method.isEmpty() || e.value("method").toString() == method)) ++n;
    return n;
  }
};

// Signs in as a user would: asks the service's sign-in address (no redirect followed), and
// takes the service's redirect either to the program's loopback listener or, when the
// program's watch wants it, to the program itself.
class StandInBrowser : public brontel::cloud::SignInBrowser {
 public:
  static constexpr const char* kAgent = "stand-in browser";
  StandInBrowser() { brontel::cloud::setSignInBrowser(this); }
  ~StandInBrowser() override { brontel::cloud::setSignInBrowser(nullptr); }

  int opened = 0;
  QList<QUrl> urls;
  quint16 watchPort = 0;          // the loopback port whose listeners are noted at each open
  QStringList listening;          // where watchPort was listened to then
  bool answer = true;             // false: the user closes the window instead

  // Returns at once; the outcome arrives later through the callbacks. closed runs when the user
  // gives up, when no redirect came, or when watch has accepted the redirect. A redirect to the
  // listener is fetched instead, and closed is not called.
  void open(const QUrl& url, std::function<bool(const QUrl&)> watch, std::function<void()> closed) override {
    ++opened;
    urls << url;
    // Noted now because the program may stop listening as soon as the sign-in is over.
    if (watchPort) listening = listeners(watchPort);
    if (!answer) {
      // Queued, so that closed runs after open has returned, as with a real window. With net_ as
      // context the call is dropped if this browser is destroyed first.
      QMetaObject::invokeMethod(&net_, [closed] { closed(); }, Qt::QueuedConnection);
      return;
    }
    QNetworkRequest r(url);
    r.setSslConfiguration(trusting());
    r.setHeader(QNetworkRequest::UserAgentHeader, kAgent);
    // With redirects left alone the Location header can be read here and offered to watch first.
    r.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply* reply = net_.get(r);
    QObject::connect(reply, &QNetworkReply::finished, &net_, [this, reply, watch, closed] {
      reply->deleteLater();
      const QUrl to = reply->header(QNetworkRequest::LocationHeader).toUrl();
      // The validity test comes first, so watch is never asked about a missing address.
      if (!to.isValid() || watch(to)) return closed();
      QNetworkRequest back(to);
      back.setHeader(QNetworkRequest::UserAgentHeader, kAgent);
      QNetworkReply* answered = net_.get(back);
      QObject::connect(answered, &QNetworkReply::finished, answered, &QObject::deleteLater);
    });
  }
  void close() override {}

 private:
  QNetworkAccessManager net_;
};

}  // namespace cloud_tests
