// The distribution window in a whole Vardex session: opening and modes, adding from the main
// window, the checks before a run, runs on real files, Cancel and closing mid-run.
#include <QApplication>
#include <QFileSystemModel>
#include <QJsonArray>
#include <QProgressBar>
#include <QStackedWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeView>

#include "common/textfile.h"
#include "tests/platform/dbf/DbfTestHelpers.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/vardex/distribute/DistributeFixture.h"
#include "vardex/app/Globals.h"
#include "vardex/browse/TShellList.h"
#include "vardex/organizer/RadioGroup.h"
#include "tests/support/Waits.h"

using namespace vardex;
using namespace testing_support;

namespace {

// The name is the page's object name: "TabSheet1" goes with the file list and "TabSheet4" with the
// history tree. Adding takes its files from the page in front, so a test sets the page before it
// uses the Add button or the drop handler.
void setPage(TTamsel1& w, const char* name) {
  w.PageControl1->setCurrentWidget(w.PageControl1->findChild<QWidget*>(name));
}

// Callers pass the exact number of files they made, since a list still filling, or still showing
// another folder, would give a different count. The assertion ends this helper alone; the calling
// test goes on after a failure here.
void showFolder(TTamsel1& w, const QString& folder, int names) {
  // This mask also lets through names without an extension: the folder with "notes" in it is
  // expected to show all 5 of its names.
  w.PTxShList1->setMask("*.*");
  w.PTxShList1->setFolder(folder);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        // The count alone could be met before the list is in its final order, and tests rely on
        // which item comes next. The comparison is by character code, so capitals sort before
        // small letters and the names passed in should not mix case.
        const QStringList shown = w.PTxShList1->shownNames();
        QStringList sorted = shown;
        std::sort(sorted.begin(), sorted.end());
        return shown.size() == names && shown == sorted;
      }, testing_support::kPatientMs));
}

// Every line gets its ending, the last one too: {"a", "b"} becomes "a\r\nb\r\n", and an empty list
// gives no bytes at all.
QByteArray crlf(const QStringList& lines) {
  QByteArray out;
  for (const QString& l : lines) out += l.toUtf8() + "\r\n";
  return out;
}

}  // namespace

// The logs are on disk before the window opens, because opening in a mode already fills the log
// view from that mode's file. Rename and copy get logs of different content, so the view shows
// which file was read.
TEST(DistributionWindow, OpensInTheMenusModeAndEachModeShowsItsLog) {
  VardexSession s;
  writeFile(s.path("RenameLog.Txt"), crlf({"renamed one", "renamed two"}));
  writeFile(s.path("CopyLog.Txt"), crlf({"copied one"}));
  TTamsel1& w = s.start();
  w.resize(1200, 900);
  TMDIChild7* window = openDistribution(w, &TTamsel1::RenameaBatchofFiles1Click);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->windowTitle(), "Distribute Files");
  EXPECT_EQ(window->modeLetter(), "R");
  EXPECT_EQ(window->DSLabel2->caption(), " - Rename / Move -");
  EXPECT_EQ(texts(window->TreeView1), (QStringList{"renamed one", "renamed two"}));
  EXPECT_FALSE(window->RDZIPORCAB->isVisible());
  EXPECT_EQ(window->ListPages->currentWidget(), window->TreeView3);
  EXPECT_EQ(Globals1.TIPS_TOPIC, "C");
  EXPECT_TRUE(Globals1.FRMDIST_FLG);
  EXPECT_EQ(window->parentWidget()->size(), QSize(500, 500));

  // Another batch item while the window is open shows it again in the mode it is in.
  EXPECT_EQ(openDistribution(w, &TTamsel1::CopyaBatchofFiles1Click), window);
  // The copy menu item was used, yet the letter stays "R": a window that is already open ignores
  // the mode of the menu item.
  EXPECT_EQ(window->modeLetter(), "R");

  struct Case {
    QPushButton* button;
    const char* letter;
    const char* heading;
    QStringList log;
    const char* help;
  };
  // The order of the cases matters. Zip comes straight after rename mode, so its expected log is
  // the two rename lines still in view. Move and Delete have no log file in this session, so the
  // view has to go empty there instead of keeping "copied one".
  const QList<Case> cases{
      {window->DSZipBtn, "Z", " - Create Zip File -", {"renamed one", "renamed two"},
       "Creating and Unzipping Zip Files.htm"},
      {window->DSCopyBtn, "C", " - Copy -", {"copied one"}, "Copying a Batch of Files.htm"},
      {window->DSMoveBtn, "M", " - Move -", {}, "Renaming a Batch of Files.htm"},
      {window->DSDeleteBtn, "D", " - Delete -", {}, "Deleting a Batch of Files.htm"},
  };
  for (const Case& c : cases) {
    c.button->click();
    EXPECT_EQ(window->modeLetter(), c.letter);
    EXPECT_EQ(Globals1.DIST_MODE, c.letter);
    EXPECT_EQ(window->DSLabel2->caption(), c.heading);
    // Zip has no log: the view keeps what it showed.
    EXPECT_EQ(texts(window->TreeView1), c.log) << c.letter;
    EXPECT_EQ(window->RDZIPORCAB->isVisible(), QString(c.letter) == "Z");
    window->HelpBtn->click();
    EXPECT_TRUE(Globals1.HELPPATH.endsWith(QString("/Help/") + c.help)) << Globals1.HELPPATH.toStdString();
  }
  // One button switches both ways: the first click brings up the log, the second goes back to the
  // file list.
  window->DSLogBtn->click();
  EXPECT_EQ(window->ListPages->currentWidget(), window->TreeView1);
  window->DSLogBtn->click();
  EXPECT_EQ(window->ListPages->currentWidget(), window->TreeView3);

  window->parentWidget()->close();
  // The window does not have to be gone when close() returns, so the test waits for it and only
  // then looks at the flag.
  EXPECT_TRUE(QTest::qWaitFor([&] { return distributionWindow(w) == nullptr; }, testing_support::kPatientMs));
  EXPECT_FALSE(Globals1.FRMDIST_FLG);
}

