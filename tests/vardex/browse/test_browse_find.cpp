// Finding files from the main window: the dialog, the runs and the stop.
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QToolButton>

#include "tests/vardex/browse/BrowseSession.h"
#include "vardex/app/Globals.h"
#include "vardex/app/ToolWindows.h"
#include "vardex/browse/FindThread.h"
#include "tests/support/Waits.h"

using namespace testing_support;
using vardex::Globals1;

namespace {

// Answers the find dialog: picks an option (typing a name for the last), may choose a start
// folder, and presses OK or Cancel.
std::function<int(QDialog*)> answerFind(const char* option, const QString& typed, bool ok,
                                        bool chooseStart = false) {
  return [=](QDialog* dialog) {
    dialog->findChild<QRadioButton*>(option)->click();
    if (!typed.isEmpty()) dialog->findChild<QLineEdit*>("Text1")->setText(typed);
    if (chooseStart) dialog->findChild<QPushButton*>("StrtSrchBtn")->click();
    dialog->findChild<QPushButton*>(ok ? "OKBtn1" : "CancelBtn")->click();
    return dialog->result();
  };
}

bool waitForRun(vardex::TTamsel1& w, QSignalSpy& finished, int runs) {
  return QTest::qWaitFor([&] { return finished.count() >= runs; }, testing_support::kPatientMs);
}

}  // namespace

TEST(BrowseFind, FindShowsEachSiblingFolderInTurn) {
  BrowseSession s;
  QTemporaryDir files;
  const QString start = files.filePath("S");
  writeFile(start + "/a/one.jpg", "x");
  writeFile(start + "/b/two.JPEG", "x");
  writeFile(start + "/note.txt", "x");
  s.prompter.files = {start};
  s.prompter.onExec = answerFind("RDFIND01", {}, true, true);
  QSignalSpy finished(&s.w, &vardex::TTamsel1::findFinished);
  s.w.TFindBtnClick();
  ASSERT_TRUE(waitForRun(s.w, finished, 1));
  EXPECT_EQ(s.w.PTxShList1->folder(), start + "/a");
  EXPECT_EQ(s.w.PTxShList1->mask(), s.w.FILEFILTR_ARR.at(0));
  EXPECT_EQ(s.w.CMBFILTER->currentIndex(), 0);
  EXPECT_EQ(s.w.CMBFILTER_INDEX, 0);
  EXPECT_EQ(s.w.LASTFIND_MASK, "*.JPG;*.JPEG;*.J2K;*.JP2");
  EXPECT_FALSE(Globals1.FINDRUN_FLG);
  EXPECT_TRUE(s.w.TFindNxtBtn->isEnabled());

  s.w.TFindNxtBtnClick();
  ASSERT_TRUE(waitForRun(s.w, finished, 2));
  EXPECT_EQ(s.w.PTxShList1->folder(), start + "/b");
  EXPECT_TRUE(s.w.windowTitle().endsWith("  -  " + start + "/b"));
}

TEST(BrowseFind, ATypedNameShowsItsFolderWithTheTypedMask) {
  BrowseSession s;
  QTemporaryDir files;
  const QString start = files.filePath("S");
  writeFile(start + "/x/y/Report.TXT", "x");
  writeFile(start + "/x/other.txt", "x");
  s.prompter.files = {start};
  s.prompter.onExec = answerFind("RDFIND35", "  report.txt ", true, true);
  QSignalSpy finished(&s.w, &vardex::TTamsel1::findFinished);
  s.w.TFindBtnClick();
  ASSERT_TRUE(waitForRun(s.w, finished, 1));
  EXPECT_EQ(s.w.FINDTYPE_INDEX, 37);
  EXPECT_EQ(s.w.PTxShList1->folder(), start + "/x/y");
  EXPECT_EQ(s.w.PTxShList1->mask(), "report.txt");
  EXPECT_EQ(s.w.CMBFILTER->currentIndex(), 37);
}

