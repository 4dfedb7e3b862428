/*
 * Tests the web view on two levels: the address and navigation rules are called directly with
 * tables of URLs, and a real browser widget loads pages written to a temporary folder. The browser
 * cases listen on a loopback TCP port, so whether a request left the page is read from the
 * server's side. Loading and script results arrive through signals and callbacks, so the tests
 * connect their spies first and then wait or poll with the event loop running. The entry point
 * prepares the web view before the application object exists and returns Qt Test's result as the
 * exit code.
 */
#include <QApplication>
#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include "platform/webview/WebBrowser.h"
#include "platform/webview/WebPolicy.h"
#include "tests/support/TestFiles.h"

using webview::NavigationCause;

// Qt Test runs each private slot as a test; a slot whose name ends in _data runs first and fills
// the rows its namesake is then repeated for. The class has no fields: the browser tests build
// their own folder, server and browser, so one can't disturb the other.
class WebViewTest : public QObject {
  Q_OBJECT

 private slots:
  // Normalizing and permission are two separate answers. An ftp, javascript or mailto address
  // comes out of normalizeAddress unchanged, and only isFollowable turns it down.
  void addresses_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("followable");
    QTest::newRow("bare host") << "www.example.com" << "http://www.example.com" << true;
    QTest::newRow("https") << "https://example.org/a?b=c" << "https://example.org/a?b=c" << true;
    // A path without a scheme becomes a file URL. The blank stays a blank in the expected text
    // because QUrl::toString() decodes it; the encoded form would hold %20.
    QTest::newRow("local path") << "/tmp/a b.htm" << "file:///tmp/a b.htm" << true;
    QTest::newRow("ftp") << "ftp://example.org/x" << "ftp://example.org/x" << false;
    QTest::newRow("script") << "javascript:alert(1)" << "javascript:alert(1)" << false;
    QTest::newRow("mail") << "mailto:a@b.c" << "mailto:a@b.c" << false;
  }
  void addresses() {
    QFETCH(QString, typed);
    QFETCH(QString, url);
    QFETCH(bool, followable);
    const QUrl got = webview::normalizeAddress(typed);
    QCOMPARE(got.toString(), url);
    QCOMPARE(webview::isFollowable(got), followable);
  }

  // Each row is one call of mayNavigate. From a local page to the web the cause decides: a clicked
  // link or a typed address goes out, while a script, a form or a redirect is refused. The cause
  // travels as an int and is cast back in the test.
  void localPagesStayLocal_data() {
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<int>("cause");
    QTest::addColumn<bool>("mainFrame");
    QTest::addColumn<bool>("allowed");
    const int link = int(NavigationCause::LinkClicked), other = int(NavigationCause::Other),
              form = int(NavigationCause::FormSubmitted), typed = int(NavigationCause::Typed),
              redirect = int(NavigationCause::Redirect);
    QTest::newRow("local link to web") << "file:///a.htm" << "http://x/" << link << true << true;
    QTest::newRow("local script to web") << "file:///a.htm" << "http://x/?d" << other << true << false;
    QTest::newRow("local form to web") << "file:///a.htm" << "https://x/" << form << true << false;
    QTest::newRow("local redirect to web") << "file:///a.htm" << "https://x/" << redirect << true << false;
    QTest::newRow("typed from local") << "file:///a.htm" << "https://x/" << typed << true << true;
    // The cause that was refused towards the web passes here, because the target is local as well.
    QTest::newRow("local to local") << "file:///a.htm" << "file:///b.htm" << other << true << true;
    QTest::newRow("web script to web") << "http://x/" << "http://y/" << other << true << true;
    // The scheme rule comes on top of the cause: even a clicked link on a web page doesn't lead to
    // ftp.
    QTest::newRow("web to ftp") << "http://x/" << "ftp://y/" << link << true << false;
    // With the main-frame flag off, this row and the next differ only in the page they start from:
    // a web page may fill its frame from another host, a local page may not.
    QTest::newRow("web frame") << "http://x/" << "https://y/" << other << false << true;
    QTest::newRow("local frame from web") << "file:///a.htm" << "https://y/" << other << false << false;
    // about:blank needs nothing from the network, so a local page may still hold an empty frame.
    QTest::newRow("empty frame") << "file:///a.htm" << "about:blank" << other << false << true;
  }
  void localPagesStayLocal() {
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(int, cause);
    QFETCH(bool, mainFrame);
    QFETCH(bool, allowed);
    QCOMPARE(webview::mayNavigate(QUrl(from), QUrl(to), NavigationCause(cause), mainFrame), allowed);
  }

  void fetchRules() {
    // The loopback address counts as network like any other host.
    QVERIFY(!webview::mayFetch(QUrl("file:///a.htm"), QUrl("http://127.0.0.1/x.png")));
    QVERIFY(!webview::mayFetch(QUrl("file:///a.htm"), QUrl("https://example.org/x.js")));
    QVERIFY(webview::mayFetch(QUrl("file:///a.htm"), QUrl("file:///b.png")));
    QVERIFY(webview::mayFetch(QUrl("file:///a.htm"), QUrl("data:image/png;base64,AA==")));
    QVERIFY(webview::mayFetch(QUrl("https://example.org/"), QUrl("https://cdn.example.org/x.js")));
    // A local page's script reads no file, its own folder's included.
    QVERIFY(!webview::mayScriptRead(QUrl("file:///tmp/a.htm"), QUrl("file:///tmp/b.txt")));
    QVERIFY(!webview::mayScriptRead(QUrl("file:///tmp/a.htm"), QUrl("file:///etc/passwd")));
    QVERIFY(!webview::mayScriptRead(QUrl("file:///tmp/a.htm"), QUrl("http://127.0.0.1/")));
    QVERIFY(webview::mayScriptRead(QUrl("file:///tmp/a.htm"), QUrl("data:text/plain,x")));
    QVERIFY(webview::mayScriptRead(QUrl("https://example.org/"), QUrl("https://example.org/api")));
  }

  // One browser goes through all the steps in order. The last check relies on the first page still
  // being shown after the refused archive and the refused ftp address.
  void showsALocalPageAndRefusesWhatItMustNot() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // A server the page's picture points at; a local page must never reach it.
    QTcpServer server;
    // Without a port argument the system picks a free one, so the page can be written only after
    // this call.
    QVERIFY(server.listen(QHostAddress::LocalHost));
    const QString remote = QString("http://127.0.0.1:%1/pixel.png").arg(server.serverPort());
    const QString page = dir.filePath("page.htm");
    testing_support::writeFile(
        page,
        "<html><body><p>Hello from the page</p>"
        "<img id='remote' src='" + remote.toUtf8() + "'>"
        "</body></html>");
    // 4 signature bytes and 18 zero bytes make 22, the size of a ZIP archive with no entries.
    testing_support::writeFile(dir.filePath("pack.zip"), QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0'));

    std::unique_ptr<webview::WebBrowser> browser(webview::createWebBrowser());
    browser->resize(640, 480);
    browser->show();
    // The spies are connected before the first navigate, so a signal sent early is counted too.
    QSignalSpy loaded(browser.get(), &webview::WebBrowser::loadFinished);
    QSignalSpy refusedDownload(browser.get(), &webview::WebBrowser::downloadRefused);
    QSignalSpy refusedNavigation(browser.get(), &webview::WebBrowser::navigationRefused);

    browser->navigate(page);
    QVERIFY(loaded.wait(30000));
    QCOMPARE(loaded.first().first().toBool(), true);
    QCOMPARE(browser->url(), QUrl::fromLocalFile(page));

    QString text;
    // The text comes through a callback that writes into the local variable, so the next line
    // keeps the event loop running until it has arrived.
    browser->fetchText([&text](const QString& t) { text = t; });
    QTRY_VERIFY_WITH_TIMEOUT(text.contains("Hello from the page"), 20000);

    // The remote picture of a local page was never fetched (the load waits for its pictures,
    // and the server never answers, so a fetch would also have held up the load).
    QCoreApplication::processEvents();
    // The server takes connections in only while events run; without the pass above, one already
    // waiting at the port would go unnoticed.
    QVERIFY(!server.hasPendingConnections());

    // An archive would be a download: refused, nothing saved.
    browser->navigate(dir.filePath("pack.zip"));
    QTRY_VERIFY_WITH_TIMEOUT(!refusedDownload.isEmpty(), 20000);
    QCOMPARE(refusedDownload.first().first().toUrl(), QUrl::fromLocalFile(dir.filePath("pack.zip")));
    // This looks at the whole folder, so the test needs a home whose Downloads holds no files at
    // the start. A folder that doesn't exist lists as empty too.
    QVERIFY(QDir(QDir::homePath() + "/Downloads").entryList(QDir::Files).isEmpty());

    // Script may not open windows.
    QVariant opened = "pending";
    browser->runScript("window.open('page.htm') === null", [&opened](const QVariant& v) { opened = v; });
    QTRY_VERIFY_WITH_TIMEOUT(opened != QVariant("pending"), 20000);
    QCOMPARE(opened.toBool(), true);

    // Addresses of other schemes are not followed.
    browser->navigate("ftp://127.0.0.1/file");
    // Checked with no wait, so navigate must refuse before it returns. The count of 1 also shows
    // that the archive was reported as a download and not as a refused navigation.
    QCOMPARE(refusedNavigation.size(), 1);
    QCOMPARE(browser->url(), QUrl::fromLocalFile(page));
  }

  // A saved page whose script reads local files and hides their text in a link's address:
  // the user's click must send nothing of them, yet the link still opens, and a link to
  // another local page still works.
  void localPageCannotReadLocalFiles() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QByteArray secret = "quarterly-figures-7731";
    testing_support::writeFile(dir.filePath("secret.txt"), secret + "\n");
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost));
    // Bytes from every connection are appended here in order of arrival, so the later startsWith
    // check looks at the first request.
    QByteArray request;
    connect(&server, &QTcpServer::newConnection, &server, [&server, &request] {
      while (QTcpSocket* socket = server.nextPendingConnection()) {
        connect(socket, &QTcpSocket::readyRead, socket, [socket, &request] {
          request += socket->readAll();
          // A request may come in several pieces; the reply waits for the blank line that ends the
          // HTTP headers.
          if (!request.contains("\r\n\r\n")) return;
          socket->write("HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\n<p>received</p>");
          // The reply states no length, so closing the connection is what marks the end of its
          // body.
          socket->disconnectFromHost();
        });
      }
    });
    const QByteArray remote = "http://127.0.0.1:" + QByteArray::number(server.serverPort()) + "/in";
    const QByteArray secretUrl = QUrl::fromLocalFile(dir.filePath("secret.txt")).toEncoded();
    // With no margin and two blocks 80 pixels high, the first link covers y 0 to 79 and the second
    // y 80 to 159; the clicks below aim at 40 and 120. Each of the four reads adds its text or a
    // refusal word to the first link's address. Refusals are caught, so Promise.all still
    // completes and the title changes once all four are done.
    testing_support::writeFile(
        dir.filePath("leak.htm"),
        "<html><body style='margin:0'>"
        "<a id='out' href='" + remote + "' style='display:block;width:300px;height:80px'>Click</a>"
        "<a id='next' href='other.htm' style='display:block;width:300px;height:80px'>Next</a>"
        "<script>\n"
        "var got = [];\n"
        "function put(t) { got.push(t); document.getElementById('out').href = '" + remote +
        "?d=' + encodeURIComponent(got.join('|')); }\n"
        "function read(u) { return fetch(u).then(r => r.text()).then(put).catch(() => put('fetch-refused'));}\n"
        "function readXhr(u) { return new Promise(done => { try { var x = new XMLHttpRequest();"
        " x.open('GET', u); x.onload = () => { put(x.responseText); done(); };"
        " x.onerror = () => { put('xhr-refused'); done(); }; x.send(); }"
        " catch (e) { put('xhr-thrown'); done(); } }); }\n"
        "Promise.all([read('" + secretUrl + "'), readXhr('" + secretUrl + "'),"
        " read('file:///etc/passwd'), readXhr('file:///etc/passwd')])"
        ".then(() => { document.title = 'tried'; });\n"
        "</script></body></html>");
    testing_support::writeFile(dir.filePath("other.htm"), "<html><body>The other page</body></html>");

    std::unique_ptr<webview::WebBrowser> browser(webview::createWebBrowser());
    browser->resize(640, 480);
    browser->show();
    QVERIFY(QTest::qWaitForWindowExposed(browser.get()));
    QSignalSpy loaded(browser.get(), &webview::WebBrowser::loadFinished);
    browser->navigate(dir.filePath("leak.htm"));
    QVERIFY(loaded.wait(30000));
    QVariant title;
    // The load may finish before the page's reads do. Each poll asks for the title again and then
    // tests the latest answer that has come back, hence the comma expression.
    QTRY_VERIFY_WITH_TIMEOUT(
        (browser->runScript("document.title", [&title](const QVariant& v) { title = v; }),
         title.toString() == "tried"),
        20000);
    QString address;
    browser->runScript("document.getElementById('out').href",
                       [&address](const QVariant& v) { address = v.toString(); });
    QTRY_VERIFY_WITH_TIMEOUT(!address.isEmpty(), 20000);
    QVERIFY2(!address.contains(secret) && !address.contains("root"), qPrintable(address));

    // The user's own click, on the link's face.
    auto* view = browser->findChild<QWidget*>("WebEngineView");
    QVERIFY(view);
    // The engine's drawing widget takes the mouse; a new page may bring a new one.
    const auto click = [view](QPoint at) {
      QWidget* face = view->focusProxy() ? view->focusProxy() : view;
      QTest::mouseClick(face, Qt::LeftButton, {}, at);
    };
    click(QPoint(40, 40));
    QTRY_VERIFY_WITH_TIMEOUT(request.contains("\r\n\r\n"), 20000);
    QVERIFY2(request.startsWith("GET /in"), request.constData());
    // The account name is looked for with its colon, both as encodeURIComponent writes it and
    // plain.
    QVERIFY2(!request.contains(secret) && !request.contains("root%3A") && !request.contains("root:"),
             request.constData());
    // The navigation itself must go through: what is refused is the reading, not the user's link.
    QTRY_COMPARE_WITH_TIMEOUT(browser->url().host(), QString("127.0.0.1"), 20000);

    // Back on the page, a link to a neighbouring local page opens it.
    loaded.clear();
    browser->navigate(dir.filePath("leak.htm"));
    QVERIFY(loaded.wait(30000));
    click(QPoint(40, 120));
    QTRY_COMPARE_WITH_TIMEOUT(browser->url(), QUrl::fromLocalFile(dir.filePath("other.htm")), 20000);
  }
};

// Written out instead of using QTEST_MAIN, because prepareApplication has to run before
// QApplication is constructed.
int main(int argc, char** argv) {
  webview::prepareApplication();
  QApplication app(argc, argv);
  WebViewTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "test_webview.moc"