TEST(DistributionWindow, AddsFromTheFileListTheHistoryAndDrops) {
  VardexSession s;
  TTamsel1& w = s.start();
  const QString folder = s.path("pics");
  makeFiles(folder, {"a.jpg", "b.jpg", "c.zip", "d.txt", "notes"});
  showFolder(w, folder, 5);
  // Add All works on the folder of the tree, which follows the file list with a delay. Without
  // this wait the tree could still stand on another folder when the button is clicked.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return w.FolderModel->filePath(w.PTxShTree1->currentIndex()) == folder; }, testing_support::kPatientMs));
  TMDIChild7* window = openDistribution(w, &TTamsel1::CopyaBatchofFiles1Click);

  // Add: the selected file, then the list moves on to the next item.
  setPage(w, "TabSheet1");
  ASSERT_TRUE(w.PTxShList1->selectName("b.jpg"));
  window->DSAddBtn->click();
  EXPECT_EQ(window->listedPaths(), QStringList{folder + "/b.jpg"});
  EXPECT_EQ(w.PTxShList1->selectedPaths(), QStringList{folder + "/c.zip"});

  // Add All: every file of the shown folder but zips; a name without extension and what is
  // listed stay out.
  window->ORAddAllBtn->click();
  EXPECT_EQ(window->listedPaths(),
            (QStringList{folder + "/b.jpg", folder + "/a.jpg", folder + "/d.txt"}));
  EXPECT_TRUE(s.prompter.texts().isEmpty());

  // History: the path before the entry's last " - ".
  window->DSDelAllBtn->click();
  // The artist's name holds a " - " of its own, so a cut at the first one would leave "/m/Artist".
  // Cutting at the last one drops just the time. No such file exists on disk, which shows that
  // adding to the list does not check for it.
  w.AddHistoryEntry("/m/Artist - Title.mp3 - 16/12/2026 10:00:00", 3);
  setPage(w, "TabSheet4");
  w.TreeView3->clearSelection();
  // Items with a parent are the history entries; the top-level items are the headings they stand
  // under and are left unselected.
  for (QTreeWidgetItemIterator it(w.TreeView3); *it; ++it)
    if ((*it)->parent()) (*it)->setSelected(true);
  // The handler is called without a drop event: it takes what is selected on the page in front,
  // here the history tree.
  window->TreeView3DragDrop();
  EXPECT_EQ(window->listedPaths(), QStringList{"/m/Artist - Title.mp3"});
  // Nothing selected there: the message.
  w.TreeView3->clearSelection();
  window->DSAddBtn->click();
  EXPECT_EQ(s.prompter.texts(), QStringList{"Please Select File to Add for Distribution"});

  // Drops come from the main window's file list and its three trees only.
  EXPECT_TRUE(window->acceptsDrop(w.PTxShList1));
  EXPECT_TRUE(window->acceptsDrop(w.PTxShList1->viewport()));
  EXPECT_TRUE(window->acceptsDrop(w.TreeView1));
  EXPECT_TRUE(window->acceptsDrop(w.TreeView2));
  EXPECT_TRUE(window->acceptsDrop(w.TreeView3));
  // The window has its own TreeView1 and TreeView3, named like two of the main window's trees.
  // Both are refused, so the widget itself decides and not its name.
  EXPECT_FALSE(window->acceptsDrop(window->TreeView1));
  EXPECT_FALSE(window->acceptsDrop(window->TreeView3));
  EXPECT_FALSE(window->acceptsDrop(w.PTxShTree1));
  EXPECT_FALSE(window->acceptsDrop(nullptr));

  // The Delete key asks first.
  window->TreeView3->setCurrentItem(window->TreeView3->topLevelItem(0));
  // The key acts on the current item, so that is set first. After No the same item is still listed
  // and current, and the second key press can remove it.
  s.prompter.answers = {QMessageBox::No};
  QTest::keyClick(window->TreeView3, Qt::Key_Delete);
  EXPECT_EQ(window->listedPaths().size(), 1);
  EXPECT_EQ(s.prompter.texts().last(),
            "Do You want to Delete the File from the Distribution List - /m/Artist - Title.mp3?");
  s.prompter.answers = {QMessageBox::Yes};
  QTest::keyClick(window->TreeView3, Qt::Key_Delete);
  EXPECT_TRUE(window->listedPaths().isEmpty());
}

