// The web fetch layer: which addresses are fetched and what their files are called, and GETs
// against the test web server (scripts/servers/http.start: a folder on 127.0.0.1:8080 and,
// with the test CA, 127.0.0.1:8443; each request path logged).
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRandomGenerator>
#include <QSignalSpy>

#include "platform/webfetch/Address.h"
#include "platform/webfetch/Fetcher.h"
#include "platform/webfetch/PictureFetch.h"
#include "tests/support/Waits.h"

namespace {

QString serversDir() { return qEnvironmentVariable("SUITE_SERVERS_DIR"); }
bool serverRunning() { return !serversDir().isEmpty() && QFile::exists(serversDir() + "/http.ready"); }
QString caFile(const char* name) { return serversDir() + "/ca/" + name; }
QByteArray serverLog() {
  QFile f(serversDir() + "/http/http.log");
  f.open(QIODevice::ReadOnly);
  return f.readAll();
}

TEST(WebAddress, OnlyHttpAndHttpsWithAServerAreFetched) {
  const struct {
    const char* address;
    bool allowed;
  } cases[] = {
      {"http://127.0.0.1:8080/a.jpg", true}, {"HTTPS://example.org/a.png", true},
      {"ftp://127.0.0.1/a.jpg", false},      {"file:///etc/passwd", false},
      {"http:///a.jpg", false},              {"javascript:alert(1)", false},
      {"a.jpg", false},                      {"data:image/png;base64,AAAA", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.address);
    EXPECT_EQ(webfetch::refusalReason(QUrl(QString::fromUtf8(c.address))).isEmpty(), c.allowed);
  }
}

TEST(WebAddress, FileNamesComeFromTheLastSegmentDecodedOnceAndSafe) {
  const struct {
    const char* address;
    const char* name;
    const char* ext;
  } cases[] = {
      {"http://h/a/b/pic.JPG?size=2#top", "pic.JPG", ".jpg"},
      {"http://h/my%20photo.png", "my photo.png", ".png"},
      {"http://h/%252E%252E", "%2E%2E", ""},  // decoded once: a harmless name
      {"http://h/..%2F..%2Fetc%2Fevil.jpg", "web.jpg", ".jpg"},
      {"http://h/%2e%2e", "web", ""},
      {"http://h/%0Aline.gif", "web.gif", ".gif"},
      {"http://h/", "web", ""},
      {"pic.jpg", "pic.jpg", ".jpg"},  // no "/": the whole text
      {"http://h/x.j%2Fg", "web", ""},  // the extension itself is no plain one
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.address);
    EXPECT_EQ(webfetch::fileNameFromAddress(QString::fromUtf8(c.address)), QString::fromUtf8(c.name));
    EXPECT_EQ(webfetch::extensionOfAddress(QString::fromUtf8(c.address)), QString::fromUtf8(c.ext));
  }
}

class WebFetch : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!serverRunning()) GTEST_SKIP() << "the test web server is not running";
    folder = QStringLiteral("t%1").arg(QRandomGenerator::global()->generate());
    ASSERT_TRUE(QDir().mkpath(www()));
  }
  QString www() const { return serversDir() + "/http/www/" + folder; }
  QString http(const QString& name) const { return "http://127.0.0.1:8080/" + folder + "/" + name; }
  QString https(const QString& name) const { return "https://127.0.0.1:8443/" + folder + "/" + name; }
  void serve(const QString& name, const QByteArray& bytes) {
    QFile f(www() + "/" + name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  webfetch::Result get(webfetch::Fetcher& f, const QString& address) {
    QSignalSpy done(&f, &webfetch::Fetcher::finished);
    f.get(QUrl(address));
    if (done.isEmpty()) EXPECT_TRUE(done.wait(testing_support::kPatientMs));
    EXPECT_EQ(done.size(), 1);
    return done.isEmpty() ? webfetch::Result{} : done.first().first().value<webfetch::Result>();
  }
  // Whether the server saw a request for this test's file.
  bool requested(const QString& name) const {
    return serverLog().contains((" /" + folder + "/" + name + "\n").toUtf8());
  }

  QString folder;
};

TEST_F(WebFetch, BodiesArriveWholeOverHttpAndVerifiedHttps) {
  QByteArray bytes(300000, '\0');
  for (auto& b : bytes) b = char(QRandomGenerator::global()->generate());
  serve("blob.bin", bytes);
  webfetch::Fetcher f;
  webfetch::Result r = get(f, http("blob.bin"));
  EXPECT_TRUE(r.ok) << r.error.toStdString();
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.body, bytes);

  // Our CA is no system one: https fails until the extra CA file names it, and another CA
  // does not help.
  r = get(f, https("blob.bin"));
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(r.body.isEmpty());
  f.setExtraCaFile(caFile("other-ca.pem"));
  EXPECT_FALSE(get(f, https("blob.bin")).ok);
  f.setExtraCaFile(caFile("ca.pem"));
  r = get(f, https("blob.bin"));
  EXPECT_TRUE(r.ok) << r.error.toStdString();
  EXPECT_EQ(r.body, bytes);
  f.setExtraCaFile(www() + "/missing.pem");
  r = get(f, https("blob.bin"));
  EXPECT_TRUE(r.refused);
  EXPECT_TRUE(r.error.contains("missing.pem"));
}

