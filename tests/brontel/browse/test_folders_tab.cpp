/*
 * Drives the Folders tab through a started main window: a test writes files into a temporary
 * folder that acts as the only drive, shows the window, then clicks buttons or selects tree nodes
 * and checks the tree, the main window's fields and the status text. Files are made before show(),
 * because the tree is read from the drive at start. Dialogs are answered by a prompter that holds
 * queued answers or a callback, so these must be set before the click that needs them. Searches
 * end through the searchEnded signal, while a walk blocks its caller yet still lets timers fire.
 */
#include <gtest/gtest.h>
#include <quazip.h>
#include <quazipfile.h>
#include <quazipnewinfo.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include "tests/support/QtPrinting.h"
#include "brontel/browse/FolderTreeModel.h"
#include "brontel/browse/FoldersTab.h"
#include "brontel/browse/TNewFldr1.h"
#include "brontel/organizer/OrganizeTab.h"
#include "brontel/share/DistributeTab.h"
#include "brontel/viewers/DocumentsTab.h"
#include "brontel/viewers/MusicTab.h"
#include "brontel/viewers/PhotosTab.h"
#include "brontel/viewers/VideosTab.h"
#include "tests/brontel/app/StartedWindow.h"
#include "tests/support/TestFiles.h"
#include "tests/support/Waits.h"

using namespace brontel;

namespace {

// A started window whose only drive is a fixture folder, so every search and walk stays in it.
class FoldersTabTest : public ::testing::Test {
 protected:
  // The volume list is replaced before the window starts, since the start picks its drive from it.
  // The path ends in a slash, as a drive root does.
  void SetUp() override {
    ASSERT_TRUE(fixture.isValid());
    w.volumes = FixedVolumes({fixture.path() + u'/'});
  }
  void make(const QStringList& files, const QStringList& folders = {}) {
    for (const QString& f : files) testing_support::writeFile(at(f), "x");
    for (const QString& d : folders) ASSERT_TRUE(QDir().mkpath(at(d)));
  }
  // Kept apart from SetUp so that a test can first fill the fixture. The three pointers are null
  // until this has run, and node(), topNames() and search() rely on them.
  void show() {
    w.startAndShow();
    tab = w.window->folders();
    tree = w.find<QTreeView>("DirectryView1");
    model = tab->treeModel();
    ASSERT_TRUE(tab && tree && model);
  }
  QString at(const QString& relative) const { return fixture.path() + u'/' + relative; }
  // Walks down from the root one name at a time, loading each folder before asking it for a child,
  // because folders are read on demand. For "a/inner" it loads the root, finds a, loads a, then
  // finds inner. A name that is not there ends the walk with an invalid index.
  QModelIndex node(const QString& relativeToTree) const {
    QModelIndex index;
    for (const QString& name : relativeToTree.split(u'/')) {
      model->load(index);
      index = model->child(index, name);
      if (!index.isValid()) return index;
    }
    return index;
  }
  QStringList topNames() const {
    QStringList names;
    for (int r = 0; r < model->rowCount(); ++r) names << model->index(r, 0).data().toString();
    return names;
  }
  QPushButton* button(const char* name) const { return w.find<QPushButton>(name); }
  QString status() const { return w.window->Label1()->text(); }
  // Runs a Find or Find Next and waits for its end.
  int search(const char* buttonName) {
    // The spy must exist before the click, or a quick end could be missed. It gives the outcome
    // carried by the signal, or -1 if none came in time. wait() needs the signal to arrive after
    // it is called, so this serves only searches that end from the event loop.
    QSignalSpy ended(tab, &FoldersTab::searchEnded);
    button(buttonName)->click();
    if (!ended.wait(testing_support::kPatientMs)) return -1;
    return ended.first().first().toInt();
  }
  TTamsel1& main() const { return *w.window; }

  QTemporaryDir fixture;
  brontel_tests::StartedWindow w;
  FoldersTab* tab = nullptr;
  QTreeView* tree = nullptr;
  FolderTreeModel* model = nullptr;
};

// searchEnded carries its outcome as an int, so the enum values are converted once here for
// comparison.
constexpr int kFound = static_cast<int>(FileSearch::Outcome::Found);
constexpr int kExhausted = static_cast<int>(FileSearch::Outcome::Exhausted);
constexpr int kCancelled = static_cast<int>(FileSearch::Outcome::Cancelled);

}  // namespace