TEST(BrowseFind, ACancelledDialogStartsNothingAndKeepsTheMask) {
  BrowseSession s;
  s.w.FINDTYPE_MASK.clear();
  s.w.LASTFIND_MASK.clear();
  s.prompter.onExec = answerFind("RDFIND03", {}, false);
  QSignalSpy started(&s.w, &vardex::TTamsel1::findStarted);
  s.w.TFindBtnClick();
  EXPECT_EQ(started.count(), 0);
  EXPECT_EQ(s.w.FINDTYPE_MASK, "*.JPG");
  EXPECT_TRUE(s.w.LASTFIND_MASK.isEmpty());
  s.w.TFindNxtBtnClick();  // nothing to continue
  EXPECT_EQ(started.count(), 0);
}

TEST(BrowseFind, AQuickDoubleF3StartsOneWorker) {
  BrowseSession s;
  QTemporaryDir files;
  writeFile(files.filePath("S/a/one.jpg"), "x");
  s.w.DIWildFileFinder1.setStartFolder(files.filePath("S"));
  s.w.LASTFIND_MASK = "*.JPG";
  s.w.FINDTYPE_INDEX = 0;
  QSignalSpy started(&s.w, &vardex::TTamsel1::findStarted);
  QSignalSpy finished(&s.w, &vardex::TTamsel1::findFinished);
  s.w.TFindNxtBtnClick();
  s.w.TFindNxtBtnClick();
  s.w.FindNextFolderbyType1->trigger();
  ASSERT_TRUE(waitForRun(s.w, finished, 1));
  EXPECT_EQ(started.count(), 1);
  EXPECT_EQ(s.w.PTxShList1->folder(), files.filePath("S/a"));
}

TEST(BrowseFind, AStopWaitsForTheWorkerBeforeFindWorksAgain) {
  BrowseSession s;
  QTemporaryDir files;
  writeFile(files.filePath("S/a/one.txt"), "x");
  s.w.DIWildFileFinder1.setStartFolder(files.filePath("S"));
  s.w.FINDTYPE_INDEX = 37;
  QSignalSpy started(&s.w, &vardex::TTamsel1::findStarted);
  QSignalSpy finished(&s.w, &vardex::TTamsel1::findFinished);
  const QString before = s.w.PTxShList1->folder();
  s.w.FindFile("nothing-so-named.bin");
  ASSERT_TRUE(Globals1.FINDRUN_FLG);
  s.w.TFindBtnClick();  // the button shows Stop: a stop request
  EXPECT_TRUE(Globals1.CANCEL_FLG);
  EXPECT_FALSE(s.w.TFindBtn->isEnabled());
  EXPECT_FALSE(s.w.FindFilesbyType1->isEnabled());
  EXPECT_FALSE(s.w.TFindNxtBtn->isEnabled());
  s.w.TFindBtnClick();  // pressed again in the gap: still no second worker
  ASSERT_TRUE(waitForRun(s.w, finished, 1));
  EXPECT_EQ(started.count(), 1);
  EXPECT_FALSE(Globals1.FINDRUN_FLG);
  EXPECT_TRUE(s.w.TFindBtn->isEnabled());
  EXPECT_EQ(s.w.TFindBtn->property("tag").toInt(), 0);
  EXPECT_TRUE(s.w.TFindNxtBtn->isEnabled());
}

namespace {
QStringList* capturedMessages = nullptr;
void capture(QtMsgType, const QMessageLogContext&, const QString& text) {
  if (capturedMessages) *capturedMessages << text;
}
}  // namespace

TEST(BrowseFind, ClosingDuringARunEndsTheWorkerFirst) {
  QStringList messages;
  capturedMessages = &messages;
  const auto previous = qInstallMessageHandler(capture);
  {
    BrowseSession s;
    s.w.DIWildFileFinder1.setStartFolder("/");
    s.w.FINDTYPE_INDEX = 37;
    s.w.FindFile("no-file-is-named-like-this.none");
    QPointer<vardex::FindThread> worker = s.w.findWorker();
    ASSERT_TRUE(worker);
    s.w.close();
    EXPECT_FALSE(Globals1.FINDRUN_FLG);
    EXPECT_TRUE(!worker || worker->isFinished());
  }
  qInstallMessageHandler(previous);
  capturedMessages = nullptr;
  for (const QString& m : messages) EXPECT_FALSE(m.contains("QThread: Destroyed")) << m.toStdString();
}

