/*
 * The tests print listings of found files from a real main window and read back what came out. The
 * fixture points the window at a small tree below its data root; a test fills the tree, opens the
 * dialog with showListing() and presses OK through printTo(), which waits for the outcome. A run
 * walks the folders, writes the matching paths to PrntFile.Txt and prints them to a PDF, and the
 * tests compare both. The window keeps the list of folders between runs, so a test that adds
 * folders and wants them seen must clear BLDFINDARR_FLG first.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QRadioButton>
#include <QComboBox>

#include <algorithm>

#include "brontel/browse/FolderRules.h"
#include "brontel/browse/FoldersTab.h"
#include "platform/finder/Folder.h"
#include "tests/brontel/print/PrintFixture.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/QtPrinting.h"

using namespace brontel;
using brontel_tests::PrintWindow;
using print::Outcome;
using testing_support::pdfLines;
using testing_support::pdfPages;
using testing_support::writeFile;

namespace {

class ListingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(w.start());
    // The path is cleaned because it is compared as plain text with the listed and printed paths.
    root = QDir::cleanPath(w.path("vol"));
    QDir().mkpath(root);
    // The listing walks the current volume: here, the tree of the test.
    w.window->WKDRV = root;
    // indexOf gives -1 for an unknown label, which the next line catches before it could be used
    // as a choice in the filter box.
    textFiles = w.window->FILELABEL_ARR.indexOf("Text Files");
    ASSERT_GE(textFiles, 0);
  }
  void file(const QString& relative) { writeFile(root + "/" + relative, "x"); }

  // Opens the dialog on "Folder Search" for one file (single-file mode) or for a type.
  void showListing(const QString& singleFile = {}) {
    // Set before the dialog is opened, since that is when the dialog takes it over. An empty path
    // clears what an earlier listing left.
    w.window->PRINT_PATH = singleFile;
    w.window->setActiveTab(w.window->folders());
    w.window->mnuPrntFileClick();
    w.dialog()->setActivePage(TPrintFle1::FolderSearch);
    if (singleFile.isEmpty()) {
      w.dialog()->findChild<QComboBox*>("CMBFILTER")->setCurrentIndex(textFiles);
      w.dialog()->findChild<QRadioButton*>("RDTYPES")->click();
    } else {
      w.dialog()->findChild<QRadioButton*>("RDFILE")->click();
    }
  }
  // The lines end in CR LF; skipping empty parts drops the piece after the last one, and an empty
  // file gives an empty list.
  QStringList workFile() {
    return QString::fromUtf8(testing_support::readFile(w.window->ROOTPATH + "/PrntFile.Txt"))
        .split("\r\n", Qt::SkipEmptyParts);
  }
  // What `find ROOT -type f` gives, kept by `keep`, folder by folder in ordinal order and by
  // name ignoring case within a folder.
  QStringList found(const std::function<bool(const QString&)>& keep) {
    // The expected paths come from a separate program, so the walk under test is not checked
    // against itself.
    QByteArray out;
    EXPECT_EQ(testing_support::runProgram("find", {root, "-type", "f"}, &out), 0);
    QStringList paths;
    for (const QString& p : QString::fromUtf8(out).split('\n', Qt::SkipEmptyParts))
      if (keep(p)) paths << p;
    // Files directly in the root get the root with a slash as their folder. It is the beginning of
    // every subfolder's path, so they sort first.
    const auto folderOf = [&](const QString& p) {
      const QString f = p.left(p.lastIndexOf('/'));
      return f == root ? root + "/" : f;
    };
    std::sort(paths.begin(), paths.end(), [&](const QString& a, const QString& b) {
      // Folders compare by character code: "B-x" comes before "B/y" because the hyphen is lower
      // than the slash, and "b" comes after "Z".
      if (folderOf(a) != folderOf(b)) return folderOf(a) < folderOf(b);
      return finder::nameLess(a.mid(a.lastIndexOf('/') + 1), b.mid(b.lastIndexOf('/') + 1));
    });
    return paths;
  }
  QStringList printedPaths(const QString& pdf) {
    QStringList lines;
    // PDF pages count from 1. Only lines that begin with the root are kept, which drops headings
    // and other text.
    for (int p = 1; p <= pdfPages(pdf); ++p) lines << pdfLines(pdf, p).filter(QRegularExpression("^" + QRegularExpression::escape(root)));
    return lines;
  }

  PrintWindow w;
  QString root;
  int textFiles = -1;
};

}  // namespace

TEST_F(ListingTest, TypeModeListsWhatFindFindsFolderByFolderAndASecondListingReusesTheFolders) {
  // "B" and "b" are meant to be two folders, which needs a file system that tells case apart.
  for (const char* f : {"a.txt", "Notes.TXT", "pic.jpg", "B/c.Txt", "B/d.txt", "B/y/deep.txt", "B-x/e.txt",
                        "b/lower.txt", ".hidden/h.txt", "documents and settings/s.txt", "Z/zz.log", "Z/q.doc"})
    file(f);
  showListing();
  EXPECT_EQ(w.printTo("types.pdf").status, Outcome::Status::Printed);
  const QStringList expected =
      found([&](const QString& p) { return FilterFiles(*w.window, p, textFiles) && p.size() < 255; });
  // The expectation uses the program's own filter, so its size is fixed here: a filter that
  // matched nothing would otherwise agree with an empty listing.
  ASSERT_EQ(expected.size(), 10);
  EXPECT_EQ(workFile(), expected);
  EXPECT_EQ(printedPaths(w.pdf("types.pdf")), expected);
  EXPECT_TRUE(w.window->folders()->BLDFINDARR_FLG);
  EXPECT_TRUE(w.dialog()->lastListing().walked);

  // The folder list is kept: a folder made now is not seen by the next listing.
  file("New/late.txt");
  showListing();
  EXPECT_EQ(w.printTo("again.pdf").status, Outcome::Status::Printed);
  // The folders of the first run were used again, so the file in the new folder is missing from
  // the list.
  EXPECT_FALSE(w.dialog()->lastListing().walked);
  EXPECT_EQ(workFile(), expected);
}

TEST_F(ListingTest, SingleFileModeMatchesTheNameIgnoringCase) {
  for (const char* f : {"c.txt", "B/C.TXT", "B/y/c.Txt", "B/cc.txt", "Z/c.txt.bak"}) file(f);
  showListing(root + "/B/C.TXT");
  // Only the name is kept from the path. The search then covers the whole tree, and the name must
  // match as a whole: neither cc.txt nor c.txt.bak is found.
  EXPECT_EQ(w.dialog()->SELECTED_FILE, "C.TXT");
  EXPECT_EQ(w.printTo("one.pdf").status, Outcome::Status::Printed);
  EXPECT_EQ(workFile(), (QStringList{root + "/c.txt", root + "/B/C.TXT", root + "/B/y/c.Txt"}));
  EXPECT_TRUE(testing_support::pdfLines(w.pdf("one.pdf"), 1).join('\n').contains("Print - C.TXT"));
}

TEST_F(ListingTest, APathOf255CharactersIsPassedOver) {
  const auto named = [&](int length) {
    // Takes off the root and one slash. With a root of 30 characters a length of 254 leaves 223
    // for the name: 219 letters and ".txt".
    const int name = length - int(root.size()) - 1;
    return QString(name - 4, 'n') + ".txt";
  };
  file(named(254));
  file(named(255));
  showListing();
  EXPECT_EQ(w.printTo("long.pdf").status, Outcome::Status::Printed);
  const QStringList lines = workFile();
  ASSERT_EQ(lines.size(), 1);
  EXPECT_EQ(lines.first().size(), 254);
}

TEST_F(ListingTest, FortyEightMatchesPrintFortySevenAndOne) {
  // Two digits make name order the same as number order, so the last file is surely f47.txt.
  for (int i = 0; i < 48; ++i) file(QString("f%1.txt").arg(i, 2, 10, QChar('0')));
  showListing();
  EXPECT_EQ(w.printTo("48.pdf").status, Outcome::Status::Printed);
  const QString pdf = w.pdf("48.pdf");
  ASSERT_EQ(pdfPages(pdf), 2);
  // A page holds 47 paths, so the 48th starts a second page.
  EXPECT_EQ(pdfLines(pdf, 1).filter(QRegularExpression("^/.*\\.txt$")).size(), 47);
  EXPECT_EQ(pdfLines(pdf, 2).filter(QRegularExpression("^/.*\\.txt$")), QStringList{root + "/f47.txt"});
}

TEST_F(ListingTest, NoMatchSendsNoDocumentAndAFolderLimitIsReported) {
  file("only.jpg");
  showListing();
  EXPECT_EQ(w.printTo("none.pdf").status, Outcome::Status::Empty);
  EXPECT_FALSE(QFile::exists(w.pdf("none.pdf")));

  for (const char* f : {"A/a.txt", "B/b.txt", "C/c.txt", "D/d.txt"}) file(f);
  // The first run has kept its folder list. Without clearing the flag the four new folders would
  // not be walked and the limit would not be met.
  w.window->folders()->BLDFINDARR_FLG = false;
  // The root and its four subfolders are more than three. The run still prints what it found and
  // reports the limit.
  w.window->TOTFINDARR = 3;
  showListing();
  EXPECT_EQ(w.printTo("limit.pdf").status, Outcome::Status::Printed);
  EXPECT_TRUE(w.dialog()->lastListing().limitReached);
  EXPECT_TRUE(w.prompter.messages.last().text.contains("limit of 3 folders")) << w.prompter.messages.last().text.toStdString();
}

TEST_F(ListingTest, StopDuringTheWalkLeavesNoPdfAndNoFolderList) {
  for (int i = 0; i < 600; ++i) QDir().mkpath(root + QString("/d%1").arg(i, 3, 10, QChar('0')));
  file("a.txt");
  showListing();
  // The first progress report of the walk presses Stop (from the worker, so the walk is surely
  // still running).
  QObject::connect(w.dialog(), &TPrintFle1::printStarted, w.dialog(), [](print::PrintRun* run) {
    // The direct connection calls stop() in the thread that reports. A queued call would wait for
    // an event loop and could arrive after the walk had ended.
    QObject::connect(run, &print::PrintRun::progress, run, [run] { run->stop(); }, Qt::DirectConnection);
  });
  EXPECT_EQ(w.printTo("stopped.pdf").status, Outcome::Status::Stopped);
  EXPECT_FALSE(QFile::exists(w.pdf("stopped.pdf")));
  // A partial folder list must not be kept, or the next listing would reuse it and miss files.
  EXPECT_FALSE(w.window->folders()->BLDFINDARR_FLG);
  EXPECT_TRUE(w.dialog()->lastListing().walked);
  EXPECT_FALSE(w.dialog()->lastListing().complete);
  EXPECT_TRUE(w.dialog()->findChild<QPushButton*>("OKBtn")->isEnabled());
  EXPECT_EQ(w.dialog()->findChild<QPushButton*>("CancelBtn")->text(), "Cancel");
}

// The list of found files on a disk that takes no more: the older list stays as it was, nothing
// is printed, and the message names the list.
TEST_F(ListingTest, AFullDiskKeepsTheOlderListAndNamesIt) {
  for (int i = 0; i < 60; ++i) file(QString("a folder with a long name/file number %1.txt").arg(i));
  const QString list = w.window->ROOTPATH + "/PrntFile.Txt";
  writeFile(list, "the older list");
  showListing();
  Outcome o;
  {
    // The 60 paths are over 40 characters each, so the list needs more than 2400 bytes and cannot
    // fit in 1024. The block lifts the limit again before the results are read.
    testing_support::FileSizeLimit full(1024);
    ASSERT_TRUE(full.ok());
    o = w.printTo("full.pdf");
  }
  EXPECT_EQ(o.status, Outcome::Status::Failed);
  EXPECT_EQ(o.message, list + " could not be written: the file would be larger than this system allows.");
  EXPECT_EQ(testing_support::readFile(list), "the older list");
  EXPECT_FALSE(QFile::exists(w.pdf("full.pdf")));
  // The failed write leaves no hidden partial file beside the list.
  EXPECT_TRUE(QDir(w.window->ROOTPATH).entryList({".PrntFile*"}, QDir::Files | QDir::Hidden).isEmpty());
}