TEST_F(FoldersTabTest, StartsAtTheDriveRootWithFoldersFirst) {
  make({"b.txt", "A.jpg"}, {"z", "Docs"});
  show();
  // WKDRV holds the drive without its closing slash, while the tree root and the status text keep
  // it.
  EXPECT_EQ(main().WKDRV, fixture.path());
  EXPECT_EQ(model->rootPath(), fixture.path() + u'/');
  EXPECT_EQ(status(), fixture.path() + u'/');
  EXPECT_EQ(topNames(), QStringList({"Docs", "z", "A.jpg", "b.txt"}));
  EXPECT_EQ(model->index(2, FolderTreeModel::TypeColumn).data().toString(), "JPG File");
  EXPECT_EQ(model->index(0, FolderTreeModel::TypeColumn).data().toString(), "File folder");
}

TEST_F(FoldersTabTest, NodeColoursFollowTheFileKind) {
  make({"x.jpg", "y.mp3", "n.xyz"}, {"folder"});
  show();
  const auto colour = [&](const char* name) {
    return node(QString::fromLatin1(name)).data(Qt::ForegroundRole);
  };
  EXPECT_EQ(colour("x.jpg").value<QColor>().rgba(), main().IMAGEFILE_CLR);
  EXPECT_EQ(colour("y.mp3").value<QColor>().rgba(), main().MUSICFILE_CLR);
  EXPECT_FALSE(colour("folder").isValid());
  EXPECT_FALSE(colour("n.xyz").isValid());
}

TEST_F(FoldersTabTest, ExpandingSetsTheFolderAndNewFolderMakesItThere) {
  make({}, {"a/inner"});
  show();
  // Cleared first, so that finding it true afterwards can only come from the expansion.
  main().RELOADTHMBS_FLG = false;
  tree->expand(node("a"));
  EXPECT_EQ(main().SETFOLDER, at("a"));
  EXPECT_TRUE(main().RELOADTHMBS_FLG);
  EXPECT_EQ(status(), at("a"));
  EXPECT_TRUE(node("a/inner").isValid());  // the children are there as soon as expand returns

  QStringList labels;
  // Plays the user inside one run of the dialog: a blank name, then "a/b", then "x". The blank
  // name is answered in the dialog's own label, "a/b" by a message, and only "x" makes a folder,
  // which is why a single message is expected below.
  w.prompter.onExec = [&](QDialog* d) {
    auto* edit = d->findChild<QLineEdit*>("Edit1");
    auto* ok = d->findChild<QPushButton*>("OKBtn");
    auto* label2 = d->findChild<QLabel*>("Label2");
    labels << d->findChild<QLabel*>("Label1")->text();
    edit->clear();
    ok->click();
    labels << label2->text();
    edit->setText("a/b");
    ok->click();
    edit->setText("x");
    ok->click();
    return d->result();
  };
  // Making the folder must not change the process's working folder, on which relative paths
  // elsewhere depend.
  const QString currentBefore = QDir::currentPath();
  button("NewFldrBtn")->click();
  ASSERT_EQ(w.prompter.dialogsShown, QStringList({"TNewFldr1"}));
  EXPECT_EQ(labels, QStringList({at("a"), "Folder Name Cannot be Blank - Enter a Folder Name."}));
  EXPECT_TRUE(QFileInfo(at("a/x")).isDir());
  // Had "a/b" been taken as a path, a second a would have appeared inside a.
  EXPECT_FALSE(QFileInfo::exists(at("a/a")));
  ASSERT_EQ(w.prompter.messages.size(), 1);
  EXPECT_TRUE(w.prompter.messages.first().text.contains("a/b"));
  EXPECT_TRUE(w.prompter.messages.first().text.contains(at("a")));
  EXPECT_EQ(QDir::currentPath(), currentBefore);
}

TEST_F(FoldersTabTest, NewFolderThatCannotBeMadeKeepsTheDialogOpen) {
  make({}, {"a/x"});
  show();
  tree->expand(node("a"));
  int result = -1;
  w.prompter.onExec = [&](QDialog* d) {
    // The folder a/x was made before the start, so creating it again fails. The dialog must then
    // not be accepted, and the message names the parent folder.
    d->findChild<QLineEdit*>("Edit1")->setText("x");  // exists already
    d->findChild<QPushButton*>("OKBtn")->click();
    result = d->result();
    return result;
  };
  button("NewFldrBtn")->click();
  EXPECT_NE(result, QDialog::Accepted);
  ASSERT_EQ(w.prompter.messages.size(), 1);
  EXPECT_TRUE(w.prompter.messages.first().text.contains(at("a")));
}