TEST_F(WebFetch, ErrorsAndRefusalsLeaveNoBody) {
  webfetch::Fetcher f;
  webfetch::Result r = get(f, http("nothere.jpg"));
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.status, 404);
  EXPECT_TRUE(r.error.contains("404")) << r.error.toStdString();
  EXPECT_TRUE(r.body.isEmpty());

  for (const QString& address : {QStringLiteral("file://") + www() + "/x.jpg",
                                 QStringLiteral("ftp://127.0.0.1/x.jpg")}) {
    serve("x.jpg", "local bytes");
    r = get(f, address);
    EXPECT_TRUE(r.refused);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.body.isEmpty());
  }
  EXPECT_FALSE(requested("x.jpg"));

  // Nothing listens on port 9: the connection is refused.
  r = get(f, "http://127.0.0.1:9/x.jpg");
  EXPECT_FALSE(r.ok);
  EXPECT_FALSE(r.error.isEmpty());
}

TEST_F(WebFetch, RedirectsAreFollowedFiveTimesAndNeverToALessSafeScheme) {
  serve("end.txt", "the end");
  serve("six.txt", "six");
  webfetch::Fetcher f;
  f.setExtraCaFile(caFile("ca.pem"));
  webfetch::Result r = get(f, "http://127.0.0.1:8080/_/hops/5/" + folder + "/end.txt");
  EXPECT_TRUE(r.ok) << r.error.toStdString();
  EXPECT_EQ(r.body, "the end");
  EXPECT_EQ(r.finalUrl.toString(), http("end.txt"));

  r = get(f, "http://127.0.0.1:8080/_/hops/6/" + folder + "/six.txt");
  EXPECT_FALSE(r.ok);
  EXPECT_FALSE(requested("six.txt"));

  // Up to https is fine; down to http, or to a local file, is not.
  r = get(f, "http://127.0.0.1:8080/_/to?" + QUrl::toPercentEncoding(https("end.txt")));
  EXPECT_TRUE(r.ok) << r.error.toStdString();
  serve("down.txt", "down");
  r = get(f, "https://127.0.0.1:8443/_/to?" + QUrl::toPercentEncoding(http("down.txt")));
  EXPECT_FALSE(r.ok);
  EXPECT_FALSE(requested("down.txt"));
  r = get(f, "http://127.0.0.1:8080/_/to?" + QUrl::toPercentEncoding("file://" + www() + "/end.txt"));
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(r.body.isEmpty());
}

TEST_F(WebFetch, SizeAndSilenceLimitsEndTheFetch) {
  webfetch::Fetcher f;
  webfetch::Limits limits;
  limits.maxBytes = 1000;
  f.setLimits(limits);
  serve("exact.bin", QByteArray(1000, 'x'));
  serve("over.bin", QByteArray(1001, 'x'));
  EXPECT_TRUE(get(f, http("exact.bin")).ok);
  webfetch::Result r = get(f, http("over.bin"));
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(r.error.contains("larger")) << r.error.toStdString();
  // Without a declared length the count decides.
  r = get(f, "http://127.0.0.1:8080/_/endless");
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(r.body.isEmpty());

  // The default limit refuses a declared 100 MiB before reading it.
  webfetch::Fetcher plain;
  r = get(plain, "http://127.0.0.1:8080/_/big");
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(r.error.contains("64 MiB")) << r.error.toStdString();

  limits.idleMs = 300;
  f.setLimits(limits);
  r = get(f, "http://127.0.0.1:8080/_/stall");
  EXPECT_FALSE(r.ok);
  EXPECT_FALSE(r.aborted);
  EXPECT_TRUE(r.error.contains("sent nothing")) << r.error.toStdString();
}

// The peak resident memory of this process since the last reset, in bytes.
qint64 peakResident() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').first().toLongLong() * 1024;
  return -1;
}
void resetPeakResident() {
  QFile clear(QStringLiteral("/proc/self/clear_refs"));
  if (clear.open(QIODevice::WriteOnly)) clear.write("5");
}