TEST(DistributionWindow, AutomaticModeAddsEachSelectedFile) {
  VardexSession s;
  writeFile(s.path("m/x.jpg"), "x");
  // Both organizer files are written before the session starts so that the tree has the entry once
  // the main window is up. The entry's name and its fourth field make the text "x.jpg - d" that is
  // looked for below.
  writeFile(s.path("Organizer.Ini"), crlf({"Other|@| |@|o|@|A"}));
  writeFile(s.path("OrganizerD.Ini"), crlf({"Other|@|x.jpg|@|" + s.path("m/x.jpg") + "|@|d|@|A"}));
  TTamsel1& w = s.start();
  const QString folder = s.path("pics");
  makeFiles(folder, {"a.jpg", "b.jpg", "c.jpg"});
  showFolder(w, folder, 3);
  TMDIChild7* window = openDistribution(w, &TTamsel1::CopyaBatchofFiles1Click);
  window->DSAutoBtn->click();
  EXPECT_TRUE(Globals1.DISTAUTO_FLG);
  EXPECT_EQ(window->DSAutoBtn->property("picture").toString(), "BulbOn.Bmp");
  EXPECT_EQ(w.PTxShList1->selectionMode(), QAbstractItemView::ExtendedSelection);
  // Selecting is all that happens here: no Add button is clicked, and still both files reach the
  // list in the order they were selected.
  for (const char* name : {"a.jpg", "c.jpg"}) ASSERT_TRUE(w.PTxShList1->selectName(name));
  EXPECT_EQ(window->listedPaths(), (QStringList{folder + "/a.jpg", folder + "/c.jpg"}));
  // A file clicked in the main organizer tree goes the same way.
  QTreeWidgetItem* file = nullptr;
  for (QTreeWidgetItemIterator it(w.TreeView2); *it; ++it)
    if ((*it)->text(0) == "x.jpg - d") file = *it;
  ASSERT_NE(file, nullptr);
  w.TreeView2->setCurrentItem(file);
  // Making an item current does not count as a click in Qt, so the click signal is sent by hand.
  emit w.TreeView2->itemClicked(file, 0);
  EXPECT_EQ(window->listedPaths().last(), s.path("m/x.jpg"));

  window->DSAutoBtn->click();
  EXPECT_FALSE(Globals1.DISTAUTO_FLG);
  EXPECT_EQ(w.PTxShList1->selectionMode(), QAbstractItemView::SingleSelection);
  ASSERT_TRUE(w.PTxShList1->selectName("b.jpg"));
  // Still a.jpg, c.jpg and x.jpg: with automatic mode off, selecting b.jpg adds nothing.
  EXPECT_EQ(window->listedPaths().size(), 3);

  // Automatic mode is switched on again so that the close has something to clear; with the flag
  // already false the last check would prove nothing.
  window->DSAutoBtn->click();
  window->parentWidget()->close();
  ASSERT_TRUE(QTest::qWaitFor([&] { return distributionWindow(w) == nullptr; }, testing_support::kPatientMs));
  EXPECT_FALSE(Globals1.DISTAUTO_FLG);
}