TEST_F(FoldersTabTest, SelectingAFileOpensItAndKeepsOneHistoryEntry) {
  make({"notes.txt", "Makefile", "other.txt"});
  show();
  auto* history = w.find<QComboBox>("CMBHIST");
  tree->setCurrentIndex(node("notes.txt"));
  EXPECT_EQ(main().activeTab(), static_cast<QWidget*>(main().documents()));
  // Documents load in the background, so DOCFILE is read only once loading has ended.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !main().documents()->isLoading(); }, testing_support::kPatientMs));
  EXPECT_EQ(main().DOCFILE, at("notes.txt"));
  EXPECT_EQ(main().SETFOLDER, at(""));
  tree->setCurrentIndex(node("Makefile"));  // no extension: not opened, not remembered
  // Going to Makefile in between makes this a real change of selection; choosing the current node
  // again would send no signal. The history must still hold one entry for notes.txt.
  tree->setCurrentIndex(node("notes.txt"));
  EXPECT_EQ(history->count(), 1);
  // A second file adds a second entry. Entry 0 opens notes.txt below, so later files are placed
  // after earlier ones.
  tree->setCurrentIndex(node("other.txt"));
  ASSERT_EQ(history->count(), 2);

  // Choosing a history entry opens it again.
  emit history->activated(0);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !main().documents()->isLoading(); }, testing_support::kPatientMs));
  EXPECT_EQ(main().DOCFILE, at("notes.txt"));
}

TEST_F(FoldersTabTest, TypedExtensionPicksTheTypeFilter) {
  make({"B.TIFF", "c.tif", "d.jpg", "e.log", "f.docx"}, {"sub"});
  show();
  auto* filter = w.find<QComboBox>("CMBFILTER");
  auto* find = w.find<QLineEdit>("Edit1");
  find->setText("*.tiff");
  // Typing one extension selects the whole filter it belongs to: "*.tiff" also lists c.tif, and
  // upper case in B.TIFF does not matter.
  EXPECT_EQ(filter->currentIndex(), 1);
  EXPECT_EQ(topNames(), QStringList({"sub", "B.TIFF", "c.tif"}));
  find->setText("*.docx");
  EXPECT_EQ(filter->currentIndex(), 13);
  find->setText("*.unknown");  // leaves the filter as it was
  EXPECT_EQ(filter->currentIndex(), 13);

  // A click into the box, then typing a pattern of one's own.
  QTest::mouseClick(filter->lineEdit(), Qt::LeftButton);
  // The click alone leaves the list of ready filters: index -1 stands for a pattern typed by hand.
  // The tree then follows the text, and "*.LOG" finds e.log whatever its case.
  EXPECT_EQ(filter->currentIndex(), -1);
  QTest::keyClicks(filter->lineEdit(), "*.LOG");
  EXPECT_EQ(tab->CMBFILTER_INDEX, -1);
  EXPECT_EQ(topNames(), QStringList({"sub", "e.log"}));
}

TEST_F(FoldersTabTest, DrivesRootAndStandardFolders) {
  QTemporaryDir second;
  testing_support::writeFile(second.filePath("on-second.txt"), "x");
  // Replaces the list from SetUp, which works because the window has not started yet. Three
  // volumes go in, but the drive box offers two: "/never" is left out.
  w.volumes = FixedVolumes({fixture.path() + u'/', second.path() + u'/', "/never"});
  make({}, {"a"});
  show();
  auto* drives = w.find<QComboBox>("CMBDRVS");
  ASSERT_EQ(drives->count(), 2);
  // Changing the drive moves the working drive, the current folder and the tree together; if one
  // lagged behind, later searches or new folders would land on the wrong volume.
  drives->setCurrentIndex(1);
  EXPECT_EQ(main().WKDRV, second.path());
  EXPECT_EQ(main().SETFOLDER, second.path() + u'/');
  EXPECT_EQ(topNames(), QStringList({"on-second.txt"}));

  drives->setCurrentIndex(0);
  tree->expand(node("a"));
  // The tree was opened at a, so returning to the drive root shows that the button drops the
  // expanded folder as the current one.
  button("ExploreBtn")->click();
  EXPECT_EQ(main().SETFOLDER, fixture.path() + u'/');
  EXPECT_EQ(main().START_THUMBNAILS, "/");
  EXPECT_EQ(model->rootPath(), fixture.path() + u'/');

  // The path comes from QStandardPaths, not from the fixture. The exact list below holds only if
  // that folder shows nothing besides letter.txt.
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  ASSERT_TRUE(QDir().mkpath(documents));
  testing_support::writeFile(documents + "/letter.txt", "x");
  w.find<QAction>("mnuDocuments")->trigger();
  EXPECT_EQ(main().SETFOLDER, documents);
  EXPECT_EQ(topNames(), QStringList({"letter.txt"}));
}

