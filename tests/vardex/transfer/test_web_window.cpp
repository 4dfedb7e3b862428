// The web download window inside a started main window, against the test web server
// (scripts/servers/http.start: a folder on 127.0.0.1:8080, every request path logged).
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>

#include "tests/support/TestFiles.h"
#include "tests/vardex/app/VardexSession.h"
#include "vardex/app/Startup.h"
#include "vardex/app/ToolWindows.h"
#include "vardex/transfer/web/TGetURL1.h"
#include "vardex/viewers/TMDIChild2.h"
#include "vardex/viewers/picture/TMDIChild1.h"
#include "tests/support/Waits.h"

namespace {

using testing_support::readFile;
using testing_support::VardexSession;
using testing_support::writeFile;
using vardex::Globals1;
using vardex::TGetURL1;
using vardex::TMDIChild1;

QString serversDir() { return qEnvironmentVariable("SUITE_SERVERS_DIR"); }
bool serverRunning() { return !serversDir().isEmpty() && QFile::exists(serversDir() + "/http.ready"); }

QImage gradient(int w = 40, int h = 30) {
  QImage img(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) img.setPixel(x, y, qRgb(x * 5, y * 7, 100));
  return img;
}

QStringList lines(const QListWidget* list) {
  QStringList out;
  for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
  return out;
}

class WebWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = QStringLiteral("g%1").arg(QRandomGenerator::global()->generate());
    s.start();
    web = qobject_cast<TGetURL1*>(s.window->tools().GetURL1);
    ASSERT_TRUE(web);
  }
  void show() {
    s.window->FileOpenFileLocatedontheInternet1Click();
    ASSERT_TRUE(web->isVisible());
  }
  QString www() const { return serversDir() + "/http/www/" + folder; }
  QString url(const QString& name) const { return "http://127.0.0.1:8080/" + folder + "/" + name; }
  void serve(const QString& name, const QByteArray& bytes) { writeFile(www() + "/" + name, bytes); }
  void servePicture(const QString& name) {
    QDir().mkpath(www());
    ASSERT_TRUE(gradient().save(www() + "/" + name, "PNG"));
  }
  QString listFile() const { return s.path("PictList.Ini"); }
  // Opens an address as a user does: typed, then Enter in the field.
  void open(const QString& address) {
    web->Text1->setText(address);
    QTest::keyClick(web->Text1, Qt::Key_Return);
  }
  QList<QPointer<QWidget>> children() const {
    QList<QPointer<QWidget>> out;
    for (QMdiSubWindow* sub : s.window->mdiArea()->subWindowList(QMdiArea::CreationOrder))
      out << sub->widget();
    return out;
  }
  TMDIChild1* lastPicture() const {
    const auto subs = s.window->mdiArea()->subWindowList(QMdiArea::CreationOrder);
    return subs.isEmpty() ? nullptr : qobject_cast<TMDIChild1*>(subs.last()->widget());
  }
  QByteArray serverLog() const { return readFile(serversDir() + "/http/http.log"); }

  VardexSession s;
  TGetURL1* web = nullptr;
  QString folder;
};

TEST_F(WebWindow, APictureIsListedOnceWhenItHasArrivedAndLaterLocalPicturesOpenFromDisk) {
  if (!serverRunning()) GTEST_SKIP() << "the test web server is not running";
  show();
  EXPECT_TRUE(Globals1.FRMGETURL_FLG);
  servePicture("a.png");
  const QString address = url("a.png");
  web->OKBtn1->setFocus();
  web->Text1->setText("  " + address + " ");
  web->OKBtn1->click();
  EXPECT_EQ(web->pos().y(), 400);  // out of the way of the window that opens
  // The window opens once the picture is there.
  ASSERT_TRUE(QTest::qWaitFor([&] { return lastPicture() != nullptr; }, testing_support::kPatientMs));
  QPointer<TMDIChild1> picture = lastPicture();
  EXPECT_TRUE(picture->loaded());
  EXPECT_FALSE(Globals1.URLFILE_FLG);  // taken by the picture window
  EXPECT_EQ(web->ListBox1->count(), 1);
  EXPECT_EQ(lines(web->ListBox1), QStringList({address}));
  EXPECT_TRUE(picture->isWebPicture());
  EXPECT_EQ(picture->picture().convertToFormat(QImage::Format_RGB32), gradient());

  // The same address in other letters opens again and is not listed twice.
  open(QString(address).replace("http://", "HTTP://"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return lastPicture() != picture.data(); }, testing_support::kPatientMs));
  QPointer<TMDIChild1> again = lastPicture();
  ASSERT_TRUE(again && again->loaded());
  EXPECT_EQ(web->ListBox1->count(), 1);

  // A picture from the disk afterwards is no web picture.
  const QString local = s.path("local.png");
  ASSERT_TRUE(gradient(8, 8).save(local));
  Globals1.CURRENT_FILE = local;
  s.window->ProcessFile(local);
  TMDIChild1* fromDisk = lastPicture();
  ASSERT_TRUE(fromDisk);
  EXPECT_FALSE(fromDisk->isWebPicture());
  QSignalSpy localShown(fromDisk, &TMDIChild1::pictureShown);
  ASSERT_TRUE(fromDisk->loaded() || localShown.wait(testing_support::kPatientMs));

  // Closing writes the list, CR LF after each address.
  web->CancelBtn->click();
  EXPECT_FALSE(web->isVisible());
  EXPECT_FALSE(Globals1.FRMGETURL_FLG);
  EXPECT_EQ(readFile(listFile()), (address + "\r\n").toUtf8());
}

