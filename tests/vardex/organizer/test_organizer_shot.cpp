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
  // The scheme's defaults for the rows the editor paints with.
  const ColorScheme defaults;
  const std::pair<qint32 TGlobals::*, ColorScheme::Slot> rows[] = {
      {&TGlobals::MAINWINTXT_CLR, ColorScheme::MAINWINTXT_CLR},
      {&TGlobals::SELECTWIN_CLR, ColorScheme::SELECTWIN_CLR},
      {&TGlobals::SELECTWINEND_CLR, ColorScheme::SELECTWINEND_CLR},
      {&TGlobals::SELECTWINTXT_CLR, ColorScheme::SELECTWINTXT_CLR},
      {&TGlobals::LISTBOX_CLR, ColorScheme::LISTBOX_CLR},
      {&TGlobals::LISTBOXTXT_CLR, ColorScheme::LISTBOXTXT_CLR},
      {&TGlobals::ENTRY_CLR, ColorScheme::ENTRY_CLR},
      {&TGlobals::ENTRYTXT_CLR, ColorScheme::ENTRYTXT_CLR},
      {&TGlobals::BUTTON_CLR, ColorScheme::BUTTON_CLR},
      {&TGlobals::BUTTONEND_CLR, ColorScheme::BUTTONEND_CLR},
      {&TGlobals::BUTTONTXT_CLR, ColorScheme::BUTTONTXT_CLR},
      {&TGlobals::HOTKEY_CLR, ColorScheme::HOTKEY_CLR},
      {&TGlobals::HOTKEYEND_CLR, ColorScheme::HOTKEYEND_CLR},
      {&TGlobals::HOTKEYTXT_CLR, ColorScheme::HOTKEYTXT_CLR},
  };
  for (const auto& [field, slot] : rows) Globals1.*field = defaults.value(slot);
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

  const QImage shot = w.grab().toImage();
  ASSERT_FALSE(shot.isNull());
  // The entry panel is painted with the selection-window colours, not left blank.
  const QPoint panel = editor->Frame2->mapTo(&w, QPoint(4, editor->Frame2->height() - 4));
  EXPECT_NE(shot.pixelColor(panel), QColor(Qt::black));
  const QString out = QDir::current().filePath("shots");
  QDir().mkpath(out);
  EXPECT_TRUE(shot.save(out + "/organizer-editor.png"));
}
