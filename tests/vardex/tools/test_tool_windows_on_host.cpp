// The tool windows and the Catalog page built in a small frame of their own (no main window):
// each one shows, and its Help button asks the frame for its own help page.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDir>
#include <QTemporaryDir>
#include <functional>
#include <memory>

#include "tests/support/ScriptedPrompter.h"
#include "tests/support/VardexFrameHost.h"
#include "vardex/app/Globals.h"
#include "vardex/catalog/CatalogPage.h"
#include "vardex/catalog/TCataLog1.h"
#include "vardex/catalog/TCatlBack1.h"
#include "vardex/catalog/TCatlMain1.h"
#include "vardex/catalog/TCatlMerg1.h"
#include "vardex/organizer/TBkUpRest1.h"
#include "vardex/print/TCatlPrnt1.h"
#include "vardex/print/TORPrint1.h"
#include "vardex/print/TPrintFile1.h"
#include "vardex/settings/TSetConf1.h"
#include "vardex/transfer/Transfer.h"
#include "vardex/transfer/ftp/TFTPForm1.h"
#include "vardex/transfer/web/TGetURL1.h"

namespace {

using vardex::FrameHost;
using vardex::catalog::CatalogPage;

// One window to try: its name for failure messages, a function that builds it, and the help page
// it must ask for. The function returns a new widget that the caller owns; windows that need no
// catalog page ignore the second argument.
struct ToolCase {
  const char* name;
  std::function<QWidget*(FrameHost&, CatalogPage&)> make;
  QString help;
};

}  // namespace

// Every window goes through the same steps, so covering another one takes only a new row in the
// table. The frame records each help request in host.help, which is compared with the row's page.
TEST(ToolWindowsOnHost, EachShowsAndItsHelpButtonAsksTheFrameForItsPage) {
  const ToolCase cases[] = {
      {"TSetConf1", [](FrameHost& h, CatalogPage&) { return new vardex::TSetConf1(h); },
       "set program colors.htm"},
      {"TPrintFile1", [](FrameHost& h, CatalogPage&) { return new vardex::TPrintFile1(h); },
       "Printing Files.htm"},
      {"TORPrint1", [](FrameHost& h, CatalogPage&) { return new vardex::reports::TORPrint1(h); },
       "Printing Photo Albums and Play Lists.htm"},
      {"TBkUpRest1", [](FrameHost& h, CatalogPage&) { return new vardex::organizer::TBkUpRest1(h); },
       "backup and restore organizer.htm"},
      {"TFTPForm1", [](FrameHost& h, CatalogPage&) { return new vardex::TFTPForm1(h); },
       "client_ftp__sign_on_to_another.htm"},
      {"TCataLog1", [](FrameHost& h, CatalogPage& p) { return new vardex::catalog::TCataLog1(h, p); },
       "Creating_File_Catalogs.htm"},
      {"TCatlMain1", [](FrameHost& h, CatalogPage&) { return new vardex::catalog::TCatlMain1(h); },
       "Maintaining_Catalog_Information.htm"},
      {"TCatlMerg1", [](FrameHost& h, CatalogPage& p) { return new vardex::catalog::TCatlMerg1(h, p); },
       "merging_catalogsupdate_new_data.htm"},
      {"TCatlBack1", [](FrameHost& h, CatalogPage& p) { return new vardex::catalog::TCatlBack1(h, p); },
       "Backup_and_Restore_File_Catalogs.htm"},
      {"TCatlPrnt1", [](FrameHost& h, CatalogPage& p) { return new vardex::reports::TCatlPrnt1(h, p); },
       "printing_catalogs.htm"},
  };
  for (const ToolCase& c : cases) {
    // Each case gets its own folder, prompter, frame and page, so a help request or setting from
    // one window cannot reach the next. Globals1 is shared by the whole program and is therefore
    // reset by hand, with its root path set before the frame is built.
    QTemporaryDir dir;
    testing_support::ScriptedPrompter prompter;
    vardex::Globals1 = vardex::TGlobals{};
    vardex::Globals1.ROOTPATH = dir.path();
    testing_support::VardexFrameHost host;
    CatalogPage page(host);
    // Declared last, the window is destroyed first, while the frame and the page it was built with
    // still exist.
    std::unique_ptr<QWidget> window(c.make(host, page));
    window->show();
    EXPECT_TRUE(window->isVisible()) << c.name;
    // The search uses the base class, so any kind of button named "HelpBtn" is found. A missing
    // one ends the whole test, since the click below needs it.
    auto* help = window->findChild<QAbstractButton*>("HelpBtn");
    ASSERT_TRUE(help) << c.name;
    help->click();
    // Comparing the whole list also proves that exactly one page was asked for, and none while the
    // window was being built or shown.
    EXPECT_EQ(host.help, QStringList{c.help}) << c.name;
  }
}

// Here the window is not built by the test: installTransferWindows() puts it among the frame's
// tools, and it must still reach that same frame when its Help button is pressed.
TEST(ToolWindowsOnHost, TheWebWindowPutInPlaceAmongTheFramesToolsAsksTheFrameForHelp) {
  QTemporaryDir dir;
  testing_support::ScriptedPrompter prompter;
  vardex::Globals1 = vardex::TGlobals{};
  vardex::Globals1.ROOTPATH = dir.path();
  testing_support::VardexFrameHost host;
  vardex::installTransferWindows(host);
  // The cast gives null if the slot is empty or holds another class, so the assertion checks both
  // before the window is used.
  auto* web = qobject_cast<vardex::TGetURL1*>(host.tools().GetURL1);
  ASSERT_TRUE(web);
  web->show();
  web->findChild<QAbstractButton*>("HelpBtn")->click();
  EXPECT_EQ(host.help, QStringList{"view pictures on the internet.htm"});
}
