/*
 * Drives the help window through a running program session: a page is asked for by name on the
 * main window, and the checks then read the browser, the caption and the shared Globals1 values.
 * Those globals carry the asked page and the window's rectangle between the main window, the help
 * window and Options.INI, so a test that sets a rectangle does so before the first ShowHelpPage.
 * One test leaves help aside and covers finding child windows by caption and loading the preview
 * picture. The last test goes over the help folder itself, page by page.
 */
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QTest>
#include <QTextBrowser>
#include <QtConcurrent/QtConcurrentRun>

#include "tests/support/QtPrinting.h"
#include "tests/support/TestFiles.h"
#include "tests/vardex/app/TestHelpers.h"
#include "tests/vardex/app/VardexSession.h"
#include "vardex/app/HelpIndex.h"
#include "vardex/app/TMDIChild9.h"

#include <QComboBox>
#include <QDirIterator>
#include <QFrame>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QScreen>
#include <QToolButton>
#include "tests/support/Waits.h"

using namespace vardex;
using namespace testing_support;

TEST(Help, PagesAreFoundIgnoringCase) {
  VardexSession s;
  TTamsel1& w = s.start();
  // The shipped page has to go first: where file names are case-sensitive, both spellings could
  // stand side by side and the exact match would hide the lookup that ignores case.
  QFile::remove(s.path("Help/Index.htm"));
  writeFile(s.path("Help/index.htm"), "<html><body><p>Lower-case contents page</p></body></html>");
  w.ShowHelpPage("Index.htm");
  TMDIChild9* help = w.helpWindow();
  ASSERT_NE(help, nullptr);
  EXPECT_TRUE(help->isVisible());
  EXPECT_TRUE(Globals1.HELPWIN_FLG);
  // HELPPATH and the caption keep the spelling that was asked for, the caption without its .htm,
  // while the browser's source is the name found on disk.
  EXPECT_EQ(Globals1.HELPPATH, s.path("Help/Index.htm"));
  EXPECT_EQ(help->windowTitle(), "Help with " + s.path("Help/Index"));
  EXPECT_EQ(help->WebBrowser1->source().toLocalFile(), s.path("Help/index.htm"));
  EXPECT_TRUE(help->WebBrowser1->toPlainText().contains("Lower-case contents page"));
  EXPECT_TRUE(help->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_TRUE(help->isWindow());

  // A second page goes to the same window.
  w.ShowHelpPage("introduction.htm");
  EXPECT_EQ(w.helpWindow(), help);
  EXPECT_TRUE(help->WebBrowser1->toPlainText().contains("Getting started"));

  // A name with no file behind it replaces the shown page with a notice, so the earlier page does
  // not stay up as if it were the answer.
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
  // A QPointer turns null when its object is deleted, so the check after closing never touches a
  // dead window.
  QPointer<TMDIChild9> help = w.helpWindow();
  ASSERT_TRUE(help);
  // Left 1500 is brought back to 100 and height 3000 to 250, while top 50 and width 300 come
  // through as given.
  EXPECT_EQ(help->geometry(), QRect(100, 50, 300, 250));
  // All four numbers differ from the corrected ones and from each other, so a value left unsaved
  // or stored in the wrong field shows up below.
  help->setGeometry(110, 60, 320, 280);
  help->close();
  // Deferred deletion waits for an event loop that is not running here; sending the posted events
  // carries it out now.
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
  // The help window is never closed by itself here, so its rectangle has to be picked up while the
  // main window closes and before the options are written.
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
  // The file opened last is the active one, so the switch to Notes.txt below is a real change.
  ASSERT_EQ(w.mdiArea()->activeSubWindow()->widget()->windowTitle(), files.filePath("other.txt"));
  w.ShowChildByCaption(files.filePath("NOTES.TXT"));
  EXPECT_EQ(w.mdiArea()->activeSubWindow()->widget()->windowTitle(), files.filePath("Notes.txt"));
  // An unknown caption leaves the active window as it was.
  w.ShowChildByCaption("no such window");
  EXPECT_EQ(w.mdiArea()->activeSubWindow()->widget()->windowTitle(), files.filePath("Notes.txt"));

  QImage picture(4, 3, QImage::Format_RGB32);
  picture.fill(Qt::blue);
  ASSERT_TRUE(picture.save(files.filePath("p.png")));
  writeFile(files.filePath("broken.png"), "not a picture");
  // The result alone does not tell whether a picture is shown: a missing file gives 1 with an
  // empty label, and a good load gives 1 as well. The -1 is for a file that exists but cannot be
  // decoded.
  EXPECT_EQ(w.LoadPreviewPicture(files.filePath("missing.png")), 1);
  EXPECT_TRUE(w.Image2->pixmap().isNull());
  EXPECT_EQ(w.LoadPreviewPicture(files.filePath("broken.png")), -1);
  EXPECT_EQ(w.LoadPreviewPicture(files.filePath("p.png")), 1);
  EXPECT_EQ(w.Image2->pixmap().size(), QSize(4, 3));

  // From a worker thread the load is carried out on the user-interface thread.
  picture = picture.scaled(7, 5);
  // The size differs from the 4 by 3 picture still in the label, so the last check cannot pass on
  // the old one.
  ASSERT_TRUE(picture.save(files.filePath("q.png")));
  QFuture<int> fromWorker =
      QtConcurrent::run([&w, &files] { return w.LoadPreviewPicture(files.filePath("q.png")); });
  // The wait has to keep handling events. Blocking on the future's result here would hold up the
  // very thread the worker's load needs, and neither would finish.
  ASSERT_TRUE(QTest::qWaitFor([&] { return fromWorker.isFinished(); }, testing_support::kPatientMs));
  EXPECT_EQ(fromWorker.result(), 1);
  EXPECT_EQ(w.Image2->pixmap().size(), QSize(7, 5));
}

TEST(Help, APageAskedInAnotherCaseKeepsItsNameInTheCaption) {
  VardexSession s;
  TTamsel1& w = s.start();
  w.ShowHelpPage("Finding Files.htm");
  TMDIChild9* help = w.helpWindow();
  ASSERT_TRUE(help);
  // The file on disk is all lower case; the browser gets that name and the caption the asked one.
  EXPECT_EQ(help->WebBrowser1->source().toLocalFile(), s.path("Help/finding files.htm"));
  EXPECT_EQ(help->windowTitle(), "Help with " + s.path("Help/Finding Files"));
  // The caption is set on show only.
  w.ShowHelpPage("Index.htm");
  EXPECT_EQ(help->WebBrowser1->source().toLocalFile(), s.path("Help/Index.htm"));
  EXPECT_EQ(help->windowTitle(), "Help with " + s.path("Help/Finding Files"));
  EXPECT_EQ(help->TBackBtn->toolTip(), "Go Forward one Page");
  EXPECT_EQ(help->TFrwdBtn->toolTip(), "Go Back One Page");
}

TEST(Help, TheIndexFindsTitlesAndOpensTheirPages) {
  VardexSession s;
  TTamsel1& w = s.start();
  w.ShowHelpPage("Index.htm");
  TMDIChild9* help = w.helpWindow();
  ASSERT_TRUE(help);
  // The count is that of the whole index, so adding or removing an entry means changing it here
  // too.
  ASSERT_EQ(help->ListBox1->count(), 136);
  // isHidden tells the panel's own state, whatever its parents' visibility.
  EXPECT_TRUE(help->Panel1->isHidden());
  EXPECT_EQ(help->Panel1->size(), QSize(211, 277));
  help->TSearchBtn->click();
  EXPECT_TRUE(help->indexShown());
  EXPECT_FALSE(help->Panel1->isHidden());
  EXPECT_EQ(help->TSearchBtn->property("picture").toString(), "Undo.bmp");

  // Typing moves the selection to a matching title whatever its letter case: "inter" selects
  // Internet Files. Text that matches nothing, such as "zzz", leaves the last selection alone.
  help->CMBINDEX->setEditText("inter");
  EXPECT_EQ(help->ListBox1->currentItem()->text(), "Internet Files");
  help->CMBINDEX->setEditText("zzz");
  EXPECT_EQ(help->ListBox1->currentItem()->text(), "Internet Files");
  help->CMBINDEX->setEditText("inter");
  QTest::keyClick(help->CMBINDEX->lineEdit(), Qt::Key_Return);
  // Return puts the typed text at the top of the box's own list.
  EXPECT_EQ(help->CMBINDEX->findText("inter"), 0);

  const QList<QListWidgetItem*> contrast = help->ListBox1->findItems("Contrast", Qt::MatchExactly);
  ASSERT_EQ(contrast.size(), 1);
  help->ListBox1->setCurrentItem(contrast[0]);
  // The signal is emitted directly, so no item has to be scrolled into view and hit. The title and
  // the page's file name differ: Contrast opens the page on viewing pictures, and HELPPATH moves
  // with it.
  emit help->ListBox1->itemDoubleClicked(contrast[0]);
  EXPECT_EQ(Globals1.HELPPATH, s.path("Help/viewing pictures and images.htm"));
  EXPECT_EQ(help->WebBrowser1->source().toLocalFile(), s.path("Help/viewing pictures and images.htm"));

  // The panel is dragged by its own surface and stays within the window.
  help->resize(600, 500);
  const QPoint from = help->Panel1->pos();
  // Positions are relative to the panel, and the global point is worked out when the event is
  // sent, from where the panel is at that moment. A press at (3, 3) and a move to (43, 23)
  // therefore ask for a shift of (40, 20).
  const auto mouse = [&](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
    QMouseEvent e(type, QPointF(at), help->Panel1->mapToGlobal(QPointF(at)), Qt::LeftButton,
                  buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(help->Panel1, &e);
  };
  mouse(QEvent::MouseButtonPress, QPoint(3, 3), Qt::LeftButton);
  mouse(QEvent::MouseMove, QPoint(43, 23), Qt::LeftButton);
  mouse(QEvent::MouseButtonRelease, QPoint(43, 23), Qt::NoButton);
  EXPECT_EQ(help->Panel1->pos(), from + QPoint(40, 20));
  mouse(QEvent::MouseButtonPress, QPoint(3, 3), Qt::LeftButton);
  // Far beyond the 600 by 500 window, so the panel has to stop at its edge.
  mouse(QEvent::MouseMove, QPoint(5000, 5000), Qt::LeftButton);
  mouse(QEvent::MouseButtonRelease, QPoint(5000, 5000), Qt::NoButton);
  EXPECT_TRUE(help->rect().contains(help->Panel1->geometry()));

  help->TSearchBtn->click();
  EXPECT_TRUE(help->Panel1->isHidden());
  EXPECT_EQ(help->TSearchBtn->property("picture").toString(), "search16_h.bmp");
  help->THomeBtn->click();
  EXPECT_EQ(help->WebBrowser1->source().toLocalFile(), s.path("Help/Index.htm"));
}

TEST(Help, LinksStayInsideHelpAndActivationComesBackToTheAskedPage) {
  VardexSession s;
  TTamsel1& w = s.start();
  // This file really exists one level above Help, so the link to it is not turned down merely
  // because nothing is there.
  writeFile(s.path("outside.htm"), "<p>outside</p>");
  writeFile(s.path("Help/links.htm"),
            "<a href='finding files.htm'>in</a> <a href='https://example.org/x'>web</a> "
            "<a href='../outside.htm'>out</a> <a href='file:///etc/passwd'>abs</a>");
  w.ShowHelpPage("links.htm");
  TMDIChild9* help = w.helpWindow();
  ASSERT_TRUE(help);
  // Back with no earlier page changes nothing and says nothing.
  help->TBackBtn->click();
  EXPECT_EQ(help->WebBrowser1->source().toLocalFile(), s.path("Help/links.htm"));
  EXPECT_TRUE(s.prompter.messages.isEmpty());

  // A web address is handed on to be opened elsewhere; the help browser itself stays on its page,
  // as checked further down.
  emit help->WebBrowser1->anchorClicked(QUrl("https://example.org/x"));
  EXPECT_EQ(s.prompter.openedUrls, QList<QUrl>{QUrl("https://example.org/x")});
  // A path that climbs out of Help, an absolute file and a script address: after all three the
  // browser still shows links.htm.
  emit help->WebBrowser1->anchorClicked(QUrl("../outside.htm"));
  emit help->WebBrowser1->anchorClicked(QUrl("file:///etc/passwd"));
  emit help->WebBrowser1->anchorClicked(QUrl("javascript:alert(1)"));
  EXPECT_EQ(help->WebBrowser1->source().toLocalFile(), s.path("Help/links.htm"));
  emit help->WebBrowser1->anchorClicked(QUrl("finding files.htm"));
  EXPECT_EQ(help->WebBrowser1->source().toLocalFile(), s.path("Help/finding files.htm"));
  // Following a link changes the shown page but not HELPPATH, which still names links.htm. The
  // activation check at the end depends on that difference.
  EXPECT_EQ(help->shownPage(), s.path("Help/finding files.htm"));
  help->TBackBtn->click();
  EXPECT_EQ(help->WebBrowser1->source().toLocalFile(), s.path("Help/links.htm"));
  help->TFrwdBtn->click();
  EXPECT_EQ(help->WebBrowser1->source().toLocalFile(), s.path("Help/finding files.htm"));

  // Switching away and back shows HELPPATH again.
  QEvent activate(QEvent::WindowActivate);
  // The browser stands on finding files.htm now, so the return to links.htm can only come from
  // HELPPATH.
  QCoreApplication::sendEvent(help, &activate);
  EXPECT_EQ(help->WebBrowser1->source().toLocalFile(), s.path("Help/links.htm"));
}

TEST(Help, ARectangleOnNoScreenIsMovedOntoOne) {
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  // Starts 500 pixels past the right and bottom edges, so no part of it is on the primary screen.
  const QRect away(screen.right() + 500, screen.bottom() + 500, 300, 200);
  const QRect moved = ontoAScreen(away);
  // Overlapping the screen is enough here; the size must survive, and a rectangle already on the
  // screen comes back unchanged.
  EXPECT_TRUE(screen.intersects(moved));
  EXPECT_EQ(moved.size(), away.size());
  const QRect on(screen.left() + 10, screen.top() + 10, 300, 200);
  EXPECT_EQ(ontoAScreen(on), on);
}

TEST(Help, EveryPageAWindowNamesIsShippedWithATitle) {
  VardexSession s;
  s.start();
  // The index's own pages come first, and the names below are added to them; a page named in both
  // is simply checked twice.
  QStringList names = helpindex::pages();
  // The pages the windows ask for by name.
  names << "Using_the_DeviceDiskFolderFil.htm" << "Finding Files.htm" << "creating a new folder.htm"
        << "introduction.htm" << "Index.htm" << "File Properties.htm"
        << "Selecting Folders fo a Quick List.htm" << "set program colors.htm"
        << "setting brontel options.htm" << "About the brontel.htm" << "viewing database files.htm"
        << "Organizing_Files_in_Brontel.htm" << "client_ftp__sign_on_to_another.htm"
        << "email_configuration.htm" << "e-mail address list.htm" << "Viewing Pictures and Images.htm"
        << "searching for text in text and database.htm" << "Playing Multimeida Files.htm"
        << "Query_Selection_of_Database.htm" << "backup and restore organizer.htm"
        << "Printing Photo Albums and Play Lists.htm" << "Creating_File_Catalogs.htm"
        << "Maintaining_Catalog_Information.htm" << "merging_catalogsupdate_new_data.htm"
        << "printing_catalogs.htm" << "Backup_and_Restore_File_Catalogs.htm" << "Printing Files.htm"
        << "Copying a Batch of Files.htm" << "Renaming a Batch of Files.htm"
        << "Deleting a Batch of Files.htm" << "Creating and Unzipping Zip Files.htm"
        << "displaying pictures and multimedia files.htm" << "view_picture_slide_show_music.htm";
  for (const QString& name : names) {
    const QString file = findHelpPage(s.path("Help/" + name));
    // A missing page ends the test, since there is nothing to read, while a page without a title
    // is reported and the loop goes on.
    ASSERT_TRUE(QFileInfo(file).isFile()) << name.toStdString();
    const QByteArray text = readFile(file);
    // The comparison is by bytes, so the tag has to be in lower case and directly followed by some
    // text.
    EXPECT_TRUE(text.contains("<title>") && !text.contains("<title></title>")) << name.toStdString();
  }
  // One file per name, whatever its letter case.
  QSet<QString> lower;
  // Two files differing only in case would leave a lookup that ignores case with two answers.
  for (const QString& f : QDir(s.path("Help")).entryList(QDir::Files)) {
    EXPECT_FALSE(lower.contains(f.toLower())) << f.toStdString();
    lower.insert(f.toLower());
  }
}