TEST(DistributionWindow, OkRefusesWhatCannotRun) {
  VardexSession s;
  TTamsel1& w = s.start();
  w.activateWindow();
  // Qt reports a focus widget only for the active window, so without this the focus checks below
  // would see null.
  QApplication::setActiveWindow(&w);
  const QStringList files = makeFiles(s.path("src"), {"a.jpg", "b.jpg"});
  QDir().mkpath(s.path("out"));
  TMDIChild7* window = openDistribution(w, &TTamsel1::CopyaBatchofFiles1Click);
  window->setFreeSpaceProbe([](const QString&) { return qint64(1'000'000'000); });

  struct Case {
    const char* what;
    bool withFiles;
    QString location;
    qint64 free;
    QString message;
    // Where the focus must land after the refusal; null means it is not checked for that case.
    QWidget* focus;
  };
  // Each case breaks one condition and meets the ones tested before it. A location of two blanks
  // counts as none. The two files hold five bytes each, yet 40,000 free bytes are refused, so the
  // space check asks for more than the sum of the file sizes.
  const QList<Case> cases{
      {"empty list", false, s.path("out"), 1'000'000'000,
       "You must Select Files to Copy, Move, Rename, Convert or Zip", window->TreeView3},
      {"no location", true, "  ", 1'000'000'000,
       "You must Enter a Location to Copy, Move, Rename or Zip Files", window->DSText1},
      {"missing folder", true, s.path("nowhere"), 1'000'000'000,
       "Invalid Location to Copy, Move, Rename or Zip Files - Double Click Location Entry Field "
       "to Find Location",
       window->DSText1},
      {"40,000 bytes free", true, s.path("out"), 40'000,
       "Not enough Disk Space to Copy, Move, Rename, or Zip Files", nullptr},
  };
  for (const Case& c : cases) {
    window->DSDelAllBtn->click();
    if (c.withFiles) addAll(window, files);
    typeLocation(window, c.location);
    const qint64 free = c.free;
    // The probe gets its own copy of the number, as it stays in the window after this pass of the
    // loop has ended. A set figure also keeps the result independent of the real disk.
    window->setFreeSpaceProbe([free](const QString&) { return free; });
    s.prompter.messages.clear();
    // The focus is put on OK first, so a field that kept it from the case before cannot pass for
    // one that was given it now.
    window->OKBtn1->setFocus();
    window->OKBtn1->click();
    EXPECT_EQ(s.prompter.texts(), QStringList{c.message}) << c.what;
    if (c.focus) EXPECT_EQ(QApplication::focusWidget(), c.focus) << c.what;
    EXPECT_FALSE(window->isRunning()) << c.what;
  }
  // This is the status left by the last case, the one with too little space.
  EXPECT_EQ(status(window), "Copy Unsuccessful");
  EXPECT_EQ(folderEntries(s.path("out")), QStringList{});

  // Delete answered No: nothing goes.
  window->DSDeleteBtn->click();
  s.prompter.messages.clear();
  s.prompter.answers = {QMessageBox::No};
  window->OKBtn1->click();
  // The probe still reports 40,000 bytes here, but the only box is the question: Delete is not
  // turned away for lack of space.
  EXPECT_EQ(s.prompter.texts(),
            QStringList{" Are you sure you want to Delete these Files to the Recycle Bin?"});
  EXPECT_EQ(status(window), "Delete Unsuccessful");
  EXPECT_EQ(folderEntries(s.path("src")), (QStringList{"a.jpg", "b.jpg"}));
}

TEST(DistributionWindow, CopyRunLogsEachFileAndKeepsTheList) {
  VardexSession s;
  TTamsel1& w = s.start();
  const QStringList files = makeFiles(s.path("src"), {"a.jpg", "b.txt", "c.wav"});
  QDir().mkpath(s.path("out"));
  TMDIChild7* window = openDistribution(w, &TTamsel1::CopyaBatchofFiles1Click);
  addAll(window, files);
  typeLocation(window, s.path("out"));
  runToEnd(window);
  EXPECT_EQ(status(window), "Successfully Copied 3 Files");
  EXPECT_EQ(folderEntries(s.path("out")), (QStringList{"a.jpg", "b.txt", "c.wav"}));
  EXPECT_EQ(window->listedPaths(), files);
  EXPECT_FALSE(window->DSProgressBar->isVisible());
  EXPECT_TRUE(window->OKBtn1->isEnabled());

  QStringList lines;
  ASSERT_TRUE(common::readTextLines(s.path("CopyLog.Txt"), &lines));
  ASSERT_EQ(lines.size(), 3);
  // The four groups are source, target, date and time. The line ends in a blank after "Copied",
  // which the pattern requires.
  const QRegularExpression form("^File: (.+)-->(.+) at (.+) (\\d{1,2}:\\d{2}:\\d{2}) - Copied $");
  for (int i = 0; i < 3; ++i) {
    const auto m = form.match(lines[i]);
    ASSERT_TRUE(m.hasMatch()) << lines[i].toStdString();
    EXPECT_EQ(m.captured(1), files[i]);
    EXPECT_EQ(m.captured(2), s.path("out/") + QFileInfo(files[i]).fileName());
    // The date is written in the locale's short form, which differs between systems, so it is
    // parsed with the same locale and not matched digit by digit.
    EXPECT_TRUE(QLocale().toDate(m.captured(3), QLocale::ShortFormat).isValid())
        << m.captured(3).toStdString();
  }
  EXPECT_EQ(texts(window->TreeView1), lines);
  // Reading by lines does not show how they end, so the raw bytes are counted: three lines, three
  // CR LF pairs.
  EXPECT_EQ(readFile(s.path("CopyLog.Txt")).count("\r\n"), 3);
  // A double click on a log line opens the file where the run put it.
  window->TreeView1->setCurrentItem(window->TreeView1->topLevelItem(1));
  window->TreeView1DblClick();
  EXPECT_EQ(Globals1.CURRENT_FILE, s.path("out/b.txt"));

  // Into their own folder: passed over, not counted, an empty log.
  typeLocation(window, s.path("src"));
  // This run needs no new files, because a copy leaves the list filled.
  runToEnd(window);
  EXPECT_EQ(status(window), "Successfully Copied 0 Files");
  // The three lines of the first run are gone: each finished run replaces the log, even when it
  // has nothing to write.
  EXPECT_EQ(readFile(s.path("CopyLog.Txt")), "");
}

// A log that the disk has no room for: the files are copied, the old log keeps its bytes, and a
// box names the log and says why.
TEST(DistributionWindow, ALogThatCannotBeWrittenKeepsTheOldOneAndSaysSo) {
  VardexSession s;
  TTamsel1& w = s.start();
  const QStringList files = makeFiles(s.path("src"), {"a.jpg", "b.txt"});
  QDir().mkpath(s.path("out"));
  writeFile(s.path("CopyLog.Txt"), "the last run's log\r\n");
  TMDIChild7* window = openDistribution(w, &TTamsel1::CopyaBatchofFiles1Click);
  addAll(window, files);
  typeLocation(window, s.path("out"));
  s.prompter.messages.clear();
  {
    // The inner block keeps the limit to the run alone. The copies are five bytes each, while one
    // log line holds two full paths and goes past 64 bytes.
    FileSizeLimit full(64);  // room for the copies, not for a log line
    ASSERT_TRUE(full.ok());
    runToEnd(window);
  }
  EXPECT_EQ(folderEntries(s.path("out")), (QStringList{"a.jpg", "b.txt"}));
  EXPECT_EQ(readFile(s.path("CopyLog.Txt")), "the last run's log\r\n");
  ASSERT_EQ(s.prompter.messages.size(), 1) << s.prompter.texts().join('|').toStdString();
  EXPECT_EQ(s.prompter.messages[0].text,
            "The log of this run was not saved: " + s.path("CopyLog.Txt") +
                " could not be written: the file would be larger than this system allows.");
  // A half-written log would stay behind as a dot file. QDir leaves such names out unless
  // QDir::Hidden is given, so without it this check could never fail.
  EXPECT_FALSE(QDir(s.root).entryList(QDir::Files | QDir::Hidden).join(',').contains(".CopyLog"));
}

// Names already in the target: a copy asks whether to replace them, a move leaves them, and the
// end of the run says how many were replaced or skipped and where the log is.
TEST(DistributionWindow, NamesAlreadyInTheTargetAreAskedAboutAndCounted) {
  struct Case {
    const char* what;
    void (TTamsel1::*menu)();
    QList<QMessageBox::StandardButton> answers;
    bool asked;
    // The log's path is known only once the case has its own session, so the table holds a mark
    // that is replaced before comparing.
    QString status;  // with "<log>" for the log's path
    // makeFiles writes a file's own name into it, so "a.jpg" as content means the file was
    // replaced, and the other text means the user's file is untouched.
    QByteArray aInTarget;
    bool ran;
  };
  const QString logTail = "\nLog: <log>";
  // Three files are listed and one name is taken. Yes counts 3 copied, 1 of them replaced; No
  // gives 2 copied and 1 skipped; Cancel stops the run before any file is copied. A move does not
  // ask and skips the taken name, so it also ends at 2 and 1.
  const QList<Case> cases{
      {"copy, replace", &TTamsel1::CopyaBatchofFiles1Click, {QMessageBox::Yes}, true,
       "Successfully Copied 3 Files - 1 Replaced" + logTail, "a.jpg", true},
      {"copy, keep", &TTamsel1::CopyaBatchofFiles1Click, {QMessageBox::No}, true,
       "Successfully Copied 2 Files - 1 Skipped, the Name is already in the Target" + logTail,
       "the user's own a", true},
      {"copy, cancel", &TTamsel1::CopyaBatchofFiles1Click, {QMessageBox::Cancel}, true,
       "Copy Unsuccessful", "the user's own a", false},
      {"move", &TTamsel1::MoveaBatchofFiles1Click, {}, false,
       "Successfully Moved 2 Files - 1 Skipped, the Name is already in the Target" + logTail,
       "the user's own a", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh session for each case gives it untouched sources, an empty log folder and the user's
    // file back in the target.
    VardexSession s;
    TTamsel1& w = s.start();
    const QStringList files = makeFiles(s.path("src"), {"a.jpg", "b.txt", "c.wav"});
    writeFile(s.path("out/a.jpg"), "the user's own a");
    TMDIChild7* window = openDistribution(w, c.menu);
    addAll(window, files);
    typeLocation(window, s.path("out"));
    s.prompter.answers = c.answers;
    runToEnd(window);
    const QString log = s.path(c.menu == &TTamsel1::CopyaBatchofFiles1Click ? "CopyLog.Txt"
                                                                             : "MoveLog.Txt");
    EXPECT_EQ(status(window), QString(c.status).replace("<log>", log));
    if (c.asked) {
      EXPECT_EQ(s.prompter.texts(),
                QStringList{"1 of the Files are already in " + s.path("out") +
                            " under the same Name - Replace them?\n\nYes replaces them, No "
                            "copies only the other Files."});
    } else {
      EXPECT_TRUE(s.prompter.texts().isEmpty()) << s.prompter.texts().join('|').toStdString();
    }
    EXPECT_EQ(readFile(s.path("out/a.jpg")), c.aInTarget);
    EXPECT_EQ(folderEntries(s.path("out")),
              (c.ran ? QStringList{"a.jpg", "b.txt", "c.wav"} : QStringList{"a.jpg"}));
    if (c.ran) {
      QStringList lines;
      ASSERT_TRUE(common::readTextLines(log, &lines));
      // A skipped file has its line as well, so there are three lines even when only two files
      // were copied or moved.
      ASSERT_EQ(lines.size(), 3);
      EXPECT_EQ(lines[0].endsWith(" - NOT Copied ") || lines[0].endsWith(" - NOT Moved "),
                c.aInTarget != "a.jpg")
          << lines[0].toStdString();
    }
  }
}

TEST(DistributionWindow, RenameTakesThePatternAsTypedAndEmptiesTheList) {
  VardexSession s;
  TTamsel1& w = s.start();
  const QStringList files = makeFiles(s.path("src"), {"a.jpg", "b.jpg", "b.xmp", "c.jpg"});
  QDir().mkpath(s.path("Trips"));
  TMDIChild7* window = openDistribution(w, &TTamsel1::RenameaBatchofFiles1Click);
  addAll(window, files);
  s.prompter.files = {s.path("Trips/Rome*")};
  window->DSText1DblClick();
  ASSERT_EQ(s.prompter.saveDialogs.size(), 1);
  EXPECT_EQ(s.prompter.saveDialogs[0].caption,
            "Find Location and Enter Name of Files to be Renamed");
  EXPECT_EQ(window->DSText1->text(), s.path("Trips/Rome*"));
  runToEnd(window);
  EXPECT_EQ(status(window), "Successfully Renamed 4 Files");
  // The number is the file's place in the list, but files that share a base name share the number
  // of the first. a.jpg is 1, b.jpg is 2, b.xmp is third and takes 2 from b.jpg, and c.jpg is
  // fourth and gets 4, so 3 is left out.
  EXPECT_EQ(folderEntries(s.path("Trips")),
            (QStringList{"Rome1.jpg", "Rome2.jpg", "Rome2.xmp", "Rome4.jpg"}));
  // The old paths no longer exist after a rename, so the list is emptied, unlike after a copy.
  EXPECT_TRUE(window->listedPaths().isEmpty());
  QStringList lines;
  ASSERT_TRUE(common::readTextLines(s.path("RenameLog.Txt"), &lines));
  EXPECT_EQ(lines.size(), 4);
}

// Types into what has the keyboard focus once the control is clicked, as a user does.
static void typeInto(QWidget* control, const QString& text) {
  QTest::mouseClick(control, Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == control; }, testing_support::kPatientMs))
      << "the clicked control takes the focus";
  // Ctrl+A selects what is in the box so that the typing replaces it. In the table test the box
  // still holds the copy's folder when the rename pattern is typed.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(QApplication::focusWidget(), text);
}

// A FoxPro table goes with its memo file and index in copy and rename runs: the copy and the
// renamed table read back with their memos.
TEST(DistributionWindow, ATableTravelsWithItsMemoFileAndIndex) {
  VardexSession s;
  TTamsel1& w = s.start();
  const QString src = s.path("src");
  QDir().mkpath(src);
  const QString table = dbf_testing::writeFoxSample(src, "fox");
  writeFile(src + "/fox.CDX", "index");
  const QJsonObject original = dbf_testing::dbfread(table);
  ASSERT_EQ(original["live"].toArray().size(), 2) << "the sample reads with its memos";
  QDir().mkpath(s.path("out"));
  QDir().mkpath(s.path("Trips"));
  w.PTxShList1->setMask("*.*");
  w.PTxShList1->setFolder(src);
  // Only the count is awaited here: these names mix capitals and small letters, so the sorted
  // order showFolder asks for need not be the order of the list.
  ASSERT_TRUE(QTest::qWaitFor([&] { return w.PTxShList1->shownNames().size() == 3; }, testing_support::kPatientMs))
      << "the file list shows the table and its companions";
  setPage(w, "TabSheet1");
  TMDIChild7* window = openDistribution(w, &TTamsel1::CopyaBatchofFiles1Click);
  window->window()->activateWindow();

  const auto addTable = [&] {
    ASSERT_TRUE(w.PTxShList1->selectName("fox.dbf"));
    window->DSAddBtn->click();
  };
  addTable();
  // Just fox.dbf was selected. Its companions follow it into the list, and FOX.FPT is found
  // although its case differs from the table's.
  EXPECT_EQ(window->listedPaths(), (QStringList{table, src + "/FOX.FPT", src + "/fox.CDX"}));
  typeInto(window->DSText1, s.path("out"));
  window->OKBtn1->click();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !window->isRunning(); }, testing_support::kPatientMs)) << "the copy ends";
  EXPECT_EQ(status(window), "Successfully Copied 3 Files");
  EXPECT_EQ(folderEntries(s.path("out")), (QStringList{"FOX.FPT", "fox.CDX", "fox.dbf"}));
  EXPECT_EQ(dbf_testing::dbfread(s.path("out/fox.dbf")), original);

  // Rename mode adds them too, and numbers them with their table.
  window->DSRenameBtn->click();
  // The copy left its three files listed, so they are cleared before the table is added again.
  window->DSDelAllBtn->click();
  addTable();
  EXPECT_EQ(window->listedPaths().size(), 3);
  typeInto(window->DSText1, s.path("Trips/Rome*"));
  window->OKBtn1->click();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !window->isRunning(); }, testing_support::kPatientMs)) << "the rename ends";
  // All three share the base name, so they share number 1. The extensions keep their case while
  // FOX and fox both become Rome1, which lets the table find its memos again.
  EXPECT_EQ(folderEntries(s.path("Trips")), (QStringList{"Rome1.CDX", "Rome1.FPT", "Rome1.dbf"}));
  EXPECT_EQ(dbf_testing::dbfread(s.path("Trips/Rome1.dbf")), original);
  EXPECT_EQ(folderEntries(src), QStringList{});
}

