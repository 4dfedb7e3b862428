// A damaged old workbook (".xls") opened in the database window: its sheets are shown as far as
// their records go; a box says the workbook is damaged, naming the file and cells, once it is
// open, and the status bar says it whenever its window is the one in front.
#include <gtest/gtest.h>

#include <QLabel>
#include <QListWidget>

#include "tests/support/Waits.h"
#include "tests/support/XlsBooks.h"
#include "tests/vardex/database/DatabaseFixtures.h"
#include "vardex/app/TTamsel1.h"

using namespace testing_support;
using vardex::TMDIChild4;

namespace {

// As a click on the window brings it to the front.
void activate(VardexSession& session, TMDIChild4* w) {
  session.window->mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(w->parentWidget()));
}

QString firstPanel(VardexSession& session) { return session.window->StatusPanels[0]->text(); }

}  // namespace

TEST(DatabaseDamagedWorkbook, ABoxAndTheStatusBarSayTheWorkbookIsDamaged) {
  VardexSession session;
  session.start();
  const QString damaged = session.path("damaged.xls"), whole = session.path("whole.xls");
  makeDamagedBook(damaged, "long");
  makeDamagedBook(whole, "whole");
  const QString says = "damaged.xls: the workbook is damaged: its sheet \"Data\" at A2; those cells are read as far "
                       "as its records hold them.";

  // A whole workbook says nothing of the kind: the panel names its file, as for any file.
  TMDIChild4* sound = openDatabase(session, whole);
  ASSERT_TRUE(sound);
  activate(session, sound);
  EXPECT_EQ(firstPanel(session), "whole.xls");
  EXPECT_EQ(sound->grid()->fieldValue(0, 0).toString(), "Bergen");

  // The damaged one is shown, its first row naming the fields, the text that claims more as far
  // as it goes; the box comes once the window is open (after any the whole one would have
  // brought: none).
  TMDIChild4* hurt = openDatabase(session, damaged);
  ASSERT_TRUE(hurt);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !session.prompter.messages.isEmpty(); }, kPatientMs))
      << "awaited: a box saying the workbook is damaged";
  EXPECT_EQ(session.prompter.texts(), QStringList{says});
  ASSERT_EQ(hurt->ListBox1->count(), 1);
  EXPECT_EQ(hurt->ListBox1->item(0)->text(), "Data");
  ASSERT_GE(hurt->grid()->rowCount(), 1);
  EXPECT_EQ(hurt->grid()->fieldValue(0, 0).toString(), "abc");
  activate(session, hurt);
  EXPECT_EQ(firstPanel(session), says);

  // In front again, each says what it said; the box is not shown again.
  activate(session, sound);
  EXPECT_EQ(firstPanel(session), "whole.xls");
  activate(session, hurt);
  EXPECT_EQ(firstPanel(session), says);
  EXPECT_EQ(session.prompter.messages.size(), 1) << session.prompter.texts().join('|').toStdString();
}
