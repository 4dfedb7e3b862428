// The "System" page, the history log and the window commands of the main window.
#include <QHeaderView>
#include <QAction>
#include <sys/stat.h>
#include <cstdio>
#include <QComboBox>
#include <QDialog>
#include <QDate>
#include <QDir>
#include <QLineEdit>
#include <QFile>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSplitter>
#include <QTabBar>
#include <QToolButton>
#include <QTreeWidget>

#include "tests/vardex/browse/BrowseSession.h"
#include "tests/vardex/browse/RecordingChildren.h"
#include "vardex/organizer/TMDIChild6.h"
#include "vardex/transfer/distribute/TMDIChild7.h"
#include <QLineEdit>
#include "vardex/app/Globals.h"
#include "vardex/browse/HistoryLog.h"
#include "vardex/browse/MenuMerger.h"
#include "vardex/app/ToolWindows.h"
#include "tests/support/Waits.h"

using namespace testing_support;
using vardex::Globals1;

namespace {

// Gives only the days and loose lines, in tree order, without the entries below them; the
// comparisons rely on that order.
QStringList topTexts(QTreeWidget* tree) {
  QStringList out;
  for (int i = 0; i < tree->topLevelItemCount(); ++i) out << tree->topLevelItem(i)->text(0);
  return out;
}

}  // namespace

// The picture mask ignores case, so a.JPG stays and c.txt goes, and folders are listed whatever
// the mask, ahead of the files.
TEST(BrowseList, PictureFilterShowsPicturesAndFoldersAndSelectionSetsTheCurrentFile) {
  BrowseSession s;
  QTemporaryDir files;
  for (const char* name : {"a.JPG", "b.jpg", "c.txt"}) writeFile(files.filePath(name), "x");
  ASSERT_TRUE(QDir().mkpath(files.filePath("sub")));
  s.w.PTxShList1->setFolder(files.path());
  s.w.FPictBtn->click();
  ASSERT_TRUE(s.shows({"sub", "a.JPG", "b.jpg"})) << s.shown().join(',').toStdString();
  ASSERT_TRUE(s.pick("b.jpg"));
  EXPECT_EQ(Globals1.CURRENT_FILE, files.filePath("b.jpg"));
  EXPECT_EQ(s.w.SELFILE_NAME, "b.jpg");
  // Rows count from 0 and folders are included: sub is 0, a.JPG is 1, b.jpg is 2.
  EXPECT_EQ(s.w.ADDALL_POS, 2);
}

TEST(BrowseList, NamesAreReadableAtTheDefaultSize) {
  BrowseSession s;
  ASSERT_EQ(s.w.size(), QSize(740, 626));
  QTemporaryDir files;
  writeFile(files.filePath("Holiday Photo 2024.jpg"), "x");
  ASSERT_TRUE(s.show(files.path(), {"Holiday Photo 2024.jpg"}));
  QHeaderView* header = s.w.PTxShList1->header();
  const int room = s.w.PTxShList1->viewport()->width();
  ASSERT_GT(room, 100);
  // The name column has most of the pane; the other columns scroll in beside it.
  EXPECT_GE(header->sectionSize(0), room * 2 / 3);
  EXPECT_EQ(header->sectionViewportPosition(0), 0);

  // The column follows the list's width until the user drags its edge; then it stays.
  vardex::TShellList list;
  list.resize(300, 200);
  list.show();
  // The resizes that follow should act on a window that is really on screen, where layout and
  // scroll bars have their final effect.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
  list.resize(500, 200);
  EXPECT_TRUE(QTest::qWaitFor([&] { return list.header()->sectionSize(0) >= list.viewport()->width() * 2 / 3; }, testing_support::kPatientMs));
  // Resizing the section stands for dragging its edge. After it the list no longer fits the column
  // to its width.
  list.header()->resizeSection(0, 90);
  list.resize(400, 200);
  // Waits until the narrower width has reached the viewport; checked earlier, the 90 might only
  // mean that the resize had not been handled yet.
  EXPECT_TRUE(QTest::qWaitFor([&] { return list.viewport()->width() < 400; }, testing_support::kPatientMs));
  EXPECT_EQ(list.header()->sectionSize(0), 90);
}

// Joining folder and name with a slash would turn "/" and "tmp" into "//tmp", so the root needs
// its own handling.
TEST(BrowseList, AnItemOfTheRootHasOneSeparator) {
  BrowseSession s;
  s.w.PTxShList1->setFolder("/");
  ASSERT_TRUE(QTest::qWaitFor([&] { return s.shown().contains("tmp"); }, testing_support::kPatientMs));
  ASSERT_TRUE(s.pick("tmp"));
  EXPECT_EQ(Globals1.CURRENT_FILE, "/tmp");
}

TEST(BrowseList, FifosAndSocketsAreNotListed) {
  BrowseSession s;
  QTemporaryDir files;
  writeFile(files.filePath("plain.txt"), "x");
  ASSERT_EQ(::mkfifo(QFile::encodeName(files.filePath("pipe")).constData(), 0600), 0);
  // With every file admitted, the pipe can only be missing because of its kind, not because of the
  // mask.
  s.w.FAllBtn->click();
  EXPECT_TRUE(s.show(files.path(), {"plain.txt"})) << s.shown().join(',').toStdString();
}

