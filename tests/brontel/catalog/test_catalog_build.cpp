#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include "brontel/app/FileTypes.h"
#include "brontel/catalog/CatalogBuilder.h"
#include "brontel/catalog/CatalogFiles.h"
#include "common/displayname.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/StoredCells.h"
#include "tests/support/TestFiles.h"

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

using namespace brontel;
using testing_support::binPath;
using testing_support::runProgram;
using testing_support::writeFile;

namespace {

FileTypeTables tables() {
  FileTypeTables t;
  InitFileTypeTables(t, QStringLiteral("/nowhere/Bmps/"), QStringLiteral(".ico"));
  return t;
}

// A record file as cdsdump prints it: the records' cells, by field name.
struct Dump {
  QStringList names;
  QList<QStringList> rows;
  QString cell(int row, const QString& field) const { return rows.at(row).value(int(names.indexOf(field))); }
  QStringList column(const QString& field) const {
    QStringList out;
    for (int i = 0; i < rows.size(); ++i) out << cell(i, field);
    return out;
  }
  int rowOf(const QString& field, const QString& value) const {
    for (int i = 0; i < rows.size(); ++i)
      if (cell(i, field) == value) return i;
    return -1;
  }
};

Dump dump(const QString& path) {
  QByteArray out, err;
  EXPECT_EQ(runProgram(binPath("cdsdump"), {path}, &out, &err), 0) << err.toStdString();
  Dump d;
  const QStringList lines = QString::fromUtf8(out).split(u'\n', Qt::SkipEmptyParts);
  const int fields = lines.value(0).section(u' ', 1).toInt();
  for (int i = 1; i <= fields; ++i) d.names << lines.value(i).section(u'\t', 1, 1);
  for (int i = fields + 2; i < lines.size(); ++i) d.rows << lines[i].split(u'\t');
  return d;
}

// The rows of a record file as SQLite holds them, sorted; the ID (the file's own number) left out.
std::vector<std::string> storedRows(const QString& path) {
  std::vector<std::string> rows = testing_support::storedCells(path, 1);
  std::sort(rows.begin(), rows.end());
  return rows;
}

class CatalogBuildTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(data.isValid() && tree.isValid());
    catalogs = data.filePath("Catalogs");
    ASSERT_TRUE(QDir().mkpath(catalogs));
    root = tree.path();
  }

  CatalogBuildRequest request(const QString& name = QStringLiteral("Trip")) const {
    CatalogBuildRequest r;
    r.catalogsFolder = catalogs + u'/';
    r.typedName = name;
    r.description = QStringLiteral("Holiday files");
    r.startFolder = root;
    r.tables = tables();
    r.locale = QLocale(QLocale::English, QLocale::UnitedStates);
    r.clock = [] { return QDateTime(QDate(2024, 7, 1), QTime(10, 20, 30)); };
    r.progressMs = 0;
    return r;
  }

  CatalogBuildResult build(const CatalogBuildRequest& r, const CatalogBuilder::Progress& progress = {}) {
    CatalogBuildResult result = CatalogBuilder().run(r, stop, progress);
    EXPECT_TRUE(result.ok) << result.error.toStdString();
    return result;
  }

  void file(const QString& relative, const QByteArray& bytes = "x") { writeFile(QDir(root).filePath(relative), bytes); }
  void folder(const QString& relative) { ASSERT_TRUE(QDir(root).mkpath(relative)); }
  // Ten folders, one file each: f1 .. f10 directly under the root.
  void tenFolders() {
    for (int i = 1; i <= 10; ++i) file(QStringLiteral("f%1/a.txt").arg(i));
  }

  QString detail(const QString& base = QStringLiteral("Trip")) const { return QDir(catalogs).filePath(base + "DTL.cds"); }
  QString header(const QString& base = QStringLiteral("Trip")) const { return QDir(catalogs).filePath(base + ".cds"); }

  QTemporaryDir data, tree;
  QString catalogs, root;
  std::atomic<bool> stop{false};
};

}  // namespace