// Servers that never stop sending, before or after redirects, or that drip: each fetch ends with
// a message, and what the process holds stays near the limit instead of growing with the body.
TEST_F(WebFetch, EndlessAndDrippingServersEndWithAMessageInBoundedMemory) {
  constexpr qint64 kMiB = 1024 * 1024;
  const QString endless = QStringLiteral("/_/chunked");
  const struct {
    QString address;
    const char* message;
  } cases[] = {
      {"http://127.0.0.1:8080/_/chunked", "larger than 64 MiB"},
      {QStringLiteral("http://127.0.0.1:8080/_/loud-to?") + QUrl::toPercentEncoding(endless),
       "larger than 64 MiB"},
      {"http://127.0.0.1:8080/_/hops/5/_/chunked", "larger than 64 MiB"},
      {QStringLiteral("http://127.0.0.1:8080/_/loud-to?") +
           QUrl::toPercentEncoding(QStringLiteral("/_/loud-to?") + QUrl::toPercentEncoding("/_/endless")),
       "larger than 64 MiB"},
      {"http://127.0.0.1:8080/_/hops/6/_/chunked", "More than 5 redirects"},
  };
  webfetch::Fetcher f;  // the programs' own limits
  for (const auto& c : cases) {
    SCOPED_TRACE(c.address.toStdString());
    resetPeakResident();
    const qint64 before = peakResident();
    const webfetch::Result r = get(f, c.address);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.body.isEmpty());
    EXPECT_TRUE(r.error.contains(c.message)) << r.error.toStdString();
    EXPECT_LT(peakResident() - before, 200 * kMiB);
  }

  // A byte now and then keeps the idle limit from firing; the overall limit ends the fetch.
  webfetch::Limits limits;
  limits.idleMs = 1000;
  limits.totalMs = 1500;
  f.setLimits(limits);
  const QStringList dripping = {
      QStringLiteral("http://127.0.0.1:8080/_/drip"), QStringLiteral("http://127.0.0.1:8080/_/hops/2/_/drip"),
      QStringLiteral("http://127.0.0.1:8080/_/loud-to?") + QUrl::toPercentEncoding("/_/drip")};
  for (const QString& address : dripping) {
    SCOPED_TRACE(address.toStdString());
    const webfetch::Result r = get(f, address);
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.aborted);
    EXPECT_TRUE(r.error.startsWith("The server is too slow: ")) << r.error.toStdString();
    EXPECT_TRUE(r.error.endsWith(" bytes in 1.5 seconds")) << r.error.toStdString();
  }
}

