// The database window built in a small frame of its own (no main window): it opens a dBase
// table, steps through it from its buttons and tells the frame's status line where it is.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "tests/support/ScriptedPrompter.h"
#include "tests/support/VardexFrameHost.h"
#include "tests/vardex/database/DatabaseFixtures.h"
#include "vardex/app/Globals.h"
#include "vardex/database/TMDIChild4.h"
#include "tests/support/Waits.h"

TEST(DatabaseOnHost, StepsThroughATableFromItsButtonsAndCountsItsRecords) {
  QTemporaryDir dir;
  testing_support::ScriptedPrompter prompter;
  vardex::Globals1 = vardex::TGlobals{};
  vardex::Globals1.ROOTPATH = dir.path();
  QDir(dir.path()).mkpath(QStringLiteral("data"));
  testing_support::VardexFrameHost host;
  vardex::Globals1.CURRENT_FILE = testing_support::writePeople(dir.path() + "/data");
  auto* w = qobject_cast<vardex::TMDIChild4*>(host.openChild(vardex::ChildKind::Database, true));
  ASSERT_TRUE(w);
  ASSERT_TRUE(QTest::qWaitFor([&] { return host.panels[3] == "Record Count - 5"; }, testing_support::kPatientMs))
      << host.panels[3].toStdString();
  EXPECT_EQ(host.panels[0], "PEOPLE.DBF");

  auto* next = w->findChild<QToolButton*>("TNextBtn");
  ASSERT_TRUE(next);
  next->click();
  next->click();
  EXPECT_EQ(host.panels[3], "Record No - 3");
  w->findChild<QToolButton*>("TLastBtn")->click();
  EXPECT_EQ(host.panels[3], "Record No - 5");
  w->findChild<QToolButton*>("HelpBtn")->click();
  EXPECT_EQ(host.help, QStringList{"Viewing Database Files.htm"});
}
