/*
 * Checks how files are sorted into groups, collected into a list without repeats, and then copied,
 * moved or zipped as one run. Each run gets a mode, source paths and a target, reports progress
 * through a callback, and returns an outcome whose count and status are compared with what is
 * really on disk. The list and run tests work on real files in temporary folders, because links,
 * letter case and leftovers can only be judged there. The last tests cover the companion files
 * that travel with a database table.
 */
#include <gtest/gtest.h>
#include <quazip.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QTemporaryDir>

#include "brontel/app/FileTypes.h"
#include "brontel/share/Distribution.h"
#include "tests/platform/dbf/DbfTestHelpers.h"
#include "tests/support/TableCompanions.h"
#include "tests/support/TestFiles.h"

using namespace brontel;
using testing_support::readFile;
using testing_support::writeFile;

namespace {

FileTypeTables tables() {
  FileTypeTables t;
  InitFileTypeTables(t, "/data/Bmps/", ".ico");
  return t;
}

// Hidden entries are included so that a temporary file left behind by a run shows up as an extra
// name. Sorting by name makes the result comparable with a fixed list.
QStringList entriesOf(const QString& folder) {
  return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                QDir::Name);
}

// An archive that cannot be opened gives an empty list, so the caller's comparison fails instead
// of the helper.
QStringList zipNames(const QString& path) {
  QuaZip zip(path);
  return zip.open(QuaZip::mdUnzip) ? zip.getFileNameList() : QStringList();
}

}  // namespace