TEST_F(FoldersTabTest, NameSearchThenFindNext) {
  make({"a/Report.TXT", "a/other.txt", "b/report.txt", "c/x.jpg"});
  show();
  w.find<QLineEdit>("Edit1")->setText("report.txt");
  // The match ignores case, so Report.TXT in a is the first hit and report.txt in b the second. A
  // hit makes its folder the tree root, with a closing slash.
  ASSERT_EQ(search("FindBtn"), kFound);
  EXPECT_EQ(main().SETFOLDER, at("a/"));
  EXPECT_EQ(model->rootPath(), at("a/"));
  EXPECT_EQ(status(), at("a/Report.TXT"));
  // After a search by name the filter index equals TOTAL_FILTERS, not the -1 of a hand-typed
  // pattern.
  EXPECT_EQ(tab->CMBFILTER_INDEX, main().TOTAL_FILTERS);
  ASSERT_EQ(search("FindNxtBtn"), kFound);
  EXPECT_EQ(main().SETFOLDER, at("b/"));
  ASSERT_EQ(search("FindNxtBtn"), kExhausted);
  EXPECT_EQ(main().SETFOLDER, at("b/"));  // nothing more: the tree stays
  EXPECT_EQ(button("FindBtn")->text(), "Find");
  EXPECT_TRUE(button("FindNxtBtn")->isEnabled());
  // Find starts again at the drive root.
  ASSERT_EQ(search("FindBtn"), kFound);
  EXPECT_EQ(main().SETFOLDER, at("a/"));
}

TEST_F(FoldersTabTest, PatternSearchNeverShowsTheSameFolderTwiceInARow) {
  make({"a/1.jpg", "a/2.png", "a/3.jpg", "a/deep/4.png", "b/5.txt", "c/6.PNG", "c/7.jpg",
        "top.jpg"});
  show();
  w.find<QLineEdit>("Edit1")->setText("*.jpg;*.png");
  QStringList folders;
  // Stops are counted per folder, not per file: a holds three matches and c two, yet each is shown
  // once. The start folder comes last for top.jpg, b has no match, and a/deep gets no stop of its
  // own.
  ASSERT_EQ(search("FindBtn"), kFound);
  folders << main().SETFOLDER;
  // Up to four more tries are made although two more hits are expected, so a folder shown again
  // would lengthen the list and fail the comparison.
  for (int i = 0; i < 4; ++i) {
    if (search("FindNxtBtn") != kFound) break;
    folders << main().SETFOLDER;
  }
  EXPECT_EQ(folders, QStringList({at("a/"), at("c/"), at("")}));
  for (int i = 1; i < folders.size(); ++i) EXPECT_NE(folders[i], folders[i - 1]);
}

TEST_F(FoldersTabTest, StopFromATimerLeavesTheButtonsIdle) {
  make({"a/1.txt", "a/2.txt", "b/3.txt", "b/4.txt"});
  show();
  const QString before = model->rootPath();
  // No file has this name, so the search cannot end with a hit before Stop is pressed.
  w.find<QLineEdit>("Edit1")->setText("missing.name");
  QSignalSpy ended(tab, &FoldersTab::searchEnded);
  button("FindBtn")->click();
  EXPECT_EQ(button("FindBtn")->text(), "Stop");
  EXPECT_FALSE(button("FindNxtBtn")->isEnabled());
  // A zero timer fires once the event loop runs again, so the same button is pressed as Stop while
  // the search is under way and not within the first click.
  QTimer::singleShot(0, button("FindBtn"), &QPushButton::click);
  ASSERT_TRUE(ended.wait(testing_support::kPatientMs));
  EXPECT_EQ(ended.first().first().toInt(), kCancelled);
  EXPECT_EQ(button("FindBtn")->text(), "Find");
  EXPECT_TRUE(button("FindBtn")->isEnabled());
  EXPECT_TRUE(button("FindNxtBtn")->isEnabled());
  EXPECT_FALSE(tab->BLDFINDARRRUN_FLG);
  EXPECT_FALSE(tab->busy());
  // A stopped search must leave the tree where it was, since only a hit moves it.
  EXPECT_EQ(model->rootPath(), before);
  EXPECT_EQ(w.window->Label1()->text(), "The search for missing.name was stopped.");
}

TEST_F(FoldersTabTest, EmptyFindBoxAsksForAName) {
  show();
  // Blanks alone count as no name. The search must not start at all, so no end is signalled
  // either, and the box is refilled with a sample pattern.
  w.find<QLineEdit>("Edit1")->setText("   ");
  QSignalSpy ended(tab, &FoldersTab::searchEnded);
  button("FindBtn")->click();
  EXPECT_EQ(main().MESSAGEWIN_MSG,
            " You must Enter a File Name or File Type as *.JPG to Search.");
  EXPECT_TRUE(w.prompter.dialogsShown.contains("TMessageWin1"));
  EXPECT_EQ(w.find<QLineEdit>("Edit1")->text(), "*.Txt");
  EXPECT_FALSE(tab->busy());
  EXPECT_EQ(ended.count(), 0);
}

