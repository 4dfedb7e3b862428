/*
 * Runs the catalog builder over small real trees in a temporary folder and reads the stored rows
 * back from the database. The fixture makes an empty catalog first, because the builder opens an
 * existing one and does not create it. A build turns a mask into patterns, walks the start folders
 * and returns counts, which the tests compare with the rows. The remaining tests check the mask,
 * type, icon and size helpers by themselves.
 */
#include <gtest/gtest.h>
#include <sys/time.h>

#include <cstdio>

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>

#include "tests/support/TestFiles.h"
#include "vardex/app/FileTypes.h"
#include "vardex/catalog/CatalogBuilder.h"
#include "vardex/catalog/CatalogKeys.h"
#include "vardex/catalog/CatalogTypes.h"

using namespace vardex::catalog;
using namespace testing_support;

namespace {

// A fixed locale keeps the expected short dates and 12-hour times independent of the machine's
// settings.
const QLocale kUs(QLocale::English, QLocale::UnitedStates);

// The order of the members matters: tree and db take their paths from dir, so dir has to be
// initialised before them. The folder and all in it go away with the fixture.
struct Fixture {
  QTemporaryDir dir;
  QString tree = dir.path() + "/tree";
  QString db = dir.path() + "/Catalogs/c.sdb";

  Fixture() {
    // The folder has to exist before create, which fails in a missing one.
    QDir(dir.path()).mkdir("Catalogs");
    QString error;
    EXPECT_TRUE(TCatalogDB::create(db, &error)) << error.toStdString();
  }
  void file(const QString& rel, const QByteArray& bytes = "x") { writeFile(tree + "/" + rel, bytes); }

  // An empty folder list stands for the whole tree. Pass a builder to set its callbacks
  // beforehand; otherwise a local one with none is used. The catalog is not emptied here, so a
  // test that builds repeatedly on one fixture makes it anew between the runs.
  BuildResult build(const QString& mask, bool recurse = true, QStringList folders = {},
                    CatalogBuilder* builder = nullptr) {
    BuildRequest request;
    request.databasePath = db;
    request.header = {"c", "desc", mask, "20240305", "15:04:05 PM", "3/5/24 3:04:05 PM"};
    request.folders = folders.isEmpty() ? QStringList{tree} : folders;
    request.patterns = includePatterns(mask);
    request.recurse = recurse;
    request.locale = kUs;
    CatalogBuilder local;
    return (builder ? *builder : local).run(request);
  }
  // Reads through a connection of its own, so it sees what the build has written to the file, not
  // what the builder holds in memory.
  QList<CatalogRow> rows() {
    TCatalogDB d;
    EXPECT_TRUE(d.open(db));
    QList<CatalogRow> out;
    d.forEachRow("", [&](const CatalogRow& r) {
      out << r;
      return true;
    });
    return out;
  }
  // Sorted, so that the comparison does not depend on the order of the walk. Equal names stay in
  // the list, which lets a file stored twice show up.
  QStringList names() {
    QStringList out;
    for (const CatalogRow& r : rows()) out << r.FileName;
    out.sort();
    return out;
  }
};

void setModified(const QString& path, const QDateTime& when) {
  struct timeval times[2];
  // utimes takes the access time first and the modification time second. Both get the same whole
  // second, so no fraction can disturb the expected texts.
  times[0].tv_sec = times[1].tv_sec = when.toSecsSinceEpoch();
  times[0].tv_usec = times[1].tv_usec = 0;
  ASSERT_EQ(::utimes(QFile::encodeName(path).constData(), times), 0);
}

}  // namespace