// The filter can change by a button, by a choice in the box or by a typed mask, and each way has
// to set THMBCHG_FLG. The flag is lowered before each change so that one way cannot pass on the
// strength of another.
TEST(BrowseList, EveryChangeOfTheFilterMarksTheThumbnailsChanged) {
  BrowseSession s;
  const QList<std::function<void()>> changes = {
      [&] { s.w.FTextBtn->click(); },
      [&] {
        s.w.CMBFILTER->setCurrentIndex(3);
        // QComboBox emits activated() only for a choice made by the user, not for
        // setCurrentIndex(), so the test emits it itself.
        emit s.w.CMBFILTER->activated(3);
      },
      [&] {
        s.w.CMBFILTER->setEditText("*.abc");
        emit s.w.CMBFILTER->lineEdit()->returnPressed();
      },
  };
  for (const auto& change : changes) {
    Globals1.THMBCHG_FLG = false;
    change();
    EXPECT_TRUE(Globals1.THMBCHG_FLG);
  }
  EXPECT_EQ(s.w.PTxShList1->mask(), "*.abc");
  EXPECT_EQ(s.w.CURRENT_FILTER, "*.abc");
  // A typed mask belongs to no row of the table, which is recorded as -1.
  EXPECT_EQ(s.w.CMBFILTER_INDEX, -1);
}

TEST(BrowseList, BackAndForwardFollowTheVisitedFolders) {
  BrowseSession s;
  QTemporaryDir files;
  const QString a = files.filePath("a"), b = files.filePath("b"), c = files.filePath("c");
  for (const QString& f : {a, b, c}) ASSERT_TRUE(QDir().mkpath(f));
  // Drops the folders recorded during start-up, so that a becomes the first visited one and Back
  // has nothing before it.
  s.w.ListBox3->clear();
  s.w.PTxShList1->setFolder(a);
  s.w.Back1Click();  // at the first visited folder: nothing
  EXPECT_EQ(s.w.PTxShList1->folder(), a);
  s.w.PTxShList1->setFolder(b);
  s.w.Forward1Click();  // at the last: nothing
  EXPECT_EQ(s.w.PTxShList1->folder(), b);
  Globals1.THMBCHG_FLG = false;
  s.w.Back1Click();
  EXPECT_EQ(s.w.PTxShList1->folder(), a);
  EXPECT_TRUE(Globals1.THMBCHG_FLG);
  s.w.Forward1Click();
  EXPECT_EQ(s.w.PTxShList1->folder(), b);
  s.w.Back1Click();
  // A folder opened after Back is appended at the end; Back then returns to the one before it.
  s.w.PTxShList1->setFolder(c);
  // The list reads a, b, c although c was opened while a was shown: the forward part is not cut
  // off. That is why Back from c leads to b and not to a.
  EXPECT_EQ(s.w.ListBox3->count(), 3);
  s.w.Back1Click();
  EXPECT_EQ(s.w.PTxShList1->folder(), b);
  EXPECT_EQ(s.w.ListBox3->count(), 3);  // moving back and forth adds nothing
}

TEST(BrowseList, UpFollowsTheFocusedView) {
  BrowseSession s;
  QTemporaryDir files;
  ASSERT_TRUE(QDir().mkpath(files.filePath("a/b")));
  s.w.PTxShList1->setFolder(files.filePath("a/b"));
  // Keyboard focus only takes effect in the active window, and Up consults the focus to decide
  // which view to move.
  s.w.activateWindow();
  s.w.PTxShList1->setFocus();
  s.w.TFldrUpBtnClick();
  EXPECT_EQ(s.w.PTxShList1->folder(), files.filePath("a"));
}

TEST(BrowsePager, ClosingThePageCollapsesItAndOpenShowsItAgain) {
  BrowseSession s;
  const int before = s.w.Splitter1->sizes().at(0);
  ASSERT_GT(before, 0);
  s.w.PagerCloseBtn->click();
  // Collapsing only takes the pane's width to 0. All four pages stay in the pager, and the former
  // width is kept in PAGER_WIDTH for reopening.
  EXPECT_EQ(s.w.PageControl1->count(), 4);
  EXPECT_EQ(s.w.Splitter1->sizes().at(0), 0);
  EXPECT_EQ(s.w.PAGER_WIDTH, before);
  // Open widens the pane before the answer of the dialog matters, so cancelling still leaves it
  // visible.
  s.w.FileOpenItemClick();  // the open dialog is cancelled
  EXPECT_EQ(s.w.Splitter1->sizes().at(0), before);
}