TEST(DistributionWindow, DeleteTrashesTheListedFiles) {
  VardexSession s;
  QTemporaryDir data;
  const QByteArray oldData = qgetenv("XDG_DATA_HOME");
  // The desktop's trash folder lies under XDG_DATA_HOME. Pointing it at a temporary folder keeps
  // the test out of the user's own trash and lets the contents be counted exactly; the old value
  // is put back once the run is over.
  qputenv("XDG_DATA_HOME", data.path().toLocal8Bit());
  TTamsel1& w = s.start();
  const QStringList files = makeFiles(s.path("src"), {"a.jpg", "b.jpg"});
  TMDIChild7* window = openDistribution(w, &TTamsel1::DeleteaBatchofFiles1Click);
  addAll(window, {files[0], s.path("src/gone.jpg"), files[1]});
  // The box names the folder the files lie in: they go all the same.
  typeLocation(window, s.path("src"));
  runToEnd(window);
  qputenv("XDG_DATA_HOME", oldData);
  // The file that was not there is counted and the log named.
  EXPECT_EQ(status(window),
            "Successfully Deleted 2 Files - 1 Failed\nLog: " + s.path("DeleteLog.Txt"));
  EXPECT_EQ(folderEntries(s.path("src")), QStringList{});
  EXPECT_EQ(folderEntries(data.path() + "/Trash/files"), (QStringList{"a.jpg", "b.jpg"}));
  EXPECT_EQ(folderEntries(data.path() + "/Trash/info"),
            (QStringList{"a.jpg.trashinfo", "b.jpg.trashinfo"}));
  const QStringList log = texts(window->TreeView1);
  ASSERT_EQ(log.size(), 3);
  // gone.jpg was never created and stands second in the list, so the second log line is the failed
  // one. The file after it was still deleted: one failure does not end the run.
  EXPECT_TRUE(log[1].endsWith(" - NOT")) << log[1].toStdString();
  EXPECT_TRUE(window->listedPaths().isEmpty());
}