TEST(CatalogNames, TypedNamesBecomeFilesOnlyWhenTheyStayOneFileOfTheirOwn) {
  struct Case {
    const char* typed;
    const char* header;  // nullptr: refused
    const char* detail;
  };
  const Case cases[] = {
      {"Trip", "Trip.cds", "TripDTL.cds"},
      {"Trip.2024", "Trip.cds", "TripDTL.cds"},
      {"My Trip.a.b", "My Trip.a.cds", "My Trip.aDTL.cds"},
      {"TripDtl", "TripDtl.cds", "TripDtlDTL.cds"},
      {"../x", nullptr, nullptr},
      {".x", nullptr, nullptr},
      {"TripDTL", nullptr, nullptr},
      {"TripDTL.2024", nullptr, nullptr},
      {"a/b", nullptr, nullptr},
      {"x..y", nullptr, nullptr},
      {"tab\there", nullptr, nullptr},
      {" .x", nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    QString error;
    const auto names = catalogNames(QString::fromUtf8(c.typed), &error);
    if (!c.header) {
      EXPECT_FALSE(names);
      EXPECT_TRUE(error.contains(QString::fromUtf8(c.typed))) << error.toStdString();
      continue;
    }
    ASSERT_TRUE(names) << error.toStdString();
    EXPECT_EQ(names->headerFile, c.header);
    EXPECT_EQ(names->detailFile, c.detail);
  }
  EXPECT_FALSE(catalogNames(QString(250, u'n'), nullptr));
  for (const char* name : {"../TripDTL.cds", ".hidden", "a/b", ""})
    EXPECT_FALSE(isOpenableCatalogName(QString::fromUtf8(name), nullptr)) << name;
  EXPECT_TRUE(isOpenableCatalogName(QStringLiteral("TripDTL.cds"), nullptr));
}

TEST(CatalogNames, ChosenFilesLeadToTheirDetailFile) {
  EXPECT_EQ(detailPathForChosen("/c/Trip.cds"), "/c/TripDTL.cds");
  EXPECT_EQ(detailPathForChosen("/c/TripDTL.cds"), "/c/TripDTL.cds");
  EXPECT_EQ(detailPathForChosen("/c.d/Trip"), "/c.d/TripDTL.cds");
  EXPECT_EQ(detailPathForChosen("/c/a.b.cds"), "/c/a.bDTL.cds");
}

TEST(CatalogKinds, TheBuildAndTheTreeTypeFilesAlike) {
  const FileTypeTables t = tables();
  struct Case {
    const char* name;
    int build;  // index the build files it under
    int tree;   // CatalogTypeIndex of its extension
    const char* ext;
  };
  const Case cases[] = {
      {"a.WAV", 3, 3, "WAV"},       {"song.mp3", 2, 2, "MP3"},   {"clip.Mp4", 1, 1, "MP4"},
      {"x.htm", 5, 5, "HTM"},       {"r.pdf", 5, 5, "PDF"},      {"n.txt", 5, 5, "TXT"},
      {"m.EML", 5, 5, "EML"},       {"w.doc", 5, 5, "DOC"},      {"w.wps", 5, 5, "WPS"},
      {"d.DBF", 6, 6, "DBF"},       {"p.jpg", 0, 0, "JPG"},      {"Makefile", 0, -1, ""},
      {"odd.xyz", 0, -1, "XYZ"},    {"trail.", 0, -1, ""},       {".bashrc", 0, -1, "BASHRC"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QString ext;
    EXPECT_EQ(catalogKindIndex(t, QString::fromUtf8(c.name), &ext), c.build);
    EXPECT_EQ(ext, c.ext);
    EXPECT_EQ(CatalogTypeIndex(t, ext), c.tree);
  }
  EXPECT_EQ(catalogFolderName("/a/b/c.txt"), "b");
  EXPECT_EQ(catalogFolderName("/c.txt"), "");
  EXPECT_EQ(catalogFolderName("c.txt"), "");
}

TEST(CatalogFilesTest, TheListShowsDetailFilesOnlyAndOpeningChecksTheLayout) {
  QTemporaryDir dir;
  for (const char* name : {"TripDTL.cds", "tripdtl.cds", "Trip.cds", "Notes", "NotesDTL", "x.DTL", "AbcDTL.cds.bak", "aDTL.cds"})
    writeFile(dir.filePath(name), "");
  ASSERT_TRUE(QDir(dir.path()).mkpath("FolderDTL.cds"));
  EXPECT_EQ(catalogList(dir.path()), QStringList({"aDTL.cds", "TripDTL.cds"}));

  // The header and the detail file of one catalog cannot stand in for each other, a missing
  // file is never created by opening, and a record file of another kind is refused by name.
  QTemporaryDir cat;
  cds::Dataset made(catalogHeaderFields());
  QString error;
  ASSERT_TRUE(openCatalogDataset(made, cat.filePath("Trip.cds"), catalogHeaderFields(), true, &error));
  made.close();
  CatalogFiles files(cat.path() + u'/');
  EXPECT_TRUE(files.OpenCatalogFile("Trip.cds"));
  EXPECT_FALSE(files.OpenCatalogDtlFile(cat.filePath("Trip.cds")));
  EXPECT_TRUE(files.errorString().contains(cat.filePath("Trip.cds"))) << files.errorString().toStdString();
  EXPECT_FALSE(files.OpenCatalogDtlFile(cat.filePath("TripDTL.cds")));
  EXPECT_FALSE(QFile::exists(cat.filePath("TripDTL.cds")));
  writeFile(cat.filePath("OtherDTL.cds"), "not a record file");
  EXPECT_FALSE(files.OpenCatalogDtlFile(cat.filePath("OtherDTL.cds")));
  EXPECT_TRUE(files.errorString().contains("OtherDTL.cds"));
}

TEST_F(CatalogBuildTest, ABuildRecordsEveryRegularFileWithItsKindSizeAndFolder) {
  file("a.WAV", "wave");
  file("Makefile", "all:");
  file("Docs/x.htm");
  file("Docs/n.txt");
  file("Docs/Deep/d.DBF");
  file("Docs/Deep/Deeper/Z.jpg");
  {
    QFile big(QDir(root).filePath("big"));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    ASSERT_TRUE(big.resize(qint64(3) << 30));  // sparse
  }
  ASSERT_EQ(::mkfifo(QFile::encodeName(QDir(root).filePath("pipe")).constData(), 0600), 0);
  QTemporaryDir elsewhere;
  writeFile(elsewhere.filePath("outside.txt"), "o");
  ASSERT_TRUE(QFile::link(elsewhere.path(), QDir(root).filePath("linked")));
  ASSERT_TRUE(QFile::link(QDir(root).filePath("a.WAV"), QDir(root).filePath("alias.WAV")));
  // A path of 255 characters or more is passed by; the folder's later files are not.
  const QString longName = QString(254 - root.size(), u'L') + QStringLiteral(".txt");
  file(longName);
  file("zz-last.txt");
  // Names that are not UTF-8 could not be opened again from the catalog: left out and counted.
  const QByteArray rootBytes = QFile::encodeName(root);
  ASSERT_EQ(::mkdir((rootBytes + "/Docs/Lat\xeen").constData(), 0700), 0);
  for (const QByteArray& raw : {rootBytes + "/Docs/caf\xe9.txt", rootBytes + "/Docs/Lat\xeen/inside.txt"}) {
    FILE* f = std::fopen(raw.constData(), "w");
    ASSERT_TRUE(f);
    std::fclose(f);
  }

  CatalogBuildRequest r = request(QStringLiteral("Trip.2024"));
  r.commitRows = 2;  // several commits on the way
  const CatalogBuildResult result = build(r);
  EXPECT_FALSE(result.stopped);
  EXPECT_FALSE(result.limitReached);
  EXPECT_EQ(result.detailPath, detail());
  EXPECT_EQ(result.leftOutLong, 1);
  EXPECT_EQ(result.leftOutNames, 1);
  EXPECT_EQ(result.leftOutFolders, 1);
  EXPECT_EQ(CatalogBuilder::completionText(result, r.folderLimit),
            "Catalog Build Complete - left out 1 file whose name is not UTF-8, 1 file whose path is 255 "
            "characters or longer, the files of 1 folder whose name is not UTF-8");

  const Dump h = dump(header());
  ASSERT_EQ(h.rows.size(), 1);
  EXPECT_EQ(h.cell(0, "CatalogName"), "Trip.2024");
  EXPECT_EQ(h.cell(0, "CatalogDesc"), "Holiday files");
  EXPECT_EQ(h.cell(0, "FilterIndex"), "-1");
  EXPECT_EQ(h.cell(0, "DateCreated"), "20240701102030");

  const Dump d = dump(detail());
  QByteArray found;
  ASSERT_EQ(runProgram("find", {root, "-type", "f"}, &found), 0);
  QSet<QString> expected;
  for (const QByteArray& line : found.split('\n'))
    if (!line.isEmpty() && common::isValidUtf8(line) && QString::fromUtf8(line).size() < 255)
      expected.insert(QString::fromUtf8(line));
  const QStringList paths = d.column("FilePath");
  EXPECT_EQ(QSet<QString>(paths.begin(), paths.end()), expected);
  EXPECT_EQ(paths.size(), expected.size());
  EXPECT_EQ(result.added, expected.size());

  struct Row {
    const char* name;
    const char* type;
    const char* ext;
    const char* folder;
  };
  const QString rootName = QFileInfo(root).fileName();
  const Row rows[] = {{"a.WAV", "Sounds", "WAV", nullptr},  {"Makefile", "Pictures", "\\N", nullptr},
                      {"x.htm", "Text", "HTM", "Docs"}, {"n.txt", "Text", "TXT", "Docs"},
                      {"d.DBF", "Database", "DBF", "Deep"},  {"big", "Pictures", "\\N", nullptr}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const int i = d.rowOf("FileName", row.name);
    ASSERT_GE(i, 0);
    EXPECT_EQ(d.cell(i, "FileType"), row.type);
    EXPECT_EQ(d.cell(i, "FileExt"), row.ext);
    EXPECT_EQ(d.cell(i, "Folder"), row.folder ? QString::fromUtf8(row.folder) : rootName);
    EXPECT_EQ(d.cell(i, "FileDescription"), QString::fromUtf8(row.name) + " Description");
    EXPECT_EQ(d.cell(i, "SearchWord"), row.name);
    EXPECT_EQ(d.cell(i, "FileIconPath"), "\\N");
    const QDateTime modified = QFileInfo(d.cell(i, "FilePath")).lastModified();
    EXPECT_EQ(d.cell(i, "DateCreated"), r.locale.toString(modified, QLocale::ShortFormat));
  }
  EXPECT_EQ(d.cell(d.rowOf("FileName", "big"), "FileSize"), "3221225472");
  EXPECT_EQ(d.cell(d.rowOf("FileName", "a.WAV"), "FileSize"), "4");
  // Files of a folder go in name order, ignoring case.
  const int aWav = d.rowOf("FileName", "a.WAV"), big = d.rowOf("FileName", "big"),
            make = d.rowOf("FileName", "Makefile");
  EXPECT_LT(aWav, big);
  EXPECT_LT(big, make);
}

TEST_F(CatalogBuildTest, SubFoldersOffTakesTheStartFolderAndItsOwnSubFoldersOnly) {
  file("top.txt");
  file("One/one.txt");
  file("One/Two/two.txt");
  file("Windows/win.txt");
  CatalogBuildRequest r = request();
  r.subFolders = false;
  build(r);
  EXPECT_EQ(dump(detail()).column("FileName"), QStringList({"top.txt", "one.txt", "win.txt"}));
}

TEST_F(CatalogBuildTest, BuildingTwiceAddsTheRowsAgainUnderOneHeader) {
  file("a.txt");
  file("B/b.txt");
  build(request());
  CatalogBuildRequest again = request();
  again.description = QStringLiteral("Second");
  build(again);
  const Dump h = dump(header());
  ASSERT_EQ(h.rows.size(), 1);
  EXPECT_EQ(h.cell(0, "CatalogDesc"), "Second");
  EXPECT_EQ(dump(detail()).column("FileName"), QStringList({"a.txt", "b.txt", "a.txt", "b.txt"}));
}

TEST_F(CatalogBuildTest, AReplacementTakesTheOldPlaceOnlyWhenWholeAndLeavesNothingBehind) {
  file("a.txt");
  file("B/b.txt");
  build(request());
  const QByteArray oldHeader = testing_support::readFile(header());
  const QByteArray oldDetail = testing_support::readFile(detail());
  const auto hidden = [&] { return QDir(catalogs).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot); };

  // A replacement that cannot be written leaves the old catalog as it was.
  ASSERT_TRUE(QDir(catalogs).mkpath(".Trip.new-detail.cds/blocked"));
  CatalogBuildRequest replace = request();
  replace.replace = true;
  replace.description = QStringLiteral("New");
  replace.startFolder = QDir(root).filePath("B");
  EXPECT_FALSE(CatalogBuilder().run(replace, stop).ok);
  EXPECT_EQ(testing_support::readFile(header()), oldHeader);
  EXPECT_EQ(testing_support::readFile(detail()), oldDetail);
  ASSERT_TRUE(QDir(QDir(catalogs).filePath(".Trip.new-detail.cds")).removeRecursively());
  EXPECT_EQ(hidden(), QStringList({"Trip.cds", "TripDTL.cds"}));

  // One that an earlier, broken run left half-made is started afresh.
  CatalogBuildRequest leftover = request();
  leftover.replace = true;
  build(leftover);
  ASSERT_TRUE(QFile::rename(detail(), QDir(catalogs).filePath(".Trip.new-detail.cds")));
  build(request());

  build(replace);
  EXPECT_EQ(dump(detail()).column("FileName"), QStringList({"b.txt"}));
  const Dump h = dump(header());
  ASSERT_EQ(h.rows.size(), 1);
  EXPECT_EQ(h.cell(0, "CatalogDesc"), "New");
  EXPECT_EQ(hidden(), QStringList({"Trip.cds", "TripDTL.cds"}));
}

TEST_F(CatalogBuildTest, AFilterKeepsItsKindAndTheFolderLimitIsReported) {
  file("a.WAV");
  file("b.txt");
  file("c.wav");
  CatalogBuildRequest waves = request();
  waves.filterIndex = 9;  // "Wave Files"
  ASSERT_EQ(waves.tables.FILELABEL_ARR.at(9), "Wave Files");
  build(waves);
  EXPECT_EQ(dump(detail()).column("FileName"), QStringList({"a.WAV", "c.wav"}));
  EXPECT_EQ(dump(header()).cell(0, "FilterIndex"), "9");

  tenFolders();
  CatalogBuildRequest limited = request(QStringLiteral("Limited"));
  limited.folderLimit = 3;
  const CatalogBuildResult cut = build(limited);
  EXPECT_TRUE(cut.limitReached);
  EXPECT_EQ(CatalogBuilder::completionText(cut, 3), "Catalog Build Complete - folder limit of 3 folders reached");
  EXPECT_EQ(dump(detail("Limited")).rows.size(), 3 + 3);  // the root's three files and f1, f10, f2
}

TEST_F(CatalogBuildTest, StopKeepsWhatWasWrittenAndNamesAStoppedBuildComplete) {
  tenFolders();
  build(request());  // ten rows to begin with
  QStringList said;
  // Stopped while the walk lists folders: the header is written, no row is added.
  const CatalogBuildResult duringWalk = build(request(), [&](const QString& text) {
    said << text;
    if (text.startsWith("Adding Folder - ")) stop = true;
  });
  EXPECT_TRUE(duringWalk.stopped);
  EXPECT_EQ(said.value(0), "Building Catalog - This may take a several minutes.");
  EXPECT_TRUE(said.value(1).startsWith("Adding Folder - " + root + "/f1 to Search List - 1 - ")) << said.value(1).toStdString();
  EXPECT_EQ(dump(detail()).rows.size(), 10);
  EXPECT_EQ(CatalogBuilder::completionText(duringWalk, 25000), "Catalog Build Complete");

  // Stopped among the files: the rows so far stay.
  stop = false;
  int files = 0;
  const CatalogBuildResult duringFiles = build(request(), [&](const QString& text) {
    if (text.startsWith("Adding Files - ") && ++files == 4) stop = true;
  });
  EXPECT_TRUE(duringFiles.stopped);
  EXPECT_EQ(duringFiles.added, 4);
  EXPECT_EQ(dump(detail()).rows.size(), 14);
}

TEST_F(CatalogBuildTest, RefusedNamesAndForeignFilesWriteNothing) {
  file("a.txt");
  const CatalogBuildResult bad = CatalogBuilder().run(request(QStringLiteral("../x")), stop);
  EXPECT_FALSE(bad.ok);
  EXPECT_TRUE(QDir(catalogs).isEmpty());
  // A file of another layout under the catalog's name is never written into.
  writeFile(detail(), "plain text");
  const CatalogBuildResult foreign = CatalogBuilder().run(request(), stop);
  EXPECT_FALSE(foreign.ok);
  EXPECT_TRUE(foreign.error.contains(detail())) << foreign.error.toStdString();
  EXPECT_EQ(testing_support::readFile(detail()), "plain text");
}

// A disk that fills while the rows are written: the build must end failed, naming the detail
// file, never as complete with part of the tree missing.
TEST_F(CatalogBuildTest, RowWritesThatFailPartWayEndTheBuildFailed) {
  const int files = 4000;
  for (int i = 0; i < files; ++i) file(QStringLiteral("d%1/file-with-a-longish-name-%2.txt").arg(i % 40).arg(i));
  CatalogBuildRequest r = request();
  r.commitRows = 200;  // several batches reach the file before it is full
  CatalogBuildResult result;
  {
    testing_support::FileSizeLimit full(96 * 1024);
    ASSERT_TRUE(full.ok());
    result = CatalogBuilder().run(r, stop);
  }
  EXPECT_FALSE(result.ok);
  EXPECT_LT(result.added, files);
  EXPECT_TRUE(result.error.contains(detail())) << result.error.toStdString();
  EXPECT_TRUE(CatalogBuilder::completionText(result, r.folderLimit).startsWith("Catalog Build Failed - "))
      << CatalogBuilder::completionText(result, r.folderLimit).toStdString();
}

// A disk that fills while a catalog is built, new, added to or replaced: the build ends failed
// with a sentence naming the file that could not be written (in plain words, not the database
// engine's), the old catalog stays byte for byte as it was, and nothing is left beside it, not
// even an empty or half-written catalog that would look finished.
TEST_F(CatalogBuildTest, AFullDiskLeavesTheOldCatalogWholeAndNothingNew) {
  const int files = 4000;
  file("small/a.txt");
  for (int i = 0; i < files; ++i) file(QStringLiteral("big/d%1/file-with-a-longish-name-%2.txt").arg(i % 40).arg(i));
  const auto everything = [&] {
    return QDir(catalogs).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
  };
  const struct {
    const char* what;
    bool old;      // a catalog of that name is there before
    bool replace;  // the build replaces it rather than adding to it
  } cases[] = {{"new", false, false}, {"added to", true, false}, {"replaced", true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (const QString& f : everything()) ASSERT_TRUE(QFile::remove(QDir(catalogs).filePath(f)));
    if (c.old) {
      CatalogBuildRequest seed = request();
      seed.startFolder = QDir(root).filePath("small");
      build(seed);
    }
    const QStringList before = everything();
    const QByteArray oldHeader = c.old ? testing_support::readFile(header()) : QByteArray();
    const QByteArray oldDetail = c.old ? testing_support::readFile(detail()) : QByteArray();
    CatalogBuildRequest r = request();
    r.startFolder = QDir(root).filePath("big");
    r.replace = c.replace;
    r.commitRows = 200;  // several batches reach the file before it is full
    CatalogBuildResult result;
    {
      testing_support::FileSizeLimit full(96 * 1024 + 100);
      ASSERT_TRUE(full.ok());
      result = CatalogBuilder().run(r, stop);
    }
    EXPECT_FALSE(result.ok);
    EXPECT_LT(result.added, files);
    // The reason is the system's, as far as the engine tells it (it gives no error number).
    const QString ending = c.old ? QStringLiteral(". The catalog \"Trip\" was not changed: the old one is kept as it was.")
                                 : QStringLiteral(". The catalog \"Trip\" was not made.");
    EXPECT_TRUE(result.error.startsWith(detail() + " could not be written: the ")) << result.error.toStdString();
    EXPECT_TRUE(result.error.endsWith(ending)) << result.error.toStdString();
    for (const char* engine : {"I/O", "database", "SQLite", "Cannot"})
      EXPECT_FALSE(result.error.contains(engine)) << result.error.toStdString();
    EXPECT_EQ(CatalogBuilder::completionText(result, r.folderLimit), "Catalog Build Failed - " + result.error);
    EXPECT_EQ(everything(), before);
    if (c.old) {
      EXPECT_EQ(testing_support::readFile(header()), oldHeader);
      EXPECT_EQ(testing_support::readFile(detail()), oldDetail);
    }
  }
}

// The rows a build writes hold, byte for byte, what the catalog's fields make of each file as
// text: names past their field's width (cut in characters, even through a pair of UTF-16 halves),
// extensions that change length when upper-cased, a leading byte-order mark, and a path limit
// counted in characters where the bytes run past it.
TEST_F(CatalogBuildTest, RowsHoldTheSameBytesAsTheTextsOfTheirFields) {
  const QString pairAtCut = QString(24, u'p') + QString::fromUtf8("\xf0\x9f\x98\x80") + "-pair.txt";
  const QStringList names = {
      QString::fromUtf8("\xc3\x9cn\xc3\xaf\x63\xc3\xb8\x64\xc3\xa9 na\xc3\xafve r\xc3\xa9sum\xc3\xa9, a name running well past fifty characters.txt"),
      pairAtCut, QString(QChar(0xFEFF)) + "bom.txt", QString::fromUtf8("photo.jp\xc3\xa9"),
      QString::fromUtf8("Stra\xc3\x9f\x65.stra\xc3\x9f\x65"), "dotted.", "plain", "Same.JPG", "other.jpg"};
  for (const QString& n : names) file(n, n.toUtf8());
  const QString wideFolder = QString::fromUtf8("Ordner-\xc3\xb1-") + QString(45, u'x');
  file(wideFolder + "/inside.txt");
  // Two folders of 60 two-byte characters, then names that bring the path to 254 and 255
  // characters: more bytes than characters either way.
  const QString deep = QString(60, QChar(0xE9)) + u'/' + QString(60, QChar(0xE8));
  const int namePart = 254 - int(root.size() + 1 + deep.size() + 1) - 4;
  ASSERT_GT(namePart, 0);
  ASSERT_LT(2 * namePart + 6, 256) << "the temporary folder's path is too long for this test";
  file(deep + u'/' + QString(namePart, QChar(0xEA)) + ".txt");
  file(deep + u'/' + QString(namePart + 1, QChar(0xEA)) + ".txt");

  const CatalogBuildRequest r = request();
  const CatalogBuildResult result = build(r);
  EXPECT_EQ(result.leftOutLong, 1);

  // The same rows made from each file's texts and written as values.
  QList<QVector<QVariant>> rows;
  QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QFileInfo f(it.next());
    const QString path = f.filePath();
    if (path.size() >= 255) continue;
    QString ext;
    const int kind = catalogKindIndex(r.tables, f.fileName(), &ext);
    QVector<QVariant> row(catalogEntryFields().size());
    row[pos(EntryField::FileType)] = r.tables.CATLTYPE_ARR.value(kind);
    row[pos(EntryField::FileName)] = f.fileName();
    row[pos(EntryField::FilePath)] = path;
    row[pos(EntryField::FileDescription)] = f.fileName() + " Description";
    row[pos(EntryField::FileExt)] = ext;
    row[pos(EntryField::FileSize)] = QString::number(f.size());
    row[pos(EntryField::Folder)] = catalogFolderName(path);
    row[pos(EntryField::SearchWord)] = f.fileName();
    row[pos(EntryField::DateCreated)] = r.locale.toString(f.lastModified(), QLocale::ShortFormat);
    row[pos(EntryField::LastUpdated)] = r.clock();
    rows.append(row);
  }
  ASSERT_EQ(rows.size(), names.size() + 2);
  const QString expected = data.filePath("expected.cds");
  {
    cds::Dataset d(catalogEntryFields());
    ASSERT_TRUE(d.open(expected));
    ASSERT_TRUE(d.appendRows(rows)) << d.errorString().toStdString();
  }
  EXPECT_EQ(storedRows(detail()), storedRows(expected));
}

// Full paths shorter than 255 characters are catalogued; one of exactly 255 is not.
TEST_F(CatalogBuildTest, PathsAtTheLengthLimitAreLeftOut) {
  const QString base = root + u'/';
  const auto nameFor = [&](int pathLength) { return QString(pathLength - int(base.size()) - 4, u'n') + ".txt"; };
  const QString kept = nameFor(254), left = nameFor(255);
  ASSERT_LT(kept.size(), 250);  // one name stays within what the file system takes
  file(kept);
  file(left);
  const CatalogBuildResult result = build(request());
  const Dump d = dump(detail());
  EXPECT_EQ(result.added, 1);
  EXPECT_EQ(d.column("FilePath"), QStringList{base + kept});
}