TEST(BrowseHistory, AFileWithoutTodayIsWrittenBackByteForByte) {
  BrowseSession s;
  // The sample mixes days with a line before any day, a blank line, a bare "##", a day without
  // entries and a name outside ASCII. Loading followed by saving must lose or tidy none of them.
  const QByteArray bytes =
      "outside any day\r\n"
      "## 1/2/20\r\n"
      "/m/Artist - Title.mp3 - 1/2/20 10:00:00 AM\r\n"
      "\r\n"
      "##\r\n"
      "## 2/3/20\r\n"
      "/d/notes \xc3\xa9t\xc3\xa9.txt - 2/3/20 11:00:00 AM\r\n"
      "## 3/3/20\r\n";
  writeFile(s.path("History.Ini"), bytes);
  s.w.TreeView3->clear();
  ASSERT_TRUE(s.w.LoadHistory());
  // The blank line and the bare "##" get no top-level item of their own, yet the save below has to
  // put them back in place.
  EXPECT_EQ(topTexts(s.w.TreeView3),
            (QStringList{"outside any day", "1/2/20", "2/3/20", "3/3/20"}));
  // The number of a node's picture is kept under Qt::UserRole; entries take it from the kind of
  // file, days have their own.
  EXPECT_EQ(s.w.TreeView3->topLevelItem(1)->child(0)->data(0, Qt::UserRole).toInt(),
            vardex::history::kImageMedia);
  EXPECT_EQ(s.w.TreeView3->topLevelItem(1)->data(0, Qt::UserRole).toInt(),
            vardex::history::kImageDate);
  s.w.SaveHistory();
  EXPECT_EQ(readFile(s.path("History.Ini")), bytes);
}

TEST(BrowseHistory, AMissingFileLoadsNothing) {
  BrowseSession s;
  QFile::remove(s.path("History.Ini"));
  s.w.TreeView3->clear();
  EXPECT_FALSE(s.w.LoadHistory());
  EXPECT_EQ(s.w.TreeView3->topLevelItemCount(), 0);
}

// The file holds today's date in lower case. A lookup that minded case would miss it and add a
// second node for the same day.
TEST(BrowseHistory, TodayIsFoundIgnoringCaseAndNotDuplicated) {
  BrowseSession s;
  const QString today = vardex::history::dateText(QDate::currentDate());
  writeFile(s.path("History.Ini"), ("## old\r\n## " + today.toLower() + "\r\n").toUtf8());
  s.w.TreeView3->clear();
  ASSERT_TRUE(s.w.LoadHistory());
  s.w.AddTodayHistoryNode();
  EXPECT_EQ(s.w.TreeView3->topLevelItemCount(), 2);
  // "old" is node 0, so today's existing node is 1; the index is remembered without adding
  // anything, and the count stays at 2.
  EXPECT_EQ(s.w.HISTNODE_INDEX, 1);
  EXPECT_EQ(s.w.FindHistoryDateNode(today.toUpper()), 1);
  EXPECT_EQ(s.w.FindHistoryDateNode("never"), -1);
}

TEST(BrowseHistory, ClearingThenOpeningMakesANewDayWithOneEntry) {
  BrowseSession s;
  QTemporaryDir files;
  writeFile(files.filePath("a.txt"), "x");
  s.w.ProcessFile(files.filePath("a.txt"));
  // The answer is queued before the click, since the question is put and answered within the call.
  s.prompter.answers = {QMessageBox::Yes};
  s.w.HistClrBtnClick();
  EXPECT_EQ(s.prompter.messages.last().text, "Do You Delete all History Records ? ");
  EXPECT_EQ(s.w.TreeView3->topLevelItemCount(), 0);
  // The tree is empty now, so recording this file has to build today's node first; an index
  // remembered from before the clearing would point at nothing.
  s.w.ProcessFile(files.filePath("a.txt"));
  ASSERT_EQ(s.w.TreeView3->topLevelItemCount(), 1);
  QTreeWidgetItem* day = s.w.TreeView3->topLevelItem(0);
  EXPECT_EQ(day->text(0), vardex::history::dateText(QDate::currentDate()));
  ASSERT_EQ(day->childCount(), 1);
  EXPECT_TRUE(day->child(0)->text(0).startsWith(files.filePath("a.txt") + " - "));
}

TEST(BrowseHistory, DeletingAnEntryAsksAndKeepsItsDay) {
  BrowseSession s;
  QTemporaryDir files;
  writeFile(files.filePath("a.txt"), "x");
  // Without older days the file opened next creates its day as the first top-level item, which is
  // the one fetched below.
  s.w.TreeView3->clear();
  s.w.ProcessFile(files.filePath("a.txt"));
  QTreeWidgetItem* day = s.w.TreeView3->topLevelItem(0);
  s.w.TreeView3->setCurrentItem(day);
  s.w.HistDelBtnClick();  // a day cannot be deleted this way
  EXPECT_TRUE(s.prompter.messages.isEmpty());
  s.w.TreeView3->setCurrentItem(day->child(0));
  // The answers are used in order: the first click meets No and keeps the entry, the second meets
  // Yes and deletes it.
  s.prompter.answers = {QMessageBox::No, QMessageBox::Yes};
  s.w.HistDelBtnClick();
  EXPECT_EQ(day->childCount(), 1);
  s.w.HistDelBtnClick();
  EXPECT_EQ(s.prompter.messages.last().text, "Do You Delete Selected History Record ? ");
  EXPECT_EQ(day->childCount(), 0);
  // The day stays in the tree even though its last entry has gone.
  EXPECT_EQ(s.w.TreeView3->topLevelItemCount(), 1);
}