TEST(CatalogBuild, EachFileGetsItsTypePrioritySizeAndDates) {
  Fixture f;
  f.file("a.JPG", QByteArray(4096, 'a'));
  f.file("b.jpg");
  f.file("c.mp3");
  f.file("d.zip");
  f.file("e.xyz");
  f.file("sub/f.png");
  const QDateTime when(QDate(2024, 3, 5), QTime(15, 4, 5));
  setModified(f.tree + "/a.JPG", when);
  const BuildResult r = f.build("*.*");
  EXPECT_TRUE(r.opened);
  EXPECT_EQ(r.added, 6);
  EXPECT_FALSE(r.stopped);
  // The walk takes the files of the top folder before sub/f.png, so that one is the last path.
  EXPECT_EQ(r.lastPath, f.tree + "/sub/f.png");

  const QList<CatalogRow> rows = f.rows();
  ASSERT_EQ(rows.size(), 6);
  QHash<QString, QString> types;
  for (const CatalogRow& row : rows) {
    types[row.FileName] = row.FileType;
    EXPECT_EQ(row.FilePriority, " 7 - Valuable");
    EXPECT_EQ(row.FileSize.size(), 20);
    EXPECT_EQ(row.FileDescription, row.FileName + " Description");
    EXPECT_EQ(row.FileKeyword, row.FileName);
    EXPECT_EQ(row.FileIcon, "");
    EXPECT_EQ(row.Comments, "");
    EXPECT_FALSE(row.UseDescription);
  }
  EXPECT_EQ(types, (QHash<QString, QString>{{"a.JPG", "Picture"}, {"b.jpg", "Picture"},
                                            {"c.mp3", "Music"}, {"d.zip", "Internet"},
                                            {"e.xyz", "Favorites"}, {"f.png", "Picture"}}));
  // Indexes 0 and 1 rely on a.JPG and b.jpg being the first rows stored.
  const CatalogRow& a = rows[0];
  EXPECT_EQ(a.FileName, "a.JPG");
  EXPECT_EQ(a.FileLocation, f.tree + "/a.JPG");
  EXPECT_EQ(a.FileExt, "JPG");
  // Sizes are right-aligned to 20 characters, here 16 blanks and 4 digits, so that comparing them
  // as text gives the order of the numbers.
  EXPECT_EQ(a.FileSize, QString(16, ' ') + "4096");
  EXPECT_EQ(a.Date, "20240305");
  EXPECT_EQ(a.Time, "3:04:05 PM");  // a file's time keeps its 12-hour form
  // The joined column starts with the locale's short date, not with the eight digits of the Date
  // column.
  EXPECT_EQ(a.DateTimeCreated, kUs.toString(QDate(2024, 3, 5), QLocale::ShortFormat) + " 3:04:05 PM");
  EXPECT_EQ(rows[1].FileExt, "JPG");  // b.jpg: the extension in upper case

  TCatalogDB d;
  ASSERT_TRUE(d.open(f.db));
  const auto header = d.readHeader();
  ASSERT_TRUE(header.has_value());
  EXPECT_EQ(header->description, "desc");
}

TEST(CatalogBuild, AFileChangedAtMidnightGetsItsDateTextInAllThree) {
  Fixture f;
  f.file("m.txt");
  // A time of exactly 00:00:00 is a case of its own: Date gets the locale's short form instead of
  // 20231130, and Time gets that same date text instead of a clock time. Code that reads these
  // columns must not count on eight digits or on a time being there.
  setModified(f.tree + "/m.txt", QDateTime(QDate(2023, 11, 30), QTime(0, 0, 0)));
  f.build("*.*");
  const QList<CatalogRow> rows = f.rows();
  ASSERT_EQ(rows.size(), 1);
  const QString day = kUs.toString(QDate(2023, 11, 30), QLocale::ShortFormat);
  EXPECT_EQ(rows[0].Date, day);
  EXPECT_EQ(rows[0].Time, day);
  EXPECT_EQ(rows[0].DateTimeCreated, day);
  EXPECT_EQ(rows[0].FileType, "System/Text");
}

TEST(CatalogBuild, TheFiltersChooseTheFiles) {
  // notes.txt lies in two folders, so a recursive build that matches it must list the name twice.
  // a.JPG shows that "*.jpg" ignores case, and sub/g.jpg tells recursive builds from flat ones.
  // The combined filter takes seven of the nine files, leaving out e.mp3 and f.xyz.
  const QStringList all = {"a.JPG", "b.png", "c.txt", "d.dbf", "e.mp3", "f.xyz", "notes.txt",
                           "sub/g.jpg", "sub/notes.txt"};
  const QStringList labels = vardex::filetypes::filterLabels();
  const struct {
    QString mask;
    bool recurse;
    QStringList expected;
  } cases[] = {
      {"*.*", true, {"a.JPG", "b.png", "c.txt", "d.dbf", "e.mp3", "f.xyz", "g.jpg", "notes.txt",
                     "notes.txt"}},
      {"*.jpg;*.png", true, {"a.JPG", "b.png", "g.jpg"}},
      {"*.jpg;*.png", false, {"a.JPG", "b.png"}},
      {"notes.txt", true, {"notes.txt", "notes.txt"}},  // a name without wildcard
      {"", true, {}},
      {catalogMask(kCombinedFilterIndex, kCombinedFilter, kCombinedFilter), true,
       {"a.JPG", "b.png", "c.txt", "d.dbf", "g.jpg", "notes.txt", "notes.txt"}},
      // The multimedia entry has no mask: it adds nothing.
      {catalogMask(static_cast<int>(labels.indexOf("All MultiMedia Files")), "All MultiMedia Files",
                   "All MultiMedia Files"),
       true,
       {}},
  };
  for (const auto& c : cases) {
    // A new fixture for each mask keeps the rows of one case out of the next.
    Fixture f;
    for (const QString& name : all) f.file(name);
    const BuildResult r = f.build(c.mask, c.recurse);
    EXPECT_EQ(f.names(), c.expected) << c.mask.toStdString();
    EXPECT_EQ(r.added, c.expected.size());
  }
}

