// The main window's Save As of an open dBase table, reached as a user reaches it: a click on the
// File menu and its "Save As" item, or on the tool bar's "Save File As" button, and a name given
// in the save dialog. A FoxPro table goes with its memo file and its structural index: dbfread
// reads the copy's memos as the original's, and the index is copied byte for byte.
#include <gtest/gtest.h>

#include <QAction>
#include <QJsonArray>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>

#include "platform/dbf/MemoFile.h"
#include "tests/vardex/database/DatabaseFixtures.h"
#include "vardex/app/TTamsel1.h"
#include "tests/support/MenuClick.h"
#include "tests/support/Waits.h"

using namespace testing_support;
using vardex::TMDIChild4;

namespace {

// The File menu opened with a click on its title, then a click on its "Save As" item.
void clickSaveAsInTheMenu(VardexSession& s) {
  auto* item = s.window->findChild<QAction*>("FileSaveItem1");
  ASSERT_TRUE(item);
  ASSERT_TRUE(item->isEnabled()) << "Save As is greyed out";
  QMenu* file = testing_support::openMenuOf(s.window->menuBar(), item);
  ASSERT_TRUE(file);
  testing_support::clickItem(file, item);
}

void clickSaveAsOnTheToolBar(VardexSession& s) {
  ASSERT_TRUE(s.window->TSaveBtn->isVisible());
  ASSERT_EQ(s.window->TSaveBtn->toolTip(), "Save File As");
  QTest::mouseClick(s.window->TSaveBtn, Qt::LeftButton);
}

}  // namespace

TEST(DatabaseSaveAs, AFoxProTableIsCopiedWithItsMemosAndItsIndex) {
  const struct {
    const char* name;
    void (*click)(VardexSession&);
    const char* copyName;  // the companions follow its extension's case
    const char* memoName;
    const char* indexName;
  } cases[] = {
      {"File menu", clickSaveAsInTheMenu, "copies/Copy.dbf", "copies/Copy.fpt", "copies/Copy.cdx"},
      {"tool bar", clickSaveAsOnTheToolBar, "copies/OTHER.DBF", "copies/OTHER.FPT", "copies/OTHER.CDX"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    VardexSession session;
    session.start();
    // FoxPro keeps "FOX.FPT" and "FOX.CDX" beside "fox.dbf".
    const QString path = dbf_testing::writeFoxSample(session.path("data"), "fox");
    const QString memoPath = dbf::MemoFile::findBeside(path, dbf::MemoKind::FoxPro);
    ASSERT_FALSE(memoPath.isEmpty());
    QByteArray index(1024, '\0');
    for (int i = 0; i < index.size(); ++i) index[i] = char((i * 7 + 3) % 256);
    writeFile(session.path("data/FOX.CDX"), index);
    TMDIChild4* w = openDatabase(session, path);
    ASSERT_TRUE(w);
    bringForward(session, w);
    ASSERT_TRUE(QDir().mkpath(session.path("copies")));
    const QString copy = session.path(c.copyName);
    session.prompter.files << copy;
    c.click(session);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(copy); }, testing_support::kPatientMs)) << "awaited: the table is copied";
    ASSERT_EQ(session.prompter.saveDialogs.size(), 1);
    EXPECT_EQ(session.prompter.saveDialogs[0].caption, "Save File As");
    EXPECT_TRUE(session.prompter.messages.isEmpty()) << session.prompter.texts().join('|').toStdString();
    EXPECT_TRUE(readFile(copy) == readFile(path)) << "the table's copy differs";
    EXPECT_TRUE(readFile(session.path(c.memoName)) == readFile(memoPath))
        << "the memo file was not copied to " << c.memoName;
    EXPECT_TRUE(readFile(session.path(c.indexName)) == index) << "the index was not copied to " << c.indexName;
    // What another program reads of the copy: the original's records, memos and all.
    const QJsonObject original = dbf_testing::dbfread(path);
    const QJsonObject copied = dbf_testing::dbfread(copy);
    const QJsonArray rows = copied["live"].toArray();
    ASSERT_EQ(rows.size(), 2) << "dbfread could not read the copy";
    EXPECT_EQ(rows[0].toObject()["NOTES"].toString(), "first memo");
    EXPECT_EQ(rows[1].toObject()["NOTES"].toString(), "second\r\nmemo");
    EXPECT_EQ(copied, original);
  }
}