TEST(BrowseHistory, DoubleClickReopensAPathThatHoldsTheSeparator) {
  BrowseSession s;
  QTemporaryDir files;
  // The name itself contains the " - " that sets off the time in a history line. Cutting at the
  // first one would leave a path ending in "x", so the path has to run up to the last.
  const QString song = files.filePath("x - y.mp3");
  writeFile(song, "not really music");
  writeFile(s.path("History.Ini"),
            ("## 1/2/20\r\n" + song + " - 1/2/20 10:00:00 AM\r\n").toUtf8());
  s.w.TreeView3->clear();
  ASSERT_TRUE(s.w.LoadHistory());
  QTreeWidgetItem* entry = s.w.TreeView3->topLevelItem(0)->child(0);
  EXPECT_EQ(entry->data(0, Qt::UserRole).toInt(), vardex::history::kImageMedia);
  s.w.TreeView3->setCurrentItem(entry);
  s.w.TreeView3Click();
  EXPECT_EQ(s.w.HISTSEL_INDEX, 1);
  // A double click on the day reopens the entry clicked last.
  s.w.TreeView3->setCurrentItem(s.w.TreeView3->topLevelItem(0));
  s.w.TreeView3Click();
  s.w.TreeView3DblClick();
  ASSERT_FALSE(s.children().isEmpty());
  // The full path comes back, and the .mp3 ending brings it to the media window even though the
  // content is no music.
  EXPECT_EQ(s.children().last(), qMakePair(QString("TMDIChild3"), song));
}

TEST(BrowseWindows, TheWindowBoxBringsItsWindowForwardAndTheTabsFollow) {
  BrowseSession s;
  QTemporaryDir files;
  writeFile(files.filePath("a.txt"), "a");
  writeFile(files.filePath("b.txt"), "b");
  s.w.ProcessFile(files.filePath("a.txt"));
  s.w.ProcessFile(files.filePath("b.txt"));
  const int tabs = s.w.AdvOfficeMDITabSet1->count();
  s.w.TCMBWIN->setCurrentIndex(s.w.TCMBWIN->findText(files.filePath("a.txt")));
  // The handler is called by hand, since choosing an index in code is not the same as a user's
  // choice. It finds the window by the path it has for a caption.
  s.w.TCMBWINChange();
  ASSERT_TRUE(s.w.mdiArea()->activeSubWindow());
  EXPECT_EQ(s.w.mdiArea()->activeSubWindow()->windowTitle(), files.filePath("a.txt"));
  EXPECT_EQ(s.w.AdvOfficeMDITabSet1->tabText(s.w.AdvOfficeMDITabSet1->currentIndex()),
            files.filePath("a.txt"));
  // Closing through the tab's close button closes the window, its tab and its box entry.
  emit s.w.AdvOfficeMDITabSet1->tabCloseRequested(s.w.AdvOfficeMDITabSet1->currentIndex());
  // A closed sub-window is taken down through the event loop, so the tab may only disappear some
  // time after the signal.
  ASSERT_TRUE(QTest::qWaitFor([&] { return s.w.AdvOfficeMDITabSet1->count() == tabs - 1; }, testing_support::kPatientMs));
  EXPECT_EQ(s.w.TCMBWIN->findText(files.filePath("a.txt")), -1);
  // An entry whose window has gone does nothing.
  s.w.TCMBWIN->addItem(files.filePath("gone.txt"));
  s.w.TCMBWIN->setCurrentIndex(s.w.TCMBWIN->count() - 1);
  // Kept for comparison: a stale entry must neither raise an error nor take the focus from the
  // window in front.
  QMdiSubWindow* active = s.w.mdiArea()->activeSubWindow();
  s.w.TCMBWINChange();
  EXPECT_EQ(s.w.mdiArea()->activeSubWindow(), active);
}

TEST(BrowseWindows, TheActiveWindowsMenusJoinTheMenuBar) {
  BrowseSession s;
  auto* child = new QWidget;
  child->setWindowTitle("with menus");
  auto* own = new QMenuBar(child);
  QMenu* childEdit = own->addMenu("&Edit");
  childEdit->setObjectName("ChildEdit");
  s.w.addChildWindow(child);
  // addChildWindow() wraps the widget in a QMdiSubWindow, which is therefore its parent.
  // Activating it is what brings the menus over.
  s.w.mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(child->parentWidget()));
  const auto captions = [&] {
    QStringList out;
    for (QAction* a : s.w.menuBar()->actions()) out << a->text();
    return out;
  };
  EXPECT_TRUE(captions().contains("&Edit"));
  // Menus of a child without group numbers are put in ahead of Window, so that Window and Help
  // stay at the end.
  EXPECT_LT(captions().indexOf("&Edit"), captions().indexOf("&Window"));
  QTemporaryDir files;
  writeFile(files.filePath("a.txt"), "a");
  // Another window becomes active: the first one's menus leave, the text window's own join.
  s.w.ProcessFile(files.filePath("a.txt"));
  // Compared by action and not by caption, because the text window may bring an "&Edit" of its
  // own.
  EXPECT_FALSE(s.w.menuBar()->actions().contains(childEdit->menuAction()));
  EXPECT_TRUE(captions().contains("&View"));
  EXPECT_LT(captions().indexOf("&View"), captions().indexOf("&Window"));
  // A window without menus leaves the main window's own.
  auto* plain = new QWidget;
  plain->setWindowTitle("no menus");
  s.w.addChildWindow(plain);
  s.w.mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(plain->parentWidget()));
  EXPECT_FALSE(captions().contains("&View"));
  EXPECT_FALSE(captions().contains("&Edit"));
}