TEST(DistributionWindow, CancelKeepsTheListAndTheOldLog) {
  VardexSession s;
  TTamsel1& w = s.start();
  auto ops = std::make_unique<GatedOps>();
  // The plain pointer is taken before the ownership moves to the main window, and it can be used
  // as long as that window keeps the object.
  GatedOps* gate = ops.get();
  w.setFileOps(std::move(ops));
  QStringList names;
  // Three digits with leading zeros, f000.txt to f199.txt, make the order by name the same as the
  // order of the list.
  for (int i = 0; i < 200; ++i) names << QStringLiteral("f%1.txt").arg(i, 3, 10, QChar('0'));
  const QStringList files = makeFiles(s.path("src"), names);
  QDir().mkpath(s.path("out"));
  writeFile(s.path("MoveLog.Txt"), "an earlier run\r\n");
  TMDIChild7* window = openDistribution(w, &TTamsel1::MoveaBatchofFiles1Click);
  addAll(window, files);
  typeLocation(window, s.path("out"));
  window->OKBtn1->click();
  ASSERT_TRUE(QTest::qWaitFor([&] { return gate->entered.load(); }, testing_support::kPatientMs));

  // While it runs nothing starts another run or changes the list.
  EXPECT_TRUE(window->isRunning());
  EXPECT_TRUE(window->DSProgressBar->isVisible());
  for (QWidget* b : std::initializer_list<QWidget*>{window->OKBtn1, window->DSCopyBtn,
                                                    window->DSDeleteBtn, window->DSAddBtn,
                                                    window->DSAutoBtn, window->DSDelAllBtn})
    EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
  // The call is made directly, past the disabled buttons, so the window itself has to refuse it. A
  // click on a disabled button does nothing in Qt.
  window->AddFileToDistribution(s.path("src/extra.txt"));
  window->DSDelAllBtn->click();
  EXPECT_EQ(window->listedPaths().size(), 200);
  EXPECT_FALSE(window->acceptsDrop(w.PTxShList1));

  // Cancel comes while the first file is still held, and the file is let go only afterwards. That
  // makes the outcome certain: f000.txt is finished, and the run stops before f001.txt.
  window->CancelBtn->click();
  EXPECT_TRUE(Globals1.CANCEL_FLG);
  gate->release();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !window->isRunning(); }, testing_support::kPatientMs));
  // The whole list stays, f000.txt included, although that file has already been moved.
  EXPECT_EQ(window->listedPaths(), files);
  EXPECT_EQ(readFile(s.path("MoveLog.Txt")), "an earlier run\r\n");
  EXPECT_EQ(texts(window->TreeView1).size(), 1);
  EXPECT_EQ(status(window), "");
  EXPECT_TRUE(window->OKBtn1->isEnabled());
  EXPECT_EQ(folderEntries(s.path("out")), QStringList{"f000.txt"});
}

