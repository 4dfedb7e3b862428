// The editor on a real X server: it shows its tree with an album open and its entry panel, and
// a picture of it is kept beside the test results for people to look at.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include "tests/vardex/organizer/OrganizerFixture.h"
#include "vardex/app/Globals.h"
#include "vardex/settings/ColorScheme.h"
#include "vardex/settings/GradientPanel.h"
#include "vardex/settings/SchemeColoring.h"
#include "tests/support/Waits.h"

using namespace vardex;
using namespace testing_support;

TEST(OrganizerEditorShot, AnAlbumIsOpenInTheEditor) {
  VardexSession s;
  writeOrganizer(s,
                 {"Holiday|@| |@|Summer pictures|@|A", "Ski|@| |@|Winter in the Alps|@|A",
                  "Road trip|@| |@|Clips from the car|@|V", "Evening|@| |@|Quiet songs|@|M"},
                 {"Holiday|@|beach.jpg|@|/home/me/Pictures/beach.jpg|@|On the beach|@|A",
                  "Holiday|@|dunes.jpg|@|/home/me/Pictures/dunes.jpg|@|Dunes at sunset|@|A",
                  "Holiday|@|harbour.jpg|@|/home/me/Pictures/harbour.jpg|@|The harbour|@|A",
                  "Evening|@|nocturne.mp3|@|/home/me/Music/nocturne.mp3|@|Nocturne|@|M"});
  TTamsel1& w = s.start();
  w.resize(1280, 800);
  TMDIChild6* editor = ShowOrganizerEditor(w);
  frameOf(editor)->showMaximized();
  clickNode(editor, "Holiday - Summer pictures");
  itemNamed(editor->TreeView1, "Holiday - Summer pictures")->setExpanded(true);
  itemNamed(editor->TreeView1, "Video Play Lists")->setExpanded(true);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  EXPECT_EQ(editor->Label10->text(), "Holiday - Summer pictures");
  EXPECT_EQ(editor->ORText1->text(), "Holiday");
  EXPECT_TRUE(editor->Frame2->isVisible());
  // The entry panel runs from the selection-window colour to its end colour and back; the
  // title is in the main window's text colour.
  const ColorScheme scheme = schemeOf(Globals1);
  EXPECT_EQ(editor->Frame2->gradient().from, scheme.color(ColorScheme::SELECTWIN_CLR));
  EXPECT_EQ(editor->Frame2->gradient().to, scheme.color(ColorScheme::SELECTWINEND_CLR));
  EXPECT_EQ(editor->Frame2->gradient().mirrorTo, scheme.color(ColorScheme::SELECTWIN_CLR));
  EXPECT_EQ(editor->Label10->palette().color(QPalette::WindowText),
            scheme.color(ColorScheme::MAINWINTXT_CLR));

  const QImage shot = w.grab().toImage();
  ASSERT_FALSE(shot.isNull());
  // The entry panel is painted with the selection-window colours, not left blank.
  const QPoint panel = editor->Frame2->mapTo(&w, QPoint(4, editor->Frame2->height() - 4));
  EXPECT_NE(shot.pixelColor(panel), QColor(Qt::black));
  const QString out = QDir::current().filePath("shots");
  QDir().mkpath(out);
  EXPECT_TRUE(shot.save(out + "/organizer-editor.png"));
}

// At the main window's default size the editor's area is narrow: the entry panel goes below the
// tree, nothing is cut off at the window's right edge (no sideways scrolling), the window's own
// scroll bar reaches whatever lies below, and the instruction line is shown whole.
TEST(OrganizerEditorShot, EveryControlIsReachedAtTheDefaultSize) {
  VardexSession s;
  TTamsel1& w = s.start();
  ASSERT_EQ(w.size(), QSize(740, 626));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  QAction* open = w.findChild<QAction*>("CreateAlbumsandPlayLists1");
  ASSERT_TRUE(open);
  open->trigger();
  TMDIChild6* editor = organizerEditor(w);
  ASSERT_TRUE(editor);
  QMdiSubWindow* sub = frameOf(editor);
  const QRect area = w.mdiArea()->viewport()->rect();
  ASSERT_TRUE(QTest::qWaitFor([&] { return area.contains(sub->geometry()); }, testing_support::kPatientMs))
      << "awaited: the editor inside the area, " << sub->width() << "x" << sub->height();
  // The part below the header scrolls where the window is low.
  auto* body = editor->findChild<QScrollArea*>("EditorBody");
  const QStringList header = {"NewListBtn", "ORViewBtn", "ORPrintBtn", "ORBackRestBtn", "ORSdeShwBtn", "Label11", "Label10"};
  const QStringList inBody = {"Label12",  "ORAutoBtn", "ORAddBtn", "ORAddAll", "ORDelFileBtn", "ORDelAllBtn",
                              "ORUpBtn",  "ORDownBtn", "TreeView1", "Frame2Caption", "ORText1", "ORText2",
                              "ORText3",  "RDORGN",    "ORAdd",     "ORSaveBtn",     "ORHelpBtn", "ORExitBtn"};
  const auto shownIn = [&](QWidget* c, const QRect& room) {
    return c->isVisible() && room.contains(QRect(c->mapTo(sub, QPoint(0, 0)), c->size()));
  };
  QStringList cut;
  for (const QString& name : header) {
    QWidget* c = editor->findChild<QWidget*>(name);
    ASSERT_TRUE(c) << name.toStdString();
    if (!shownIn(c, sub->rect())) cut << name;
  }
  for (const QString& name : inBody) {
    QWidget* c = editor->findChild<QWidget*>(name);
    ASSERT_TRUE(c) << name.toStdString();
    QRect seen = sub->rect();
    if (body) {
      // Where the user drags the scroll bar to see it.
      body->verticalScrollBar()->setValue(c->mapTo(body->widget(), QPoint(0, 0)).y() - 4);
      QApplication::processEvents();
      seen &= QRect(body->viewport()->mapTo(sub, QPoint(0, 0)), body->viewport()->size());
    }
    if (!shownIn(c, seen)) cut << name;
  }
  EXPECT_TRUE(cut.isEmpty()) << "cut off or out of reach: " << cut.join(' ').toStdString();
  // Every caption is shown whole, the instruction line and the header's among them.
  ASSERT_TRUE(body) << "nothing scrolls to what lies below";
  body->verticalScrollBar()->setValue(0);
  for (const char* name : {"Frame2Caption", "Label11", "Label10", "Label12"}) {
    auto* label = editor->findChild<QLabel*>(name);
    ASSERT_TRUE(label) << name;
    EXPECT_GE(label->height(), label->heightForWidth(label->width())) << name << " is cut";
  }
  const QString out = QDir::current().filePath("shots");
  QDir().mkpath(out);
  EXPECT_TRUE(w.grab().save(out + "/organizer-editor-default-size.png"));
  body->verticalScrollBar()->setValue(body->verticalScrollBar()->maximum());
  EXPECT_TRUE(w.grab().save(out + "/organizer-editor-default-size-end.png"));
}