// A child menu with the group number of a frame menu stands in for it, and other numbers are
// sorted in between. The child's own order does not matter, and equal captions in different groups
// are both kept.
TEST(BrowseWindows, AWindowsGroupedMenusTakeTheirGroupsPlaces) {
  BrowseSession s;
  auto* child = new QWidget;
  child->setWindowTitle("grouped");
  auto* own = new QMenuBar(child);
  // Listed out of order: the groups, not the child's order, place them.
  const auto menu = [&](const char* title, int group) {
    QAction* a = own->addMenu(title)->menuAction();
    vardex::setMenuGroup(a, group);
    return a;
  };
  menu("&Late", 10);
  QAction* find = menu("&Find", 1);    // the frame's Search group: stands in for it
  menu("&Early", 7);
  menu("&Tools", 20);                  // a frame title, another group: both stay
  QAction* help = menu("&Help", 13);
  const auto visible = [&] {
    QStringList out;
    // Replaced frame menus are hidden and stay in the bar, so counting all actions would include
    // menus the user cannot see.
    for (QAction* a : s.w.menuBar()->actions())
      if (a->isVisible()) out << a->text();
    return out;
  };
  const QStringList frameOnly = visible();
  s.w.addChildWindow(child);
  s.w.mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(child->parentWidget()));
  // Find (1) stands in the place of the frame's Search. Early (7) comes before Late (10) although
  // it was added after it, and both precede Window. The child's Help (13) replaces the frame's,
  // and its Tools (20) ends up last, apart from the frame's own Tools.
  EXPECT_EQ(visible(), QStringList({"&File", "&Find", "&Tools", "&Utilities", "&Organize", "&Early",
                                    "&Late", "&Window", "&Help", "&Tools"}));
  EXPECT_TRUE(s.w.menuBar()->actions().contains(help));
  EXPECT_TRUE(s.w.menuBar()->actions().contains(find));
  EXPECT_FALSE(s.w.findChild<QMenu*>("Help1")->menuAction()->isVisible());
  // A window without menus gives the frame its own back.
  auto* plain = new QWidget;
  plain->setWindowTitle("no menus");
  s.w.addChildWindow(plain);
  s.w.mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(plain->parentWidget()));
  // The hidden menus have to come back in their old places, not merely be present again.
  EXPECT_EQ(visible(), frameOnly);
}

// A command for a window that is already open brings up the same one. The batch window then keeps
// the mode it was opened with, while the e-mail window takes the mode of the latest command.
TEST(BrowseWindows, ToolWindowsOpenOnceAndRememberTheirMode) {
  BrowseSession s;
  const auto count = [&](const QString& name) {
    int n = 0;
    for (const auto& c : s.children()) n += c.first == name;
    return n;
  };
  s.w.CopyaBatchofFiles1Click();
  EXPECT_EQ(Globals1.DIST_MODE, "C");
  // Neither of the two calls turns the "C" into another mode, because the user may be in the
  // middle of the copy already set up.
  s.w.MoveaBatchofFiles1Click();  // the window exists: its mode stays
  s.w.TDistBtnClick();
  EXPECT_EQ(Globals1.DIST_MODE, "C");
  EXPECT_EQ(count("TMDIChild7"), 1);
  EXPECT_EQ(s.w.PageControl1->currentIndex(), 0);

  s.w.SendPicturesandFiles1Click();
  EXPECT_EQ(Globals1.EMAIL_MODE, "S");
  s.w.ReceiveEMail1Click();
  // Here the second command does change the mode, from "S" to "R", unlike the batch window above.
  EXPECT_EQ(Globals1.EMAIL_MODE, "R");
  // The e-mail window stands on its own, outside the multi-document area.
  int mailWindows = 0;
  for (QWidget* w : QApplication::topLevelWidgets())
    mailWindows += w->objectName() == "TEMail2" && w->isVisible();
  EXPECT_EQ(mailWindows, 1);
  EXPECT_EQ(count("TEMail2"), 0);

  s.w.TFTPBtnClick();
  s.w.TFTPBtnClick();
  EXPECT_EQ(count("TFTPForm1"), 1);
  s.w.CreateAlbumsandPlayLists1Click();
  s.w.CreateAlbumsandPlayLists1Click();
  EXPECT_EQ(count("TMDIChild6"), 1);
  EXPECT_TRUE(Globals1.FRMORGN_FLG);

  // Closing the window clears its flag, so the next command makes a new one.
  for (QMdiSubWindow* sub : s.w.mdiArea()->subWindowList())
    if (sub->widget()->objectName() == "TFTPForm1") sub->close();
  // The flag is cleared when the window is really gone, which may take a turn of the event loop.
  // Pressing the button earlier could still find it set and make no new window.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !Globals1.FTPWIN_FLG; }, testing_support::kPatientMs));
  s.w.TFTPBtnClick();
  EXPECT_EQ(count("TFTPForm1"), 1);

  s.w.TSystemBtnClick();
  EXPECT_TRUE(s.w.tools().SysInfo1->isVisible());
  s.w.GettingStartedwithBrontel1Click();
  EXPECT_EQ(Globals1.TIPS_TOPIC, "X");
  EXPECT_TRUE(s.w.tools().QuikTips1->isVisible());
  s.w.CreateorChangeFolderList1Click();
  // This tool runs as a dialog through the prompter, so it is found in the list of dialogs shown
  // and not among the visible windows.
  EXPECT_EQ(s.prompter.dialogsShown.last(), "TSetFolder1");
}

