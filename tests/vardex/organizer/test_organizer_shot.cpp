// The editor on a real X server: it shows its tree with an album open and its entry panel, and
// a picture of it is kept beside the test results for people to look at.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QTest>

#include "tests/vardex/organizer/OrganizerFixture.h"
#include "vardex/app/Globals.h"
#include "vardex/settings/ColorScheme.h"
#include "vardex/settings/GradientPanel.h"
#include "vardex/settings/SchemeColoring.h"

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
