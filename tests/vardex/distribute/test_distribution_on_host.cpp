// The distribution window built in a small frame of its own (no main window): Add takes the
// frame's file list selection, Add All the names the list shows of the tree's folder.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <QToolButton>

#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TestFiles.h"
#include "tests/support/VardexFrameHost.h"
#include "vardex/app/Globals.h"
#include "vardex/transfer/distribute/TMDIChild7.h"

TEST(DistributionOnHost, AddAndAddAllTakeTheFramesFileList) {
  QTemporaryDir dir;
  testing_support::ScriptedPrompter prompter;
  vardex::Globals1 = vardex::TGlobals{};
  vardex::Globals1.ROOTPATH = dir.path();
  vardex::Globals1.DIST_MODE = QStringLiteral("C");
  const QString folder = dir.path() + "/files";
  QDir().mkpath(folder);
  for (const char* name : {"a.jpg", "b.jpg", "c.zip"}) testing_support::writeFile(folder + "/" + name, "x");
  testing_support::VardexFrameHost host;
  auto* w = qobject_cast<vardex::TMDIChild7*>(host.openChild(vardex::ChildKind::Distribution, true));
  ASSERT_TRUE(w);

  host.folder = folder;
  host.selected = {folder + "/b.jpg"};
  w->DSAddBtn->click();
  EXPECT_EQ(w->listedPaths(), QStringList{folder + "/b.jpg"});
  // Add All: every shown name but archives, those already listed kept once.
  host.names = {"a.jpg", "b.jpg", "c.zip"};
  w->ORAddAllBtn->click();
  EXPECT_EQ(w->listedPaths(), (QStringList{folder + "/b.jpg", folder + "/a.jpg"}));
}
