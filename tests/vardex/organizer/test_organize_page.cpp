/*
 * Works the organizer tree of the main window: double clicks that play a whole list or open one
 * file, the browse button, the search by name, the refresh and the menu. writeFixture puts the
 * files and both organizer files on disk before the session starts. node() finds a tree item by
 * its group as well as its text, since two lists are called "Holiday", and click() and
 * doubleClick() send the tree's signals for it. The outcome is read from the shared Globals1, from
 * the questions and dialogs the prompter recorded, and from the child windows that opened() lists.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include "platform/picture/Picture.h"
#include "platform/thumbs/TileModel.h"
#include "tests/vardex/organizer/OrganizerFixture.h"
#include "vardex/app/ToolWindows.h"
#include "vardex/organizer/OrganizePage.h"
#include "vardex/viewers/thumbs/TMDIChild5.h"
#include "tests/support/Waits.h"

using namespace vardex;
using namespace testing_support;

namespace {

// Albums, lists and files on disk; "Holiday" is an album and, later, a music list too.
void writeFixture(VardexSession& s) {
  // The media files hold just an "x", so what opens for them follows from their names. The two
  // pictures are real because their thumbnails have to load.
  for (const char* name : {"m/s1.mp3", "m/s2.mp3", "m/w.wav", "m/v.mp4", "m/n.txt", "m/doc.txt"})
    writeFile(s.path(name), "x");
  QImage img(40, 40, QImage::Format_RGB32);
  img.fill(Qt::red);
  QDir().mkpath(s.path("p"));
  for (const char* name : {"p/p1.png", "p/p2.png"}) ASSERT_TRUE(picture::write(img, s.path(name)));
  // Builds one detail line: list, file name, full path, description and group letter. The
  // description is the same "d" throughout, hence node texts such as "p2.png - d".
  const auto file = [&](const char* list, const char* name, const char* dir, const char* g) {
    return QStringLiteral("%1|@|%2|@|%3|@|d|@|%4").arg(list, name, s.path(QString(dir) + "/" + name), g);
  };
  // "Empty" has no files and still takes a place in the tree, which the node numbers further down
  // count on. "TxtFirst" is a sound list whose only file is a text, for the case where playing
  // opens no media window.
  writeOrganizer(s,
                 {"Holiday|@| |@|pics|@|A", "A - B|@| |@|two|@|A", "Empty|@| |@|none|@|A",
                  "Clips|@| |@|vid|@|V", "Holiday|@| |@|songs|@|M", "Waves|@| |@|snd|@|W",
                  "TxtFirst|@| |@|x|@|W", "Papers|@| |@|docs|@|D"},
                 {file("Holiday", "p1.png", "p", "A"), file("A - B", "p2.png", "p", "A"),
                  file("Clips", "v.mp4", "m", "V"), file("Holiday", "s1.mp3", "m", "M"),
                  file("Holiday", "s2.mp3", "m", "M"), file("Waves", "w.wav", "m", "W"),
                  file("TxtFirst", "n.txt", "m", "W"), file("Papers", "doc.txt", "m", "D")});
}

// The node under a group (and list) of the main tree.
QTreeWidgetItem* node(TTamsel1& w, const QString& group, const QString& list,
                      const QString& file = {}) {
  for (int i = 0; i < w.TreeView2->topLevelItemCount(); ++i) {
    QTreeWidgetItem* g = w.TreeView2->topLevelItem(i);
    if (g->text(0) != group) continue;
    for (int j = 0; j < g->childCount(); ++j) {
      QTreeWidgetItem* l = g->child(j);
      if (l->text(0) != list) continue;
      // Without a file name the list node itself is the answer. A name that is not found ends in
      // nullptr, which click() reports as a failure.
      if (file.isEmpty()) return l;
      for (int k = 0; k < l->childCount(); ++k)
        if (l->child(k)->text(0) == file) return l->child(k);
    }
  }
  return nullptr;
}

void click(TTamsel1& w, QTreeWidgetItem* item) {
  ASSERT_NE(item, nullptr);
  w.TreeView2->clearSelection();
  w.TreeView2->setCurrentItem(item);
  emit w.TreeView2->itemClicked(item, 0);
}

void doubleClick(TTamsel1& w, QTreeWidgetItem* item) {
  // A double click by the user sends itemClicked first, and that click sets the current album and
  // file.
  click(w, item);
  emit w.TreeView2->itemDoubleClicked(item, 0);
}

// The child windows opened since start-up (the start-up folder window left out).
QStringList opened(const VardexSession& s) {
  QStringList out;
  for (const auto& [name, caption] : s.children())
    if (name != "TMDIChild8") out << name + ": " + caption;
  return out;
}

void closeChildren(TTamsel1& w) {
  for (QMdiSubWindow* sub : w.mdiArea()->subWindowList())
    if (sub->widget()->objectName() != "TMDIChild8") sub->close();
}

}  // namespace

TEST(OrganizePage, PlayingAWholeList) {
  struct Case {
    const char* what;
    const char* group;
    const char* list;
    QMessageBox::StandardButton answer;
    bool playing;  // PLAYLIST_FLG before
    bool asks;
    QStringList listBox4;  // empty: left as it was
    bool flagAfter;
    bool dialog;
    QString openedWindow;  // "" for none
  };
  VardexSession s;
  writeFixture(s);
  TTamsel1& w = s.start();
  const QString m = s.path("m/");
  // An album asks nothing and plays nothing, and neither does a list while another is playing.
  // Their Yes is there so that a question asked by mistake would go on to play and be noticed.
  const Case cases[] = {
      {"music, yes", "Music Play Lists", "Holiday - songs", QMessageBox::Yes, false, true,
       {m + "s1.mp3", m + "s2.mp3"}, true, true, "TMDIChild3: " + m + "s1.mp3"},
      {"music, no", "Music Play Lists", "Holiday - songs", QMessageBox::No, false, true, {}, false,
       false, ""},
      {"sounds", "Sounds/Waves", "Waves - snd", QMessageBox::Yes, false, true, {m + "w.wav"}, true,
       true, "TMDIChild3: " + m + "w.wav"},
      {"video", "Video Play Lists", "Clips - vid", QMessageBox::Yes, false, true, {m + "v.mp4"},
       true, false, "TMDIChild3: " + m + "v.mp4"},
      {"album", "Photo Albums", "Holiday - pics", QMessageBox::Yes, false, false, {}, false, false,
       ""},
      {"while playing", "Music Play Lists", "Holiday - songs", QMessageBox::Yes, true, false, {},
       true, false, ""},
      {"sound list of a text", "Sounds/Waves", "TxtFirst - x", QMessageBox::Yes, false, true,
       {m + "n.txt"}, false, true, "TMDIChild2: " + m + "n.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // opened() lists the windows still open, so those of the previous case have to go first.
    closeChildren(w);
    s.prompter.messages.clear();
    s.prompter.dialogsShown.clear();
    s.prompter.answers = {c.answer};
    Globals1.PLAYLIST_FLG = c.playing;
    // These values are set again for every case because the globals carry over from one to the
    // next. The slide show flag starts as true so that the last case can show it being cleared.
    Globals1.SLIDESHOW_FLG = true;
    Globals1.PLAYLIST_NAME = "before";
    w.ListBox4->clear();
    // A marker: if it is still there afterwards the box was not touched, which an empty box could
    // not tell from one that was cleared.
    w.ListBox4->addItem("kept");

    doubleClick(w, node(w, c.group, c.list));

    EXPECT_EQ(s.prompter.texts(),
              c.asks ? QStringList{"Do you want Play the entire List - " +
                                   QString(c.list).section(" - ", 0, 0) + " ?"}
                     : QStringList{});
    // The name is taken over as soon as the question is asked. After "music, no" it is already
    // "Holiday", the part of "Holiday - songs" before the dash, although nothing plays.
    EXPECT_EQ(Globals1.PLAYLIST_NAME, c.asks ? QString(c.list).section(" - ", 0, 0) : "before");
    QStringList box4;
    for (int i = 0; i < w.ListBox4->count(); ++i) box4 << w.ListBox4->item(i)->text();
    EXPECT_EQ(box4, c.listBox4.isEmpty() ? QStringList{"kept"} : c.listBox4);
    EXPECT_EQ(Globals1.PLAYLIST_FLG, c.flagAfter);
    // Music and sounds bring up the TQuikShow1 dialog, a video list does not. The text in the
    // sound list brings it up too, but then opens in TMDIChild2 and leaves the playing flag off.
    EXPECT_EQ(s.prompter.dialogsShown, c.dialog ? QStringList{"TQuikShow1"} : QStringList{});
    EXPECT_EQ(opened(s), c.openedWindow.isEmpty() ? QStringList{} : QStringList{c.openedWindow});
    // Nothing played: no slide show waits for a media window that never came.
    if (c.what == std::string("sound list of a text")) EXPECT_FALSE(Globals1.SLIDESHOW_FLG);
  }
  // Later tests share this flag, and a list left marked as playing would keep them from starting
  // one.
  Globals1.PLAYLIST_FLG = false;
}

TEST(OrganizePage, ClickingOpeningAndBrowsing) {
  VardexSession s;
  writeFixture(s);
  TTamsel1& w = s.start();
  auto* page = w.findChild<organizer::OrganizePage*>();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->objectName(), "TabSheet3");

  // A file of album "A - B": the album's whole name, whatever its dashes.
  QTreeWidgetItem* p2 = node(w, "Photo Albums", "A - B - two", "p2.png - d");
  click(w, p2);
  EXPECT_EQ(w.Label3->text(), "p2.png - d");
  EXPECT_FALSE(w.Label3->isHidden());
  // The dash inside the name is kept because only the description " - two" is taken off.
  // FindOrganizerNode cuts at the first dash instead and knows this album as "A".
  EXPECT_EQ(w.CURRENTGRP_NAME, "A - B");
  EXPECT_EQ(w.CURRENT_GROUP, "Photo Albums");
  EXPECT_EQ(Globals1.PRINT_PATH, s.path("p/p2.png"));
  page->TOrgBrowseBtn->click();
  ASSERT_EQ(opened(s).size(), 1);
  EXPECT_TRUE(opened(s)[0].startsWith("TMDIChild5: Organizer List - "));
  EXPECT_EQ(Globals1.THUMB_SOURCE, "O");
  auto* thumbs = w.findChild<TMDIChild5*>();
  // The tiles load in the background, so the model is only read once it has settled.
  ASSERT_TRUE(QTest::qWaitFor([&] { return thumbs->tileModel()->isSettled(); }, testing_support::kPatientMs));
  ASSERT_EQ(thumbs->tileModel()->rowCount(), 1);
  EXPECT_EQ(thumbs->tileModel()->pathAt(0), s.path("p/p2.png"));

  // A documents list is not browsed; a music list opens its first file.
  click(w, node(w, "Documents", "Papers - docs"));
  page->TOrgBrowseBtn->click();
  EXPECT_EQ(opened(s).size(), 1);
  click(w, node(w, "Music Play Lists", "Holiday - songs", "s2.mp3 - d"));
  page->TOrgBrowseBtn->click();
  // Windows are not closed in this test, so the counts add up: the thumbnails, then this player,
  // then the picture below. The clicked file was s2.mp3, yet s1.mp3 opens, because browsing goes
  // by the list.
  ASSERT_EQ(opened(s).size(), 2);
  EXPECT_EQ(opened(s)[1], "TMDIChild3: " + s.path("m/s1.mp3"));

  // A double click on a file opens it.
  doubleClick(w, node(w, "Photo Albums", "Holiday - pics", "p1.png - d"));
  ASSERT_EQ(opened(s).size(), 3);
  EXPECT_EQ(opened(s)[2], "TMDIChild1: " + s.path("p/p1.png"));
  EXPECT_EQ(Globals1.CURRENT_FILE, s.path("p/p1.png"));

  // No album clicked yet: the browse button says what to do.
  w.CURRENTGRP_NAME = " ";
  s.prompter.messages.clear();
  page->TOrgBrowseBtn->click();
  EXPECT_EQ(s.prompter.texts(), QStringList{"Please Click on a Photo Album to Display ThumbNails"});
}

TEST(OrganizePage, FindingNodesByName) {
  VardexSession s;
  writeFixture(s);
  TTamsel1& w = s.start();
  EXPECT_EQ(w.FindOrganizerNode(""), 0);  // the first top group has no name part
  // Case is ignored and the first match wins: the album comes before the music list of the same
  // name.
  EXPECT_EQ(w.FindOrganizerNode("HOLIDAY"), 1);
  EXPECT_EQ(w.FindOrganizerNode("p1.png"), 2);
  EXPECT_EQ(w.FindOrganizerNode("A"), 3);  // "A - B - two": the text before the first " - "
  // Nodes are numbered from 0 in depth-first order, files included. Photo Albums takes 0 to 5, the
  // video, music and sound groups take 3, 4 and 5 more up to 17, Documents is 18 and its first
  // list 19.
  EXPECT_EQ(w.FindOrganizerNode("Papers"), 19);
  EXPECT_EQ(w.FindOrganizerNode("Empty"), 5);
  EXPECT_EQ(w.FindOrganizerNode("nothing"), -1);
}

TEST(OrganizePage, RefreshAndTheOrganizeMenu) {
  VardexSession s;
  writeFixture(s);
  TTamsel1& w = s.start();
  auto* page = w.findChild<organizer::OrganizePage*>();
  // The files change while the session runs, so the new album can only appear if the button reads
  // them again.
  writeOrganizer(s, {"Only|@| |@|one|@|A"}, {});
  page->TRefreshBtn->click();
  EXPECT_EQ(treeTexts(w.TreeView2).mid(0, 2), (QStringList{"Photo Albums", "  Only - one"}));

  QMenu* menu = w.menuBar()->findChild<QMenu*>("Organize1");
  ASSERT_NE(menu, nullptr);
  QStringList items;
  for (QAction* a : menu->actions()) items << a->text() + " " + a->shortcut().toString();
  // The album entries first; the catalog entries follow them.
  EXPECT_EQ(items.mid(0, 3), (QStringList{"Print Albums and Play Lists F5", "Save Albums and Play Lists F6",
                                          "Restore Albums and Play Lists F7"}));
  // Actions are picked by position, which the check above has just confirmed: 0 prints and 2
  // restores.
  menu->actions()[0]->trigger();
  EXPECT_TRUE(w.tools().ORPrint1->isVisible());
  menu->actions()[2]->trigger();
  EXPECT_TRUE(w.tools().BkUpRest1->isVisible());
  w.tools().ORPrint1->hide();
  w.tools().BkUpRest1->hide();
}
