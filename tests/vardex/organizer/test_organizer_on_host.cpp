// The organizer page and the album editor built in a small frame of their own (no main window):
// the page asks the frame for the editor, and the editor's Add takes the frame's file list.
#include <gtest/gtest.h>

#include <QDir>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QToolButton>

#include "tests/support/ScriptedPrompter.h"
#include "tests/support/VardexFrameHost.h"
#include "vardex/app/Globals.h"
#include "vardex/organizer/OrganizePage.h"
#include "vardex/organizer/TMDIChild6.h"

namespace {

struct HostedOrganizer {
  QTemporaryDir dir;
  testing_support::ScriptedPrompter prompter;
  std::unique_ptr<testing_support::VardexFrameHost> host;
  HostedOrganizer() {
    vardex::Globals1 = vardex::TGlobals{};
    vardex::Globals1.ROOTPATH = dir.path();
    host = std::make_unique<testing_support::VardexFrameHost>();
  }
};

QStringList texts(const testing_support::ScriptedPrompter& p) {
  QStringList out;
  for (const auto& m : p.messages) out << m.text;
  return out;
}

}  // namespace

TEST(OrganizerOnHost, ThePagesNewListButtonOpensTheEditorInTheFrame) {
  HostedOrganizer o;
  vardex::organizer::OrganizePage page(*o.host);
  page.show();
  page.TbNewListBtn->click();
  const auto subs = o.host->mdiArea()->subWindowList();
  ASSERT_EQ(subs.size(), 1);
  EXPECT_TRUE(qobject_cast<vardex::TMDIChild6*>(subs.first()->widget()));
}

TEST(OrganizerOnHost, EditorsAddTakesTheFramesFileListSelection) {
  HostedOrganizer o;
  auto* editor = qobject_cast<vardex::TMDIChild6*>(o.host->openChild(vardex::ChildKind::AlbumEditor, true));
  ASSERT_TRUE(editor);
  o.prompter.messages.clear();
  editor->ORAddBtn->click();
  EXPECT_EQ(texts(o.prompter), QStringList{"Please Select File to Add to Organizer"});
  // A file selected but no album or list chosen yet.
  o.prompter.messages.clear();
  o.host->selected = {o.dir.path() + "/a.jpg"};
  editor->ORAddBtn->click();
  ASSERT_EQ(o.prompter.messages.size(), 1);
  EXPECT_TRUE(o.prompter.messages.first().text.startsWith("Please Select Photo Album or Play List"));
}