// A fetch that fails opens nothing, says why naming the address, and lists nothing.
TEST_F(WebWindow, AnAddressThatBringsNoPictureOpensNothingAndSaysWhy) {
  if (!serverRunning()) GTEST_SKIP() << "the test web server is not running";
  show();
  serve("broken.jpg", "this is no picture at all");
  const struct {
    QString address;
    const char* why;
  } cases[] = {
      {url("missing.png"), "404"},
      {url("broken.jpg"), ""},
      {QStringLiteral("http://127.0.0.1:9/x.jpg"), "refused the connection"},
  };
  const auto before = children();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.address.toStdString());
    s.prompter.messages.clear();
    open(c.address);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !s.prompter.messages.isEmpty(); }, testing_support::kPatientMs));
    ASSERT_EQ(s.prompter.messages.size(), 1);
    EXPECT_TRUE(s.prompter.messages[0].text.contains(c.address)) << s.prompter.messages[0].text.toStdString();
    EXPECT_TRUE(s.prompter.messages[0].text.contains(c.why)) << s.prompter.messages[0].text.toStdString();
    EXPECT_EQ(children(), before);
    EXPECT_EQ(web->ListBox1->count(), 0);
    EXPECT_FALSE(Globals1.URLFILE_FLG);
  }
  EXPECT_TRUE(serverLog().contains("/" + folder.toUtf8() + "/broken.jpg"));
}

// "vardex ADDRESS" fetches the picture as File - Open File Located on the Internet does; a
// command-line address that fails opens nothing and says why.
TEST(WebCommandLine, AnAddressOnTheCommandLineIsFetched) {
  if (!serverRunning()) GTEST_SKIP() << "the test web server is not running";
  const QString folder = QStringLiteral("c%1").arg(QRandomGenerator::global()->generate());
  QDir().mkpath(serversDir() + "/http/www/" + folder);
  ASSERT_TRUE(gradient().save(serversDir() + "/http/www/" + folder + "/sky.jpg", "PNG"));
  const QString good = "http://127.0.0.1:8080/" + folder + "/sky.jpg";
  const QString gone = "http://127.0.0.1:8080/" + folder + "/gone.jpg";
  VardexSession s;
  vardex::TTamsel1& w = s.start(vardex::startupArguments({good, gone}, QDir::currentPath()));
  const auto pictures = [&] {
    QList<TMDIChild1*> out;
    for (QMdiSubWindow* sub : w.mdiArea()->subWindowList())
      if (auto* p = qobject_cast<TMDIChild1*>(sub->widget())) out << p;
    return out;
  };
  ASSERT_TRUE(QTest::qWaitFor([&] { return s.prompter.messages.size() == 1 && pictures().size() == 1; }, testing_support::kPatientMs));
  TMDIChild1* picture = pictures().first();
  EXPECT_EQ(picture->windowTitle(), good);
  ASSERT_TRUE(picture->loaded());
  EXPECT_TRUE(picture->isWebPicture());
  EXPECT_EQ(picture->picture().convertToFormat(QImage::Format_RGB32), gradient());
  EXPECT_TRUE(s.prompter.messages[0].text.contains(gone));
  EXPECT_TRUE(s.prompter.messages[0].text.contains("404"));
  EXPECT_FALSE(Globals1.URLFILE_FLG);
}

