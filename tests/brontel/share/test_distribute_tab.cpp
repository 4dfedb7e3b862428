#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>
#include <optional>

#include "brontel/browse/FoldersTab.h"
#include "brontel/share/DistributeTab.h"
#include "brontel/viewers/DocumentsTab.h"
#include "tests/brontel/app/StartedWindow.h"
#include "tests/support/QtPrinting.h"
#include "tests/support/TestFiles.h"
#include "tests/support/Waits.h"

using namespace brontel;
using brontel_tests::StartedWindow;
using testing_support::readFile;
using testing_support::writeFile;

namespace {

class DistributeTabTest : public ::testing::Test {
 protected:
  StartedWindow s;
  QTemporaryDir files;
  DistributeTab* tab = nullptr;
  QTreeWidget* tree = nullptr;

  void SetUp() override {
    s.startAndShow();
    tab = s.window->distribute();
    tree = s.find<QTreeWidget>("TreeView3");
    s.window->setActiveTab(tab);
  }
  QString at(const QString& name) const { return files.filePath(name); }
  // The status bar's text (dialogs have labels of that name too).
  QString status() const {
    return s.window->statusBar()->findChild<QLabel*>("Label1", Qt::FindDirectChildrenOnly)->text();
  }
  QStringList childrenOf(int group) const {
    QStringList out;
    for (int i = 0; i < tree->topLevelItem(group)->childCount(); ++i)
      out << tree->topLevelItem(group)->child(i)->text(0);
    return out;
  }
  // Adds files through the Open command with a group chosen in the tree.
  void open(int group, const QStringList& chosen) {
    tree->setCurrentItem(tree->topLevelItem(group));
    s.prompter.fileLists << chosen;
    s.find<QAction>("mnuOpen")->trigger();
  }
  void go() {
    QSignalSpy done(tab, &DistributeTab::distributionFinished);
    auto* button = s.find<QPushButton>("DstGoBtn");
    button->click();
    // The run's end reaches the window through its event loop, so until then OK reads Stop.
    EXPECT_EQ(button->text(), "Stop");
    EXPECT_TRUE(tab->running());
    ASSERT_TRUE(done.wait(testing_support::kPatientMs));
    EXPECT_EQ(button->text(), "OK");
    EXPECT_FALSE(tab->running());
  }
};

}  // namespace

TEST_F(DistributeTabTest, OpenFillsTheGroupsAndClearLeavesTheEight) {
  ASSERT_EQ(tree->topLevelItemCount(), 8);
  EXPECT_EQ(tree->topLevelItem(0)->text(0), "    Picture/Photo Files");
  EXPECT_EQ(tree->topLevelItem(7)->text(0), "    Database Files");

  // OK with nothing listed, though the groups are there.
  s.find<QPushButton>("DstGoBtn")->click();
  ASSERT_FALSE(s.prompter.messages.isEmpty());
  EXPECT_EQ(s.prompter.messages.last().text,
            "You must Select Files to Copy, Move, Rename, or Zip using the Open Button");

  for (const char* name : {"a.jpg", "b.wav", "c.htm", "d.doc", "e.xyz"})
    writeFile(at(name), "x");
  open(3, {at("a.jpg"), at("b.wav"), at("c.htm"), at("d.doc"), at("e.xyz"), at("a.jpg")});
  EXPECT_TRUE(s.prompter.fileLists.isEmpty());
  EXPECT_EQ(childrenOf(0), QStringList({"    " + at("a.jpg"), "    " + at("a.jpg")}));
  EXPECT_EQ(childrenOf(3), QStringList{"    " + at("b.wav")});
  EXPECT_EQ(childrenOf(4), QStringList{"    " + at("d.doc")});
  EXPECT_EQ(childrenOf(6), QStringList{"    " + at("c.htm")});
  EXPECT_EQ(tab->list().count(), 4);  // the unknown kind is left out, the repeat stored once
  EXPECT_EQ(s.window->DISTPATH_COUNT, 4);
  EXPECT_TRUE(tree->topLevelItem(0)->isExpanded());

  // Then a location is asked for.
  s.find<QPushButton>("DstGoBtn")->click();
  EXPECT_EQ(s.prompter.messages.last().text,
            "You must Enter a Location to Copy, Move, Rename or Zip Files");

  s.find<QPushButton>("DstClrBtn")->click();
  EXPECT_EQ(tree->topLevelItemCount(), 8);
  for (int g = 0; g < 8; ++g) EXPECT_EQ(tree->topLevelItem(g)->childCount(), 0);
  EXPECT_EQ(tab->list().count(), 0);
  EXPECT_EQ(s.window->DISTPATH_COUNT, 0);

  // With no group chosen, Open warns and asks for nothing.
  tree->setCurrentItem(nullptr);
  tree->clearSelection();
  s.prompter.fileLists << QStringList{at("a.jpg")};
  s.find<QAction>("mnuOpen")->trigger();
  EXPECT_EQ(s.prompter.fileLists.size(), 1);
  EXPECT_EQ(s.prompter.messages.last().text, "Please Select a File Type to add files.");
}

