#include <gtest/gtest.h>

#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QTest>
#include <QTextBrowser>
#include <QtConcurrent/QtConcurrentRun>

#include "tests/support/TestFiles.h"
#include "tests/vardex/app/TestHelpers.h"
#include "tests/vardex/app/VardexSession.h"
#include "vardex/app/TMDIChild9.h"

using namespace vardex;
using namespace testing_support;

TEST(Help, PagesAreFoundIgnoringCase) {
  VardexSession s;
  TTamsel1& w = s.start();
  QFile::remove(s.path("Help/Index.htm"));
  writeFile(s.path("Help/index.htm"), "<html><body><p>Lower-case contents page</p></body></html>");
  w.ShowHelpPage("Index.htm");
  TMDIChild9* help = w.helpWindow();
  ASSERT_NE(help, nullptr);
  EXPECT_TRUE(help->isVisible());
  EXPECT_TRUE(Globals1.HELPWIN_FLG);
  EXPECT_EQ(Globals1.HELPPATH, s.path("Help/index.htm"));
  EXPECT_EQ(help->windowTitle(), "Help with " + s.path("Help/index"));
  EXPECT_TRUE(help->WebBrowser1->toPlainText().contains("Lower-case contents page"));
  EXPECT_TRUE(help->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_TRUE(help->isWindow());

  // A second page goes to the same window.
  w.ShowHelpPage("introduction.htm");
  EXPECT_EQ(w.helpWindow(), help);
  EXPECT_TRUE(help->WebBrowser1->toPlainText().contains("Getting started"));

  w.ShowHelpPage("no such page.htm");
  EXPECT_TRUE(help->WebBrowser1->toPlainText().contains("Page not found"));
}

TEST(Help, TheWindowRectangleIsCorrectedAndWrittenBack) {
  VardexSession s;
  TTamsel1& w = s.start();
  Globals1.HELPWIN_LEFT = 1500;
  Globals1.HELPWIN_TOP = 50;
  Globals1.HELPWIN_HEIGHT = 3000;
  Globals1.HELPWIN_WIDTH = 300;
  w.ShowHelpPage("Index.htm");
  QPointer<TMDIChild9> help = w.helpWindow();
  ASSERT_TRUE(help);
  EXPECT_EQ(help->geometry(), QRect(100, 50, 300, 250));
  help->setGeometry(110, 60, 320, 280);
  help->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(help.isNull());
  EXPECT_FALSE(Globals1.HELPWIN_FLG);
  EXPECT_EQ(Globals1.HELPWIN_LEFT, 110);
  EXPECT_EQ(Globals1.HELPWIN_TOP, 60);
  EXPECT_EQ(Globals1.HELPWIN_WIDTH, 320);
  EXPECT_EQ(Globals1.HELPWIN_HEIGHT, 280);
  w.close();
  const QStringList lines = optionLines(s.path("Options.INI"));
  EXPECT_EQ(lines.mid(10, 4), QStringList({"110", "60", "280", "320"}));
}

TEST(Help, ClosingTheProgramKeepsTheOpenHelpWindowsRectangle) {
  VardexSession s;
  TTamsel1& w = s.start();
  w.ShowHelpPage("Index.htm");
  ASSERT_NE(w.helpWindow(), nullptr);
  w.helpWindow()->setGeometry(120, 70, 330, 290);
  w.close();
  EXPECT_FALSE(Globals1.HELPWIN_FLG);
  EXPECT_EQ(optionLines(s.path("Options.INI")).mid(10, 4),
            QStringList({"120", "70", "290", "330"}));
}

TEST(Services, ChildrenByCaptionAndThePreviewPicture) {
  VardexSession s;
  TTamsel1& w = s.start();
  QTemporaryDir files;
  writeFile(files.filePath("Notes.txt"), "x");
  writeFile(files.filePath("other.txt"), "x");
  w.ProcessFile(files.filePath("Notes.txt"));
  w.ProcessFile(files.filePath("other.txt"));
  ASSERT_EQ(w.mdiArea()->activeSubWindow()->widget()->windowTitle(), files.filePath("other.txt"));
  w.ShowChildByCaption(files.filePath("NOTES.TXT"));
  EXPECT_EQ(w.mdiArea()->activeSubWindow()->widget()->windowTitle(), files.filePath("Notes.txt"));
  w.ShowChildByCaption("no such window");
  EXPECT_EQ(w.mdiArea()->activeSubWindow()->widget()->windowTitle(), files.filePath("Notes.txt"));

  QImage picture(4, 3, QImage::Format_RGB32);
  picture.fill(Qt::blue);
  ASSERT_TRUE(picture.save(files.filePath("p.png")));
  writeFile(files.filePath("broken.png"), "not a picture");
  EXPECT_EQ(w.LoadPreviewPicture(files.filePath("missing.png")), 1);
  EXPECT_TRUE(w.Image2->pixmap().isNull());
  EXPECT_EQ(w.LoadPreviewPicture(files.filePath("broken.png")), -1);
  EXPECT_EQ(w.LoadPreviewPicture(files.filePath("p.png")), 1);
  EXPECT_EQ(w.Image2->pixmap().size(), QSize(4, 3));

  // From a worker thread the load is carried out on the user-interface thread.
  picture = picture.scaled(7, 5);
  ASSERT_TRUE(picture.save(files.filePath("q.png")));
  QFuture<int> fromWorker =
      QtConcurrent::run([&w, &files] { return w.LoadPreviewPicture(files.filePath("q.png")); });
  ASSERT_TRUE(QTest::qWaitFor([&] { return fromWorker.isFinished(); }));
  EXPECT_EQ(fromWorker.result(), 1);
  EXPECT_EQ(w.Image2->pixmap().size(), QSize(7, 5));
}
