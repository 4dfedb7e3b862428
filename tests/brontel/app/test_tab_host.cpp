// Every tab built alone on a small host, the way a tab is meant to live: it reaches the program
// only through TabHost. The buttons that ask the main window for a command ask the host.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QImage>
#include <QTest>
#include <QDir>
#include <QFile>
#include <functional>
#include <memory>

#include "brontel/browse/FoldersTab.h"
#include "brontel/browse/ThumbnailsTab.h"
#include "brontel/catalog/CatalogTab.h"
#include "brontel/organizer/OrganizeTab.h"
#include "brontel/share/CloudTab.h"
#include "brontel/share/DistributeTab.h"
#include "brontel/viewers/DatabaseTab.h"
#include "brontel/viewers/DocumentsTab.h"
#include "brontel/viewers/MusicTab.h"
#include "brontel/viewers/PhotosTab.h"
#include "brontel/viewers/VideosTab.h"
#include "platform/picture/Picture.h"
#include "platform/thumbs/TileModel.h"
#include "tests/brontel/support/TestHost.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/Waits.h"

using namespace brontel;
using brontel_tests::TestHost;

namespace {

// Gives tabs of different classes one signature, so they can share a table. Each call builds a new
// tab without a parent, and the caller must delete it.
template <typename T>
std::function<QWidget*(TabHost&)> make() {
  return [](TabHost& host) { return new T(host); };
}

// One button and the request it must make. The tab text only labels a failure, button is the
// object name searched for, and asks is the single entry expected in the host's list.
struct ButtonCase {
  const char* tab;
  std::function<QWidget*(TabHost&)> build;
  const char* button;
  QString asks;
};

}  // namespace

TEST(TabsOnATestHost, EachTabBuildsAloneAndItsCommandButtonsAskTheHost) {
  const ButtonCase cases[] = {
      {"Folders", make<FoldersTab>(), "HelpBtn1", "help"},
      {"Folders", make<FoldersTab>(), "OptionsBtn", "options"},
      {"ThumbNails", make<ThumbnailsTab>(), "HelpBtn2", "help"},
      {"Photos", make<PhotosTab>(), "OpenPictBtn", "open"},
      {"Videos", make<VideosTab>(), "VidOpnBtn", "open"},
      {"Music", make<MusicTab>(), "MusOpnBtn", "open"},
      {"Documents", make<DocumentsTab>(), "HelpBtn6", "help"},
      {"Database", make<DatabaseTab>(), "DBHelpBtn", "help"},
      {"Organize", make<OrganizeTab>(), "ORAddBtn", "open"},
      {"Organize", make<OrganizeTab>(), "ORPrintBtn", "print"},
      {"Catalog", make<CatalogTab>(), "HelpBtn8", "help"},
      {"Cloud/EMail", make<CloudTab>(), "EMOptions", "options"},
      {"Distribute", make<DistributeTab>(), "DstOpnBtn", "open"},
  };
  for (const ButtonCase& c : cases) {
    SCOPED_TRACE(std::string(c.tab) + " " + c.button);
    // The order of these three matters: they are destroyed in reverse, so the tab goes before the
    // host it was built on, and the prompter goes last.
    testing_support::ScriptedPrompter prompter;
    TestHost host;
    std::unique_ptr<QWidget> tab(c.build(host));
    tab->show();
    auto* button = tab->findChild<QAbstractButton*>(QString::fromLatin1(c.button));
    ASSERT_NE(button, nullptr);
    // click() does nothing on a disabled button, so without this check a disabled one would show
    // up only as a missing request.
    ASSERT_TRUE(button->isEnabled());
    button->click();
    // The whole list is compared, so a button that asks twice, or asks for something else as well,
    // fails too.
    EXPECT_EQ(host.asked, QStringList{c.asks});
    EXPECT_TRUE(host.opened.isEmpty());
  }
}