TEST(CatalogBuild, TheTypedMaskWinsOverTheSelectedEntry) {
  // Text equal to the selected entry's label yields the mask of that entry. Text that differs is
  // used as typed, also when nothing is selected (-1).
  EXPECT_EQ(catalogMask(37, "All Files (*.*)", "All Files (*.*)"), "*.*");
  EXPECT_EQ(catalogMask(37, "All Files (*.*)", "*.gif"), "*.gif");
  EXPECT_EQ(catalogMask(-1, "", "*.gif;*.bmp"), "*.gif;*.bmp");
  EXPECT_EQ(includePatterns("*.gif;;x/y*.bmp"), (QStringList{"*/*.gif", "x/y*.bmp"}));
}

TEST(CatalogBuild, EveryRegularFileOfAMixedCaseTreeIsCataloguedOnce) {
  // Twelve folders of seven files and the two top files make 86. Top.TXT and top.txt differ only
  // in case, so the test needs a file system that tells them apart.
  Fixture f;
  for (int d = 0; d < 12; ++d)
    for (int i = 0; i < 7; ++i)
      f.file(QString("%1/%2/File%3.%4")
                 .arg(d % 2 ? "Dir" : "dir")
                 .arg(d)
                 .arg(i)
                 .arg(i % 2 ? "JPG" : "txt"));
  f.file("Top.TXT");
  f.file("top.txt");
  QFile::link(f.tree + "/Top.TXT", f.tree + "/link.txt");  // links are not regular files
  QFile::link(f.tree + "/dir/0", f.tree + "/linkdir");     // nor followed as folders
  // Two start folders given in order, one inside the other: its files come twice, as listed.
  const BuildResult r = f.build("*.*");
  QByteArray out;
  // find with "-type f" gives an independent list of the regular files; it does not follow links
  // either.
  ASSERT_EQ(runProgram("find", {f.tree, "-type", "f"}, &out), 0);
  QSet<QString> found;
  for (const QByteArray& line : out.split('\n'))
    if (!line.isEmpty()) found.insert(QString::fromUtf8(line));
  QSet<QString> stored;
  for (const CatalogRow& row : f.rows()) stored.insert(row.FileLocation);
  EXPECT_EQ(stored, found);
  // The sets hide duplicates, so this count is what would catch a file stored twice.
  EXPECT_EQ(r.added, found.size());
}

TEST(CatalogBuild, NamesThatAreNotUtf8AreLeftOutAndCounted) {
  Fixture f;
  f.file("good.txt");
  f.file("caf\u00e9.txt");  // valid UTF-8 beyond ASCII stays
  // A Latin-1 name from an old disk: its bytes do not decode, so no path would name it.
  QDir().mkpath(f.tree);
  // The byte 0xE9 followed by a blank is not valid UTF-8. The blank also ends the hex escape,
  // which would otherwise swallow further hex digits.
  const QByteArray raw = QFile::encodeName(f.tree) + "/caf\xe9 old.txt";
  {
    // Opened through the C library because the raw bytes have to reach the file system unchanged,
    // without passing through a QString.
    FILE* out = ::fopen(raw.constData(), "w");
    ASSERT_TRUE(out);
    ::fclose(out);
  }
  const BuildResult r = f.build("*.*");
  EXPECT_EQ(r.added, 2);
  EXPECT_EQ(r.skipped, 1);
  QStringList locations;
  for (const CatalogRow& row : f.rows()) {
    locations << row.FileLocation;
    // A stored location must lead back to its file; a path with replacement characters would not.
    EXPECT_TRUE(QFileInfo::exists(row.FileLocation)) << row.FileLocation.toStdString();
  }
  EXPECT_EQ(locations.size(), 2);
}

