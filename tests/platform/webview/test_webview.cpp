#include <QApplication>
#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTcpServer>
#include <QTest>

#include "platform/webview/WebBrowser.h"
#include "platform/webview/WebPolicy.h"
#include "tests/support/TestFiles.h"

using webview::NavigationCause;

class WebViewTest : public QObject {
  Q_OBJECT

 private slots:
  void addresses_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("followable");
    QTest::newRow("bare host") << "www.example.com" << "http://www.example.com" << true;
    QTest::newRow("https") << "https://example.org/a?b=c" << "https://example.org/a?b=c" << true;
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
    QTest::newRow("local to local") << "file:///a.htm" << "file:///b.htm" << other << true << true;
    QTest::newRow("web script to web") << "http://x/" << "http://y/" << other << true << true;
    QTest::newRow("web to ftp") << "http://x/" << "ftp://y/" << link << true << false;
    QTest::newRow("web frame") << "http://x/" << "https://y/" << other << false << true;
    QTest::newRow("local frame from web") << "file:///a.htm" << "https://y/" << other << false << false;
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
    QVERIFY(!webview::mayFetch(QUrl("file:///a.htm"), QUrl("http://127.0.0.1/x.png")));
    QVERIFY(!webview::mayFetch(QUrl("file:///a.htm"), QUrl("https://example.org/x.js")));
    QVERIFY(webview::mayFetch(QUrl("file:///a.htm"), QUrl("file:///b.png")));
    QVERIFY(webview::mayFetch(QUrl("file:///a.htm"), QUrl("data:image/png;base64,AA==")));
    QVERIFY(webview::mayFetch(QUrl("https://example.org/"), QUrl("https://cdn.example.org/x.js")));
  }

  void showsALocalPageAndRefusesWhatItMustNot() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // A server the page's picture points at; a local page must never reach it.
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost));
    const QString remote = QString("http://127.0.0.1:%1/pixel.png").arg(server.serverPort());
    const QString page = dir.filePath("page.htm");
    testing_support::writeFile(
        page,
        "<html><body><p>Hello from the page</p>"
        "<a id='dl' href='pack.zip'>zip</a>"
        "<img id='remote' src='" + remote.toUtf8() + "'>"
        "</body></html>");
    testing_support::writeFile(dir.filePath("pack.zip"), QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0'));

    std::unique_ptr<webview::WebBrowser> browser(webview::createWebBrowser());
    browser->resize(640, 480);
    browser->show();
    QSignalSpy loaded(browser.get(), &webview::WebBrowser::loadFinished);
    QSignalSpy refusedDownload(browser.get(), &webview::WebBrowser::downloadRefused);
    QSignalSpy refusedNavigation(browser.get(), &webview::WebBrowser::navigationRefused);

    browser->navigate(page);
    QVERIFY(loaded.wait(30000));
    QCOMPARE(loaded.first().first().toBool(), true);
    QCOMPARE(browser->url(), QUrl::fromLocalFile(page));

    QString text;
    browser->fetchText([&text](const QString& t) { text = t; });
    QTRY_VERIFY_WITH_TIMEOUT(text.contains("Hello from the page"), 20000);

    // The remote picture of a local page was never fetched (the load waits for its pictures,
    // and the server never answers, so a fetch would also have held up the load).
    QCoreApplication::processEvents();
    QVERIFY(!server.hasPendingConnections());

    // A link to an archive would be a download: refused, nothing saved.
    browser->runScript("document.getElementById('dl').click()", [](const QVariant&) {});
    QTRY_VERIFY_WITH_TIMEOUT(!refusedDownload.isEmpty(), 20000);
    QCOMPARE(refusedDownload.first().first().toUrl(), QUrl::fromLocalFile(dir.filePath("pack.zip")));
    QVERIFY(QDir(QDir::homePath() + "/Downloads").entryList(QDir::Files).isEmpty());

    // Script may not open windows.
    QVariant opened = "pending";
    browser->runScript("window.open('page.htm') === null", [&opened](const QVariant& v) { opened = v; });
    QTRY_VERIFY_WITH_TIMEOUT(opened != QVariant("pending"), 20000);
    QCOMPARE(opened.toBool(), true);

    // Addresses of other schemes are not followed.
    browser->navigate("ftp://127.0.0.1/file");
    QCOMPARE(refusedNavigation.size(), 1);
    QCOMPARE(browser->url(), QUrl::fromLocalFile(page));
  }
};

int main(int argc, char** argv) {
  webview::prepareApplication();
  QApplication app(argc, argv);
  WebViewTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "test_webview.moc"