TEST(BrowseFind, TheBeginningOfTheDiskIsTheVolumeOfTheListsFolder) {
  BrowseSession s;
  QTemporaryDir files;
  s.w.PTxShList1->setFolder(files.path());
  s.prompter.onExec = [](QDialog* dialog) {
    dialog->findChild<QCheckBox*>("CHKBEGINFOLDER")->click();
    dialog->findChild<QPushButton*>("CancelBtn")->click();
    return dialog->result();
  };
  s.w.TFindBtnClick();
  EXPECT_EQ(s.w.DIWildFileFinder1.startFolder(), vardex::TTamsel1::volumeRootOf(files.path()));
  EXPECT_FALSE(s.w.DIWildFileFinder1.startFolder().isEmpty());
}

// A run of finds from the folder the list shows: after each, the list's folder and mask, the
// filter box, the status and the Find button's caption. A find without a match says so and
// leaves the list where it was.
TEST(BrowseFind, ATableOfFindsWithAndWithoutMatches) {
  BrowseSession s;
  QTemporaryDir files;
  const QString start = files.filePath("S");
  writeFile(start + "/a/one.jpg", "x");
  writeFile(start + "/b/Two.txt", "x");
  writeFile(start + "/b/c/notes.doc", "x");
  ASSERT_TRUE(s.show(start, {"a", "b"}));
  QSignalSpy finished(&s.w, &vardex::TTamsel1::findFinished);
  QString startShown;
  struct Find {
    const char* what;
    const char* option;
    QString typed;
    QString folder;  // relative to S; "" when nothing is found
    QString mask;    // the list's mask after the find
    int entry;       // the filter box's entry
  };
  const QString jpeg = s.w.FILEFILTR_ARR.at(0);
  const Find finds[] = {
      {"name with a match", "RDFIND35", "two.TXT", "b", "two.TXT", 37},
      {"name without a match", "RDFIND35", "missing.txt", "", "", 0},
      {"type without a match", "RDFIND03", {}, "", "", 0},
      {"type with a match", "RDFIND01", {}, "a", jpeg, 0},
      {"typed patterns, entry 37", "RDFIND35", "*.doc;*.none", "b/c", "*.doc;*.none", 37},
  };
  QString folderBefore, maskBefore, boxBefore;
  for (const Find& f : finds) {
    SCOPED_TRACE(f.what);
    // Each find starts in the folder the list shows, which the dialog says.
    ASSERT_TRUE(s.show(start, {"a", "b"}));
    folderBefore = s.w.PTxShList1->folder();
    maskBefore = s.w.PTxShList1->mask();
    boxBefore = s.w.CMBFILTER->currentText();
    s.prompter.onExec = [&, f](QDialog* dialog) {
      startShown = dialog->findChild<QLabel*>("StartFolderLbl")->text();
      return answerFind(f.option, f.typed, true)(dialog);
    };
    const int runs = finished.count();
    s.w.TFindBtnClick();
    ASSERT_TRUE(waitForRun(s.w, finished, runs + 1));
    EXPECT_TRUE(startShown.endsWith(start)) << startShown.toStdString();
    EXPECT_EQ(s.w.TFindBtn->text(), "Find");
    EXPECT_TRUE(s.w.TFindNxtBtn->isEnabled());
    if (f.folder.isEmpty()) {
      EXPECT_EQ(s.w.PTxShList1->folder(), folderBefore);
      EXPECT_EQ(s.w.PTxShList1->mask(), maskBefore);
      EXPECT_EQ(s.w.CMBFILTER->currentText(), boxBefore);
      EXPECT_TRUE(s.w.StatusPanels[0]->text().startsWith("No file found matching"))
          << s.w.StatusPanels[0]->text().toStdString();
      continue;
    }
    const QString found = s.w.PTxShList1->folder() + "/" +
        QDir(s.w.PTxShList1->folder()).entryList(QDir::Files).value(0);
    EXPECT_EQ(s.w.PTxShList1->folder(), start + "/" + f.folder);
    EXPECT_EQ(s.w.PTxShList1->mask(), f.mask);
    EXPECT_EQ(s.w.CMBFILTER->currentIndex(), f.entry);
    EXPECT_EQ(s.w.CMBFILTER_INDEX, f.entry);
    EXPECT_EQ(s.w.CMBFILTER->currentText(), found);
    EXPECT_EQ(s.w.StatusPanels[0]->text(), found);
  }
}