TEST(BrowseWindows, SpecialFoldersOpenALocateWindowWithoutATab) {
  BrowseSession s;
  QTemporaryDir files;
  const int tabs = s.w.AdvOfficeMDITabSet1->count();
  const int windows = s.children().size();
  auto* programs = s.w.PopupMenu2->findChild<QAction*>("ApplicationSpecific1");
  ASSERT_TRUE(programs);
  // No folder has been queued for the prompter yet, so the folder dialog ends as if the user had
  // cancelled it.
  s.w.PopupMenu2->findChild<QAction*>("Profiles1")->trigger();  // cancelled: nothing opens
  EXPECT_EQ(s.children().size(), windows);
  s.prompter.files = {files.path()};
  s.w.PopupMenu2->findChild<QAction*>("Profiles1")->trigger();
  ASSERT_EQ(s.children().size(), windows + 1);
  // The window takes the chosen folder as its caption's folder.
  EXPECT_EQ(s.children().last(), qMakePair(QString("TMDIChild8"), "Folder - " + files.path()));
  // Unlike the windows opened for files, this one adds nothing to the tab row; code that pairs
  // tabs with windows cannot assume one for each.
  EXPECT_EQ(s.w.AdvOfficeMDITabSet1->count(), tabs);
  // Entries with no meaning on this desktop cannot be chosen.
  for (const char* name : {"Controls1", "Printers1", "Nethood1", "Cookies1"})
    EXPECT_FALSE(s.w.PopupMenu2->findChild<QAction*>(name)->isEnabled()) << name;
  // Entries without a meaning here are disabled but not removed, so the menu keeps its full
  // length.
  EXPECT_EQ(s.w.PopupMenu2->actions().size(), 28);
}

TEST(BrowseWindows, TheWindowMenuOffersItsActionsOnlyWithWindows) {
  BrowseSession s;
  QMenu* menu = s.w.menuBar()->findChild<QMenu*>("Window1");
  ASSERT_TRUE(menu);
  const auto enabled = [&] {
    QStringList out;
    // The menu works out which actions apply just before it opens, so the signal is emitted to
    // bring their state up to date without showing it.
    emit menu->aboutToShow();
    for (QAction* a : menu->actions().mid(0, 5)) out << (a->isEnabled() ? a->text() : "-");
    return out;
  };
  // This also removes the locate-files window made at start-up. subWindowList() returns a list of
  // its own, so deleting while walking it does not disturb the loop.
  for (QMdiSubWindow* sub : s.w.mdiArea()->subWindowList()) delete sub;
  EXPECT_EQ(enabled(), (QStringList{"-", "-", "-", "-", "-"}));
  QTemporaryDir files;
  writeFile(files.filePath("a.txt"), "a");
  s.w.ProcessFile(files.filePath("a.txt"));
  EXPECT_EQ(enabled(), (QStringList{"&Cascade", "&Minimize All", "Tile &Horizontally",
                                    "&Tile Vertically", "&Arrange"}));
  // The open windows are listed after the five fixed actions, by their captions.
  EXPECT_EQ(menu->actions().last()->text(), files.filePath("a.txt"));
}

TEST(BrowseWindows, TheControlsTakeTheColourScheme) {
  BrowseSession s;
  // The lowest byte is red: 0x000000FF becomes QColor(255, 0, 0), and 0x0000FF00 becomes QColor(0,
  // 255, 0). Reading the numbers as the usual RGB would turn this one blue.
  Globals1.ENTRY_CLR = 0x000000FF;    // red in the stored blue-green-red order
  Globals1.LISTBOX_CLR = 0x0000FF00;  // green
  s.w.InitColors();
  // The filter box is a list by the scheme's rule; the find dialog's name box is an entry.
  EXPECT_EQ(s.w.CMBFILTER->palette().color(QPalette::Base), QColor(0, 255, 0));
  EXPECT_EQ(s.w.PTxShList1->palette().color(QPalette::Base), QColor(0, 255, 0));
  EXPECT_EQ(s.w.TreeView3->palette().color(QPalette::Base), QColor(0, 255, 0));
  QColor findEntry;
  // Runs in place of the dialog's own loop. The colour is copied out here, while the dialog is
  // sure to exist, and the rejected result ends the search without a result.
  s.prompter.onExec = [&](QDialog* dialog) {
    dialog->show();
    findEntry = dialog->findChild<QLineEdit*>("Text1")->palette().color(QPalette::Base);
    dialog->hide();
    return int(QDialog::Rejected);
  };
  s.w.TFindBtnClick();
  EXPECT_EQ(findEntry, QColor(255, 0, 0));
}

