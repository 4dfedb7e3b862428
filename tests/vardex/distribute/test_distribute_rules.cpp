// The rules of a batch apart from any window: what adding a file brings, the targets of a rename
// and the names of the archives.
#include <gtest/gtest.h>

#include <QDir>
#include <QSet>
#include <QTemporaryDir>

#include "tests/support/QtPrinting.h"
#include "tests/support/TableCompanions.h"
#include "tests/support/TestFiles.h"
#include "vardex/transfer/distribute/DistributeRules.h"

using namespace vardex::distribute;
using testing_support::writeFile;

namespace {

// Adds paths one after another to an empty list, as the window does; the list's entries.
QList<Entry> addAll(const QStringList& paths) {
  // Grows from call to call, so a later path is judged against all that earlier ones brought.
  QList<Entry> list;
  for (const QString& path : paths) {
    // Compares paths exactly, case included, which is why a.jpg and A.jpg can both be listed.
    const auto listed = [&list](const QString& p) {
      for (const Entry& e : list)
        if (e.path == p) return true;
      return false;
    };
    // The new entries join the list only after the call returns, so listed can't see what the same
    // call is adding.
    list += entriesToAdd(path, listed);
  }
  return list;
}

}  // namespace

namespace vardex::distribute {
// Lives in Entry's namespace because gtest finds it by the argument's type; a failed comparison
// then shows path and image.
void PrintTo(const Entry& e, std::ostream* os) { *os << e.path.toStdString() << " (" << e.image << ")"; }
}  // namespace vardex::distribute

TEST(DistributeAdding, WhatAddingBringsAlong) {
  QTemporaryDir dir;
  const QString t = dir.path();
  // The odd names are there to be told apart: yz.DB begins like y but is another table, w.DB has a
  // memo but no index, and lone.dbf has no companions.
  for (const char* name : {"p/a.jpg", "p/README", "db/x.DBF", "db/x.mdx", "db/x.DBT",
                           "db/lone.dbf", "px/y.DB", "px/y.PX", "px/y.MB", "px/yz.DB",
                           "px/w.DB", "px/w.MB"})
    writeFile(t + "/" + name, "x");
  // The dot makes the name look as if it had an extension, yet a folder must not be listed.
  QDir().mkpath(t + "/pics.2020");

  struct Case {
    const char* what;
    QStringList paths;
    QList<Entry> expected;
  };
  const QList<Case> cases{
      {"the same path twice is listed once", {t + "/p/a.jpg", t + "/p/a.jpg"},
       {{t + "/p/a.jpg", 1}}},
      {"a path in other case is another entry", {t + "/p/a.jpg", t + "/p/A.jpg"},
       {{t + "/p/a.jpg", 1}, {t + "/p/A.jpg", 1}}},
      {"no extension, or a folder whatever its name", {t + "/p/README", t + "/pics.2020"}, {}},
      {"a missing path is taken", {t + "/gone/m.txt"}, {{t + "/gone/m.txt", 5}}},
      {"a dBase table brings its memo and index, each marked",
       {t + "/db/x.DBF"},
       {{t + "/db/x.DBF", 6}, {t + "/db/x.DBT", 13}, {t + "/db/x.mdx", 13}}},
      {"a table with no companions keeps its own image", {t + "/db/lone.dbf"},
       {{t + "/db/lone.dbf", 6}}},
      {"companions already listed are not added again", {t + "/db/x.mdx", t + "/db/x.DBF"},
       {{t + "/db/x.mdx", 1}, {t + "/db/x.DBF", 6}, {t + "/db/x.DBT", 13}}},
      {"a Paradox table with an index brings every file of its name",
       {t + "/px/y.DB"},
       {{t + "/px/y.DB", 6}, {t + "/px/y.MB", 13}, {t + "/px/y.PX", 13}}},
      {"without an index file nothing comes along", {t + "/px/w.DB"}, {{t + "/px/w.DB", 6}}},
  };
  // Order counts as well: the table first, then its companions with image 13. A companion listed
  // earlier on its own keeps its first image, as x.mdx keeps 1.
  for (const Case& c : cases) EXPECT_EQ(addAll(c.paths), c.expected) << c.what;
}