TEST_F(DistributeTabTest, CopyRunsBesideTheWindowAndReportsInTheStatusBar) {
  writeFile(at("src/one.txt"), "one");
  writeFile(at("src/two.txt"), "two");
  writeFile(at("src/three.txt"), "three");
  writeFile(at("out/two.txt"), "kept");
  open(5, {at("src/one.txt"), at("src/two.txt"), at("src/three.txt")});
  auto* edit = s.find<QLineEdit>("Edit13");
  edit->setText(at("out"));
  go();
  EXPECT_EQ(edit->text(), at("out") + "/");  // the separator is added and shown
  EXPECT_EQ(s.window->DIST_STATUS, " Copied 2 Files To " + at("out") + "/");
  EXPECT_EQ(status(), s.window->DIST_STATUS);
  EXPECT_EQ(readFile(at("out/two.txt")), "kept");
  EXPECT_EQ(s.find<QPushButton>("DstGoBtn")->text(), "OK");
  // The file left out is named, with why.
  ASSERT_FALSE(s.prompter.messages.isEmpty());
  EXPECT_EQ(s.prompter.messages.last().text,
            "1 File was not copied - a File of the same Name is already in " + at("out") +
                "/:\n" + at("src/two.txt"));

  // A double click on a listed file opens it where its kind belongs.
  QTreeWidgetItem* item = tree->topLevelItem(5)->child(0);
  tree->setCurrentItem(item);
  emit tree->itemDoubleClicked(item, 0);
  EXPECT_EQ(s.window->activeTab(), s.window->documents());
  s.window->setActiveTab(tab);

  // Move mode; the status comes back when the tab is shown again.
  s.find<QPushButton>("DstMoveBtn")->click();
  EXPECT_EQ(s.find<QLabel>("Label30")->text(), "Move");
  EXPECT_EQ(s.window->DIST_MODE, "M");
  edit->setText(at("moved"));
  QDir().mkpath(at("moved"));
  go();
  EXPECT_EQ(s.window->DIST_STATUS, " Moved 3 Files To " + at("moved") + "/");
  const int before = s.prompter.messages.size();
  go();
  EXPECT_EQ(s.window->DIST_STATUS, " Moved 0 Files To " + at("moved") + "/");
  // The sources are gone: each is named with what went wrong.
  ASSERT_EQ(s.prompter.messages.size(), before + 1);
  EXPECT_TRUE(s.prompter.messages.last().text.startsWith("3 Files could not be moved:\n" +
                                                         at("src/one.txt") + ": "))
      << s.prompter.messages.last().text.toStdString();
  s.window->setActiveTab(s.window->folders());
  EXPECT_EQ(s.window->activeTab(), s.window->folders());
  s.window->setActiveTab(tab);
  EXPECT_EQ(s.window->activeTab(), tab);
  EXPECT_EQ(status(), s.window->DIST_STATUS);

}

