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

#include "brontel/browse/FoldersTab.h"
#include "brontel/share/DistributeTab.h"
#include "brontel/viewers/DocumentsTab.h"
#include "tests/brontel/app/StartedWindow.h"
#include "tests/support/QtPrinting.h"
#include "tests/support/TestFiles.h"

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
    ASSERT_TRUE(done.wait(10000));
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
  go();
  EXPECT_EQ(s.window->DIST_STATUS, " Moved 0 Files To " + at("moved") + "/");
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
  const QByteArray archive = readFile(at("out/set.zip"));

  open(2, {at("b/song.mp3")});
  QFile::remove(at("b/song.mp3"));
  const int messages = s.prompter.messages.size();
  go();
  ASSERT_EQ(s.prompter.messages.size(), messages + 1);
  EXPECT_TRUE(s.prompter.messages.last().text.contains(at("b/song.mp3")));
  EXPECT_EQ(s.window->DIST_STATUS, "Added 1 Files To " + at("out/set.zip"));
  EXPECT_EQ(readFile(at("out/set.zip")), archive);
  EXPECT_EQ(QDir(at("out")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList{"set.zip"});
}
