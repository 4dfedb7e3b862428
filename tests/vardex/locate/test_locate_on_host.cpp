// The locate-files window and the quick folder list dialog built in a small frame of their own
// (no main window): they start from the frame's file list and hand their choices back to it.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>

#include "tests/support/ScriptedPrompter.h"
#include "tests/support/VardexFrameHost.h"
#include "vardex/app/Globals.h"
#include "vardex/browse/TShellList.h"
#include "vardex/locate/TMDIChild8.h"
#include "vardex/locate/TSetFolder1.h"

namespace {

// Members are destroyed in reverse order, so the frame goes before the prompter and the folder it
// works in.
struct HostedLocate {
  QTemporaryDir dir;
  testing_support::ScriptedPrompter prompter;
  std::unique_ptr<testing_support::VardexFrameHost> host;
  HostedLocate() {
    // Globals1 is shared by the whole test program, so it is reset to keep values from earlier
    // tests out.
    vardex::Globals1 = vardex::TGlobals{};
    vardex::Globals1.ROOTPATH = dir.path();
    QDir(dir.path()).mkpath(QStringLiteral("pics/sub"));
    // Built here, not as a plain member, since a member would be constructed before the globals
    // above are set.
    host = std::make_unique<testing_support::VardexFrameHost>();
    host->folder = dir.path() + "/pics/sub";
  }
};

}  // namespace

TEST(LocateOnHost, StartsInTheFramesFolderAndHandsItsFolderAndTypedMaskBack) {
  HostedLocate l;
  auto* w = qobject_cast<vardex::TMDIChild8*>(l.host->openChild(vardex::ChildKind::LocateFiles, true));
  ASSERT_TRUE(w);
  EXPECT_EQ(w->PTShellList1->folder(), l.dir.path() + "/pics/sub");
  // Emptied so that the check below passes only if the button writes the folder back.
  l.host->folder.clear();
  w->CMBFILTER->setEditText("*.txt");
  w->findChild<QToolButton*>("SetExpBtn")->click();
  EXPECT_EQ(l.host->folder, l.dir.path() + "/pics/sub");
  EXPECT_EQ(l.host->mask, "*.txt");
}

TEST(LocateOnHost, QuickListDialogShowsTheFramesListAndReplacesIt) {
  HostedLocate l;
  // The entries must appear in the dialog's list box exactly as the frame holds them.
  l.host->folders = {"/one|0", "/two|1"};
  vardex::TSetFolder1 dialog(*l.host);
  dialog.show();
  ASSERT_EQ(dialog.ListBox1->count(), 2);
  EXPECT_EQ(dialog.ListBox1->item(1)->text(), "/two|1");
  EXPECT_EQ(dialog.PTxShList1->folder(), l.dir.path() + "/pics/sub");
  dialog.findChild<QPushButton*>("DelAllBtn")->click();
  // OK hands the emptied list to the frame, replacing the two entries it began with.
  dialog.findChild<QPushButton*>("OKBtn1")->click();
  EXPECT_TRUE(l.host->folders.isEmpty());
}