TEST(DistributionGroups, EachKindLandsInItsGroup) {
  const FileTypeTables t = tables();
  struct Case {
    const char* path;
    int group;
  };
  // -1 means no group: an unknown extension, an empty one or none at all. Letter case and a
  // trailing space do not matter, so "/p/A.JPG " still lands in group 0.
  const Case cases[] = {
      {"/p/a.jpg", 0},  {"/p/a.mp4", 1},       {"/p/a.mp3", 2},     {"/p/a.wav", 3},
      {"/p/a.doc", 4},  {"/p/a.txt", 5},       {"/p/a.htm", 6},     {"/p/a.sdb", 7},
      {"/p/A.JPG ", 0}, {"/p/noextension", -1}, {"/p/a.xyz", -1},   {"/p/a.", -1},
      // The extension is the file name's, never a folder's.
      {"/p/my.photos/readme", -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(distributionGroup(t, QString::fromUtf8(c.path)), c.group) << c.path;
  EXPECT_EQ(distributionGroupCaption(3), " Sound Files");
  EXPECT_EQ(distributionFilterChoice(4), 15);
}

TEST(DistributionList, OneEntryPerFileNamesComparedExactly) {
  QTemporaryDir dir;
  writeFile(dir.filePath("a/x.txt"), "lower");
  writeFile(dir.filePath("A/X.TXT"), "upper");
  ASSERT_TRUE(QFile::link(dir.filePath("a"), dir.filePath("link")));

  DistributionList list;
  EXPECT_TRUE(list.add(dir.filePath("a/x.txt")));
  EXPECT_TRUE(list.add(dir.filePath("A/X.TXT")));         // another file on Linux
  EXPECT_FALSE(list.add(dir.filePath("link/x.txt")));     // the same file through a link
  EXPECT_FALSE(list.add(dir.filePath("a/../a/x.txt")));   // the same file spelled otherwise
  EXPECT_TRUE(list.add(dir.filePath("gone.txt")));        // not there: compared as written
  EXPECT_FALSE(list.add(dir.filePath("gone.txt")));
  // The list keeps the order of adding and the spelling first given, not the resolved path.
  EXPECT_EQ(list.paths(),
            (QStringList{dir.filePath("a/x.txt"), dir.filePath("A/X.TXT"), dir.filePath("gone.txt")}));
  list.clear();
  EXPECT_EQ(list.count(), 0);
  // The same file was refused under this spelling before; it is accepted now only if clear also
  // forgets which files were seen.
  EXPECT_TRUE(list.add(dir.filePath("link/x.txt")));
}

TEST(DistributionList, TakesAThousandFiles) {
  QTemporaryDir dir;
  DistributionList list;
  for (int i = 0; i < 1000; ++i) {
    const QString path = dir.filePath(QStringLiteral("f%1.txt").arg(i));
    writeFile(path, QByteArray::number(i));
    ASSERT_TRUE(list.add(path));
  }
  EXPECT_EQ(list.count(), 1000);
}

// Gives each test three small sources and an empty target folder. The folder is made here because
// a run does not create a missing one, and the order of sources() matters: the stop test expects
// one.txt to be handled first.
class DistributionRunTest : public testing::Test {
 protected:
  QTemporaryDir dir;
  QString at(const QString& name) const { return dir.filePath(name); }
  QStringList sources() const { return {at("src/one.txt"), at("src/two.jpg"), at("src/three.doc")}; }
  void SetUp() override {
    writeFile(at("src/one.txt"), "one");
    writeFile(at("src/two.jpg"), "two");
    writeFile(at("src/three.doc"), "three");
    QDir().mkpath(at("out"));
  }
};

TEST_F(DistributionRunTest, CopyNeverReplacesAndCountsWhatItCopied) {
  writeFile(at("out/two.jpg"), "already there");
  QList<int> seen;
  DistributionRun run(DistributionMode::Copy, sources(), at("out"));
  // Progress counts files handled, not files copied: the skipped two.jpg still advances it, so
  // done reaches 3 while the count stays at 2.
  const DistributionOutcome r = run.run([&](int done, int total) {
    EXPECT_EQ(total, 3);
    seen << done;
  });
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.count, 2);
  EXPECT_EQ(r.status, " Copied 2 Files To " + at("out") + "/");
  EXPECT_EQ(seen, (QList<int>{1, 2, 3}));
  EXPECT_EQ(readFile(at("out/two.jpg")), "already there");
  EXPECT_EQ(readFile(at("out/three.doc")), "three");
  EXPECT_EQ(entriesOf(at("out")), (QStringList{"one.txt", "three.doc", "two.jpg"}));
  EXPECT_EQ(entriesOf(at("src")).size(), 3);  // copies leave the sources
}

TEST_F(DistributionRunTest, MoveTwiceCountsNothingTheSecondTime) {
  // The target ends in a separator here and has none in the copy test, yet both statuses show
  // exactly one.
  DistributionRun first(DistributionMode::Move, sources(), at("out/"));
  EXPECT_EQ(first.run().status, " Moved 3 Files To " + at("out") + "/");
  EXPECT_TRUE(entriesOf(at("src")).isEmpty());
  DistributionRun second(DistributionMode::Move, sources(), at("out/"));
  EXPECT_EQ(second.run().count, 0);
  EXPECT_EQ(entriesOf(at("out")).size(), 3);
}

TEST_F(DistributionRunTest, AMissingFolderGetsNothingAndIsNotMade) {
  for (DistributionMode mode : {DistributionMode::Copy, DistributionMode::Move}) {
    DistributionRun run(mode, sources(), at("nowhere"));
    EXPECT_EQ(run.run().count, 0);
    EXPECT_FALSE(QFileInfo::exists(at("nowhere")));
  }
  // Holds after the Move pass too: a source must not be removed when it could not be delivered.
  EXPECT_EQ(entriesOf(at("src")).size(), 3);
}

TEST_F(DistributionRunTest, StopEndsAfterTheCurrentFile) {
  DistributionRun run(DistributionMode::Copy, sources(), at("out"));
  const DistributionOutcome r = run.run([&](int done, int) {
    // Called from inside the callback, after the first file is complete. That file stays and is
    // counted; the remaining two are not started.
    if (done == 1) run.stop();
  });
  EXPECT_TRUE(r.stopped);
  EXPECT_EQ(r.count, 1);
  EXPECT_EQ(r.status, " Copied 1 Files To " + at("out") + "/");
  EXPECT_EQ(entriesOf(at("out")), QStringList{"one.txt"});
}

TEST_F(DistributionRunTest, ZipStoresSameNamesOnceAndKeepsTheOldArchiveOnFailure) {
  writeFile(at("other/one.txt"), "another one");
  DistributionRun run(DistributionMode::Zip, {at("src/one.txt"), at("other/one.txt")},
                      at("out/set.zip"));
  DistributionOutcome r = run.run();
  ASSERT_TRUE(r.ok) << qPrintable(r.error);
  EXPECT_EQ(r.status, "Added 1 Files To " + at("out/set.zip"));
  EXPECT_EQ(zipNames(at("out/set.zip")), QStringList{"one.txt"});

  const QByteArray before = readFile(at("out/set.zip"));
  // The first source is readable and the second does not exist, so one bad file fails the whole
  // archive, and the earlier set.zip must stay byte for byte the same.
  DistributionRun broken(DistributionMode::Zip, {at("src/two.jpg"), at("src/vanished.txt")},
                         at("out/set.zip"));
  r = broken.run();
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(r.status.isEmpty());
  EXPECT_TRUE(r.error.contains(at("src/vanished.txt"))) << qPrintable(r.error);
  EXPECT_EQ(readFile(at("out/set.zip")), before);
  EXPECT_EQ(entriesOf(at("out")), QStringList{"set.zip"});
}

// A table goes with its memo file and index in every mode: a copy or a moved table reads back
// with its memos, and the archive holds all three.
TEST_F(DistributionRunTest, ATableTakesItsMemoFileAndIndexAlong) {
  for (DistributionMode mode : {DistributionMode::Copy, DistributionMode::Move,
                                DistributionMode::Zip}) {
    // A fresh folder for each mode, since Move empties the source folder.
    QTemporaryDir run;
    const QString table = dbf_testing::writeFoxSample(run.filePath("src"), "fox");
    writeFile(run.filePath("src/fox.CDX"), "index");
    const QJsonObject original = dbf_testing::dbfread(table);
    ASSERT_EQ(original["live"].toArray().size(), 2) << "the sample reads with its memos";
    QDir().mkpath(run.filePath("out"));
    const QString target =
        mode == DistributionMode::Zip ? run.filePath("out/set.zip") : run.filePath("out");
    // The index is listed by hand although the table would bring it along, and the memo file is
    // not listed. The total must be 3: table, index and memo, with the index not counted twice.
    DistributionRun distribution(mode, {table, run.filePath("src/fox.CDX")}, target);
    int all = 0;
    const DistributionOutcome r = distribution.run([&](int, int total) { all = total; });
    EXPECT_EQ(all, 3) << "progress counts the memo file once";
    ASSERT_TRUE(r.ok) << qPrintable(r.error);
    EXPECT_EQ(r.count, 3) << distributionModeCaption(mode).toStdString();
    if (mode == DistributionMode::Zip) {
      QStringList names = zipNames(target);
      // The order inside the archive is not part of the rule, so the names are sorted first;
      // capitals come before small letters, which puts FOX.FPT in front.
      names.sort();
      EXPECT_EQ(names, (QStringList{"FOX.FPT", "fox.CDX", "fox.dbf"}));
      continue;
    }
    EXPECT_EQ(entriesOf(run.filePath("out")), (QStringList{"FOX.FPT", "fox.CDX", "fox.dbf"}));
    // Reading the table back from the target proves the memo file is found beside it under its new
    // folder, not just that the names exist.
    EXPECT_EQ(dbf_testing::dbfread(run.filePath("out/fox.dbf")), original)
        << distributionModeCaption(mode).toStdString();
    EXPECT_EQ(entriesOf(run.filePath("src")).size(), mode == DistributionMode::Move ? 0 : 3);
  }
}

TEST_F(DistributionRunTest, EachCompanionExtensionInAnyCaseIsCopied) {
  for (const auto& c : testing_support::kTableCompanions) {
    QTemporaryDir run;
    writeFile(run.filePath("src/x.DBF"), "table");
    writeFile(run.filePath("src/") + c.name, "companion");
    // These neighbours must stay behind: only the table is listed, so a count of 2 means the table
    // and its one companion.
    for (const char* other : testing_support::kNotCompanions)
      writeFile(run.filePath("src/") + other, "other");
    QDir().mkpath(run.filePath("out"));
    DistributionRun distribution(DistributionMode::Copy, {run.filePath("src/x.DBF")},
                                 run.filePath("out"));
    EXPECT_EQ(distribution.run().count, 2) << c.what;
    EXPECT_EQ(readFile(run.filePath("out/") + c.name), "companion") << c.what;
    EXPECT_EQ(entriesOf(run.filePath("out")).size(), 2) << c.what;
  }
}