TEST_F(FoldersTabTest, SecondSearchOrWalkIsRefusedWhileOneRuns) {
  make({"a/1.txt", "a/2.txt", "b/3.txt"});
  show();
  w.find<QLineEdit>("Edit1")->setText("missing.name");
  QSignalSpy ended(tab, &FoldersTab::searchEnded);
  QString nextRefused, walkRefused;
  // Starts as true, so that the false checked below can only be the walk's own answer.
  bool walkRan = true;
  button("FindBtn")->click();
  QTimer::singleShot(0, tab, [&] {
    // The tab disables Find Next during a search, and a disabled button ignores click(); enabling
    // it by hand lets the click reach the refusal behind it.
    button("FindNxtBtn")->setEnabled(true);
    button("FindNxtBtn")->click();
    // The status text is taken at once, because the refused walk and the end of the search write
    // to the same label.
    nextRefused = status();
    walkRan = tab->runWalk(fixture.path(), true);
    walkRefused = status();
    button("FindBtn")->click();  // Stop
  });
  ASSERT_TRUE(ended.wait(testing_support::kPatientMs));
  // One end for one search: neither refused request may signal an end of its own.
  EXPECT_EQ(ended.count(), 1);
  EXPECT_TRUE(nextRefused.startsWith("A search is running")) << qPrintable(nextRefused);
  EXPECT_FALSE(walkRan);
  EXPECT_TRUE(walkRefused.startsWith("A search is running"));
}

TEST_F(FoldersTabTest, ReStartStopsASearchAndReturnsToTheRoot) {
  make({"a/1.txt", "a/2.txt", "b/3.txt", "b/4.txt"}, {"c"});
  show();
  tree->expand(node("a"));
  w.find<QLineEdit>("Edit1")->setText("missing.name");
  QSignalSpy ended(tab, &FoldersTab::searchEnded);
  button("FindBtn")->click();
  // ReStart is pressed instead of Stop. The search must still report itself as cancelled, and the
  // tree must be back at the drive root, although a was expanded.
  QTimer::singleShot(0, button("MapBtn"), &QPushButton::click);
  ASSERT_TRUE(ended.wait(testing_support::kPatientMs));
  EXPECT_EQ(ended.first().first().toInt(), kCancelled);
  EXPECT_EQ(button("FindBtn")->text(), "Find");
  EXPECT_EQ(model->rootPath(), fixture.path() + u'/');
  EXPECT_TRUE(main().CANCEL_FLG);
}

TEST_F(FoldersTabTest, WalkListsFoldersAndCloseCancelsIt) {
  make({"b/y/f.txt"}, {"a/x"});
  show();
  main().TOTFINDARR = 25000;
  ASSERT_TRUE(tab->runWalk(fixture.path(), true));
  QStringList listed;
  // Cutting off the fixture path leaves an empty text for the start folder itself. The expected
  // order goes level by level: both a and b come before a/x and b/y.
  for (int i = 0; i < tab->FIND_ARR().count(); ++i)
    listed << tab->FIND_ARR().at(i).mid(fixture.path().size());
  EXPECT_EQ(listed, QStringList({"", "/a", "/b", "/a/x", "/b/y"}));
  EXPECT_TRUE(tab->IsInFindArr(at("a/x")));
  // Reading one past the last entry gives an empty text and no failure.
  EXPECT_EQ(tab->FIND_ARR().at(tab->FIND_ARR().count()), QString());

  // Closing the window while a walk runs stops the walk; the window outlives it.
  for (int i = 0; i < 200; ++i) ASSERT_TRUE(QDir().mkpath(at(QStringLiteral("many/%1").arg(i))));
  bool closedDuring = false;
  // The timer fires inside runWalk(), which returns only when the walk is over but handles events
  // meanwhile. closedDuring records that the close really came during the walk; without it, a
  // close that came too late would go unnoticed.
  QTimer::singleShot(0, w.window.get(), [&] {
    closedDuring = tab->busy();
    w.window->close();
  });
  const bool finished = tab->runWalk(fixture.path(), true);
  EXPECT_TRUE(closedDuring);
  EXPECT_FALSE(finished);
  EXPECT_TRUE(main().CANCEL_FLG);
  EXPECT_FALSE(tab->busy());
  // A complete walk would list 206 folders: the start folder, a, b, many, a/x, b/y and the 200 in
  // many. Fewer than 205 shows that the walk was cut short.
  EXPECT_LT(tab->FIND_ARR().count(), 205);
}