// With both automatic modes on, a newly selected file goes to the album editor alone; the
// distribution window gets files only once the editor's mode is off. Selecting the same file twice
// in a row hands it over once.
TEST(BrowseList, AutomaticModesHandEachNewFileToOneWindow) {
  BrowseSession s;
  QTemporaryDir files;
  for (const char* name : {"a.jpg", "b.jpg"}) writeFile(files.filePath(name), "x");
  s.w.FAllBtn->click();
  ASSERT_TRUE(s.show(files.path(), {"a.jpg", "b.jpg"}));
  s.w.CreateAlbumsandPlayLists1Click();
  s.w.TDistBtnClick();
  // Both receivers are the real windows: the list hands each file over by a typed call.
  const auto added = [&](const char* name) {
    vardex::TMDIChild7* window = vardex::distributionWindow(s.w);
    return QString(name) == "TMDIChild7" && window ? window->listedPaths()
                                                   : QStringList{"no window"};
  };
  // The editor shows the file it was handed last in its entry fields.
  const auto editorFile = [&] {
    vardex::TMDIChild6* editor = vardex::organizerEditor(s.w);
    return editor ? editor->ORText2->text() : QStringLiteral("no editor");
  };
  Globals1.ORGNAUTO_FLG = Globals1.DISTAUTO_FLG = true;
  const QString before = Globals1.CURRENT_FILE;
  ASSERT_TRUE(s.pick("a.jpg"));
  EXPECT_EQ(editorFile(), files.filePath("a.jpg"));
  // Emptying the field makes a second handover visible, since it would fill the field again.
  vardex::organizerEditor(s.w)->ORText2->clear();
  ASSERT_TRUE(s.pick("a.jpg"));  // the same file again adds nothing
  EXPECT_EQ(editorFile(), "");
  EXPECT_TRUE(added("TMDIChild7").isEmpty());
  Globals1.ORGNAUTO_FLG = false;
  ASSERT_TRUE(s.pick("b.jpg"));  // a.jpg, left behind, is not handed over
  // Only the file selected after the switch arrives. a.jpg was selected while the editor had
  // priority and is not made up for later.
  EXPECT_EQ(added("TMDIChild7"), QStringList{files.filePath("b.jpg")});
  Globals1.DISTAUTO_FLG = false;
  ASSERT_TRUE(s.pick("a.jpg"));
  EXPECT_EQ(Globals1.CURRENT_FILE, files.filePath("a.jpg"));
  // With both modes off, selecting still sets the current file but reaches neither window; the
  // field is still as it was cleared above.
  EXPECT_EQ(editorFile(), "");
}

// The drop-down arrows of the batch, catalog and album buttons: the commands of the menu bar,
// the same actions, and each reaches its window or stand-in.
TEST(BrowseWindows, TheButtonDropDownsRepeatTheirCommands) {
  BrowseSession s;
  const auto items = [](QToolButton* button) {
    QStringList out;
    // A button without a menu gives an empty list, so the comparison fails with a readable
    // difference instead of a crash.
    if (!button->menu()) return out;
    for (QAction* a : button->menu()->actions()) out << a->objectName();
    return out;
  };
  EXPECT_EQ(items(s.w.TDistBtn),
            (QStringList{"RenameaBatchofFiles1", "CopyaBatchofFiles1", "MoveaBatchofFiles1",
                         "DeleteaBatchofFiles1", "CreateaZipFilefromaBatchofFiles1"}));
  EXPECT_EQ(items(s.w.TCatlBtn),
            (QStringList{"CatalogPartorEntireDisk1", "EditCatalogFileDescriptions1",
                         "MergeUpdateCatalogDatabases1", "PrintFileCatalogDatabases1",
                         "SaveResoreFileCatalogDatabases1", "CompactorRepairCatalogDatabase1"}));
  EXPECT_EQ(items(s.w.TOrgnBtn),
            (QStringList{"CreateAlbumsandPlayLists1", "PrintAlbumsandPlayLists1",
                         "SaveAlbumsandPlayLists1", "RestoreAlbumsandPlayLists1"}));
  // The batch entry is the menu bar's own action, shortcut and all.
  QAction* rename = s.w.TDistBtn->menu()->actions().first();
  // The same object, not a copy with the same text, so its shortcut and its enabled state cannot
  // differ between the menu bar and the button.
  EXPECT_EQ(rename, s.w.findChild<QAction*>("RenameaBatchofFiles1"));
  EXPECT_EQ(rename->shortcut(), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_R));
  rename->trigger();
  EXPECT_EQ(Globals1.DIST_MODE, "R");
  // The mode alone would not prove that the command got through; the window must have been opened
  // as well.
  bool distribution = false;
  for (const auto& c : s.children()) distribution = distribution || c.first == "TMDIChild7";
  EXPECT_TRUE(distribution);
  s.w.TOrgnBtn->menu()->actions().at(1)->trigger();
  EXPECT_TRUE(s.w.tools().ORPrint1->isVisible());
  EXPECT_EQ(s.w.TOrgnBtn->menu()->actions().at(1)->shortcut(), QKeySequence(Qt::Key_F5));
  s.w.TCatlBtn->menu()->actions().first()->trigger();
  EXPECT_TRUE(s.w.tools().CataLog1->isVisible());
  s.w.tools().CataLog1->hide();
}