TEST(DistributeAdding, ATableBringsEachCompanionInAnyCase) {
  for (const auto& c : testing_support::kTableCompanions) {
    // A new folder for each companion, so that one case never sees the file of another.
    QTemporaryDir dir;
    const QString table = dir.path() + "/x.DBF";
    writeFile(table, "t");
    writeFile(dir.path() + "/" + c.name, "c");
    // These share the folder with the real companion; the expected list of exactly two entries
    // shows that none of them comes along.
    for (const char* other : testing_support::kNotCompanions) writeFile(dir.path() + "/" + other, "o");
    const QList<Entry> expected{{table, 6}, {dir.path() + "/" + c.name, 13}};
    EXPECT_EQ(addAll({table}), expected) << c.what;
  }
}

TEST(DistributeAdding, ImagesByKind) {
  // An unknown extension gets 1, the same image as a picture, and case makes no difference: .CAB
  // counts like .zip.
  const QList<std::pair<const char*, int>> cases{
      {"/a/p.jpg", 1}, {"/a/s.wav", 4}, {"/a/m.mp3", 3}, {"/a/v.mp4", 2}, {"/a/t.txt", 5},
      {"/a/w.htm", 7}, {"/a/d.dbf", 6}, {"/a/z.zip", 8}, {"/a/c.CAB", 8}, {"/a/o.xyz", 1},
      {"/a/x.wma", 3}, {"/a/q.AIFF", 4}, {"/a/k.avi", 2}};
  for (const auto& [path, image] : cases) EXPECT_EQ(imageForPath(path), image) << path;
}

TEST(DistributeTargets, RenameNumbersRunsOfTheSameName) {
  QStringList twelve{"/s/a.jpg", "/s/b.jpg", "/s/b.xmp", "/s/c.jpg"};
  // Brings the list to twelve files, so numbers are two digits wide; f0 is the fifth and becomes
  // Rome05.
  for (int i = 0; i < 8; ++i) twelve << QStringLiteral("/s/f%1.jpg").arg(i);
  const QStringList got = batchTargets(Mode::Rename, twelve, "/T/Trips/Rome*");
  // b.xmp follows b.jpg and shares its 02. The count still moves on by position, so c.jpg is 04
  // and no file is 03.
  EXPECT_EQ(got.mid(0, 5), (QStringList{"/T/Trips/Rome01.jpg", "/T/Trips/Rome02.jpg",
                                        "/T/Trips/Rome02.xmp", "/T/Trips/Rome04.jpg",
                                        "/T/Trips/Rome05.jpg"}));
  EXPECT_EQ(got.last(), "/T/Trips/Rome12.jpg");

  QStringList nine, ten;
  // Nine files and then a tenth, on either side of the point where numbers grow from one digit to
  // two: the last of nine is x9, the first of ten x01.
  for (int i = 0; i < 10; ++i) (i < 9 ? nine : ten) << QStringLiteral("/s/f%1.jpg").arg(i);
  ten = nine + ten;
  // Without a star the number is added at the end of the name just the same.
  EXPECT_EQ(batchTargets(Mode::Rename, nine, "/T/x").last(), "/T/x9.jpg");
  const QStringList tenGot = batchTargets(Mode::Rename, ten, "/T/x*");
  EXPECT_EQ(tenGot.first(), "/T/x01.jpg");
  EXPECT_EQ(tenGot.last(), "/T/x10.jpg");

  // The number goes after the whole name part, wherever the star stood; a bare folder gives
  // number and extension alone.
  EXPECT_EQ(batchTargets(Mode::Rename, {"/s/a.tar.gz"}, "/T/Ro*me"),
            QStringList{"/T/Rome1.tar.gz"});
  EXPECT_EQ(batchTargets(Mode::Rename, {"/s/a.jpg", "/s/b.png"}, "/T/"),
            (QStringList{"/T/1.jpg", "/T/2.png"}));
  // A table's memo and index keep its number whatever the case of their names; other files
  // whose names differ in case only are numbered apart.
  EXPECT_EQ(batchTargets(Mode::Rename, {"/s/fox.dbf", "/s/FOX.FPT", "/s/Fox.cdx", "/s/a.jpg",
                                        "/s/A.jpg"},
                         "/T/Rome*"),
            (QStringList{"/T/Rome1.dbf", "/T/Rome1.FPT", "/T/Rome1.cdx", "/T/Rome4.jpg",
                         "/T/Rome5.jpg"}));
  // Copy, move and delete keep the names.
  EXPECT_EQ(batchTargets(Mode::Copy, {"/s/a.jpg"}, "/T/out"), QStringList{"/T/out/a.jpg"});
  // An empty location leaves a slash and the name; for a delete this is only the target shown in
  // the log.
  EXPECT_EQ(batchTargets(Mode::Delete, {"/s/a.jpg"}, ""), QStringList{"/a.jpg"});
  // Keeps everything up to the last slash and drops the name pattern; a pattern with no slash
  // gives an empty folder.
  EXPECT_EQ(checkedFolder(Mode::Rename, "/T/Trips/Rome*"), "/T/Trips/");
  EXPECT_EQ(checkedFolder(Mode::Rename, "Rome*"), "");
}