TEST_F(FoldersTabTest, OpenDialogOnTheFoldersAndPhotosTabs) {
  make({"pics/a.txt"});
  QImage picture(8, 6, QImage::Format_RGB32);
  picture.fill(Qt::red);
  ASSERT_TRUE(picture.save(at("pics/red.png")));
  show();
  OpenDialogSettings* dialog = tab->OpenDialog1();
  ASSERT_EQ(w.find<OpenDialogSettings>("OpenDialog1"), dialog);
  EXPECT_EQ(dialog->title, "Open Files to View");
  main().SHOFLDTHUMS_FLG = true;

  // Folders: every filter but "All Files"; the file opens and its folder becomes current.
  w.prompter.fileLists << QStringList{at("pics/a.txt")};
  // The dialog takes its answer from the queue, so the list is queued before the click. Filters
  // are counted by splitting at ";;", the separator Qt uses between them.
  button("OpenBtn")->click();
  EXPECT_EQ(dialog->filter.split(";;").size(), 18);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !main().documents()->isLoading(); }, testing_support::kPatientMs));
  EXPECT_EQ(main().DOCFILE, at("pics/a.txt"));
  // The folder of the opened file becomes the current one with a closing slash, while the dialog
  // remembers it without.
  EXPECT_EQ(main().SETFOLDER, at("pics/"));
  EXPECT_EQ(model->rootPath(), at("pics/"));
  EXPECT_EQ(dialog->folder, at("pics"));

  // Photos: the picture filters, JPEG first; the picture goes to the photo view.
  main().setActiveTab(main().photos());
  w.prompter.fileLists << QStringList{at("pics/red.png")};
  // The same dialog settings serve whichever tab is active, so its filter is rebuilt for each
  // opening: 18 entries on Folders, 9 on Photos.
  w.find<QAction>("mnuOpen")->trigger();
  const QStringList filters = dialog->filter.split(";;");
  EXPECT_EQ(filters.size(), 9);
  EXPECT_TRUE(filters.first().startsWith("JPEG and JPEG2000")) << qPrintable(filters.first());
  EXPECT_EQ(main().PICTFILEPATH, at("pics/red.png"));
  EXPECT_EQ(main().activeTab(), static_cast<QWidget*>(main().photos()));

  // Cancelled: nothing happens.
  main().PICTFILEPATH.clear();
  // With no list queued the dialog answers as if cancelled. PICTFILEPATH was emptied first, so a
  // leftover path from the earlier opening cannot hide a change.
  w.find<QAction>("mnuOpen")->trigger();
  EXPECT_EQ(main().PICTFILEPATH, QString());
}

TEST_F(FoldersTabTest, OpenDialogFiltersOnTheOtherTabs) {
  make({"m/1.mp3", "m/2.mp3", "m/3.mp3", "m/4.mp3"});
  show();
  OpenDialogSettings* dialog = tab->OpenDialog1();
  const auto firstFilter = [&] { return dialog->filter.split(";;").first(); };
  QStringList musicList;
  // The hook catches the list on its way to the music tab, so the test can compare it without
  // looking into that tab.
  tab->openHooks().setMusicList = [&](const QStringList& list) { musicList = list; };

  // Music with four files: the play list takes them all and the first plays.
  const QStringList four = {at("m/1.mp3"), at("m/2.mp3"), at("m/3.mp3"), at("m/4.mp3")};
  main().setActiveTab(main().music());
  w.prompter.fileLists << four;
  w.find<QAction>("mnuOpen")->trigger();
  EXPECT_EQ(dialog->filter.split(";;").size(), 4);
  EXPECT_TRUE(firstFilter().startsWith("Music Files"));
  EXPECT_EQ(musicList, four);
  EXPECT_TRUE(main().PLAY_MLIST_FLG);
  // MEDIA_CTN is the number of files chosen and MPLAY_CTN the one playing, counted from 1.
  EXPECT_EQ(main().MEDIA_CTN, 4);
  EXPECT_EQ(main().MPLAY_CTN, 1);
  EXPECT_EQ(main().CURRMUSIC_PATH, at("m/1.mp3"));
  EXPECT_TRUE(main().FRMOPEN_FLG);

  main().setActiveTab(main().videos());
  w.prompter.fileLists << QStringList{at("m/1.mp3")};
  w.find<QAction>("mnuOpen")->trigger();
  EXPECT_TRUE(firstFilter().startsWith("Video Files"));
  // A single file is played directly, so the play list flag stays off, unlike with the four music
  // files. The prompter hands back its list whatever the filter says, so an mp3 will do here.
  EXPECT_FALSE(main().PLAY_VLIST_FLG);
  EXPECT_EQ(main().CURRENT_PATH, at("m/1.mp3"));

  // Organize: the checked type picks the filter; the files go to the chosen group.
  QStringList added;
  // Choice 12 brings the video filter to the front. The count stays at 18, so the choice changes
  // the order and does not narrow the list.
  tab->openHooks().organizeFilterChoice = [] { return 12; };
  tab->openHooks().AddOpenedFilesToGroup = [&](const QStringList& list) { added = list; };
  main().setActiveTab(main().organize());
  w.prompter.fileLists << four;
  w.find<QAction>("mnuOpen")->trigger();
  EXPECT_EQ(dialog->filter.split(";;").size(), 18);
  EXPECT_TRUE(firstFilter().startsWith("Video Files"));
  EXPECT_EQ(added, four);

  // Distribute without a chosen file type: a warning and no dialog.
  main().setActiveTab(main().distribute());
  w.prompter.fileLists << four;
  w.find<QAction>("mnuOpen")->trigger();
  // The queued list is still there, which proves that no dialog took it.
  EXPECT_EQ(w.prompter.fileLists.size(), 1);  // not asked
  ASSERT_FALSE(w.prompter.messages.isEmpty());
  EXPECT_EQ(w.prompter.messages.last().text, "Please Select a File Type to add files.");
}