TEST(BrowseWindows, PagerCaptionsMaximisedCaptionAndTheOpenDialog) {
  BrowseSession s;
  QStringList pages;
  for (int i = 0; i < s.w.PageControl1->count(); ++i) pages << s.w.PageControl1->tabText(i);
  EXPECT_EQ(pages, (QStringList{"System", "Catalog", "Organize", "History"}));

  QTemporaryDir files;
  const QString path = files.filePath("a.txt");
  writeFile(path, "a");
  s.w.ProcessFile(path);
  QMdiSubWindow* sub = s.w.mdiArea()->activeSubWindow();
  ASSERT_TRUE(sub);
  sub->showMaximized();
  QCoreApplication::processEvents();
  // Qt appends the caption of a maximised sub-window in brackets to the main title, which already
  // names the file. The repeat has to be taken out again.
  EXPECT_EQ(s.w.windowTitle().count(path), 1) << s.w.windowTitle().toStdString();
  sub->showNormal();
  // The bracketed part goes only if the title names the same path before it. "Vardex - [/a b]" has
  // it once and stays, and "/x" with "[/y]" names two different windows and stays too.
  EXPECT_EQ(vardex::captionWithoutRepeat("Vardex - /a b - [/a b]"), "Vardex - /a b");
  EXPECT_EQ(vardex::captionWithoutRepeat("Vardex - [/a b]"), "Vardex - [/a b]");
  EXPECT_EQ(vardex::captionWithoutRepeat("Vardex - /x - [/y]"), "Vardex - /x - [/y]");

  // File > Open: the list's folder, with the list's filter chosen; a typed mask as its own entry.
  s.w.FTextBtnClick();
  ASSERT_TRUE(s.show(files.path(), {"a.txt"}));
  s.w.FileOpenItemClick();
  EXPECT_EQ(s.prompter.lastOpenFolder, files.path());
  EXPECT_TRUE(s.prompter.lastSelectedFilter.startsWith(s.w.FILELABEL_ARR.at(34)))
      << s.prompter.lastSelectedFilter.toStdString();
  s.w.CMBFILTER->setEditText("a*.t?t");
  // Setting the text does not apply it; the key handler takes the mask over, as Enter does for a
  // user.
  s.w.CMBFILTERKeyDown();
  s.w.FileOpenItemClick();
  EXPECT_EQ(s.prompter.lastSelectedFilter, "Typed Mask (a*.t?t)");
  // The typed mask is put in front of the stored filters; ";;" is Qt's separator between the
  // entries of a filter list.
  EXPECT_TRUE(s.prompter.lastOpenFilter.startsWith("Typed Mask (a*.t?t);;"));
}

// A name that is not valid UTF-8 is shown apart, marked and escaped, and refused with a word.
TEST(BrowseList, NamesThatAreNotUtf8AreShownApartAndRefused) {
  BrowseSession s;
  QTemporaryDir files;
  writeFile(files.filePath("plain.txt"), "x");
  // A lone 0xE9 followed by a dot is not a valid UTF-8 sequence. The name is assembled as bytes
  // and opened with fopen, because a QString could not carry that byte through to the file system
  // unchanged.
  const QByteArray raw = QFile::encodeName(files.path()) + "/caf\xe9.txt";
  FILE* out = ::fopen(raw.constData(), "w");
  ASSERT_TRUE(out);
  ::fclose(out);
  s.w.FAllBtnClick();
  s.w.PTxShList1->setFolder(files.path());
  ASSERT_TRUE(QTest::qWaitFor([&] { return s.w.PTxShOddNames->count() == 1; }, testing_support::kPatientMs));
  EXPECT_TRUE(s.w.PTxShOddNames->isVisibleTo(&s.w));
  const QString shown = s.w.PTxShOddNames->item(0)->text();
  // Compared without regard to case, so the hex digits of the escape may be written either way.
  EXPECT_TRUE(shown.contains("caf\\xE9.txt", Qt::CaseInsensitive)) << shown.toStdString();
  EXPECT_TRUE(shown.startsWith("[not UTF-8]"));
  // Activating the row must lead to a message and not to an attempt to open the escaped text,
  // which names no file on disk.
  emit s.w.PTxShOddNames->itemActivated(s.w.PTxShOddNames->item(0));
  ASSERT_EQ(s.prompter.messages.size(), 1);
  EXPECT_TRUE(s.prompter.messages.first().text.contains("not valid UTF-8"));
  // A folder without such names hides the row again.
  QTemporaryDir clean;
  s.w.PTxShList1->setFolder(clean.path());
  // The folder is read in the background, so the row from the previous folder may stay in sight
  // for a moment before it is hidden.
  EXPECT_TRUE(QTest::qWaitFor([&] { return !s.w.PTxShOddNames->isVisibleTo(&s.w); }, testing_support::kPatientMs));
}
