// The picture window showing a web address, against the test web server
// (scripts/servers/http.start: a folder on 127.0.0.1:8080).
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>

#include "tests/vardex/app/VardexSession.h"
#include "vardex/viewers/picture/TMDIChild1.h"
#include "tests/support/Waits.h"

namespace {

using testing_support::VardexSession;
using vardex::Globals1;
using vardex::TMDIChild1;

QString serversDir() { return qEnvironmentVariable("SUITE_SERVERS_DIR"); }
// The empty check comes first: with the variable unset, the path would otherwise be "/http.ready"
// at the root of the disk.
bool serverRunning() { return !serversDir().isEmpty() && QFile::exists(serversDir() + "/http.ready"); }

// Red follows the column and green the row, so a shifted or mirrored picture compares unequal. At
// the default size the highest values are 39 * 5 = 195 and 29 * 7 = 203, both within a colour
// byte.
QImage gradient(int w = 40, int h = 30) {
  QImage img(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) img.setPixel(x, y, qRgb(x * 5, y * 7, 100));
  return img;
}
// QImage's == also compares the pixel format, so both sides are brought to one format before their
// pixels are compared.
QImage rgb(const QImage& i) { return i.convertToFormat(QImage::Format_RGB32); }

class WebPicture : public ::testing::Test {
 protected:
  void SetUp() override {
    // The skip returns from SetUp and the test body does not run, so no folder is made and no
    // session started.
    if (!serverRunning()) GTEST_SKIP() << "the test web server is not running";
    // A random folder per test keeps files from other runs from being fetched in place of the ones
    // served here.
    folder = QStringLiteral("v%1").arg(QRandomGenerator::global()->generate());
    ASSERT_TRUE(QDir().mkpath(www()));
    s.start();
  }
  QString www() const { return serversDir() + "/http/www/" + folder; }
  QString url(const QString& name) const { return "http://127.0.0.1:8080/" + folder + "/" + name; }
  // The file is closed when f goes out of scope, so the whole PNG is on disk before a test asks
  // for its address.
  void serve(const QString& name, const QImage& image) {
    QFile f(www() + "/" + name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_TRUE(image.save(&f, "PNG"));
  }
  // Dispatches a web address as the web download window does; the picture window opens once the
  // picture has arrived (null when the fetch failed).
  QPointer<TMDIChild1> dispatch(const QString& address) {
    Globals1.CURRENT_FILE = address;
    s.window->ProcessFile(address);
    // Either outcome ends the wait. A picture window or message left from before would end it at
    // once, so this suits only the first dispatch of a session.
    QTest::qWaitFor([&] { return picture() || !s.prompter.messages.isEmpty(); }, testing_support::kPatientMs);
    return picture();
  }
  // Returns the oldest picture window, whether its picture came from the web or the disk.
  TMDIChild1* picture() const {
    for (QMdiSubWindow* sub : s.window->mdiArea()->subWindowList(QMdiArea::CreationOrder))
      if (auto* w = qobject_cast<TMDIChild1*>(sub->widget())) return w;
    return nullptr;
  }

  VardexSession s;
  QString folder;
};

TEST_F(WebPicture, OpensCaptionedWithItsAddressAndUndoReturnsToIt) {
  serve("photo.png", gradient());
  const QString address = url("photo.png");
  QPointer<TMDIChild1> w = dispatch(address);
  ASSERT_TRUE(w);
  EXPECT_FALSE(Globals1.URLFILE_FLG);  // taken by the window
  EXPECT_TRUE(w->loaded());
  EXPECT_EQ(w->windowTitle(), address);
  EXPECT_TRUE(w->isWebPicture());
  EXPECT_EQ(rgb(w->picture()), rgb(gradient()));
  EXPECT_EQ(w->PICTSHORT_NAME, "/photo.png");
  EXPECT_EQ(w->PICTFILE_SIZE, 0);
  EXPECT_TRUE(w->PICTCHG_FLG);  // no file here: closing offers to save it
  // Snapshot 1 is the web picture, so Undo comes back to it.
  ASSERT_EQ(w->undoList()->position(), 1);
  const QString first = s.path("Temp/" + w->undoList()->entry(1));
  EXPECT_TRUE(first.endsWith("photo@1.png")) << first.toStdString();
  EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(first); }, testing_support::kPatientMs));  // written in the background
  w->InvertColor1Click();
  // Shows that the picture really changed; otherwise the comparison after Undo would prove
  // nothing.
  EXPECT_NE(rgb(w->picture()), rgb(gradient()));
  w->Undo1Click();
  EXPECT_EQ(rgb(w->picture()), rgb(gradient()));

  // A local picture dispatched afterwards opens from its file.
  const QString local = s.path("local.png");
  // At 8 by 8 this picture cannot be mistaken for the 40 by 30 one from the web.
  ASSERT_TRUE(gradient(8, 8).save(local));
  Globals1.CURRENT_FILE = local;
  s.window->ProcessFile(local);
  // The newest window is taken here because picture() would still find the web one.
  auto* localWindow = qobject_cast<TMDIChild1*>(s.window->mdiArea()->subWindowList(QMdiArea::CreationOrder).last()->widget());
  ASSERT_TRUE(localWindow);
  EXPECT_FALSE(localWindow->isWebPicture());
  QSignalSpy localShown(localWindow, &TMDIChild1::pictureShown);
  // loaded() is asked first, since the spy misses a signal sent before it was attached.
  ASSERT_TRUE(localWindow->loaded() || localShown.wait(testing_support::kPatientMs));
  EXPECT_EQ(rgb(localWindow->picture()), rgb(gradient(8, 8)));

  // Closing asks about the web picture under its address.
  s.prompter.answers = {QMessageBox::No};
  qobject_cast<QMdiSubWindow*>(w->parentWidget())->close();
  EXPECT_TRUE(s.prompter.texts().contains("Do You want to Save File - " + address + "?"));
}

TEST_F(WebPicture, AnAddressThatFailsOpensNothingAndSaysWhy) {
  const QString address = url("gone.png");
  EXPECT_FALSE(dispatch(address));
  EXPECT_FALSE(picture());
  // Stops the test here if there is no message, before messages[0] is read.
  ASSERT_EQ(s.prompter.messages.size(), 1);
  EXPECT_TRUE(s.prompter.messages[0].text.startsWith(address + " could not be opened: "))
      << s.prompter.messages[0].text.toStdString();
  EXPECT_TRUE(s.prompter.messages[0].text.contains("404"));
  EXPECT_EQ(s.window->StatusPanels[0]->text(), "Cannot open " + address);
  EXPECT_FALSE(Globals1.URLFILE_FLG);
}

}  // namespace