TEST_F(FoldersTabTest, ShowFolderTreePutsTheDriveOnlyBeforeBarePaths) {
  make({"a/in-a.txt", "top.txt"});
  show();
  struct Case { QString shown; QString loaded; };
  const Case cases[] = {
      {"/", fixture.path() + u'/'},
      {"", fixture.path() + u'/'},
      {"a", at("a")},
      {at("a"), at("a")},
      {"  " + at("a") + "  ", at("a")},
  };
  for (const Case& c : cases) {
    // "/" and an empty text both mean the root of the current drive, and the bare name "a" is put
    // under it. A path that already starts with the drive is used as it is, so the drive is not
    // added twice, and blanks around it are cut off.
    tab->ShowFolderTree(c.shown);
    EXPECT_EQ(model->rootPath(), c.loaded) << qPrintable(c.shown);
  }
  main().RELOADTHMBS_FLG = false;
  tab->ShowFolderTree(at("a"));
  EXPECT_TRUE(main().RELOADTHMBS_FLG);
  EXPECT_EQ(topNames(), QStringList({"in-a.txt"}));
}

TEST_F(FoldersTabTest, FindNextByKeyIsRefusedDuringASearchAndReStartBeginsAgain) {
  make({"a/1.jpg", "b/2.jpg", "c/3.jpg"});
  show();
  w.find<QLineEdit>("Edit1")->setText("*.jpg");
  ASSERT_EQ(search("FindBtn"), kFound);
  ASSERT_EQ(search("FindNxtBtn"), kFound);
  EXPECT_EQ(main().SETFOLDER, at("b/"));

  // Ctrl+N while a Find runs: refused with a status text, the running search goes on.
  w.find<QLineEdit>("Edit1")->setText("never.there");
  QSignalSpy ended(tab, &FoldersTab::searchEnded);
  QString refused;
  button("FindBtn")->click();
  // Triggers the menu action instead of the button, because the button is disabled during a
  // search. The last click is Stop; without it, the search would end by itself and prove nothing
  // about the refusal.
  QTimer::singleShot(0, tab, [&] {
    w.find<QAction>("mnuFindNext")->trigger();
    refused = status();
    button("FindBtn")->click();
  });
  ASSERT_TRUE(ended.wait(testing_support::kPatientMs));
  EXPECT_EQ(ended.count(), 1);
  EXPECT_TRUE(refused.startsWith("A search is running")) << qPrintable(refused);

  // ReStart puts the finder back at the drive root: Find Next then starts over.
  button("MapBtn")->click();
  w.find<QLineEdit>("Edit1")->setText("*.jpg");
  // The last Find was for never.there, so the stored search text is set back along with the box.
  // The hits before were a and b; going on would give c, so landing in a shows that the finder
  // began again.
  tab->FILESEARCH = "*.jpg";
  ASSERT_EQ(search("FindNxtBtn"), kFound);
  EXPECT_EQ(main().SETFOLDER, at("a/"));
}

TEST_F(FoldersTabTest, ExpandOpensTheTopLevelAndCollapseClosesItAsTheirCaptionsSay) {
  make({"a/x/deep.txt", "b/y.txt"});
  show();
  // PriorBtn expands and NextBtn collapses, as the captions checked below say. Only one level
  // opens, so a/x stays closed.
  button("PriorBtn")->click();
  EXPECT_TRUE(tree->isExpanded(node("a")));
  EXPECT_TRUE(tree->isExpanded(node("b")));
  EXPECT_FALSE(tree->isExpanded(node("a/x")));
  button("NextBtn")->click();
  EXPECT_FALSE(tree->isExpanded(node("a")));
  EXPECT_EQ(button("PriorBtn")->text(), "Expand");
  EXPECT_EQ(button("PriorBtn")->toolTip(), "Expand One Level");
  EXPECT_EQ(button("NextBtn")->text(), "Collapse");
  EXPECT_EQ(button("NextBtn")->toolTip(), "Collapse All");
}