TEST_F(DistributeTabTest, ZipLocationIsChosenAndAFailureKeepsTheOldArchiveAndStatus) {
  writeFile(at("a/pic.jpg"), "picture");
  writeFile(at("b/pic.jpg"), "another picture");
  writeFile(at("b/song.mp3"), "music");
  s.find<QPushButton>("DstZipBtn")->click();
  EXPECT_EQ(s.find<QLabel>("Label30")->text(), "Zip");
  s.prompter.files << at("out/set.zip");
  QDir().mkpath(at("out"));
  auto* edit = s.find<QLineEdit>("Edit13");
  QTest::mouseDClick(edit, Qt::LeftButton);
  ASSERT_EQ(edit->text(), at("out/set.zip"));
  ASSERT_FALSE(s.prompter.saveDialogs.isEmpty());
  EXPECT_EQ(s.prompter.saveDialogs.last().filter, "Zip File (*.zip)");

  open(0, {at("a/pic.jpg"), at("b/pic.jpg")});
  go();
  EXPECT_EQ(s.window->DIST_STATUS, "Added 1 Files To " + at("out/set.zip"));
  // The second picture of that name is named as left out.
  EXPECT_EQ(s.prompter.messages.last().text,
            "Left out of the Zip File - a File of the same Name is already in it:\n" +
                at("b/pic.jpg"));
  const QByteArray archive = readFile(at("out/set.zip"));

  open(2, {at("b/song.mp3")});
  QFile::remove(at("b/song.mp3"));
  const int messages = s.prompter.messages.size();
  s.prompter.answers << QMessageBox::Yes;  // replace the archive made above
  go();
  ASSERT_EQ(s.prompter.messages.size(), messages + 2);
  EXPECT_TRUE(s.prompter.messages.last().text.contains(at("b/song.mp3")));
  EXPECT_EQ(s.window->DIST_STATUS, "Added 1 Files To " + at("out/set.zip"));
  EXPECT_EQ(readFile(at("out/set.zip")), archive);
  EXPECT_EQ(QDir(at("out")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList{"set.zip"});
}

// A zip location that already holds something: only an archive is replaced, and only when the
// user says so; the run's status is left alone otherwise.
TEST_F(DistributeTabTest, ZipAsksBeforeReplacingAndNeverReplacesAnotherFile) {
  writeFile(at("src/pic.jpg"), "picture");
  open(0, {at("src/pic.jpg")});
  s.find<QPushButton>("DstZipBtn")->click();
  auto* edit = s.find<QLineEdit>("Edit13");
  auto* goButton = s.find<QPushButton>("DstGoBtn");
  // An office document is a zip inside, yet not one to the user.
  const QByteArray document("PK\x03\x04 an office document", 27);
  const QByteArray archive("PK\x05\x06" + QByteArray(18, '\0'));  // an empty zip
  struct Case {
    const char* name;
    QByteArray before;                // empty: no file there
    std::optional<QMessageBox::StandardButton> answer;  // the question's answer, if asked
    bool written;
  };
  const Case cases[] = {
      {"thesis.odt", document, std::nullopt, false},
      {"letter.txt", "plain text", std::nullopt, false},
      {"notes.txt", "", std::nullopt, true},
      {"old.zip", archive, QMessageBox::No, false},
      {"kept.zip", archive, QMessageBox::Yes, true},
      {"report.zip", "a document named .zip", std::nullopt, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString target = at(QString("out/") + c.name);
    QDir().mkpath(at("out"));
    if (!c.before.isEmpty()) writeFile(target, c.before);
    edit->selectAll();
    QTest::keyClicks(edit, target);
    ASSERT_EQ(edit->text(), target);
    const QString statusBefore = s.window->DIST_STATUS;
    const int messages = s.prompter.messages.size();
    if (c.answer) s.prompter.answers << *c.answer;
    if (c.written) {
      go();
    } else {
      goButton->click();
      EXPECT_FALSE(tab->running());
    }
    if (!c.answer && c.written) {
      EXPECT_EQ(s.prompter.messages.size(), messages);  // nothing there: nothing asked
    } else {
      ASSERT_GT(s.prompter.messages.size(), messages);
    }
    if (c.answer) {
      const auto& asked = s.prompter.messages[messages];
      EXPECT_EQ(asked.text, "The Zip File " + target +
                                " already exists.\nReplace it with a new Zip File?");
    } else if (!c.written) {
      EXPECT_EQ(s.prompter.messages[messages].text,
                target + " is not a Zip File, so it is left as it is.\n"
                         "Enter the name of a new Zip File as the location.");
    }
    EXPECT_TRUE(s.prompter.answers.isEmpty());
    if (c.written) {
      EXPECT_EQ(s.window->DIST_STATUS, "Added 1 Files To " + target);
      EXPECT_TRUE(readFile(target).startsWith("PK\x03\x04"));
      EXPECT_TRUE(readFile(target).contains("pic.jpg"));
    } else {
      EXPECT_EQ(readFile(target), c.before);
      EXPECT_EQ(s.window->DIST_STATUS, statusBefore);
    }
  }
}