// A web server on 127.0.0.1 for bodies the test web server does not send: "/bomb" is a small
// gzip-packed body that unpacks to 200 MiB of zeros; "/half" sends the first half of a packed
// body and closes the connection, as a server that fails mid-way does; "/drip" sends a
// gzip-packed body one byte every 0.2 s without end.
constexpr const char* kPackingServer = R"(
import gzip, http.server, sys, time
bomb = gzip.compress(bytes(200 * 1024 * 1024), 9)
drip = gzip.compress(bytes(100000), 1)
whole = gzip.compress(bytes(range(256)) * 400, 9)
class H(http.server.BaseHTTPRequestHandler):
    protocol_version = 'HTTP/1.1'
    def log_message(self, *a):
        pass
    def do_GET(self):
        self.send_response(200)
        self.send_header('Content-Type', 'image/png')
        self.send_header('Content-Encoding', 'gzip')
        self.send_header('Connection', 'close')
        if self.path == '/bomb':
            self.send_header('Content-Length', str(len(bomb)))
            self.end_headers()
            self.wfile.write(bomb)
            return
        self.end_headers()
        if self.path == '/half':
            self.wfile.write(whole[:len(whole) // 2])
            return
        try:
            for b in drip:
                self.wfile.write(bytes([b]))
                self.wfile.flush()
                time.sleep(0.2)
        except OSError:
            pass
s = http.server.ThreadingHTTPServer(('127.0.0.1', 0), H)
print(s.server_address[1], flush=True)
s.serve_forever()
)";

// A packed body is counted by what it unpacks to, one cut short is no whole body, and a packed
// body that trickles in is slow, not silent: each ends with its true reason.
TEST(WebFetchPacked, ABombIsCutOnceUnpackedACutBodyFailsAndATrickleIsTooSlow) {
  QProcess server;
  server.start("python3", {"-c", kPackingServer});
  ASSERT_TRUE(server.waitForReadyRead(60000)) << "the packing server did not start";
  const QString base = "http://127.0.0.1:" + QString::fromLatin1(server.readLine().trimmed());
  webfetch::Fetcher f;
  QSignalSpy done(&f, &webfetch::Fetcher::finished);
  resetPeakResident();
  const qint64 before = peakResident();
  f.get(QUrl(base + "/bomb"));
  ASSERT_TRUE(done.wait(testing_support::kPatientMs));
  webfetch::Result r = done.takeFirst().first().value<webfetch::Result>();
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(r.body.isEmpty());
  EXPECT_EQ(r.error, "The content is larger than 64 MiB once unpacked");
  EXPECT_LT(peakResident() - before, qint64(200) << 20);

  // The connection closes half way through the packed body: the fetch fails, saying so.
  f.get(QUrl(base + "/half"));
  ASSERT_TRUE(done.wait(testing_support::kPatientMs));
  r = done.takeFirst().first().value<webfetch::Result>();
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(r.body.isEmpty());
  EXPECT_EQ(r.error, "The server's packed content ended before its end");

  webfetch::Limits limits;
  limits.idleMs = 1000;
  limits.totalMs = 3000;
  f.setLimits(limits);
  f.get(QUrl(base + "/drip"));
  ASSERT_TRUE(done.wait(testing_support::kPatientMs));
  r = done.takeFirst().first().value<webfetch::Result>();
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(r.error.startsWith("The server is too slow: ")) << r.error.toStdString();
  EXPECT_TRUE(r.error.endsWith(" bytes in 3 seconds")) << r.error.toStdString();
  server.kill();
  server.waitForFinished();
}

TEST_F(WebFetch, OneFetchAtATimeAndAbortEndsIt) {
  webfetch::Fetcher f;
  QSignalSpy done(&f, &webfetch::Fetcher::finished);
  f.get(QUrl("http://127.0.0.1:8080/_/stall"));
  ASSERT_TRUE(f.busy());
  f.get(QUrl(http("other.jpg")));  // refused at once; the first goes on
  ASSERT_EQ(done.size(), 1);
  EXPECT_TRUE(done.first().first().value<webfetch::Result>().refused);
  EXPECT_TRUE(f.busy());
  f.abort();
  ASSERT_EQ(done.size(), 2);
  const auto r = done.last().first().value<webfetch::Result>();
  EXPECT_TRUE(r.aborted);
  EXPECT_FALSE(r.ok);
  EXPECT_FALSE(f.busy());
}

TEST_F(WebFetch, PicturesAreDecodedByContent) {
  QImage image(40, 30, QImage::Format_RGB32);
  image.fill(QColor(10, 200, 30));
  image.setPixel(5, 7, qRgb(255, 0, 0));
  QByteArray png;
  {
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
  }
  serve("pic.png", png);
  serve("named.jpg", png);  // the name says JPEG, the bytes are PNG
  serve("text.jpg", "not a picture at all");

  webfetch::PictureFetch pf;
  auto fetch = [&](const QString& address) {
    QSignalSpy done(&pf, &webfetch::PictureFetch::finished);
    pf.fetch(QUrl(address));
    if (done.isEmpty()) EXPECT_TRUE(done.wait(testing_support::kPatientMs));
    return done.isEmpty() ? webfetch::PictureResult{} : done.first().first().value<webfetch::PictureResult>();
  };
  for (const char* name : {"pic.png", "named.jpg"}) {
    SCOPED_TRACE(name);
    const auto r = fetch(http(name));
    ASSERT_TRUE(r.fetch.ok);
    ASSERT_FALSE(r.image.isNull()) << r.decodeError.toStdString();
    EXPECT_EQ(r.image.size(), QSize(40, 30));
    EXPECT_EQ(r.image.pixel(5, 7), qRgb(255, 0, 0));
  }
  auto r = fetch(http("text.jpg"));
  EXPECT_TRUE(r.fetch.ok);
  EXPECT_TRUE(r.image.isNull());
  EXPECT_FALSE(r.decodeError.isEmpty());
  r = fetch(http("gone.png"));
  EXPECT_FALSE(r.fetch.ok);
  EXPECT_EQ(r.fetch.status, 404);

  // Abort during a fetch: nothing more is reported.
  QSignalSpy done(&pf, &webfetch::PictureFetch::finished);
  pf.fetch(QUrl("http://127.0.0.1:8080/_/stall"));
  pf.abort();
  EXPECT_FALSE(pf.busy());
  EXPECT_TRUE(done.isEmpty());
}

}  // namespace