TEST_F(FoldersTabTest, NewFolderUnderABareRootGoesOnTheCurrentVolume) {
  show();
  // A bare "/" must be read as the root of the current drive. Taken literally, it would put the
  // new folder at the top of the real file system, which the second check rules out.
  main().SETFOLDER = "/";
  w.prompter.onExec = [&](QDialog* d) {
    d->findChild<QLineEdit*>("Edit1")->setText("made here");
    d->findChild<QPushButton*>("OKBtn")->click();
    return d->result();
  };
  button("NewFldrBtn")->click();
  EXPECT_TRUE(QFileInfo(at("made here")).isDir());
  EXPECT_FALSE(QFileInfo::exists("/made here"));
  EXPECT_TRUE(w.prompter.messages.isEmpty());
}

TEST_F(FoldersTabTest, FindNextBeforeAnyFindSearchesForTheFindBox) {
  make({"a/one.png", "b/two.png"});
  show();
  w.find<QLineEdit>("Edit1")->setText("*.png");
  // With no Find before it, Find Next takes its text from the box, stores it in FILESEARCH and
  // starts at the first folder.
  ASSERT_EQ(search("FindNxtBtn"), kFound);
  EXPECT_EQ(tab->FILESEARCH, "*.png");
  EXPECT_EQ(main().SETFOLDER, at("a/"));
}

TEST_F(FoldersTabTest, SelectingAZipExtractsItAndReloadsTheTreeThere) {
  ASSERT_TRUE(QDir().mkpath(at("z")));
  {
    // The entry is closed before the archive, because QuaZip writes the directory of entries when
    // the archive closes. The block also ends both objects before the window opens the file.
    QuaZip zip(at("z/pack.zip"));
    ASSERT_TRUE(zip.open(QuaZip::mdCreate));
    QuaZipFile entry(&zip);
    ASSERT_TRUE(entry.open(QIODevice::WriteOnly, QuaZipNewInfo("inside.txt")));
    entry.write("hello");
    entry.close();
    zip.close();
  }
  show();
  tree->expand(node("z"));
  // Selecting the archive asks a question at once, so the answer has to be waiting before the
  // selection.
  w.prompter.answers << QMessageBox::Yes;
  tree->setCurrentIndex(node("z/pack.zip"));
  // Extraction runs in the background; extraction() is null again when it has ended, and only then
  // can the file and the tree be checked.
  ASSERT_TRUE(QTest::qWaitFor([&] { return w.window->extraction() == nullptr; }, testing_support::kPatientMs));
  EXPECT_EQ(testing_support::readFile(at("z/pack/inside.txt")), "hello");
  EXPECT_EQ(model->rootPath(), at("z"));
  EXPECT_EQ(topNames(), QStringList({"pack", "pack.zip"}));
}

TEST_F(FoldersTabTest, EveryToolBarControlStaysInReachWhenTheWindowIsNarrow) {
  show();
  main().setActiveTab(tab);
  QWidget* bar = w.find<QWidget>("ToolBar1");
  const char* controls[] = {"CMBDRVS", "CMBFILTER", "Edit1", "FindBtn", "FindNxtBtn", "MapBtn",
                            "PriorBtn", "NextBtn", "ExploreBtn", "NewFldrBtn", "OpenBtn", "PrintBtn",
                            "CMBHIST", "OptionsBtn", "AboutBtn", "HelpBtn1"};
  // Narrower than one row of the tool bar needs, as a larger font makes it at the default size.
  main().resize(bar->sizeHint().width() * 2 / 3, main().height());
  QApplication::processEvents();
  // Checks that the narrowing took effect, since a minimum size could have kept the window wider
  // and left the bar on one row.
  ASSERT_LT(tab->width(), bar->sizeHint().width());
  QList<QRect> taken;
  for (const char* name : controls) {
    SCOPED_TRACE(name);
    QWidget* control = w.find<QWidget>(name);
    ASSERT_TRUE(control);
    EXPECT_TRUE(control->isVisible());
    const QRect at(control->mapTo(tab, QPoint(0, 0)), control->size());
    EXPECT_TRUE(tab->rect().contains(at)) << at.x() << "," << at.y() << " " << at.width();
    EXPECT_GE(at.width(), control->minimumSizeHint().width());
    EXPECT_LE(at.bottom(), tree->mapTo(tab, QPoint(0, 0)).y());
    // Each control is compared with those placed before it, which covers every pair once. This
    // catches controls that lie on top of each other when the bar wraps into further rows.
    for (const QRect& other : taken) EXPECT_FALSE(other.intersects(at));
    taken << at;
  }
  // A click reaches a button of the second row.
  QTest::mouseClick(button("AboutBtn"), Qt::LeftButton);
  // Found by name after a real mouse event, so nothing invisible covers the button.
  QWidget* about = w.find<QWidget>("TAbout1");
  ASSERT_TRUE(about);
  EXPECT_TRUE(about->isVisible());
  about->close();
}