namespace {
// Qt's message handler is a plain function that cannot carry data of its own, so the list it fills
// is reached through this pointer. While it is null, messages are dropped.
QStringList* warnings = nullptr;
void collect(QtMsgType, const QMessageLogContext&, const QString& text) {
  if (warnings) *warnings << text;
}
}  // namespace

TEST(DistributionWindow, ClosingMidRunStopsAndWaitsForTheRun) {
  VardexSession s;
  TTamsel1& w = s.start();
  auto ops = std::make_unique<GatedOps>();
  GatedOps* gate = ops.get();
  w.setFileOps(std::move(ops));
  QStringList names;
  for (int i = 0; i < 200; ++i) names << QStringLiteral("f%1.txt").arg(i, 3, 10, QChar('0'));
  const QStringList files = makeFiles(s.path("src"), names);
  QDir().mkpath(s.path("out"));
  TMDIChild7* window = openDistribution(w, &TTamsel1::MoveaBatchofFiles1Click);
  addAll(window, files);
  typeLocation(window, s.path("out"));
  window->OKBtn1->click();
  ASSERT_TRUE(QTest::qWaitFor([&] { return gate->entered.load(); }, testing_support::kPatientMs));

  // The held file is let go as the close begins: the window must stop the run and wait for it.
  struct ReleaseOnClose : QObject {
    GatedOps* gate;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::Close) gate->release();
      // Returning false lets the close event go on to the window; true would swallow it and the
      // window would stay open.
      return false;
    }
  } releaser;
  releaser.gate = gate;
  window->installEventFilter(&releaser);
  QStringList seen;
  warnings = &seen;
  const QtMessageHandler old = qInstallMessageHandler(collect);
  window->parentWidget()->close();
  ASSERT_TRUE(QTest::qWaitFor([&] { return distributionWindow(w) == nullptr; }, testing_support::kPatientMs));
  // The handler and the pointer are reset before the texts are checked, since the list they fill
  // is local to this test.
  qInstallMessageHandler(old);
  warnings = nullptr;
  // Qt warns with a text naming QThread when a thread object is destroyed while still running, so
  // such a message means the window did not wait.
  for (const QString& text : seen) EXPECT_FALSE(text.contains("QThread")) << text.toStdString();
  EXPECT_FALSE(Globals1.FRMDIST_FLG);
  // Every file is in one place or the other.
  EXPECT_EQ(folderEntries(s.path("src")).size() + folderEntries(s.path("out")).size(), 200);
}
