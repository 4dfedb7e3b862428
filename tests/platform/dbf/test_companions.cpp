// Which files travel with a table: its memo file and index, found beside it in any case.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "platform/dbf/Companions.h"
#include "tests/support/TableCompanions.h"
#include "tests/support/TestFiles.h"

using testing_support::kNotCompanions;
using testing_support::kTableCompanions;
using testing_support::writeFile;

TEST(TableCompanions, EachCompanionExtensionInAnyCaseIsFound) {
  for (const auto& c : kTableCompanions) {
    QTemporaryDir dir;
    const QString table = dir.path() + "/x.DBF";
    writeFile(table, "t");
    const QString companion = dir.path() + "/" + c.name;
    writeFile(companion, "c");
    for (const char* other : kNotCompanions) writeFile(dir.path() + "/" + other, "o");
    EXPECT_EQ(dbf::companionsOf(table), QStringList{companion}) << c.what;
    EXPECT_EQ(dbf::withCompanions({table}), (QStringList{table, companion})) << c.what;
  }
}

TEST(TableCompanions, AllCompanionsOfOneTableComeInOneOrder) {
  QTemporaryDir dir;
  const QString t = dir.path();
  for (const char* name : {"fox.dbf", "fox.CDX", "fox.fpt", "lone.DBF", "notes.txt"})
    writeFile(t + "/" + name, "x");
  QDir().mkpath(t + "/dir.dbf");
  QDir().mkpath(t + "/dir.fpt");

  EXPECT_EQ(dbf::companionsOf(t + "/fox.dbf"), (QStringList{t + "/fox.fpt", t + "/fox.CDX"}));
  EXPECT_TRUE(dbf::companionsOf(t + "/lone.DBF").isEmpty()) << "a table without companions";
  EXPECT_TRUE(dbf::companionsOf(t + "/notes.txt").isEmpty()) << "not a table";
  EXPECT_TRUE(dbf::companionsOf(t + "/dir.dbf").isEmpty()) << "a folder is no companion";

  // Listed twice or listed by hand before its table: each path once, in the order given.
  EXPECT_EQ(dbf::withCompanions({t + "/fox.CDX", t + "/notes.txt", t + "/fox.dbf", t + "/fox.dbf"}),
            (QStringList{t + "/fox.CDX", t + "/notes.txt", t + "/fox.dbf", t + "/fox.fpt"}));
}

// A table copied under another name takes each companion under that name, with the extension in
// the case of the new table's own (as the engine and other readers find them either way).
TEST(TableCompanions, ACopyOfATableNamesEachCompanionAfterTheCopy) {
  QTemporaryDir dir;
  const QString t = dir.path();
  for (const char* name : {"fox.dbf", "FOX.FPT", "fox.cdx", "lone.dbf"}) writeFile(t + "/" + name, "x");
  using Copies = QList<QPair<QString, QString>>;
  EXPECT_EQ(dbf::companionCopies(t + "/fox.dbf", t + "/out/COPY.DBF"),
            (Copies{{t + "/FOX.FPT", t + "/out/COPY.FPT"}, {t + "/fox.cdx", t + "/out/COPY.CDX"}}));
  EXPECT_EQ(dbf::companionCopies(t + "/fox.dbf", t + "/my.copy.dbf"),
            (Copies{{t + "/FOX.FPT", t + "/my.copy.fpt"}, {t + "/fox.cdx", t + "/my.copy.cdx"}}));
  EXPECT_TRUE(dbf::companionCopies(t + "/lone.dbf", t + "/other.dbf").isEmpty());
}