TEST(DistributeTargets, ArchiveNames) {
  struct Case {
    QString location, first, chosen, expected;
  };
  // Four ways to a name: an empty location uses the first file's folder and name with .Zip; a
  // location equal to the chosen folder puts the first file's name inside it; another location
  // gets .ZIP added; one that already ends in .zip stays as it is.
  const QList<Case> cases{
      {"", "/T/Pics/a.jpg", "", "/T/Pics/a.Zip"},
      // The first dot of the file name, not of the whole path.
      {"", "/T/my.photos/a.b.jpg", "", "/T/my.photos/a.Zip"},
      {"/T/Out", "/T/Pics/a.jpg", "", "/T/Out.ZIP"},
      {"/T/F", "/T/Pics/a.b.jpg", "/T/F", "/T/F/a.b.ZIP"},
      {"/T/F/", "/T/Pics/a.jpg", "/T/F/", "/T/F/a.ZIP"},
      {"/T/set.zip", "/T/Pics/a.jpg", "", "/T/set.zip"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(zipFileName(c.location, c.first, c.chosen), c.expected) << c.location.toStdString();
  // Here the location alone decides; no first file or chosen folder is passed.
  EXPECT_EQ(cabFileName("/T/Out/Pics"), "/T/Out/Pics.CAB");
}

TEST(DistributeLog, LinesAndStatusTexts) {
  EXPECT_EQ(logLine(Mode::Copy, "/a/x.jpg", "/b/x.jpg", "12/16/26 10:00:00 AM", true),
            "File: /a/x.jpg-->/b/x.jpg at 12/16/26 10:00:00 AM - Copied ");
  EXPECT_EQ(logLine(Mode::Move, "/a/x.jpg", "/b/x.jpg", "W", false),
            "File: /a/x.jpg-->/b/x.jpg at W - NOT Moved ");
  // A delete's line has no verb, so it stops after NOT, while its success text below does say
  // Deleted.
  EXPECT_EQ(logLine(Mode::Delete, "/a/x.jpg", "/x.jpg", "W", false),
            "File: /a/x.jpg-->/x.jpg at W - NOT");
  EXPECT_EQ(successText(Mode::Copy, 3), "Successfully Copied 3 Files");
  EXPECT_EQ(successText(Mode::Delete, 2), "Successfully Deleted 2 Files");
  // The time has no zone, and its date is the locale's short one.
  const QString when = logTime(QDateTime(QDate(2026, 12, 16), QTime(9, 5, 7)));
  EXPECT_TRUE(when.startsWith(QLocale().toString(QDate(2026, 12, 16), QLocale::ShortFormat) + " "))
      << when.toStdString();
  // Looks for the time inside the text, so 09:05:07 would pass as well as 9:05:07.
  EXPECT_TRUE(when.contains("9:05:07")) << when.toStdString();
  EXPECT_FALSE(when.contains("UTC")) << when.toStdString();
}