TEST(TabsOnATestHost, TheFoldersOpenButtonHandsTheChosenFileToTheDispatch) {
  testing_support::ScriptedPrompter prompter;
  TestHost host;
  QDir().mkpath(host.path("pictures"));
  const QString file = host.path("pictures/a.jpg");
  // Creates an empty file. The temporary QFile closes it at the end of the statement.
  QFile(file).open(QIODevice::WriteOnly);
  prompter.fileLists = {{file}};
  FoldersTab tab(host);
  tab.show();
  tab.findChild<QAbstractButton*>(QStringLiteral("OpenBtn"))->click();
  EXPECT_EQ(host.opened, QStringList{file});
  // The current folder is kept with a closing slash: choosing pictures/a.jpg leaves pictures/
  // here.
  EXPECT_EQ(host.state().SETFOLDER, host.path("pictures") + u'/');
  EXPECT_EQ(host.currentTab(), TabHost::Tab::Folders);
}

TEST(TabsOnATestHost, TheThumbNailsFilterReloadsTheFolderTheStatusLineNames) {
  testing_support::ScriptedPrompter prompter;
  TestHost host;
  QDir().mkpath(host.path("pictures"));
  QImage red(40, 30, QImage::Format_RGB32);
  red.fill(Qt::red);
  // Two picture formats, so a filter entry that lets only one of them through cannot give the
  // expected names.
  ASSERT_TRUE(picture::write(red, host.path("pictures/a.png")));
  ASSERT_TRUE(picture::write(red, host.path("pictures/b.jpg")));
  ThumbnailsTab tab(host);
  tab.fillPictureFilter();  // as the window does at start-up
  tab.show();
  // Must come before the filter is used, because the reload takes its folder from this line. It is
  // given without a closing slash, so the slash expected at the end shows that loading wrote the
  // line anew.
  host.showStatus(host.path("pictures"));
  auto* filter = tab.findChild<QComboBox*>(QStringLiteral("CMBFILTER2"));
  ASSERT_NE(filter, nullptr);
  // The last entry is the one expected to let both formats through.
  const int all = filter->count() - 1;
  filter->setCurrentIndex(all);
  // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user, so the
  // signal is sent by hand.
  emit filter->activated(all);
  thumbs::TileModel* tiles = tab.tileModel();
  // The tiles are filled in while the event loop runs, so the rows are read only once the model
  // has settled.
  ASSERT_TRUE(QTest::qWaitFor([&] { return tiles->isSettled(); }, testing_support::kPatientMs));
  QStringList names;
  for (int r = 0; r < tiles->rowCount(); ++r) names << tiles->index(r).data().toString();
  EXPECT_EQ(names, (QStringList{"a.png", "b.jpg"}));
  // The folder the status line named is now the current one, and the line names it as loaded.
  EXPECT_EQ(host.state().SETFOLDER, host.path("pictures") + u'/');
  EXPECT_EQ(host.statusText(), host.path("pictures") + u'/');
}

TEST(TabsOnATestHost, TheDocumentsOpenButtonUsesTheSharedOpenSettingsAndHandsTheFileOn) {
  testing_support::ScriptedPrompter prompter;
  TestHost host;
  QDir().mkpath(host.path("texts"));
  const QString first = host.path("texts/a.txt"), second = host.path("texts/b.txt");
  for (const QString& f : {first, second}) QFile(f).open(QIODevice::WriteOnly);
  // Each click on the button uses up one name: the first gives a.txt, the second b.txt.
  prompter.files = {first, second};
  DocumentsTab tab(host);
  tab.show();
  auto* open = tab.findChild<QAbstractButton*>(QStringLiteral("DocOpenBtn"));
  ASSERT_NE(open, nullptr);
  ASSERT_TRUE(open->isVisible());
  open->click();
  // Nothing chosen before: the chooser starts in the current folder.
  EXPECT_EQ(prompter.lastOpenFolder, host.state().SETFOLDER);
  EXPECT_EQ(prompter.lastOpenFilter, qtFilterText(host.state(), 15));
  // Unlike SETFOLDER, this folder has no closing slash: choosing texts/a.txt leaves texts.
  EXPECT_EQ(host.openDialogSettings().folder, host.path("texts"));
  open->click();
  // The next time it starts where the last file was chosen, as the shared Open command does.
  EXPECT_EQ(prompter.lastOpenFolder, host.path("texts"));
  // Both files reached the host, once each and in the order they were chosen.
  EXPECT_EQ(host.opened, (QStringList{first, second}));
}
