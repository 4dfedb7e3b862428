// The print dialog on a real X server: a picture laid out for printing (the picture kept beside
// the test results for people to look at), and a web page printed by the browser itself.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QToolButton>

#include "platform/webview/WebBrowser.h"
#include "tests/vardex/print/PrintFileSession.h"
#include "tests/support/Waits.h"

using namespace testing_support;
using vardex::Globals1;
using vardex::TPrintFile1;

TEST(PrintFileShot, PicturePageWithTitleAndDescription) {
  PrintFileSession s;
  QImage image(640, 480, QImage::Format_RGB32);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) image.setPixelColor(x, y, QColor(40 + x / 4, 90 + y / 4, 200 - x / 5));
  ASSERT_TRUE(image.save(s.path("harbour.png")));
  TPrintFile1& d = s.showFor(s.path("harbour.png"));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
  d.Text1->setText("Harbour at Dawn");
  d.Memo1->setPlainText("Taken from the old pier\nJune");
  d.VScrollBar->setValue(80);
  d.HScrollBar->setValue(90);
  EXPECT_EQ(d.PageControl1->currentWidget(), d.TabSheet1);
  QApplication::processEvents();

  const QString out = QDir::current().filePath("shots");
  QDir().mkpath(out);
  const QImage shot = d.grab().toImage();
  ASSERT_FALSE(shot.isNull());
  EXPECT_TRUE(shot.save(out + "/print-file.png"));

  // The other pages, for people to look at: a table's fields chosen, the location report.
  s.showFor(writeDbf(s.path("PEOPLE.DBF"), {{"NAME", 'C', 20}, {"CITY", 'C', 12}, {"NOTES", 'M'}},
                     {{"Smith", "Oslo", "likes tea"}, {"Jones", "Rome", ""}}));
  d.AddAllBtn->click();
  QApplication::processEvents();
  EXPECT_TRUE(d.grab().toImage().save(out + "/print-file-database.png"));
  d.PageControl1->setCurrentWidget(d.TabSheet4);
  QApplication::processEvents();
  EXPECT_TRUE(d.grab().toImage().save(out + "/print-file-locations.png"));
}

// A page shown by the browser prints through the browser's own print, without blocking the
// window: OK is off until it has ended, and the PDF holds the page's text.
TEST(PrintFileShot, AWebPagePrintsThroughTheBrowser) {
  PrintFileSession s;
  ASSERT_TRUE(webview::engineAvailable());
  Globals1.HTMLSOURCE_FLG = false;
  writeFile(s.path("page.htm"), "<html><body><h1>Quarterly Notes</h1><p>Rendered paragraph</p></body></html>\n");
  Globals1.PRINT_PATH = s.path("page.htm");
  s.dialog->hide();
  s.main->TPrintBtnClick();
  TPrintFile1& d = *s.dialog;
  ASSERT_TRUE(d.WEBDOC_FLG);
  ASSERT_TRUE(d.WebBrowser1);
  QSignalSpy loaded(d.WebBrowser1, &webview::WebBrowser::loadFinished);
  ASSERT_TRUE(loaded.wait(testing_support::kPatientMs));

  const QString pdf = s.path("page.pdf");
  const print::Outcome outcome = s.print(pdf);
  ASSERT_EQ(outcome.status, print::Outcome::Status::Printed) << outcome.message.toStdString();
  EXPECT_TRUE(d.OKBtn1->isEnabled());
  const QString text = printedLines(pdf, 1).join(' ');
  EXPECT_TRUE(text.contains("Quarterly Notes")) << text.toStdString();
  EXPECT_FALSE(text.contains("<h1>"));
}