// Offscreen there is no web engine to show a page in: the text window says so and goes, and
// an address that showed nothing is not kept in the list.
TEST_F(WebWindow, APageThatCannotBeShownHereLeavesNoWindowAndIsNotListed) {
  if (!serverRunning()) GTEST_SKIP() << "the test web server is not running";
  show();
  serve("page.htm", "<html><body>hello</body></html>");
  const QString address = url("page.htm");
  const auto before = children();
  s.prompter.messages.clear();
  open(address);
  ASSERT_TRUE(QTest::qWaitFor([&] { return children() == before; }, testing_support::kPatientMs))
      << "awaited: the text window of a page not shown closed";
  ASSERT_EQ(s.prompter.messages.size(), 1) << "one box says why the page is not shown";
  EXPECT_TRUE(s.prompter.messages[0].text.contains(address)) << s.prompter.messages[0].text.toStdString();
  EXPECT_TRUE(lines(web->ListBox1).isEmpty());
  EXPECT_FALSE(Globals1.URLFILE_FLG);  // no picture window took it: it is not left set
}

TEST_F(WebWindow, OtherSchemesAndEmptyFieldsOpenNothing) {
  show();
  const auto before = children();
  const QString ftpAddress = "ftp://127.0.0.1:8080/" + folder + "/other-scheme.png";
  const QString fileAddress = "file:///" + folder + "/local-scheme.jpg";
  for (const QString& address : {ftpAddress, fileAddress}) {
    s.prompter.messages.clear();
    open(address);
    ASSERT_EQ(s.prompter.messages.size(), 1) << address.toStdString();
    EXPECT_TRUE(s.prompter.messages[0].text.contains(address));
  }
  s.prompter.messages.clear();
  open("   ");
  EXPECT_TRUE(s.prompter.messages.isEmpty());
  EXPECT_EQ(children(), before);
  EXPECT_FALSE(Globals1.URLFILE_FLG);
  EXPECT_EQ(web->ListBox1->count(), 0);
  if (serverRunning()) {
    EXPECT_FALSE(serverLog().contains(folder.toUtf8()));
  }
}

TEST_F(WebWindow, TheListFileIsKeptWhenEmptiedAndWrittenByTheMainWindowsClose) {
  const QByteArray kept = "http://x/one.png\r\nhttp://x/two.jpg\n";
  writeFile(listFile(), kept);
  show();
  EXPECT_EQ(lines(web->ListBox1), QStringList({"http://x/one.png", "http://x/two.jpg"}));
  EXPECT_TRUE(web->ChkDupURL("HTTP://X/ONE.PNG"));
  EXPECT_FALSE(web->ChkDupURL("http://x/three.png"));

  // A click puts the line into the field; Delete takes the line at once.
  web->ListBox1->setCurrentRow(1);
  web->ListBox1Click();
  EXPECT_EQ(web->Text1->text(), "http://x/two.jpg");
  while (web->ListBox1->count() > 0) {
    web->ListBox1->setCurrentRow(0);
    QTest::keyClick(web->ListBox1, Qt::Key_Delete);
  }
  EXPECT_TRUE(s.prompter.messages.isEmpty());
  web->close();
  EXPECT_EQ(readFile(listFile()), kept);  // an emptied list leaves the file as it was

  // The main window's close while the window is shown writes the list, even an empty one.
  show();
  while (web->ListBox1->count() > 0) delete web->ListBox1->item(0);
  s.window->close();
  EXPECT_EQ(QFileInfo(listFile()).size(), 0);
}

TEST_F(WebWindow, AFailedWriteOfTheListIsShownNamingTheFile) {
  ASSERT_TRUE(QDir().mkpath(listFile()));  // a folder where the file should be: no write works
  show();
  s.window->addSuccessfulUrl("http://x/one.png");
  EXPECT_EQ(web->ListBox1->count(), 1);
  web->close();
  ASSERT_EQ(s.prompter.messages.size(), 1);
  EXPECT_EQ(s.prompter.messages[0].text, "The list of addresses was not saved: " + listFile() +
                                             " could not be written: a folder has that name.");
  EXPECT_TRUE(QFileInfo(listFile()).isDir());

  // Once the window is closed the other windows list nothing.
  s.window->addSuccessfulUrl("http://x/two.png");
  EXPECT_EQ(web->ListBox1->count(), 1);
}

}  // namespace
