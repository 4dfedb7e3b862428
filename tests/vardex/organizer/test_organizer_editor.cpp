/*
 * Drives the organizer editor and the main window's organizer tree through a running session and
 * checks what the user would see and what reaches the disk. A typical test writes the two
 * organizer files, starts the main window, opens the editor, calls its handlers and compares tree
 * texts, flags and file lines. Organizer.Ini holds the albums and lists, OrganizerD.Ini the files
 * in them, with "|@|" between fields. Edits stay in the editor's TreeView1, marked by ORGNCHG_FLG,
 * until a save writes both files and reloads the main window's TreeView2. The files must be
 * written before the session starts, because starting loads the main tree; some state is shared
 * through Globals1.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QToolButton>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

#include "common/textfile.h"
#include "tests/vardex/organizer/OrganizerFixture.h"
#include "vardex/app/Globals.h"
#include "vardex/app/TMDIChild9.h"
#include "vardex/app/ToolWindows.h"
#include "vardex/organizer/MainOrganizer.h"
#include "vardex/organizer/OrganizerTreeWidget.h"
#include "vardex/organizer/RadioGroup.h"
#include "vardex/settings/GradientPanel.h"
#include "tests/support/Waits.h"

using namespace vardex;
using namespace testing_support;

namespace {

// The prompter's texts are compared in full, so a change of wording or capitals in the editor must
// be made here too.
const QString kNoFile = QStringLiteral("File does not Exist - Double Click Space to find File.");
const QString kWrongKind =
    QStringLiteral("Cannot Add Picture to a PlayList or Media File to a Photo Album.");

// Gives the texts of the direct children in tree order. A null item gives an empty list, so a node
// that itemNamed did not find shows up as a failed comparison, not a crash. An expected empty list
// could not tell the two apart, so check the node itself in that case.
QStringList childTexts(QTreeWidgetItem* item) {
  QStringList out;
  for (int i = 0; item && i < item->childCount(); ++i) out << item->child(i)->text(0);
  return out;
}

// The result of the read is dropped, so an empty list does not prove that the file exists. Only
// the lines are compared; tests that care about encoding or line ends use readFile and compare
// bytes.
QStringList fileLines(const VardexSession& s, const char* name) {
  QStringList lines;
  common::readTextLines(s.path(QString::fromLatin1(name)), &lines);
  return lines;
}

}  // namespace

TEST(OrganizerEditor, NewListGoesToItsGroupAndReachesTheFileWhenTheEditorCloses) {
  VardexSession s;
  writeOrganizer(s, {"Holiday|@| |@|Summer pictures|@|A"}, {});
  // Taken before the start, so the comparison after the save button shows that the button changes
  // the tree alone and leaves the file as it was.
  const QByteArray before = readFile(s.path("Organizer.Ini"));
  TTamsel1& w = s.start();
  // A QPointer turns null when the editor is destroyed. The test closes the editor at its end and
  // from there on reads just the globals, the file and the main window.
  QPointer<TMDIChild6> editor = ShowOrganizerEditor(w);
  ASSERT_TRUE(editor);
  EXPECT_EQ(editor->windowTitle(), "Create and Maintain Photo Albums and Play Lists");
  EXPECT_TRUE(Globals1.FRMORGN_FLG);
  EXPECT_EQ(editor->Label10->text(), "Photo Albums");
  // Nothing has been clicked yet: opening the editor already makes the stored album the current
  // one. Other tests rely on this when they add a file straight after opening.
  EXPECT_EQ(editor->ORLIST_NAME, "Holiday");

  editor->NewListBtnClick();
  editor->ORAddClick();
  editor->ORText1->setText("Trip");
  editor->ORText3->setText("Spring");
  // The radio index decides the group of a new entry. Index 1 puts it under "Video Play Lists"
  // here and ends its line in the file with the letter V.
  editor->RDORGN->setItemIndex(1);
  editor->ORSaveBtn->click();

  QTreeWidgetItem* video = itemNamed(editor->TreeView1, "Video Play Lists");
  EXPECT_EQ(childTexts(video), QStringList{"Trip - Spring"});
  EXPECT_EQ(video->child(0)->data(0, organizer::kImageRole).toInt(), 2);  // the video image
  EXPECT_TRUE(editor->ORGNCHG_FLG);
  EXPECT_EQ(editor->ORLIST_NAME, "Trip");
  EXPECT_EQ(editor->ORGROUP_TEXT, "Video Play Lists");
  // Mode 0 is a new entry, 1 an existing album or list, 2 a file. After the save the new entry is
  // the one being edited, so the mode is 1 and no longer 0.
  EXPECT_EQ(editor->ORGNEDIT_MODE, 1);
  EXPECT_EQ(readFile(s.path("Organizer.Ini")), before);

  frameOf(editor)->close();
  EXPECT_FALSE(Globals1.FRMORGN_FLG);
  // A list line holds name, icon path, description and group letter. The icon field was left empty
  // and is written as one blank, which gives "Trip", " ", "Spring", "V" after the untouched
  // Holiday line.
  EXPECT_EQ(fileLines(s, "Organizer.Ini"),
            (QStringList{"Holiday|@| |@|Summer pictures|@|A", "Trip|@| |@|Spring|@|V"}));
  EXPECT_TRUE(itemNamed(w.TreeView2, "Trip - Spring"));
}

TEST(OrganizerEditor, EditingAnAlbumKeepsItsGroupAndANewAlbumWithoutIconGetsABlank) {
  VardexSession s;
  writeOrganizer(s, {"Holiday|@| |@|Summer pictures|@|A"}, {});
  TTamsel1& w = s.start();
  TMDIChild6* editor = ShowOrganizerEditor(w);

  clickNode(editor, "Holiday - Summer pictures");
  EXPECT_EQ(editor->ORGNEDIT_MODE, 1);
  EXPECT_EQ(editor->ORLabel2->text(), "Icon Path:");
  editor->ORText3->setText("Autumn pictures");
  editor->ORSaveBtnClick();
  EXPECT_EQ(childTexts(itemNamed(editor->TreeView1, "Photo Albums")),
            QStringList{"Holiday - Autumn pictures"});

  // Typing a name switches to a new entry: the clicked album stays as it was.
  editor->ORText1Enter();
  editor->ORText1->setText("Garden");
  // An empty icon path is allowed and does not raise the missing file message. It is stored as one
  // blank, so the Garden line still has its four fields.
  editor->ORText2->clear();
  editor->ORText3->setText("Flowers");
  editor->ORSaveBtnClick();
  EXPECT_EQ(childTexts(itemNamed(editor->TreeView1, "Photo Albums")),
            (QStringList{"Holiday - Autumn pictures", "Garden - Flowers"}));

  // Album and list names are cut to 35 characters.
  editor->ORAddClick();
  // The cut shows in the field at once, before any save. This entry is never saved, so the file
  // compared below has two lines and not three.
  editor->ORText1->setText(QString(50, u'n'));
  EXPECT_EQ(editor->ORText1->text().size(), 35);

  ASSERT_TRUE(editor->SaveOrganizer());
  EXPECT_EQ(fileLines(s, "Organizer.Ini"),
            (QStringList{"Holiday|@| |@|Autumn pictures|@|A", "Garden|@| |@|Flowers|@|A"}));
}

TEST(OrganizerEditor, EntriesThatCannotBeStoredAreRefused) {
  struct Case {
    // Object name of the line edit to fill. findChild looks the field up by it, so it must match
    // the name the editor gives the widget.
    const char* field;
    QString text;
    QString message;
    QString title;
  };
  const QString refused =
      QStringLiteral("Names, Paths and Descriptions cannot contain \"|@|\" or a line break.");
  // One bad value for each field. The icon path is refused because no file is there, the other two
  // because they contain the separator: "a |@| b" as a description would turn a line of four
  // fields into one of five.
  const Case cases[] = {
      {"ORText2", "/no/such/icon.bmp", kNoFile, "Error! "},
      {"ORText3", "a |@| b", refused, "Vardex"},
      {"ORText1", "x|@|y", refused, "Vardex"},
  };
  for (const Case& c : cases) {
    // A new session for each case keeps the message count, the mode and the tree free of what the
    // case before left behind.
    VardexSession s;
    writeOrganizer(s, {"Holiday|@| |@|Summer pictures|@|A"}, {});
    TTamsel1& w = s.start();
    TMDIChild6* editor = ShowOrganizerEditor(w);
    clickNode(editor, "Holiday - Summer pictures");
    editor->findChild<QLineEdit*>(c.field)->setText(c.text);
    editor->ORSaveBtnClick();
    // An assert, because the next lines read messages[0] and an empty list would end the run
    // instead of failing the test.
    ASSERT_EQ(s.prompter.messages.size(), 1) << c.field;
    EXPECT_EQ(s.prompter.messages[0].text, c.message);
    EXPECT_EQ(s.prompter.messages[0].title, c.title);
    // A refused save must leave everything as it was: the album is still the one being edited, no
    // change is marked and its node keeps the old text.
    EXPECT_EQ(editor->ORGNEDIT_MODE, 1);
    EXPECT_FALSE(editor->ORGNCHG_FLG);
    EXPECT_EQ(childTexts(itemNamed(editor->TreeView1, "Photo Albums")),
              QStringList{"Holiday - Summer pictures"});
  }
}

// A node's text joins name and description with " - ", and a list name may contain the same
// characters. Cutting "A - B - dash" at the first dash gives "A", which is another list here, so
// an editor that went by the text alone would put the edits under "A - other".
TEST(OrganizerEditor, AListNamedWithADashKeepsItsFilesThroughEditsAndAdds) {
  VardexSession s;
  writeFile(s.path("m/one.mp3"), "x");  // a file entry is saved only while its file exists
  writeOrganizer(s, {"A - B|@| |@|dash|@|M", "A|@| |@|other|@|M"},
                 {"A - B|@|one.mp3|@|" + s.path("m/one.mp3") + "|@|first|@|M",
                  "A|@|x.mp3|@|/m/x.mp3|@|other list|@|M"});
  TTamsel1& w = s.start();
  EXPECT_EQ(childTexts(itemNamed(w.TreeView2, "A - B - dash")), QStringList{"one.mp3 - first"});
  TMDIChild6* editor = ShowOrganizerEditor(w);

  clickNode(editor, "one.mp3 - first");
  EXPECT_EQ(editor->ORGNEDIT_MODE, 2);
  EXPECT_EQ(editor->ORLIST_NAME, "A - B");
  EXPECT_EQ(editor->ORGROUP_TEXT, "Music Play Lists");
  EXPECT_EQ(editor->ORLabel2->text(), "File Path:");
  EXPECT_FALSE(editor->ORText2->isEnabled());
  // Clicking a file also publishes its path in the globals, outside the editor's own fields.
  EXPECT_EQ(Globals1.PRINT_PATH, s.path("m/one.mp3"));
  editor->ORText3->setText("changed");
  editor->ORSaveBtnClick();
  // Enter pressed again saves the same file again.
  editor->ORText3->setText("changed twice");
  // Emits the signal that Enter in the field would emit, so the connection to the save handler is
  // tested along with the handler. The file must still be the current entry after the first save
  // for this second one to reach it.
  emit editor->ORText3->returnPressed();
  EXPECT_EQ(childTexts(itemNamed(editor->TreeView1, "A - B - dash")),
            QStringList{"one.mp3 - changed twice"});
  EXPECT_EQ(editor->ORLIST_NAME, "A - B");
  EXPECT_EQ(editor->ORGNEDIT_MODE, 2);

  // New after a file: the entry is an album or list again, with its icon field.
  editor->ORAddClick();
  EXPECT_TRUE(editor->ORText2->isEnabled());
  EXPECT_EQ(editor->ORLabel2->text(), "Icon Path:");
  // The new entry above left the file, so the click is needed to make "A - B" the current list
  // again. A click on a file names the list that holds it, and the next call adds to that list.
  clickNode(editor, "one.mp3 - changed twice");

  // No file is written at this path and the add still succeeds: adding looks at the kind of file,
  // while saving an edited file entry also needs the file to exist.
  EXPECT_TRUE(editor->AddFileToOrganizer("/m/two.mp3"));
  EXPECT_EQ(childTexts(itemNamed(editor->TreeView1, "A - B - dash")),
            (QStringList{"one.mp3 - changed twice", "two.mp3 - /m/two.mp3"}));
  EXPECT_EQ(childTexts(itemNamed(editor->TreeView1, "A - other")),
            QStringList{"x.mp3 - other list"});

  ASSERT_TRUE(editor->SaveOrganizer());
  // The added file is stored with its default description, "two.mp3 Description Entry", although
  // its node in the editor shows the path in that place. It goes after the last file of its own
  // list and before the files of "A".
  EXPECT_EQ(fileLines(s, "OrganizerD.Ini"),
            (QStringList{"A - B|@|one.mp3|@|" + s.path("m/one.mp3") + "|@|changed twice|@|M",
                         "A - B|@|two.mp3|@|/m/two.mp3|@|two.mp3 Description Entry|@|M",
                         "A|@|x.mp3|@|/m/x.mp3|@|other list|@|M"}));
  EXPECT_EQ(childTexts(itemNamed(w.TreeView2, "A - B - dash")),
            (QStringList{"one.mp3 - changed twice", "two.mp3 - two.mp3 Description Entry"}));
}

// The name has 44 characters, more than the 35 allowed for an album, and both files have the same
// name and description. They differ in path and position alone, so a save that searched by text
// would change the first file instead of the second.
TEST(OrganizerEditor, FileNamesLongerThanAListNameAreEditedInPlace) {
  VardexSession s;
  const QString longName = QString(40, u'x') + ".jpg";
  writeFile(s.path("a/" + longName), "x");
  writeFile(s.path("b/" + longName), "x");
  writeOrganizer(s, {"Holiday|@| |@|Summer|@|A"},
                 {"Holiday|@|" + longName + "|@|" + s.path("a/" + longName) + "|@|same|@|A",
                  "Holiday|@|" + longName + "|@|" + s.path("b/" + longName) + "|@|same|@|A"});
  TTamsel1& w = s.start();
  TMDIChild6* editor = ShowOrganizerEditor(w);
  QTreeWidgetItem* album = itemNamed(editor->TreeView1, "Holiday - Summer");
  ASSERT_EQ(album->childCount(), 2);
  // Picked by position, because both nodes have the same text and a search by text could not
  // choose between them. Setting the current item is not a click, so the click handler is called
  // by hand.
  editor->TreeView1->setCurrentItem(album->child(1));
  editor->TreeView1Click();
  EXPECT_EQ(editor->ORText1->text(), longName);
  editor->ORText3->setText("second");
  editor->ORSaveBtnClick();
  // Looked up again because a save may rebuild the nodes, and the pointer from before could then
  // refer to a deleted item.
  album = itemNamed(editor->TreeView1, "Holiday - Summer");
  EXPECT_EQ(childTexts(album), (QStringList{longName + " - same", longName + " - second"}));
}

TEST(OrganizerEditor, AddFileToOrganizerChecksTheKindOfFile) {
  struct Case {
    // Radio index, group and list together name the place to add to. The test sets all three by
    // hand, so they must agree with each other and with a list written below.
    int choice;
    const char* group;
    const char* list;
    const char* path;
    bool added;
    QString message;
  };
  const QString refused =
      QStringLiteral("Names, Paths and Descriptions cannot contain \"|@|\" or a line break.");
  // Albums refuse music and music lists refuse pictures, both with a message, while the waves and
  // documents groups take other kinds. A path without an extension is refused silently. In the
  // last row the kind is right but the path contains the separator, so the other message is
  // expected.
  const Case cases[] = {
      {0, "Photo Albums", "Holiday", "/p/beach.jpg", true, {}},
      {0, "Photo Albums", "Holiday", "/p/song.mp3", false, kWrongKind},
      {2, "Music Play Lists", "Songs", "/p/song.mp3", true, {}},
      {2, "Music Play Lists", "Songs", "/p/beach.jpg", false, kWrongKind},
      {3, "Sounds/Waves", "Waves", "/p/notes.txt", true, {}},
      {4, "Documents", "Docs", "/p/song.mp3", true, {}},
      {4, "Documents", "Docs", "/p/no-extension", false, {}},
      {0, "Photo Albums", "Holiday", "/p/a|@|b.jpg", false, refused},
  };
  VardexSession s;
  writeOrganizer(
      s, {"Holiday|@| |@|h|@|A", "Songs|@| |@|s|@|M", "Waves|@| |@|w|@|W", "Docs|@| |@|d|@|D"}, {});
  TTamsel1& w = s.start();
  TMDIChild6* editor = ShowOrganizerEditor(w);
  for (const Case& c : cases) {
    // One session serves all the cases, so messages and the change flag are cleared before each
    // one. Without that, a refused file after an added one would still show the flag as set.
    s.prompter.messages.clear();
    editor->ORGNCHG_FLG = false;
    editor->RDORGN->setItemIndex(c.choice);
    editor->ORGROUP_TEXT = c.group;
    editor->ORLIST_NAME = c.list;
    const QString list = QString::fromLatin1(c.list);
    QTreeWidgetItem* node = nullptr;
    // Finds the list by the start of its text, because the table has names without descriptions. A
    // node with a parent but no grandparent lies directly under a group, which leaves out the
    // groups themselves and the files added by earlier cases.
    for (QTreeWidgetItemIterator it(editor->TreeView1); *it; ++it)
      if ((*it)->text(0).startsWith(list + " - ") && (*it)->parent() && !(*it)->parent()->parent())
        node = *it;
    ASSERT_NE(node, nullptr);
    // Count and text are kept before the call because the tree may be rebuilt by it. The node is
    // then found again by its text.
    const int before = node->childCount();
    const QString nodeText = node->text(0);
    EXPECT_EQ(editor->AddFileToOrganizer(QString::fromUtf8(c.path)), c.added) << c.path;
    EXPECT_EQ(editor->ORGNCHG_FLG, c.added) << c.path;
    EXPECT_EQ(s.prompter.texts(), c.message.isEmpty() ? QStringList{} : QStringList{c.message})
        << c.path;
    node = itemNamed(editor->TreeView1, nodeText);
    EXPECT_EQ(node->childCount(), before + (c.added ? 1 : 0)) << c.path;
    if (!c.added) continue;
    // Takes the part after the last slash, so "/p/beach.jpg" gives "beach.jpg".
    const QString name = QString::fromUtf8(c.path).section(u'/', -1);
    QTreeWidgetItem* file = node->child(node->childCount() - 1);
    EXPECT_EQ(file->text(0), name + " - " + c.path);
    // A file has no icon of its own and shows the image of the list that holds it.
    EXPECT_EQ(file->data(0, organizer::kImageRole), node->data(0, organizer::kImageRole));
    EXPECT_EQ(editor->ORText1->text(), name);
    EXPECT_EQ(editor->ORText2->text(), c.path);
    EXPECT_EQ(editor->ORText3->text(), name + " Description Entry");
  }

  editor->RDORGN->setItemIndex(0);
  editor->ORGROUP_TEXT = "Photo Albums";
  editor->ORLIST_NAME = "No such album";
  // An unknown list is not treated like a refused file: the call throws instead of returning
  // false. The picture fits the album choice, so the kind check cannot be what stops it.
  EXPECT_THROW(editor->AddFileToOrganizer("/p/beach.jpg"), OrganizerListNotFound);
}

TEST(OrganizerEditor, OneEditorIsReusedWithItsUnsavedChanges) {
  VardexSession s;
  writeOrganizer(s, {"Holiday|@| |@|Summer|@|A"}, {});
  TTamsel1& w = s.start();
  TMDIChild6* editor = ShowOrganizerEditor(w);
  EXPECT_TRUE(editor->AddFileToOrganizer("/p/beach.jpg"));
  // Text in the fields is not yet an entry. Opening the editor again keeps the changed tree, and
  // the next added file replaces this text.
  editor->ORText1->setText("typed but not saved");

  // A viewer's add-to-organizer: the same editor, its tree as it was.
  TMDIChild6* again = ShowOrganizerEditor(w);
  EXPECT_EQ(again, editor);
  EXPECT_EQ(w.mdiArea()->activeSubWindow(), frameOf(editor));
  EXPECT_TRUE(editor->ORGNCHG_FLG);
  // The three values a caller has to set before adding a file from outside the editor: the kind of
  // list, its group and its name.
  again->RDORGN->setItemIndex(0);
  again->ORGROUP_TEXT = "Photo Albums";
  again->ORLIST_NAME = "Holiday";
  EXPECT_TRUE(again->AddFileToOrganizer("/p/dune.png"));
  EXPECT_EQ(again->ORText1->text(), "dune.png");
  EXPECT_EQ(childTexts(itemNamed(editor->TreeView1, "Holiday - Summer")),
            (QStringList{"beach.jpg - /p/beach.jpg", "dune.png - /p/dune.png"}));
  // Counts the editors among all child windows. qobject_cast gives null for a widget of another
  // class, which adds 0.
  int editors = 0;
  for (QMdiSubWindow* sub : w.mdiArea()->subWindowList())
    editors += qobject_cast<TMDIChild6*>(sub->widget()) ? 1 : 0;
  EXPECT_EQ(editors, 1);
}

TEST(OrganizerEditor, DeactivationWritesTheFilesAndReloadsTheMainTree) {
  VardexSession s;
  writeOrganizer(s, {"Holiday|@| |@|Summer|@|A"}, {});
  TTamsel1& w = s.start();
  TMDIChild6* editor = ShowOrganizerEditor(w);
  // The editor must be the active window first; otherwise the switch below would not take the
  // activation away from it and nothing would be written.
  w.mdiArea()->setActiveSubWindow(frameOf(editor));
  EXPECT_TRUE(editor->AddFileToOrganizer("/p/beach.jpg"));
  // So far the file is in the editor's tree only. This makes sure that the lines found later come
  // from the deactivation.
  EXPECT_TRUE(fileLines(s, "OrganizerD.Ini").isEmpty());

  QMdiSubWindow* other = nullptr;
  for (QMdiSubWindow* sub : w.mdiArea()->subWindowList())
    if (sub != frameOf(editor)) other = sub;
  ASSERT_NE(other, nullptr);
  w.mdiArea()->setActiveSubWindow(other);

  EXPECT_FALSE(editor->ORGNCHG_FLG);
  EXPECT_EQ(fileLines(s, "OrganizerD.Ini"),
            QStringList{"Holiday|@|beach.jpg|@|/p/beach.jpg|@|beach.jpg Description Entry|@|A"});
  EXPECT_EQ(childTexts(itemNamed(w.TreeView2, "Holiday - Summer")),
            QStringList{"beach.jpg - beach.jpg Description Entry"});
  // The editor keeps what it shows: the node reads as added until the editor loads again.
  EXPECT_EQ(childTexts(itemNamed(editor->TreeView1, "Holiday - Summer")),
            QStringList{"beach.jpg - /p/beach.jpg"});
}

TEST(OrganizerEditor, AFailedSaveKeepsTheOldFilesAndTheChanges) {
  VardexSession s;
  writeOrganizer(s, {"Holiday|@| |@|Summer|@|A"}, {});
  const QByteArray before = readFile(s.path("Organizer.Ini"));
  TTamsel1& w = s.start();
  TMDIChild6* editor = ShowOrganizerEditor(w);
  // A directory with the file's name makes the write fail whatever rights the user has, which a
  // read-only file would not do for an administrator. The file has to go first, as mkdir fails
  // when the name is taken.
  ASSERT_TRUE(QFile::remove(s.path("OrganizerD.Ini")));
  ASSERT_TRUE(QDir(s.root).mkdir("OrganizerD.Ini"));  // in the way of the detail file
  editor->ORAddClick();
  editor->ORText1->setText("Trip");
  editor->ORText3->setText("Spring");
  editor->ORSaveBtnClick();
  EXPECT_FALSE(editor->SaveOrganizer());
  ASSERT_EQ(s.prompter.messages.size(), 1);
  EXPECT_TRUE(s.prompter.messages[0].text.startsWith("The Albums and Play Lists were not saved: " +
                                                     s.path("OrganizerD.Ini") +
                                                     " could not be written: "))
      << s.prompter.messages[0].text.toStdString();
  EXPECT_TRUE(editor->ORGNCHG_FLG);
  // Only the detail file was blocked, yet the list file is unchanged too. The two are saved
  // together or not at all, so that no list is stored without its files.
  EXPECT_EQ(readFile(s.path("Organizer.Ini")), before);
  // The main tree is reloaded only after a successful save, so it still shows what is on disk.
  EXPECT_FALSE(itemNamed(w.TreeView2, "Trip - Spring"));
}

// The editor's own closing (not its frame's, which asks first) writes the changes before the
// window goes; when that write fails the window stays with them, and goes once it succeeds.
TEST(OrganizerEditor, ItsOwnCloseWithAFailedWriteKeepsTheWindow) {
  VardexSession s;
  writeOrganizer(s, {"Holiday|@| |@|Summer|@|A"}, {});
  TTamsel1& w = s.start();
  TMDIChild6* editor = ShowOrganizerEditor(w);
  EXPECT_TRUE(editor->AddFileToOrganizer("/p/beach.jpg"));
  ASSERT_TRUE(QFile::remove(s.path("OrganizerD.Ini")));
  ASSERT_TRUE(QDir(s.root).mkdir("OrganizerD.Ini"));  // in the way of the detail file

  // QWidget::close returns false when the close event is refused, which is how the editor keeps
  // its window.
  EXPECT_FALSE(editor->close()) << "the editor went although its changes were not written";
  EXPECT_TRUE(editor->isVisible());
  EXPECT_TRUE(Globals1.FRMORGN_FLG);
  EXPECT_TRUE(editor->ORGNCHG_FLG);
  ASSERT_EQ(s.prompter.messages.size(), 1);
  EXPECT_TRUE(s.prompter.messages[0].text.startsWith("The Albums and Play Lists were not saved: "))
      << s.prompter.messages[0].text.toStdString();
  EXPECT_TRUE(itemNamed(editor->TreeView1, "beach.jpg - /p/beach.jpg"));

  // With the directory gone, the same close works and writes the changes that were kept. Nothing
  // has to be entered again.
  ASSERT_TRUE(QDir(s.root).rmdir("OrganizerD.Ini"));
  EXPECT_TRUE(editor->close());
  EXPECT_EQ(fileLines(s, "OrganizerD.Ini"),
            QStringList{"Holiday|@|beach.jpg|@|/p/beach.jpg|@|beach.jpg Description Entry|@|A"});
}

TEST(OrganizerEditor, DeletingAGroupOrAlbumAsksFirst) {
  VardexSession s;
  writeOrganizer(s, {"Holiday|@| |@|Summer|@|A", "Ski|@| |@|Winter|@|A"},
                 {"Holiday|@|a.jpg|@|/p/a.jpg|@|a|@|A", "Holiday|@|b.jpg|@|/p/b.jpg|@|b|@|A"});
  TTamsel1& w = s.start();
  TMDIChild6* editor = ShowOrganizerEditor(w);
  QTreeWidgetItem* albums = itemNamed(editor->TreeView1, "Photo Albums");

  // A file goes at once.
  clickNode(editor, "a.jpg - a");
  editor->ORDelFileBtnClick();
  EXPECT_TRUE(s.prompter.messages.isEmpty());
  EXPECT_EQ(childTexts(itemNamed(editor->TreeView1, "Holiday - Summer")), QStringList{"b.jpg - b"});

  // An album asks; No keeps it.
  clickNode(editor, "Holiday - Summer");
  // Sets the answer to the next question. It is used up by this one; the question raised by the
  // Delete key further down has no answer set for it and counts as Yes.
  s.prompter.answers = {QMessageBox::No};
  editor->ORDelFileBtnClick();
  ASSERT_EQ(s.prompter.messages.size(), 1);
  EXPECT_EQ(s.prompter.messages[0].text,
            "Do You want to Delete the File from the Organizer Play Lists - Holiday - Summer?");
  albums = itemNamed(editor->TreeView1, "Photo Albums");
  EXPECT_EQ(albums->childCount(), 2);

  // The Delete key on the group: Yes empties it; the group itself stays.
  clickNode(editor, "Photo Albums");
  // Sent directly to the tree, so it does not depend on which widget has the focus. It tests the
  // key handling and not just the delete button's handler.
  QKeyEvent key(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
  QApplication::sendEvent(editor->TreeView1, &key);
  EXPECT_EQ(s.prompter.messages.size(), 2);
  albums = itemNamed(editor->TreeView1, "Photo Albums");
  ASSERT_NE(albums, nullptr);
  EXPECT_EQ(albums->childCount(), 0);
  EXPECT_TRUE(editor->ORGNCHG_FLG);
  ASSERT_TRUE(editor->SaveOrganizer());
  // Emptying the group removed both albums, and the file left in Holiday went with its album, so
  // neither file has a line left.
  EXPECT_TRUE(fileLines(s, "Organizer.Ini").isEmpty());
  EXPECT_TRUE(fileLines(s, "OrganizerD.Ini").isEmpty());
}

TEST(OrganizerEditor, DeleteAllRemovesTheCurrentListAfterAsking) {
  VardexSession s;
  writeOrganizer(s, {"Holiday|@| |@|Summer|@|A", "Ski|@| |@|Winter|@|A"},
                 {"Ski|@|a.jpg|@|/p/a.jpg|@|a|@|A"});
  TTamsel1& w = s.start();
  TMDIChild6* editor = ShowOrganizerEditor(w);
  // The selected node is a file, but the command works on the whole list it belongs to. "Ski" goes
  // with its file after one question, and "Holiday" stays.
  clickNode(editor, "a.jpg - a");
  editor->ORDelAllBtnClick();
  EXPECT_EQ(s.prompter.messages.size(), 1);
  EXPECT_EQ(childTexts(itemNamed(editor->TreeView1, "Photo Albums")),
            QStringList{"Holiday - Summer"});
}

TEST(OrganizerEditor, MovingFilesAndLists) {
  VardexSession s;
  writeOrganizer(s, {"Holiday|@| |@|Summer|@|A"},
                 {"Holiday|@|a.jpg|@|/p/a.jpg|@|a|@|A", "Holiday|@|b.jpg|@|/p/b.jpg|@|b|@|A"});
  TTamsel1& w = s.start();
  TMDIChild6* editor = ShowOrganizerEditor(w);
  QTreeWidgetItem* album = nullptr;
  // Finds the album afresh at every call because a move may rebuild the nodes. It also refreshes
  // the album pointer, so call it before reading that pointer.
  const auto files = [&] {
    album = itemNamed(editor->TreeView1, "Holiday - Summer");
    return childTexts(album);
  };

  clickNode(editor, "b.jpg - b");
  editor->ORDownBtnClick();  // the last file stays
  EXPECT_EQ(files(), (QStringList{"a.jpg - a", "b.jpg - b"}));
  // A move that is not possible must not count as a change; otherwise closing the editor would
  // write files for nothing.
  EXPECT_FALSE(editor->ORGNCHG_FLG);
  editor->ORUpBtnClick();
  EXPECT_EQ(files(), (QStringList{"b.jpg - b", "a.jpg - a"}));
  EXPECT_EQ(editor->TreeView1->currentItem()->text(0), "b.jpg - b");  // stays selected
  EXPECT_TRUE(album->isExpanded());
  editor->ORUpBtnClick();  // the first file stays
  EXPECT_EQ(files(), (QStringList{"b.jpg - b", "a.jpg - a"}));
  ASSERT_TRUE(editor->SaveOrganizer());
  // The order of the lines in the file is the order in the tree, so a moved file is still in its
  // new place after the next load.
  EXPECT_EQ(fileLines(s, "OrganizerD.Ini"), (QStringList{"Holiday|@|b.jpg|@|/p/b.jpg|@|b|@|A",
                                                         "Holiday|@|a.jpg|@|/p/a.jpg|@|a|@|A"}));
}

TEST(OrganizerEditor, ViewingAndPlayingTheCurrentList) {
  VardexSession s;
  for (const char* name : {"p/a.jpg", "p/b.jpg", "m/one.mp3", "m/two.mp3"})
    writeFile(s.path(name), "x");
  writeOrganizer(
      s,
      {"Holiday|@| |@|Summer|@|A", "Empty|@| |@|none|@|A", "Songs|@| |@|s|@|M", "Docs|@| |@|d|@|D"},
      {"Holiday|@|a.jpg|@|" + s.path("p/a.jpg") + "|@|a|@|A",
       "Holiday|@|b.jpg|@|" + s.path("p/b.jpg") + "|@|b|@|A",
       "Songs|@|one.mp3|@|" + s.path("m/one.mp3") + "|@|1|@|M",
       "Songs|@|two.mp3|@|" + s.path("m/two.mp3") + "|@|2|@|M"});
  TTamsel1& w = s.start();
  TMDIChild6* editor = ShowOrganizerEditor(w);
  // Lists the open child windows without the editor and one other kind that is left out by name.
  // The count therefore starts at 0 and grows by one with each window the commands below open.
  const auto opened = [&] {
    QStringList out;
    for (const auto& [name, caption] : s.children())
      if (name != "TMDIChild8" && name != "TMDIChild6") out << name + ": " + caption;
    return out;
  };

  clickNode(editor, "b.jpg - b");  // a file names its album as the current one
  editor->ORViewBtnClick();
  // The whole album is taken in its own order, although its second file is the one selected.
  EXPECT_EQ(w.ListBox2->count(), 2);
  EXPECT_EQ(w.ListBox2->item(0)->text(), s.path("p/a.jpg"));
  EXPECT_EQ(Globals1.THUMB_SOURCE, "O");
  ASSERT_EQ(opened().size(), 1);
  EXPECT_TRUE(opened()[0].startsWith("TMDIChild5: Organizer List - "));

  clickNode(editor, "Empty - none");  // an album without files: an empty thumbnail window
  editor->ORViewBtnClick();
  EXPECT_EQ(w.ListBox2->count(), 0);
  EXPECT_EQ(opened().size(), 2);

  clickNode(editor, "Docs - d");  // not an album or play list: nothing
  editor->ORViewBtnClick();
  EXPECT_EQ(opened().size(), 2);

  clickNode(editor, "Songs - s");
  editor->ORViewBtnClick();  // a music list opens its first file
  ASSERT_EQ(opened().size(), 3);
  EXPECT_EQ(opened()[2], "TMDIChild3: " + s.path("m/one.mp3"));

  // Set beforehand and checked again afterwards: playing a music list must leave this flag on.
  Globals1.SLIDESHOW_FLG = true;
  editor->ORSdeShwBtnClick();
  EXPECT_TRUE(Globals1.PLAYLIST_FLG);
  EXPECT_EQ(w.ListBox4->count(), 2);
  EXPECT_EQ(w.ListBox4->item(1)->text(), s.path("m/two.mp3"));
  EXPECT_EQ(s.prompter.dialogsShown, QStringList{"TQuikShow1"});  // a music list asks first
  EXPECT_TRUE(Globals1.SLIDESHOW_FLG);
  ASSERT_EQ(opened().size(), 4);

  // While a list plays, the button does nothing.
  w.ListBox4->clear();
  editor->ORSdeShwBtnClick();
  EXPECT_EQ(w.ListBox4->count(), 0);
  EXPECT_EQ(opened().size(), 4);

  // No current list: the view button says so.
  editor->ORLIST_NAME = " ";
  editor->ORViewBtnClick();
  EXPECT_EQ(s.prompter.texts(), QStringList{"Please Click on a Photo Album to Display ThumbNails"});
}

TEST(MainOrganizer, StartUpLoadsTheTreeAndIconsAreKeptByPath) {
  VardexSession s;
  QImage icon(16, 16, QImage::Format_RGB32);
  icon.fill(Qt::red);
  ASSERT_TRUE(QDir(s.root).mkpath("Bmps"));
  ASSERT_TRUE(icon.save(s.path("Bmps/red.bmp"), "BMP"));
  writeOrganizer(s,
                 {"Road|@|" + s.path("Bmps/red.bmp") + "|@|trip|@|V",
                  "Holiday|@|" + s.path("Bmps/red.bmp") + "|@|Summer|@|A",
                  "Plain|@|" + s.path("Bmps/red.png") + "|@|png icon|@|A"},
                 {"Road|@|a.mp4|@|/v/a.mp4|@|a|@|V"});
  TTamsel1& w = s.start();
  // The current list at the start is the first line of the file, "Road", although its group comes
  // after "Photo Albums" in the tree.
  EXPECT_EQ(w.CURRENTGRP_NAME, "Road");
  EXPECT_EQ(w.CURRENT_GROUP, "Video Play Lists");
  // The tree follows the order of the groups and not that of the file. Each level is indented by
  // two blanks, and the first six rows cover the two groups that have entries.
  EXPECT_EQ(treeTexts(w.TreeView2).mid(0, 6),
            (QStringList{"Photo Albums", "  Holiday - Summer", "  Plain - png icon",
                         "Video Play Lists", "  Road - trip", "    a.mp4 - a"}));
  // The index is the row in the tree with all levels counted from 0: "Photo Albums" 0, its two
  // albums 1 and 2, "Video Play Lists" 3, "Road" 4, "a.mp4" 5. The second argument is the parent,
  // a group for a list and a list for a file. Case is ignored, and the right name under the wrong
  // parent gives -1.
  EXPECT_EQ(w.FindOrganizeIndex("road", "video play lists"), 4);
  EXPECT_EQ(w.FindOrganizeIndex("a.mp4", "Road"), 5);
  EXPECT_EQ(w.FindOrganizeIndex("Road", "Photo Albums"), -1);

  organizer::MainOrganizer& shared = organizer::mainOrganizer(w);
  const int road = itemNamed(w.TreeView2, "Road - trip")->data(0, organizer::kImageRole).toInt();
  const int holiday =
      itemNamed(w.TreeView2, "Holiday - Summer")->data(0, organizer::kImageRole).toInt();
  // Images loaded from icon files are numbered after the built-in ones, so an index below kBuiltIn
  // means that the list shows a built-in image.
  EXPECT_GE(road, organizer::OrganizerImages::kBuiltIn);
  EXPECT_EQ(road, holiday);  // one icon file, one image
  EXPECT_EQ(itemNamed(w.TreeView2, "Plain - png icon")->data(0, organizer::kImageRole).toInt(),
            1);  // a ".png" icon: the group image
  const int images = shared.images.count();
  EXPECT_TRUE(w.LoadOrganizer());
  EXPECT_EQ(shared.images.count(), images);  // a reload adds no image

  // A missing list file: the ten groups only.
  QFile::remove(s.path("Organizer.Ini"));
  EXPECT_FALSE(w.LoadOrganizer());
  EXPECT_EQ(w.TreeView2->topLevelItemCount(), 10);
  // Ten rows in all, the same as the number of groups, so no list from the load before is left in
  // the tree.
  EXPECT_EQ(treeTexts(w.TreeView2).size(), 10);
}

// Compares bytes, so a change in encoding, line ends, blank icon fields or order would show even
// where the lines read the same. The umlauts and the sharp s are there for the encoding.
TEST(OrganizerEditor, CanonicalFilesSavedUnchangedAreRewrittenByteForByte) {
  VardexSession s;
  writeOrganizer(s,
                 {"Holiday|@| |@|Summer pictures|@|A", "Road|@| |@|Straße nach Süden|@|V",
                  "Mix|@| |@|songs|@|M", "Links|@| |@|pages|@|I"},
                 {"Holiday|@|beach.jpg|@|/p/beach.jpg|@|On the beach|@|A",
                  "Road|@|a.mp4|@|/v/a.mp4|@|Ausfahrt|@|V", "Mix|@|b.mp3|@|/m/b.mp3|@|b|@|M",
                  "Mix|@|c.mp3|@|/m/c.mp3|@|c|@|M", "Links|@|d.htm|@|/w/d.htm|@|d|@|I"});
  const QByteArray lists = readFile(s.path("Organizer.Ini"));
  const QByteArray details = readFile(s.path("OrganizerD.Ini"));
  TTamsel1& w = s.start();
  TMDIChild6* editor = ShowOrganizerEditor(w);
  ASSERT_TRUE(editor->SaveOrganizer());
  EXPECT_EQ(readFile(s.path("Organizer.Ini")), lists);
  EXPECT_EQ(readFile(s.path("OrganizerD.Ini")), details);
}

TEST(OrganizerEditor, CommandsThatLeaveTheEditorSaveFirst) {
  struct Case {
    const char* command;
    // Pointer to the handler, so one loop can run all the commands. A handler added to the table
    // must take no arguments and return nothing.
    void (TMDIChild6::*handler)();
    const char* shown;  // the tool window it shows, if any
  };
  const Case cases[] = {
      {"print", &TMDIChild6::ORPrintBtnClick, "TORPrint1"},
      {"backup", &TMDIChild6::ORBackRestBtnClick, "TBkUpRest1"},
      {"new entry", &TMDIChild6::NewListBtnClick, nullptr},
  };
  for (const Case& c : cases) {
    VardexSession s;
    writeOrganizer(s, {"Holiday|@| |@|Summer|@|A"}, {});
    TTamsel1& w = s.start();
    TMDIChild6* editor = ShowOrganizerEditor(w);
    EXPECT_TRUE(editor->AddFileToOrganizer("/p/beach.jpg"));
    // Puts the entry frame away first, so that the new entry command has to bring it back. The
    // exit button leaves the editor itself open, and the commands are then called on it.
    editor->ORExitBtnClick();
    EXPECT_FALSE(editor->Frame2->isVisible());
    (editor->*c.handler)();
    EXPECT_FALSE(editor->ORGNCHG_FLG) << c.command;
    EXPECT_EQ(fileLines(s, "OrganizerD.Ini").size(), 1) << c.command;
    if (c.shown) {
      QWidget* tool = nullptr;
      // The tool windows are searched by object name, since the table holds only names and not
      // types.
      for (QWidget* t : w.tools().all())
        if (t->objectName() == c.shown) tool = t;
      ASSERT_NE(tool, nullptr);
      EXPECT_TRUE(tool->isVisible()) << c.command;
      tool->hide();
    } else {
      EXPECT_TRUE(editor->Frame2->isVisible());
    }
  }
}

TEST(OrganizerEditor, IconChooserAndOpeningAFile) {
  VardexSession s;
  writeFile(s.path("p/a.jpg"), "x");
  writeOrganizer(s, {"Holiday|@| |@|Summer|@|A"},
                 {"Holiday|@|a.jpg|@|" + s.path("p/a.jpg") + "|@|a|@|A"});
  TTamsel1& w = s.start();
  TMDIChild6* editor = ShowOrganizerEditor(w);
  // One answer for the file chooser. The first call uses it up, so the second finds none and
  // behaves as if the user had cancelled.
  s.prompter.files = {s.path("Bmps/album.bmp")};
  editor->ORText2DblClick();
  EXPECT_EQ(editor->ORText2->text(), s.path("Bmps/album.bmp"));
  editor->ORText2DblClick();  // cancelled: the field keeps its text
  EXPECT_EQ(editor->ORText2->text(), s.path("Bmps/album.bmp"));

  clickNode(editor, "a.jpg - a");
  // Emitted by hand because the test has no real mouse. The item must be the current one, which
  // the click before it took care of.
  emit editor->TreeView1->itemDoubleClicked(editor->TreeView1->currentItem(), 0);
  EXPECT_EQ(Globals1.CURRENT_FILE, s.path("p/a.jpg"));
  QStringList kinds;
  for (const auto& [name, caption] : s.children()) kinds << name;
  EXPECT_TRUE(kinds.contains("TMDIChild1"));
}

TEST(OrganizerEditor, ActivationMaximisesWhenTheOptionIsOnAndHelpHasAPage) {
  VardexSession s;
  TTamsel1& w = s.start();
  // Set before the editor opens, because the option is applied when the editor's window becomes
  // active.
  Globals1.WINMAX_FLG = true;
  TMDIChild6* editor = ShowOrganizerEditor(w);
  w.mdiArea()->setActiveSubWindow(frameOf(editor));
  EXPECT_TRUE(frameOf(editor)->isMaximized());
  EXPECT_EQ(editor->ORGNEDIT_MODE, 0);  // no organizer file: the entry makes a new album

  editor->ORHelpBtn_Click();
  ASSERT_NE(w.helpWindow(), nullptr);
  EXPECT_EQ(Globals1.HELPPATH, s.path("Help/Organizing_Files_in_Brontel.htm"));
}

TEST(OrganizerEditor, ClosingTheMainWindowSavesTheEditorsChanges) {
  VardexSession s;
  writeOrganizer(s, {"Holiday|@| |@|Summer|@|A"}, {});
  TTamsel1& w = s.start();
  TMDIChild6* editor = ShowOrganizerEditor(w);
  EXPECT_TRUE(editor->AddFileToOrganizer("/p/beach.jpg"));
  // The editor is neither closed nor deactivated by the test itself. Closing the main window has
  // to save its changes on the way out.
  w.close();
  EXPECT_EQ(fileLines(s, "OrganizerD.Ini"),
            QStringList{"Holiday|@|beach.jpg|@|/p/beach.jpg|@|beach.jpg Description Entry|@|A"});
}

TEST(OrganizerEditor, EnteringTheNameOrGroupStartsANewEntryButFocusComingBackDoesNot) {
  VardexSession s;
  writeOrganizer(s, {"Holiday|@| |@|Summer|@|A"}, {});
  TTamsel1& w = s.start();
  TMDIChild6* editor = ShowOrganizerEditor(w);
  struct Case {
    QWidget* target;
    Qt::FocusReason reason;
    int mode;
  };
  // A click or a tab into the name, or a click on a group button, starts a new entry. Focus that
  // returns because the window became active again does not, or switching programs would drop the
  // album being edited. The description belongs to the entry being edited, so entering it keeps
  // mode 1.
  const Case cases[] = {
      {editor->ORText1, Qt::MouseFocusReason, 0},
      {editor->ORText1, Qt::TabFocusReason, 0},
      {editor->RDORGN->button(3), Qt::MouseFocusReason, 0},
      {editor->ORText1, Qt::ActiveWindowFocusReason, 1},
      {editor->ORText3, Qt::MouseFocusReason, 1},
  };
  for (const Case& c : cases) {
    // Puts the mode back to 1 before each case; after a case that ends in mode 0 the next one
    // would otherwise prove nothing.
    clickNode(editor, "Holiday - Summer");
    ASSERT_EQ(editor->ORGNEDIT_MODE, 1);
    // The event is built by hand because the reason for the focus is what decides, and this way it
    // arrives even if the field already has the focus.
    QFocusEvent focus(QEvent::FocusIn, c.reason);
    QApplication::sendEvent(c.target, &focus);
    EXPECT_EQ(editor->ORGNEDIT_MODE, c.mode) << c.target->objectName().toStdString() << c.reason;
  }
}

TEST(OrganizerEditor, TheAlbumsButtonOpensTheOneEditor) {
  VardexSession s;
  TTamsel1& w = s.start();
  // Goes through the main window's button instead of ShowOrganizerEditor, so the button's own
  // connection is tested. No organizer files are written here, and the editor opens all the same.
  w.TOrgnBtn->click();
  QPointer<TMDIChild6> editor = organizerEditor(w);
  ASSERT_TRUE(editor);
  EXPECT_TRUE(Globals1.FRMORGN_FLG);
  w.TOrgnBtn->click();  // a second press brings the same editor forward
  EXPECT_EQ(organizerEditor(w), editor.data());
  int editors = 0;
  for (QMdiSubWindow* sub : w.mdiArea()->subWindowList())
    editors += qobject_cast<TMDIChild6*>(sub->widget()) != nullptr;
  EXPECT_EQ(editors, 1);
}
