// A damaged old workbook (".xls") opened in the database window: its sheets are shown as far as
// their records go, and the status bar says the workbook is damaged, naming the file and cells,
// whenever its window is the one in front.
#include <gtest/gtest.h>

#include <QLabel>
#include <QListWidget>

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

TEST(DatabaseDamagedWorkbook, TheStatusBarSaysTheWorkbookIsDamagedWhileItsWindowIsInFront) {
  VardexSession session;
  session.start();
  const QString damaged = session.path("damaged.xls"), whole = session.path("whole.xls");
  makeDamagedBook(damaged, "long");
  makeDamagedBook(whole, "whole");
  const QString says = "damaged.xls: the workbook is damaged: its sheet \"Data\" at A2; those cells are read as far "
                       "as its records hold them.";

  TMDIChild4* hurt = openDatabase(session, damaged);
  ASSERT_TRUE(hurt);
  activate(session, hurt);
  EXPECT_EQ(firstPanel(session), says);
  // The sheet is there, its first row naming the fields, the text that claims more as far as it goes.
  ASSERT_EQ(hurt->ListBox1->count(), 1);
  EXPECT_EQ(hurt->ListBox1->item(0)->text(), "Data");
  ASSERT_GE(hurt->grid()->rowCount(), 1);
  EXPECT_EQ(hurt->grid()->fieldValue(0, 0).toString(), "abc");

  // A whole workbook says nothing of the kind: the panel names its file, as for any file.
  TMDIChild4* sound = openDatabase(session, whole);
  ASSERT_TRUE(sound);
  activate(session, sound);
  EXPECT_EQ(firstPanel(session), "whole.xls");
  EXPECT_EQ(sound->grid()->fieldValue(0, 0).toString(), "Bergen");

  // Back in front, the damaged one says it again.
  activate(session, hurt);
  EXPECT_EQ(firstPanel(session), says);
  EXPECT_TRUE(session.prompter.messages.isEmpty()) << session.prompter.texts().join('|').toStdString();
}
