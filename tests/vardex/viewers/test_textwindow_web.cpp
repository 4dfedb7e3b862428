// The text window's web view, under Xvfb with the engine's sandbox off.
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>
#include <QToolBar>

#include "platform/ui/Guard.h"
#include "platform/webview/WebBrowser.h"
#include "tests/support/TestFiles.h"
#include "tests/vardex/app/VardexSession.h"
#include "vardex/viewers/TMDIChild2.h"

using testing_support::VardexSession;
using vardex::Globals1;
using vardex::TMDIChild2;

namespace {

// The list is in creation order, so its last entry is the newest window. The result is null when
// there is no subwindow, and also when the newest one holds something other than a TMDIChild2.
TMDIChild2* lastTextWindow(vardex::TTamsel1& main) {
  const auto subs = main.mdiArea()->subWindowList(QMdiArea::CreationOrder);
  return subs.isEmpty() ? nullptr : qobject_cast<TMDIChild2*>(subs.last()->widget());
}

}  // namespace

class TextWindowWebTest : public QObject {
  Q_OBJECT

 private slots:
  void pageShowsInTheWebViewAndDownloadsAreRefused() {
    VardexSession session;
    auto& main = session.start();
    const QString page = session.path("page.htm");
    testing_support::writeFile(page,
                               "<html><body><p>Page text</p><a id='dl' href='pack.zip'>zip</a>"
                               "</body></html>");
    // Four signature bytes and 18 zero bytes make the 22 bytes of a ZIP archive without entries.
    testing_support::writeFile(session.path("pack.zip"), QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0'));
    main.ProcessFile(page);
    TMDIChild2* w = lastTextWindow(main);
    QVERIFY(w);
    QVERIFY(w->WebBrowser1);
    QCOMPARE(w->WebBrowser1->objectName(), QString("WebBrowser1"));
    QVERIFY(w->WebBrowser1->isVisibleTo(w));
    QVERIFY(w->findChild<QToolBar*>("ToolBar1")->isVisibleTo(w));
    QVERIFY(!w->RichEdit1->isVisibleTo(w));
    QVERIFY(w->RichEdit1->toPlainText().contains("Page text"));  // the source, for the toggle

    // Both spies are connected after ProcessFile has returned, so the wait below relies on
    // loadFinished arriving later, from the event loop that wait() runs.
    QSignalSpy loaded(w->WebBrowser1, &webview::WebBrowser::loadFinished);
    QSignalSpy refused(w->WebBrowser1, &webview::WebBrowser::downloadRefused);
    QVERIFY(loaded.wait(30000));
    // An archive would be a download: refused, and the page stays.
    w->WebBrowser1->navigate(session.path("pack.zip"));
    // The refusal arrives through the event loop, so it is polled for; first().first() below is
    // the first argument of the first emission.
    QTRY_VERIFY_WITH_TIMEOUT(!refused.isEmpty(), 20000);
    QCOMPARE(refused.first().first().toUrl(), QUrl::fromLocalFile(session.path("pack.zip")));
    QVERIFY(w->WebBrowser1->isVisibleTo(w));  // the page stays

    // The toggle shows the source and back again.
    w->ToggleItemClick();
    QVERIFY(w->RichEdit1->isVisibleTo(w));
    QVERIFY(!w->WebBrowser1->isVisibleTo(w));
    QVERIFY(!w->findChild<QToolBar*>("ToolBar1")->isVisibleTo(w));
    w->ToggleItemClick();
    QVERIFY(w->WebBrowser1->isVisibleTo(w));
    QVERIFY(!w->RichEdit1->isVisibleTo(w));
  }

  void sourceOptionAndDownloadOnlyDocumentsShowText() {
    VardexSession session;
    auto& main = session.start();
    const QString page = session.path("source.htm");
    testing_support::writeFile(page, "<p>source</p>");
    // Set before ProcessFile, because the window it opens is expected to have no WebBrowser1 when
    // this option is on.
    Globals1.HTMLSOURCE_FLG = true;
    main.ProcessFile(page);
    TMDIChild2* w = lastTextWindow(main);
    QVERIFY(w);
    QVERIFY(!w->WebBrowser1);
    QVERIFY(w->RichEdit1->isVisibleTo(w));
    QCOMPARE(w->RichEdit1->toPlainText(), QString("<p>source</p>"));
    QVERIFY(!w->findChild<QToolBar*>("ToolBar1")->isVisibleTo(w));

    // Switched off again, so that the option cannot account for the text view of the .doc.
    Globals1.HTMLSOURCE_FLG = false;
    const QString doc = session.path("letter.doc");
    testing_support::writeFile(doc, "Dear reader");
    main.ProcessFile(doc);
    w = lastTextWindow(main);
    QVERIFY(w);
    // Unlike the case above, this does not require WebBrowser1 to be null, only that the web view
    // is not shown.
    QVERIFY(!w->webViewShown());
    QVERIFY(w->RichEdit1->isVisibleTo(w));
    QCOMPARE(w->RichEdit1->toPlainText(), QString("Dear reader"));
  }
};

int main(int argc, char** argv) {
  // Keep this ahead of the application object: Qt takes some attributes and environment settings
  // into account only if they are set before that object is built.
  webview::prepareApplication();
  ui::GuardedApplication app(argc, argv);
  TextWindowWebTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "test_textwindow_web.moc"
