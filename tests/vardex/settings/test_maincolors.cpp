/*
 * Follows the colours through the running main window: "Colors.Ini" is read into Globals1 at
 * start-up, windows take their colours from there, and SaveColors writes them back. Each test runs
 * in its own session, and files it wants read must be in place before start is called. Colours
 * changed later go through the shared state, and a tool window shows them once it is opened.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFileInfo>
#include <QPushButton>
#include <QStatusBar>
#include <QTabBar>

#include "tests/support/TestFiles.h"
#include "tests/vardex/app/VardexSession.h"
#include "vardex/app/TMDIChild9.h"
#include "vardex/app/ToolWindows.h"
#include "vardex/settings/ColorScheme.h"
#include "vardex/settings/GradientPanel.h"
#include "vardex/settings/SchemeColoring.h"

namespace {

using testing_support::VardexSession;
using vardex::Globals1;

TEST(MainWindowColors, StartUpReadsColorsIniAndColoursTheWindow) {
  VardexSession session;
  QByteArray file;
  // Each slot gets its own value, from 0x00102030 for the first to 0x0070C110 for the last. The
  // top byte stays zero, so none of them is taken for a system colour.
  for (int i = 0; i < vardex::ColorScheme::kSlotCount; ++i) {
    file += QByteArray::number(0x00102030 + i * 0x00030507) + "\r\n";
  }
  testing_support::writeFile(session.path("Colors.Ini"), file);
  // The file is read during this call, so it has to be written first.
  auto& main = session.start();
  const vardex::ColorScheme scheme = vardex::schemeOf(Globals1);
  EXPECT_EQ(scheme.value(vardex::ColorScheme::MAINWIN_CLR), 0x00102030);
  EXPECT_EQ(scheme.value(vardex::ColorScheme::DATAGRIDTXT_CLR), 0x00102030 + 32 * 0x00030507);
  EXPECT_EQ(main.palette().color(QPalette::Window), scheme.color(vardex::ColorScheme::MAINWIN_CLR));
  EXPECT_EQ(main.TCMBWIN->palette().color(QPalette::Base),
            scheme.color(vardex::ColorScheme::LISTBOX_CLR));
  // The status bar is coloured through a style sheet, so its palette would not show the scheme.
  EXPECT_TRUE(main.StatusBar1->styleSheet().contains(
      scheme.color(vardex::ColorScheme::TOOLBAR_CLR).name()));
  // Nothing writes the file at start-up or close.
  main.close();
  EXPECT_EQ(testing_support::readFile(session.path("Colors.Ini")), file);
}

TEST(MainWindowColors, NoFileMeansDefaultsAndNoFile) {
  VardexSession session;
  session.start();
  EXPECT_EQ(vardex::schemeOf(Globals1), vardex::ColorScheme());
  EXPECT_EQ(Globals1.THUMB_HEIGHT, 2.2);  // the options' defaults follow the colours' 2.0
  session.window->close();
  EXPECT_FALSE(QFileInfo::exists(session.path("Colors.Ini")));
}

TEST(MainWindowColors, SaveColorsWritesTheSchemeOfTheSharedState) {
  VardexSession session;
  session.start();
  // One slot is changed in the shared state and none in a ColorScheme, so finding 255 in the file
  // shows that SaveColors collects its values from Globals1. It appears at index 27, while the
  // first line still holds its default.
  Globals1.HOTKEY_CLR = 255;
  ASSERT_TRUE(vardex::SaveColors(Globals1));
  const QStringList lines =
      QString::fromLatin1(testing_support::readFile(session.path("Colors.Ini"))).split("\r\n");
  ASSERT_EQ(lines.size(), 34);  // 33 lines and the empty rest after the last CR LF
  EXPECT_EQ(lines.at(27), "255");
  EXPECT_EQ(lines.at(0), "-16777211");
}

}  // namespace

namespace {

// The help window, the find dialog and the catalog dialog take the scheme of the moment each
// time they are shown.
TEST(WindowColors, HelpFindAndCatalogTakeTheSchemeWhenShown) {
  VardexSession session;
  auto& main = session.start();
  vardex::ColorScheme scheme = vardex::schemeOf(Globals1);
  scheme.setValue(vardex::ColorScheme::SELECTWIN_CLR, 0x00123456);
  scheme.setValue(vardex::ColorScheme::SELECTWINEND_CLR, 0x00654321);
  // Stored after start-up, which fills the shared state itself, and before any of these windows is
  // shown. The main window is not asked to recolour.
  vardex::storeScheme(Globals1, scheme);
  const QColor start = scheme.color(vardex::ColorScheme::SELECTWIN_CLR);
  const QColor end = scheme.color(vardex::ColorScheme::SELECTWINEND_CLR);

  main.ShowHelpPage("Index.htm");
  ASSERT_TRUE(main.helpWindow());
  EXPECT_EQ(main.helpWindow()->palette().color(QPalette::Window), start);

  for (const char* name : {"TFindFile1", "TCataLog1"}) {
    SCOPED_TRACE(name);
    QWidget* dialog = nullptr;
    // The tool windows already exist before they are shown, so they are looked up by object name
    // in the list of all tools.
    for (QWidget* tool : main.tools().all())
      if (tool->objectName() == name) dialog = tool;
    ASSERT_TRUE(dialog);
    // Showing the dialog is what applies the colours, so the checks have to come after it.
    dialog->show();
    EXPECT_EQ(dialog->palette().color(QPalette::Window), start);
    auto* frame = dialog->findChild<vardex::GradientPanel*>("Frame1");
    ASSERT_TRUE(frame);
    // The header's gradient runs from start to end in the first half and back again in the second,
    // so the mirror pair holds the same two colours swapped.
    EXPECT_EQ(frame->gradient().from, start);
    EXPECT_EQ(frame->gradient().to, end);
    EXPECT_EQ(frame->gradient().mirrorFrom, end);
    EXPECT_EQ(frame->gradient().mirrorTo, start);
    dialog->hide();
  }
  auto* help = main.tools().FindFile1->findChild<QPushButton*>("HelpBtn");
  ASSERT_TRUE(help);
  EXPECT_TRUE(help->isDefault());
}

}  // namespace