TEST(CatalogBuild, AStopKeepsTheHeaderAndTheRowsSoFar) {
  Fixture f;
  for (int i = 0; i < 40; ++i) f.file(QString("f%1.txt").arg(i, 2, 10, QChar('0')));
  // The stop request is asked before each entry of a folder, files and sub-folders alike.
  for (int stopAfter : {0, 5, 20, 39}) {
    CatalogBuilder builder;
    int asked = 0;
    // The counter rises with each question: for stopAfter 5 the first six answers are no and the
    // seventh is yes.
    builder.stopRequested = [&] { return asked++ > stopAfter; };
    // The tree is listed twice so that questions remain after its 40 files; otherwise the largest
    // limit, 39, might not be passed before the walk ends.
    const BuildResult r = f.build("*.*", true, {f.tree, f.tree}, &builder);
    EXPECT_TRUE(r.stopped);
    const QList<CatalogRow> rows = f.rows();
    EXPECT_EQ(r.added, rows.size());
    EXPECT_LE(rows.size(), stopAfter);
    if (stopAfter >= 5) EXPECT_GT(rows.size(), 0);
    TCatalogDB d;
    ASSERT_TRUE(d.open(f.db));
    EXPECT_TRUE(d.readHeader().has_value());
    QString error;
    // Replaces the catalog with an empty one, so that the next limit counts from zero.
    ASSERT_TRUE(TCatalogDB::create(f.db, &error));
  }
}

TEST(CatalogBuild, PathsAreHandedOverInBatchesAndAllArrive) {
  Fixture f;
  for (int i = 0; i < 600; ++i) f.file(QString("d%1/f%2.txt").arg(i % 6).arg(i));
  CatalogBuilder builder;
  QStringList got;
  QList<qint64> counts;
  builder.onPaths = [&](const QStringList& batch) { got += batch; };
  builder.onCount = [&](qint64 n) { counts << n; };
  // Filled in by hand because the fixture's build leaves reportPaths unset, and onPaths is what
  // this test watches.
  BuildRequest request;
  request.databasePath = f.db;
  request.folders = {f.tree};
  request.patterns = includePatterns("*.*");
  request.reportPaths = true;
  const BuildResult r = builder.run(request);
  EXPECT_EQ(got.size(), 600);
  EXPECT_EQ(QSet<QString>(got.begin(), got.end()).size(), 600);
  // The count is reported at each full 250 files. The last 100 of the 600 cause no further call
  // and show up only in the result.
  EXPECT_EQ(counts, (QList<qint64>{250, 500}));
  EXPECT_EQ(r.added, 600);
  // More rows than the writer takes at a time: every batch reaches the file.
  ASSERT_GT(600u, CatalogBuilder::kRowsPerBatch);
  EXPECT_EQ(f.rows().size(), 600);
}

TEST(CatalogBuild, ACatalogThatCannotBeOpenedAddsNothing) {
  QTemporaryDir dir;
  BuildRequest request;
  request.databasePath = dir.path() + "/missing.sdb";
  request.folders = {dir.path()};
  request.patterns = includePatterns("*.*");
  CatalogBuilder builder;
  const BuildResult r = builder.run(request);
  EXPECT_FALSE(r.opened);
  EXPECT_EQ(r.added, 0);
  // Opening must not create the file, which SQLite does by default for a missing one.
  EXPECT_FALSE(QFileInfo::exists(request.databasePath));
}

TEST(CatalogTypes, TypeNamesAndIconsFollowTheKindTables) {
  // The two icon columns differ for archives: the flat icon of .ZIP and .CAB is 9, shared with
  // unknown extensions, while the entry icon is 8. An empty extension is treated like an unknown
  // one.
  const struct {
    const char* ext;
    const char* type;
    int flat;
    int entry;
  } cases[] = {
      {".JPG", "Picture", 1, 1},    {".MP3", "Music", 3, 3},     {".WAV", "Sound", 4, 4},
      {".AVI", "Video", 2, 2},      {".ZIP", "Internet", 9, 8},  {".CAB", "Internet", 9, 8},
      {".XYZ", "Favorites", 9, 9},  {"", "Favorites", 9, 9},     {".TXT", "System/Text", 5, 5},
      {".DBF", "Database", 6, 6},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(fileTypeName(c.ext), c.type) << c.ext;
    EXPECT_EQ(flatIconOf(c.ext), c.flat) << c.ext;
    EXPECT_EQ(entryIconOf(c.ext), c.entry) << c.ext;
  }
  EXPECT_EQ(sizeText(4096), QString(16, ' ') + "4096");
  EXPECT_EQ(sizeText(0).size(), 20);
  EXPECT_EQ(sizeText(Q_INT64_C(12345678901234567890) / 1000).size(), 20);
}
