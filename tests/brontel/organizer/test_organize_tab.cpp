/*
 * Exercises the Organize tab through a real main window: records are seeded into Organize.cds and
 * OrganizeDtl.cds, the window is started, and tree clicks, typed text and button presses drive it.
 * The fixture owns the window, a queue of answers for the confirmation dialog and a log of what
 * that dialog asked. Seeding has to come before start(), and an answer has to be queued before the
 * press that raises the dialog. Results are checked in the tree, the edit panel, the combo boxes
 * and the tab's own records, and in the raw file bytes where a refusal must leave the disk
 * untouched. Tree nodes are looked up again by name after changes instead of being held across
 * them.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QMenu>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>

#include "brontel/app/OptionsRecord.h"
#include "brontel/viewers/PhotosTab.h"
#include "brontel/organizer/OrganizeTab.h"
#include "brontel/organizer/Organizer.h"
#include "brontel/organizer/OrganizerLayout.h"
#include "brontel/organizer/OrganizerRules.h"
#include "brontel/organizer/OrganizerTreeWidget.h"
#include "tests/brontel/app/StartedWindow.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/QtPrinting.h"
#include "tests/support/TestFiles.h"

// Readable failures for Qt strings.
using namespace brontel;
using brontel_tests::StartedWindow;
using testing_support::binPath;
using testing_support::readFile;
using testing_support::runProgram;

namespace {

// A second album of a name already taken, as only a file from an older version holds one: the
// editing code refuses it, so it is written straight through the dataset.
qint64 seedTwin(Organizer& o, const QString& group, const QString& name, const QString& desc = {}) {
  cds::Dataset& d = o.groupsDataset();
  d.append();
  d.setValue(pos(GroupField::Group), group);
  d.setValue(pos(GroupField::GroupName), name);
  d.setValue(pos(GroupField::GroupDesc), desc);
  // EXPECT rather than ASSERT, because a fatal gtest assertion can only be used in a function
  // returning void and this one returns the ID.
  EXPECT_TRUE(d.post()) << d.errorString().toStdString();
  // No ID was set above; it is read back from the current record after the post, so callers can
  // tell this twin from the album that shares its name.
  return d.asInteger(pos(GroupField::ID));
}

const QString ALBUMS = QStringLiteral("Photo Albums");
const QString VIDEOS = QStringLiteral("Video Play Lists");
const QString MUSIC = QStringLiteral("Music Play Lists");

// A started, shown main window on the Organize tab over a data root the test may seed first.
// The confirmation window answers from `answers` (Cancel when it runs out) and records what it
// was asked.
class OrganizeTabTest : public ::testing::Test {
 protected:
  // Installed before start(), so a dialog raised during startup is answered as well and cannot
  // block the test.
  void SetUp() override {
    s.prompter.onExec = [this](QDialog* d) {
      // Other dialogs are dismissed without being logged, so `asked` holds confirmation texts
      // alone; a test interested in another dialog looks at prompter.dialogsShown.
      if (d->objectName() != QLatin1String("TMessageWin1")) return int(QDialog::Rejected);
      asked << s.window->MESSAGEWIN_MSG;
      // The && keeps takeFirst() off an empty list. One answer is used up per dialog: with answers
      // = {true}, the first dialog gets OK and a second one Cancel.
      const bool ok = !answers.isEmpty() && answers.takeFirst();
      // Clicking the dialog's own button runs whatever is connected to it, and result() then
      // reports the outcome that click left behind.
      d->findChild<QPushButton*>(ok ? "OKBtn" : "CancelBtn")->click();
      return d->result();
    };
  }

  // Writes records before the program starts, through the organizer's own files.
  void seed(const std::function<void(Organizer&)>& fill) {
    // This Organizer is a local that is gone before start() makes the window open the same files.
    // A failed ASSERT here leaves only seed(), not the calling test.
    Organizer o(s.root.path());
    ASSERT_TRUE(o.open()) << o.errorString().toStdString();
    fill(o);
  }

  void start() {
    s.startAndShow();
    // The tab has to be the visible one, and the window exposed, before mouse positions taken from
    // the tree mean anything.
    s.window->setActiveTab(s.window->organize());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(s.window.get()));
  }

  OrganizeTab* tab() { return s.window->organize(); }
  // This is the Organizer the tab itself works with, not a fresh read of the files; tests that
  // care about the disk compare readFile() results instead.
  Organizer& records() { return tab()->organizer(); }
  QTreeWidget* tree() { return s.find<QTreeWidget>("TreeView1"); }
  QLineEdit* edit(const char* name) { return s.find<QLineEdit>(name); }
  void press(const char* button) { s.find<QPushButton>(button)->click(); }
  // setChecked() emits toggled but not clicked, so what the tests see comes from the change of
  // state.
  void check(const char* radio) { s.find<QRadioButton>(radio)->setChecked(true); }

  // Null when topGroupIndex() gives an index outside the tree, which is why groupNode() tests the
  // pointer before its loop.
  QTreeWidgetItem* top(const QString& group) { return tree()->topLevelItem(topGroupIndex(group)); }
  // The nth album or list node of that name under its top group.
  QTreeWidgetItem* groupNode(const QString& group, const QString& name, int nth = 0) {
    // Matching uses the node's tag, since the visible text also carries the description. `nth`
    // drops only on a name match: for nth = 1 the first "Trip" compares 1 and leaves 0, and the
    // second compares 0 and is returned.
    QTreeWidgetItem* t = top(group);
    for (int i = 0; t && i < t->childCount(); ++i)
      if (nodeTag(t->child(i)) == name && nth-- == 0) return t->child(i);
    return nullptr;
  }
  static QTreeWidgetItem* fileNode(QTreeWidgetItem* group, const QString& fileName) {
    // The slash in front makes the whole file name match, so looking for "a.jpg" does not find
    // "/aa.jpg". A null group simply gives null, which click() then reports.
    for (int i = 0; group && i < group->childCount(); ++i)
      if (nodeTag(group->child(i)).endsWith(u'/' + fileName)) return group->child(i);
    return nullptr;
  }
  static QStringList fileNamesOf(QTreeWidgetItem* group) {
    QStringList out;
    // Section -1 is what follows the last slash of the tag. The names stay in tree order, so
    // comparing the list checks the order too.
    for (int i = 0; group && i < group->childCount(); ++i) out << nodeTag(group->child(i)).section(u'/', -1);
    return out;
  }
  QStringList groupNamesOf(const QString& group) {
    QStringList out;
    // Unlike groupNode(), this does not test top() for null, so the argument must be one of the
    // tree's top groups.
    for (int i = 0; i < top(group)->childCount(); ++i) out << nodeTag(top(group)->child(i));
    return out;
  }

  void click(QTreeWidgetItem* item) {
    ASSERT_TRUE(item);
    // visualItemRect() is relative to the viewport, so the item is scrolled into view first;
    // otherwise the centre could lie outside the area that receives the click.
    tree()->scrollToItem(item);
    QTest::mouseClick(tree()->viewport(), Qt::LeftButton, {}, tree()->visualItemRect(item).center());
  }
  void doubleClick(QTreeWidgetItem* item) {
    ASSERT_TRUE(item);
    tree()->scrollToItem(item);
    const QPoint at = tree()->visualItemRect(item).center();
    // The single click goes first, as with a real mouse, so the node has already been clicked when
    // the double click arrives.
    QTest::mouseClick(tree()->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(tree()->viewport(), Qt::LeftButton, {}, at);
  }

  QStringList combo(const char* name) {
    QStringList out;
    QComboBox* box = s.find<QComboBox>(name);
    // Items are listed in box order; a null box gives an empty list.
    for (int i = 0; box && i < box->count(); ++i) out << box->itemText(i);
    return out;
  }

  // Used both for files the tests read back and for entries whose picture or song is never
  // created, as recording an entry does not need the file to exist.
  QString file(const QString& name) { return s.path(name); }

  StartedWindow s;
  // The texts are logged exactly as shown, so expected strings must keep their leading blank.
  QStringList asked;
  QList<bool> answers;
};

}  // namespace

TEST_F(OrganizeTabTest, FirstStartShowsTheTopGroupsAndLeavesBothFilesWithTheirFields) {
  start();
  QStringList texts;
  for (int i = 0; i < tree()->topLevelItemCount(); ++i) {
    texts << tree()->topLevelItem(i)->text(0);
    EXPECT_EQ(tree()->topLevelItem(i)->childCount(), 0);
  }
  EXPECT_EQ(texts, QStringList({"   Photo Albums", "   Video Play Lists", "   Music Play Lists", "   Sounds",
                                "   Documents", "   Text", "   Favorites", "   Database"}));
  // A fresh start selects the first top group, and the checked radio agrees with it.
  EXPECT_EQ(tree()->currentItem(), tree()->topLevelItem(0));
  EXPECT_TRUE(s.find<QRadioButton>("RDALBUM")->isChecked());
  // Closed before the separate cdsdump program reads the files.
  s.window->close();

  const QList<QPair<QString, QStringList>> files = {
      {"Organize.cds", {"ID", "Group", "GroupName", "GroupDesc", "GroupIconPath", "DateCreated"}},
      {"OrganizeDtl.cds", {"ID", "Group", "GroupName", "FileName", "FileDesc", "FilePath", "DateCreated"}},
  };
  for (const auto& [name, fields] : files) {
    QByteArray out;
    ASSERT_EQ(runProgram(binPath("cdsdump"), {file(name)}, &out), 0) << name.toStdString();
    QStringList shown;
    // Only dump lines with exactly three tabs, that is four columns, are taken as field lines, and
    // the second column is the field name. Comparing whole lists fixes the order of the fields as
    // well as their presence.
    for (const QString& line : QString::fromUtf8(out).split(u'\n'))
      if (line.count(u'\t') == 3) shown << line.section(u'\t', 1, 1);
    EXPECT_EQ(shown, fields) << name.toStdString();
  }
}

TEST_F(OrganizeTabTest, TreeShowsSharedNamesAndHidesOrphansAndUnknownGroups) {
  qint64 first = 0, second = 0;
  seed([&](Organizer& o) {
    // An ID of -1 asks for a new record; the call returns the ID it was given.
    first = o.saveGroup({-1, ALBUMS, "Trip", "first", "", ""});
    second = seedTwin(o, ALBUMS, "Trip", "second");
    for (const char* f : {"a.jpg", "b.jpg", "c.jpg", "d.jpg"}) o.addFileToGroup(ALBUMS, "Trip", f, file(f));
    // No album "Gone" exists, so this entry has nothing to hang under. The "Pictures" records
    // below fail differently: their album exists, but its group is not one of the top groups.
    o.addFileToGroup(ALBUMS, "Gone", "orphan.jpg", file("orphan.jpg"));
    cds::Dataset& d = o.groupsDataset();
    d.append();
    d.setValue(pos(GroupField::Group), "Pictures");
    d.setValue(pos(GroupField::GroupName), "Elsewhere");
    ASSERT_TRUE(d.post());
    o.addFileToGroup("Pictures", "Elsewhere", "hidden.jpg", file("hidden.jpg"));
  });
  start();
  ASSERT_EQ(top(ALBUMS)->childCount(), 2);
  EXPECT_EQ(nodeId(groupNode(ALBUMS, "Trip", 0)), first);
  EXPECT_EQ(nodeId(groupNode(ALBUMS, "Trip", 1)), second);
  // File entries name their album by group and name, not by ID, so two albums sharing a name show
  // the same files.
  for (int nth : {0, 1})
    EXPECT_EQ(fileNamesOf(groupNode(ALBUMS, "Trip", nth)), QStringList({"a.jpg", "b.jpg", "c.jpg", "d.jpg"}));
  // The visible text joins the name and the description with " - " and goes on after a further
  // dash, so only its start is compared.
  EXPECT_TRUE(groupNode(ALBUMS, "Trip")->text(0).startsWith("       Trip - first - "));
  // MatchRecursive is needed because findItems() otherwise looks at top-level items only, where
  // none of these could appear.
  EXPECT_TRUE(tree()->findItems("orphan", Qt::MatchContains | Qt::MatchRecursive).isEmpty());
  EXPECT_TRUE(tree()->findItems("Elsewhere", Qt::MatchContains | Qt::MatchRecursive).isEmpty());
  EXPECT_TRUE(tree()->findItems("hidden", Qt::MatchContains | Qt::MatchRecursive).isEmpty());
}

TEST_F(OrganizeTabTest, NewListProposesTheNextNumberForTheCheckedType) {
  start();
  click(top(ALBUMS));
  press("OrNewBtn");
  // The proposal has two blanks before the number, while the text and database types further down
  // have one; the comparison is exact.
  EXPECT_EQ(edit("Edit2")->text(), "Photo Album  1");
  EXPECT_EQ(edit("Edit3")->text(), "Photo Album  1 Description");
  EXPECT_EQ(edit("Edit4")->text(), "");
  press("OrSaveBtn");
  EXPECT_TRUE(asked.isEmpty()) << asked.join('|').toStdString();
  EXPECT_EQ(groupNamesOf(ALBUMS), QStringList({"Photo Album  1"}));
  EXPECT_EQ(records().namesIn(ALBUMS), QStringList({"Photo Album  1"}));
  press("OrNewBtn");
  // "Photo Album  1" is now taken, so the proposal moves on to 2.
  EXPECT_EQ(edit("Edit2")->text(), "Photo Album  2");

  struct Case {
    const char* radio;
    QString group;
    QString proposed;
    const char* combo;  // the list box that gains the new name, if any
  };
  const Case cases[] = {
      {"RDMUSIC", MUSIC, "Music Play List  1", "CMBPLYLST"},
      {"RDVIDEO", VIDEOS, "Video Play List  1", "CMBVPLST"},
      {"RDTEXT", "Text", "Text List 1", nullptr},
      {"RDDATABASE", "Database", "Database List 1", nullptr},
  };
  for (const Case& c : cases) {
    // No tree node is clicked between rounds: the checked radio alone decides the type proposed
    // and the top group the new list lands in.
    check(c.radio);
    press("OrNewBtn");
    EXPECT_EQ(edit("Edit2")->text(), c.proposed) << c.radio;
    press("OrSaveBtn");
    EXPECT_EQ(groupNamesOf(c.group), QStringList({c.proposed})) << c.radio;
    if (c.combo) {
      EXPECT_EQ(combo(c.combo), QStringList({c.proposed})) << c.radio;
    }
  }
  // New albums reach the album boxes at the next combo refill only.
  EXPECT_EQ(combo("CMBALBUM"), QStringList());
}

TEST_F(OrganizeTabTest, SaveOnATopGroupWithoutNewListWritesNothing) {
  seed([&](Organizer& o) { o.saveGroup({-1, ALBUMS, "Trip", "keep", "", ""}); });
  start();
  // Trip is visited first and then left, so a Save that still held on to the earlier record would
  // overwrite Trip with "Overwritten" and be caught.
  click(groupNode(ALBUMS, "Trip"));
  click(top(MUSIC));
  edit("Edit2")->setText("Overwritten");
  const QByteArray before = readFile(file("Organize.cds"));
  press("OrSaveBtn");
  EXPECT_EQ(asked, QStringList({" You must Select an Item by clicking on the Tree."}));
  // Comparing the bytes also catches a save that rewrites the file without changing any name.
  EXPECT_EQ(readFile(file("Organize.cds")), before);
  EXPECT_EQ(records().namesIn(ALBUMS), QStringList({"Trip"}));
  EXPECT_EQ(records().namesIn(MUSIC), QStringList());
}

TEST_F(OrganizeTabTest, NewListThenSaveOnAFileNodePostsTheListAndKeepsTheFile) {
  qint64 entry = 0;
  seed([&](Organizer& o) {
    o.saveGroup({-1, ALBUMS, "Trip", "", "", ""});
    entry = o.addFileToGroup(ALBUMS, "Trip", "a.jpg", file("a.jpg"));
  });
  start();
  click(fileNode(groupNode(ALBUMS, "Trip"), "a.jpg"));
  EXPECT_EQ(s.find<QLabel>("Label3")->text(), "Enter File Name:");
  press("OrNewBtn");
  // New List clears the path that the file node had put into the panel, so the new list does not
  // inherit it as its icon path.
  EXPECT_EQ(edit("Edit4")->text(), "");
  press("OrSaveBtn");
  // The list is posted under the album type although a file node was selected, and it sorts ahead
  // of Trip. The checks below show that the selected entry was not edited in passing.
  EXPECT_EQ(groupNamesOf(ALBUMS), QStringList({"Photo Album  1", "Trip"}));
  const auto r = records().item(entry);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->fileName, "a.jpg");
  EXPECT_EQ(r->filePath, file("a.jpg"));
  EXPECT_EQ(fileNamesOf(groupNode(ALBUMS, "Trip")), QStringList({"a.jpg"}));
}

TEST_F(OrganizeTabTest, SaveOnAFileNodeEditsThatEntryAndDoubleClickOpensTheNewPath) {
  const QString moved = file("moved/b.png");
  // QImage::save() does not create missing directories. The picture has to be real here because
  // the double click at the end opens it.
  QDir().mkpath(file("moved"));
  ASSERT_TRUE(QImage(16, 16, QImage::Format_RGB32).save(moved));
  qint64 entry = 0, other = 0;
  seed([&](Organizer& o) {
    o.saveGroup({-1, ALBUMS, "Trip", "", "", ""});
    entry = o.addFileToGroup(ALBUMS, "Trip", "a.png", file("a.png"));
    other = o.addFileToGroup(ALBUMS, "Trip", "z.png", file("z.png"));
  });
  start();
  click(fileNode(groupNode(ALBUMS, "Trip"), "a.png"));
  EXPECT_EQ(edit("Edit2")->text(), "a.png");
  EXPECT_EQ(edit("Edit3")->text(), "a.png Description");
  edit("Edit2")->setText("b.png");
  edit("Edit4")->setText(moved);
  press("OrSaveBtn");
  EXPECT_EQ(records().item(entry)->filePath, moved);
  EXPECT_EQ(records().item(entry)->fileName, "b.png");
  // The neighbouring entry keeps its path, and the album keeps its name in the next check: Save
  // touched only the clicked entry.
  EXPECT_EQ(records().item(other)->filePath, file("z.png"));
  EXPECT_EQ(records().namesIn(ALBUMS), QStringList({"Trip"}));

  // The node is found as "b.png" because its tag now ends in the new path; opening it must use
  // that path and not the one it was seeded with.
  doubleClick(fileNode(groupNode(ALBUMS, "Trip"), "b.png"));
  EXPECT_EQ(s.window->activeTab(), static_cast<QWidget*>(s.window->photos()));
  EXPECT_EQ(s.window->CURRENT_PATH, moved);
}

TEST_F(OrganizeTabTest, DoubleClickOpensOnlyFileNodes) {
  seed([&](Organizer& o) { o.saveGroup({-1, ALBUMS, "Trip", "", "", ""}); });
  start();
  doubleClick(groupNode(ALBUMS, "Trip"));
  doubleClick(top(ALBUMS));
  // A list or top group node leaves the Organize tab active and the current path empty.
  EXPECT_EQ(s.window->activeTab(), static_cast<QWidget*>(tab()));
  EXPECT_EQ(s.window->CURRENT_PATH, "");
}

TEST_F(OrganizeTabTest, DeletingAnAlbumWithFilesIsRefused) {
  seed([&](Organizer& o) {
    o.saveGroup({-1, ALBUMS, "Trip", "", "", ""});
    o.addFileToGroup(ALBUMS, "Trip", "a.jpg", file("a.jpg"));
  });
  start();
  const QByteArray groups = readFile(file("Organize.cds"));
  const QByteArray items = readFile(file("OrganizeDtl.cds"));
  click(groupNode(ALBUMS, "Trip"));
  // OK is pressed on purpose: the refusal must hold even when the user agrees to the dialog.
  answers = {true};
  press("ORDeltBtn");
  EXPECT_EQ(asked, QStringList({" You cannot Delete - Trip - from the Organizer while files are present"}));
  EXPECT_EQ(readFile(file("Organize.cds")), groups);
  EXPECT_EQ(readFile(file("OrganizeDtl.cds")), items);
  EXPECT_TRUE(groupNode(ALBUMS, "Trip"));
  EXPECT_FALSE(s.window->CANCEL_FLG);

  // After its files are gone one by one it can be deleted.
  asked.clear();
  // The two prompts differ: a file is deleted "from Trip", a list "from the Organizer". The empty
  // album is then no longer refused.
  click(fileNode(groupNode(ALBUMS, "Trip"), "a.jpg"));
  answers = {true};
  press("ORDeltBtn");
  click(groupNode(ALBUMS, "Trip"));
  answers = {true};
  press("ORDeltBtn");
  EXPECT_EQ(asked, QStringList({" Do you want to Delete - a.jpg - from Trip",
                                " Do you want to Delete - Trip - from the Organizer"}));
  EXPECT_FALSE(groupNode(ALBUMS, "Trip"));
  EXPECT_EQ(records().namesIn(ALBUMS), QStringList());
  // The deleted album is no longer the one files are added to.
  EXPECT_EQ(s.window->CURRENTGRP_NAME, "");
}

TEST_F(OrganizeTabTest, DeleteTakesTheClickedRecordOnly) {
  qint64 keep = 0, gone = 0, b = 0;
  seed([&](Organizer& o) {
    keep = o.saveGroup({-1, ALBUMS, "Empty", "first", "", ""});
    gone = seedTwin(o, ALBUMS, "Empty", "second");
    o.saveGroup({-1, MUSIC, "Rock", "", "", ""});
    seedTwin(o, MUSIC, "Rock");
    o.addFileToGroup(MUSIC, "Rock", "a.mp3", file("a.mp3"));
    b = o.addFileToGroup(MUSIC, "Rock", "b.mp3", file("b.mp3"));
    // This row has the same group, list, name and path as `b`, so only the ID tells them apart.
    // Deleting by name would take both.
    o.addFileToGroup(MUSIC, "Rock", "b.mp3", file("b.mp3"));
  });
  start();
  click(groupNode(ALBUMS, "Empty", 1));
  answers = {true};
  press("ORDeltBtn");
  EXPECT_TRUE(records().group(keep));
  EXPECT_FALSE(records().group(gone));
  EXPECT_EQ(groupNamesOf(ALBUMS), QStringList({"Empty"}));
  EXPECT_EQ(nodeId(groupNode(ALBUMS, "Empty")), keep);

  // A file entry: Cancel keeps it, OK removes exactly that row (from both lists of that name).
  QTreeWidgetItem* entry = nullptr;
  // fileNode() would return the first "b.mp3", whichever row that is, so the node is chosen by its
  // ID.
  for (int i = 0; i < groupNode(MUSIC, "Rock")->childCount(); ++i)
    if (nodeId(groupNode(MUSIC, "Rock")->child(i)) == b) entry = groupNode(MUSIC, "Rock")->child(i);
  click(entry);
  // The queued answer was used by the album deletion above, so this dialog gets Cancel and the row
  // stays.
  press("ORDeltBtn");
  EXPECT_TRUE(records().item(b));
  answers = {true};
  press("ORDeltBtn");
  EXPECT_FALSE(records().item(b));
  // Three rows minus one leaves "a.mp3" and the other "b.mp3", and both lists named Rock show that
  // same pair.
  EXPECT_EQ(records().itemsOf(MUSIC, "Rock").size(), 2);
  for (int nth : {0, 1}) EXPECT_EQ(fileNamesOf(groupNode(MUSIC, "Rock", nth)), QStringList({"a.mp3", "b.mp3"}));

  // A top group is never deleted and nothing is asked.
  asked.clear();
  click(top(ALBUMS));
  // An OK is waiting, so a dialog raised by mistake would go through and show up both in `asked`
  // and in the count of top groups.
  answers = {true};
  press("ORDeltBtn");
  EXPECT_TRUE(asked.isEmpty());
  EXPECT_EQ(tree()->topLevelItemCount(), TOP_GROUP_COUNT);
}

TEST_F(OrganizeTabTest, RenamingKeepsTheFilesAndRefillsTheCombos) {
  seed([&](Organizer& o) {
    o.saveGroup({-1, ALBUMS, "Trip", "", "", ""});
    o.saveGroup({-1, ALBUMS, "Beach", "", "", ""});
    o.addFileToGroup(ALBUMS, "Trip", "a.jpg", file("a.jpg"));
    o.addFileToGroup(ALBUMS, "Trip", "b.jpg", file("b.jpg"));
  });
  start();
  // Trip was saved first, yet Beach comes first: the boxes list names in sorted order.
  EXPECT_EQ(combo("CMBALBUM"), QStringList({"Beach", "Trip"}));
  click(groupNode(ALBUMS, "Trip"));
  EXPECT_EQ(s.window->CURRENTGRP_NAME, "Trip");
  edit("Edit2")->setText("Holiday");
  press("OrSaveBtn");
  // Entries refer to their album by name, so a rename that did not carry them along would leave
  // both files without an album and out of the tree.
  EXPECT_EQ(fileNamesOf(groupNode(ALBUMS, "Holiday")), QStringList({"a.jpg", "b.jpg"}));
  EXPECT_FALSE(groupNode(ALBUMS, "Trip"));
  for (const char* box : {"CMBALBUM", "CMBALBUM2", "CMBALBUMS2"})
    EXPECT_EQ(combo(box), QStringList({"Beach", "Holiday"})) << box;

  // Files added next go to the renamed album.
  EXPECT_EQ(s.window->CURRENTGRP_NAME, "Holiday");
  EXPECT_TRUE(s.window->AddFileToGroup("c.jpg", file("c.jpg")));
  // Rebuilt so that the tree is read after the entry just added.
  tab()->rebuildTree();
  EXPECT_EQ(fileNamesOf(groupNode(ALBUMS, "Holiday")), QStringList({"a.jpg", "b.jpg", "c.jpg"}));

  // Retyping moves the list to the other top group and its box.
  click(groupNode(ALBUMS, "Holiday"));
  // For a saved list the radio sets the group that Save writes. Its three files have to move with
  // it, and the name leaves the album box for the music box.
  check("RDMUSIC");
  press("OrSaveBtn");
  EXPECT_EQ(fileNamesOf(groupNode(MUSIC, "Holiday")).size(), 3);
  EXPECT_EQ(combo("CMBALBUM"), QStringList({"Beach"}));
  EXPECT_EQ(combo("CMBPLYLST"), QStringList({"Holiday"}));
}

TEST_F(OrganizeTabTest, NamesWithDashesOrEdgeBlanksReceiveAddedFiles) {
  // " - " is also what node text puts between name and description, so a name cut out of the text
  // would come back as "A". Edge blanks would be lost to trimming.
  const QString names[] = {"A - B", " edge "};
  seed([&](Organizer& o) {
    cds::Dataset& d = o.groupsDataset();  // edge blanks come only from files written elsewhere
    for (const QString& name : names) {
      d.append();
      d.setValue(pos(GroupField::Group), ALBUMS);
      d.setValue(pos(GroupField::GroupName), name);
      d.setValue(pos(GroupField::GroupDesc), "desc");
      ASSERT_TRUE(d.post());
    }
  });
  start();
  for (const QString& name : names) {
    click(groupNode(ALBUMS, name));
    // The current name must equal the stored one exactly, or files added next would be recorded
    // under an album that does not exist.
    EXPECT_EQ(s.window->CURRENTGRP_NAME, name);
    tab()->AddOpenedFilesToGroup({file("x.jpg"), file("y.jpg")});
    EXPECT_EQ(fileNamesOf(groupNode(ALBUMS, name)), QStringList({"x.jpg", "y.jpg"})) << name.toStdString();
  }
  EXPECT_TRUE(s.prompter.messages.isEmpty());
}

TEST_F(OrganizeTabTest, ListNamesAreTrimmedAndCutBeforeSaving) {
  start();
  check("RDMUSIC");
  click(top(MUSIC));
  press("OrNewBtn");
  // Fifty characters, with the capital marking the fiftieth. Trimming has to come before cutting:
  // from "   " + fifty + "tail   ", trimming and then taking 50 gives exactly `fifty`, while
  // cutting first would keep three blanks and lose the last three characters.
  const QString fifty = QString(49, u'n') + "N";
  edit("Edit2")->setText("   " + fifty + "tail   ");
  press("OrSaveBtn");
  EXPECT_EQ(records().namesIn(MUSIC), QStringList({fifty}));
  EXPECT_EQ(combo("CMBPLYLST"), QStringList({fifty}));
  // The panel is updated to the stored name, not left with the text as typed.
  EXPECT_EQ(edit("Edit2")->text(), fifty);

  press("OrNewBtn");
  // Blanks trim down to an empty name, which is refused with a message instead of being saved.
  edit("Edit2")->setText("    ");
  press("OrSaveBtn");
  EXPECT_EQ(s.prompter.texts(), QStringList({organizer_text::nameRequired()}));
  EXPECT_EQ(records().namesIn(MUSIC), QStringList({fifty}));
  // The refused New List is still pending: a name typed now is saved as a new list.
  edit("Edit2")->setText("Second");
  press("OrSaveBtn");
  // The capital S comes before the lower-case n, so this order is case-sensitive.
  EXPECT_EQ(records().namesIn(MUSIC), QStringList({"Second", fifty}));
}

TEST_F(OrganizeTabTest, AddFileToGroupNeedsAChosenAlbum) {
  seed([&](Organizer& o) { o.saveGroup({-1, ALBUMS, "Trip", "", "", ""}); });
  start();
  EXPECT_FALSE(s.window->AddFileToGroup("a.jpg", file("a.jpg")));
  EXPECT_EQ(s.prompter.texts(), QStringList({"Please Select a Group to add files."}));
  EXPECT_EQ(s.prompter.messages.value(0).icon, QMessageBox::Warning);
  // One message from the call above and one for each of these two files make three; none of the
  // three leaves a record behind.
  tab()->AddOpenedFilesToGroup({file("b.jpg"), file("c.jpg")});  // once per file
  EXPECT_EQ(s.prompter.messages.size(), 3);
  EXPECT_EQ(records().itemsDataset().recordCount(), 0);

  // Clicking a top group keeps the album chosen before.
  click(groupNode(ALBUMS, "Trip"));
  click(top(MUSIC));
  // Group and album name can disagree after a click on a top group. The album is clicked again
  // before adding, so that the file goes under ALBUMS.
  EXPECT_EQ(s.window->CURRENT_GROUP, MUSIC);
  EXPECT_EQ(s.window->CURRENTGRP_NAME, "Trip");
  click(groupNode(ALBUMS, "Trip"));
  ASSERT_TRUE(s.window->AddFileToGroup("a.jpg", file("a.jpg")));
  const auto items = records().itemsOf(ALBUMS, "Trip");
  ASSERT_EQ(items.size(), 1);
  EXPECT_EQ(items[0].fileDesc, "a.jpg Description");
  EXPECT_EQ(items[0].filePath, file("a.jpg"));
  // The date is stored as exactly fourteen digits without separators.
  EXPECT_TRUE(QRegularExpression("^\\d{14}$").match(items[0].dateCreated).hasMatch());
  EXPECT_EQ(s.prompter.messages.size(), 3);
}

TEST_F(OrganizeTabTest, ClickingFillsThePanelAndTheRadio) {
  seed([&](Organizer& o) {
    o.saveGroup({-1, VIDEOS, "Clips", "My clips", "/no/icon.png", ""});
    o.saveGroup({-1, VIDEOS, "More", "", "", ""});
    o.addFileToGroup(VIDEOS, "Clips", "a.mp4", file("a.mp4"));
  });
  start();
  click(groupNode(VIDEOS, "Clips"));
  EXPECT_EQ(edit("Edit2")->text(), "Clips");
  EXPECT_EQ(edit("Edit3")->text(), "My clips");
  EXPECT_EQ(edit("Edit4")->text(), "/no/icon.png");
  EXPECT_TRUE(s.find<QRadioButton>("RDVIDEO")->isChecked());
  EXPECT_EQ(s.find<QLabel>("Label5")->text(), "Icon Path: (Double Click Field)");
  // The label shows the name and a number counted from zero: 0 for Clips and, below, 1 for More.
  EXPECT_EQ(s.window->Label1()->text(), "Clips   0");
  // The missing icon leaves the files without a picture; the list shows its top group's.
  EXPECT_TRUE(fileNode(groupNode(VIDEOS, "Clips"), "a.mp4")->icon(0).isNull());
  EXPECT_FALSE(groupNode(VIDEOS, "Clips")->icon(0).isNull());

  // Moving with the keys selects as a click does, so Save writes the node the panel shows.
  QTest::keyClick(tree(), Qt::Key_Down);  // the file
  // Two steps down reach More only while Clips is expanded and its one file takes the first step;
  // otherwise the selection would end up further on.
  QTest::keyClick(tree(), Qt::Key_Down);  // the next list
  EXPECT_EQ(nodeTag(tree()->currentItem()), "More");
  EXPECT_EQ(edit("Edit2")->text(), "More");
  EXPECT_EQ(s.window->Label1()->text(), "More   1");
}

TEST_F(OrganizeTabTest, ListCombosFollowTheRecordsAndTheStartOptions) {
  seed([&](Organizer& o) {
    for (const char* name : {"Trip", "Beach"}) o.saveGroup({-1, ALBUMS, name, "", "", ""});
    for (const char* name : {"Rock", "Jazz"}) o.saveGroup({-1, MUSIC, name, "", "", ""});
    o.saveGroup({-1, VIDEOS, "Clips", "", "", ""});
  });
  {
    // Written and closed before start(), since the options are read when the window starts.
    SharedState st;
    st.ROOTPATH = s.root.path();
    SetDefaultOptions(st);
    // Set after SetDefaultOptions() so that the defaults do not replace them.
    st.START_MUSICLST = "Rock";
    st.START_MUSPHLBM = "Trip";
    ASSERT_TRUE(UpDateOptionsFile(st, {}, s.path("Options.cds")));
  }
  start();
  for (const char* box : {"CMBALBUM", "CMBALBUM2", "CMBALBUMS2"})
    EXPECT_EQ(combo(box), QStringList({"Beach", "Trip"})) << box;
  EXPECT_EQ(combo("CMBPLYLST"), QStringList({"Jazz", "Rock"}));
  EXPECT_EQ(combo("CMBVPLST"), QStringList({"Clips"}));
  EXPECT_EQ(s.find<QComboBox>("CMBALBUM")->currentText(), "Trip");
  // The start album applies to CMBALBUM alone; this box stays on its first entry.
  EXPECT_EQ(s.find<QComboBox>("CMBALBUM2")->currentText(), "Beach");
  EXPECT_EQ(s.find<QComboBox>("CMBPLYLST")->currentText(), "Rock");
  EXPECT_FALSE(s.window->SKIP_FLG);

  struct Case {
    // A pointer to a const member function, so one table covers the three lookups. They match the
    // exact text and return the position in the box: "Rock" is 1 behind "Jazz", while "rock" and
    // "Clips " give -1.
    int (OrganizeTab::*get)(const QString&) const;
    QString name;
    int expected;
  };
  const Case cases[] = {
      {&OrganizeTab::GetMPListIndex, "Rock", 1},  {&OrganizeTab::GetMPListIndex, "rock", -1},
      {&OrganizeTab::GetAPListIndex, "Beach", 0}, {&OrganizeTab::GetAPListIndex, "Rock", -1},
      {&OrganizeTab::GetVPListIndex, "Clips", 0}, {&OrganizeTab::GetVPListIndex, "Clips ", -1},
  };
  for (const Case& c : cases) EXPECT_EQ((tab()->*c.get)(c.name), c.expected) << c.name.toStdString();
}

TEST_F(OrganizeTabTest, RefreshShowsRecordsWrittenElsewhereAndDropsAPendingNewList) {
  start();
  click(top(ALBUMS));
  press("OrNewBtn");
  {
    // A second Organizer writes to the same files while the window is open, and is closed again
    // before Refresh rereads them.
    Organizer other(s.root.path());
    ASSERT_TRUE(other.open());
    other.saveGroup({-1, ALBUMS, "Written elsewhere", "", "", ""});
  }
  press("ORRefreshBtn");
  EXPECT_EQ(groupNamesOf(ALBUMS), QStringList({"Written elsewhere"}));
  press("OrSaveBtn");  // the top group is selected again and New List was dropped
  EXPECT_EQ(asked, QStringList({organizer_text::selectItemFirst()}));
  EXPECT_EQ(records().namesIn(ALBUMS), QStringList({"Written elsewhere"}));
}

TEST_F(OrganizeTabTest, IconPathAndAddFilesFilter) {
  start();
  // The prompter hands this path back in place of a real file dialog when the path field is
  // double-clicked.
  s.prompter.files = {file("icon.png")};
  QTest::mouseDClick(edit("Edit4"), Qt::LeftButton);
  EXPECT_EQ(edit("Edit4")->text(), file("icon.png"));

  struct Case {
    const char* radio;
    int filter;
  };
  const Case cases[] = {{"RDALBUM", 1}, {"RDVIDEO", 12}, {"RDMUSIC", 11}, {"RDSOUND", 10},
                        {"RDDOCMNT", 0}, {"RDTEXT", 0},  {"RDFAVR", 0},   {"RDDATABASE", 0}};
  for (const Case& c : cases) {
    // Only the radio changes here, so the filter index follows the checked type and not the
    // selected node.
    check(c.radio);
    EXPECT_EQ(tab()->addFilesFilterIndex(), c.filter) << c.radio;
  }
}

TEST_F(OrganizeTabTest, WithoutASelectionNewListOnlyAsks) {
  start();
  tree()->setCurrentItem(nullptr);
  press("OrNewBtn");
  press("OrSaveBtn");
  press("ORDeltBtn");
  // Three presses produce two messages, and the checks below show that none of them filled the
  // panel or wrote a record.
  EXPECT_EQ(asked, QStringList({organizer_text::selectItemFirst(), organizer_text::selectItemFirst()}));
  EXPECT_EQ(edit("Edit2")->text(), "");
  EXPECT_EQ(records().groupsDataset().recordCount(), 0);
}

TEST_F(OrganizeTabTest, AForeignOrganizeFileIsReportedAndLeftAlone) {
  {
    // A readable dataset whose fields are not those of the organizer, closed before the window
    // starts.
    cds::Dataset other({{"ID", cds::FieldType::AutoInc, 0}, {"Name", cds::FieldType::String, 10}});
    ASSERT_TRUE(other.open(file("Organize.cds")));
  }
  const QByteArray before = readFile(file("Organize.cds"));
  start();
  ASSERT_EQ(s.prompter.messages.size(), 1);
  EXPECT_TRUE(s.prompter.messages[0].text.contains("Organize.cds"));
  EXPECT_EQ(tree()->topLevelItemCount(), TOP_GROUP_COUNT);
  click(top(ALBUMS));
  press("OrNewBtn");
  press("OrSaveBtn");
  // One message came from the start; Save adds one more instead of writing into the foreign file.
  // Closing the window must not write to it either.
  EXPECT_EQ(s.prompter.messages.size(), 2);
  s.window->close();
  EXPECT_EQ(readFile(file("Organize.cds")), before);
}

TEST_F(OrganizeTabTest, PrintRunsTheMainWindowsOrganizerPrintCommand) {
  start();
  press("ORPrintBtn");
  // The fixture's handler rejects this dialog at once; that it was shown is all that is checked.
  EXPECT_TRUE(s.prompter.dialogsShown.contains("TOrgnPrnt1"));
}

TEST_F(OrganizeTabTest, AddFilesRunsTheOpenCommandIntoTheChosenAlbum) {
  seed([&](Organizer& o) { o.saveGroup({-1, ALBUMS, "Trip", "", "", ""}); });
  start();
  click(groupNode(ALBUMS, "Trip"));
  // One list of two paths answers a single open dialog, and both files go to the clicked album.
  s.prompter.fileLists.append({file("x.jpg"), file("y.jpg")});
  press("ORAddBtn");
  EXPECT_EQ(fileNamesOf(groupNode(ALBUMS, "Trip")), QStringList({"x.jpg", "y.jpg"}));
  EXPECT_TRUE(s.prompter.messages.isEmpty());
}

TEST_F(OrganizeTabTest, SavingAListLeavesThePanelWhereItWas) {
  start();
  QWidget* panel = s.find<QWidget>("Panel1");
  // A lambda, so the position is measured again at each call, relative to the window and not to
  // the panel's parent.
  const auto panelTop = [&] { return panel->mapTo(s.window.get(), QPoint(0, 0)).y(); };
  click(top(ALBUMS));
  press("OrNewBtn");
  // Lets pending layout work finish; otherwise the baseline could be taken before the panel has
  // settled.
  QApplication::processEvents();
  const int before = panelTop();
  const QPoint description = edit("Edit3")->mapTo(s.window.get(), QPoint(5, 5));
  for (int i = 0; i < 2; ++i) {
    press("OrSaveBtn");
    QApplication::processEvents();
    EXPECT_EQ(panelTop(), before) << "save " << i + 1;
    // A click where Description was still lands in Description.
    EXPECT_EQ(s.window->childAt(description), edit("Edit3"));
    // Starts a new list again, so that the second round also saves a new one and not the list just
    // stored.
    press("OrNewBtn");
  }
  press("ORRefreshBtn");
  QApplication::processEvents();
  EXPECT_EQ(panelTop(), before);
}

// The first New List moves none of the panel's rows (a click aimed at Description lands in
// Description), and what the user types replaces the proposed name and description, whether the
// box is reached by New List's own focus, by Tab or by a click.
TEST_F(OrganizeTabTest, NewListMovesNoRowAndTypingReplacesItsProposals) {
  start();
  // Measures in window coordinates, so a shift of a surrounding widget counts as well as one
  // inside the panel.
  const auto at = [&](const char* name) { return edit(name)->mapTo(s.window.get(), QPoint(0, 0)); };
  click(top(ALBUMS));
  QApplication::processEvents();
  const QPoint name = at("Edit2"), description = at("Edit3"), icon = at("Edit4");
  press("OrNewBtn");
  QApplication::processEvents();
  EXPECT_EQ(at("Edit2"), name);
  EXPECT_EQ(at("Edit3"), description);
  EXPECT_EQ(at("Edit4"), icon);
  ASSERT_FALSE(edit("Edit2")->text().isEmpty());  // a name is proposed

  // Keyboard focus exists only in the active window, so the focus checks below depend on this.
  s.window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(s.window.get()));
  QTest::qWait(50);  // the focus New List gave has gone round
  ASSERT_EQ(QApplication::focusWidget(), edit("Edit2"));
  // The test selects nothing itself: the typed word replaces the proposal only if the field's text
  // is already selected when it gets the focus.
  QTest::keyClicks(QApplication::focusWidget(), "Summer");
  EXPECT_EQ(edit("Edit2")->text(), "Summer");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  QTest::qWait(50);
  ASSERT_EQ(QApplication::focusWidget(), edit("Edit3"));
  QTest::keyClicks(QApplication::focusWidget(), "Beach days");
  EXPECT_EQ(edit("Edit3")->text(), "Beach days");

  press("OrNewBtn");
  // A click normally just places the cursor; here it has to leave the proposed description
  // selected, so that "Other" replaces it.
  QTest::mouseClick(edit("Edit3"), Qt::LeftButton);
  QTest::qWait(50);
  ASSERT_EQ(QApplication::focusWidget(), edit("Edit3"));
  QTest::keyClicks(QApplication::focusWidget(), "Other");
  EXPECT_EQ(edit("Edit3")->text(), "Other");
}

// Save List on a disk that takes no more bytes: the box says what was not saved, in which file,
// and why; the file keeps its bytes and the panel keeps what was typed, for a new list, a changed
// album and a changed file entry alike.
TEST_F(OrganizeTabTest, SaveListOnAFullDiskSaysWhatWasNotSavedWhereAndWhy) {
  seed([&](Organizer& o) {
    o.saveGroup({-1, ALBUMS, "Trip", "old words", "", ""});
    o.addFileToGroup(ALBUMS, "Trip", "a.jpg", file("a.jpg"));
  });
  start();
  const struct {
    const char* name;
    // Run inside the loop and not when the table is built, so the nodes are looked up fresh in
    // each round.
    std::function<void()> select;  // what the user clicks before typing
    const char* typed;             // into the description, Edit3
    const char* what;              // the record the box names
    QString file;
  } cases[] = {
      {"new list", [&] { click(top(ALBUMS)); press("OrNewBtn"); }, "Beach", "Photo Album  1",
       file("Organize.cds")},
      {"album", [&] { click(groupNode(ALBUMS, "Trip")); }, "new words", "Trip", file("Organize.cds")},
      {"file entry", [&] { click(fileNode(groupNode(ALBUMS, "Trip"), "a.jpg")); }, "a picture", "a.jpg",
       file("OrganizeDtl.cds")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.select();
    QTest::mouseClick(edit("Edit3"), Qt::LeftButton);
    edit("Edit3")->selectAll();
    QTest::keyClicks(QApplication::focusWidget(), c.typed);
    ASSERT_EQ(edit("Edit3")->text(), c.typed);
    // Taken anew in each round, after the selection and typing, so only the press of Save can
    // account for a difference.
    const QByteArray groupsBefore = readFile(file("Organize.cds"));
    const QByteArray itemsBefore = readFile(file("OrganizeDtl.cds"));
    const qsizetype shown = s.prompter.messages.size();
    {
      // The limit lasts for this block only, so the press happens under it while the checks after
      // it do not.
      testing_support::FileSizeLimit full(1024);
      ASSERT_TRUE(full.ok());
      press("OrSaveBtn");
    }
    ASSERT_EQ(s.prompter.messages.size(), shown + 1);
    const QString text = s.prompter.messages.last().text;
    EXPECT_FALSE(text.contains("not an error")) << text.toStdString();
    EXPECT_TRUE(text.contains(QString("\"%1\"").arg(c.what))) << text.toStdString();
    EXPECT_TRUE(text.contains("was not saved")) << text.toStdString();
    EXPECT_TRUE(text.contains(c.file)) << text.toStdString();
    EXPECT_TRUE(text.contains("larger than this system allows")) << text.toStdString();
    // Both files are compared whichever one the case aims at, so a failed save may not disturb the
    // other either.
    EXPECT_EQ(readFile(file("Organize.cds")), groupsBefore);
    EXPECT_EQ(readFile(file("OrganizeDtl.cds")), itemsBefore);
    EXPECT_EQ(edit("Edit3")->text(), c.typed);
  }
  // With room again the same click saves.
  press("OrSaveBtn");
  // Only the last case, the file entry, is still selected, so that is the change the press stores.
  // value(0) gives a default record if the list is empty, which fails the comparison instead of
  // reading out of range.
  EXPECT_EQ(records().itemsOf(ALBUMS, "Trip").value(0).fileDesc, "a picture");
}
