/*
 * Checks how zip and cabinet archives are unpacked into a folder: which entries are written, which
 * are skipped, when a whole extraction is refused, and what is on disk afterwards. The extraction
 * tests build an archive in a temporary folder, extract it into a folder beside it, then compare
 * the ExtractResult with the files that are there. Tests that hold for both formats take a Kind
 * and go through makeArchive() and extract(), so one body runs for zip and for cabinet. The table
 * tests check the decisions behind this: safe names, the target folder's name and the size limits.
 * Each extraction test has its own temporary folder, so the tests share no files and can run in
 * any order.
 */
#include "tests/support/MakeCab.h"  // first: see there

#include <gtest/gtest.h>
#include <quazip.h>
#include <quazipfile.h>
#include <quazipnewinfo.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <QTemporaryDir>

#include "platform/archive/ArchiveFolder.h"
#include "platform/archive/CabExtract.h"
#include "platform/archive/SafeName.h"
#include "platform/archive/ZipExtract.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/MakeZip.h"
#include "tests/support/TestFiles.h"

using namespace archive;
using testing_support::makeZip;

// Each name is judged twice: "single" is whether it may be a bare file name, "nested" whether it
// may be a path below a base folder. "x/y.txt" and "dir/" pass only as nested, while a ".." part,
// a leading "/", a control character or a backslash fails both ways.
TEST(SafeName, TableOfNames) {
  struct Case { const char* name; bool single; bool nested; };
  const Case cases[] = {
      {"a.txt", true, true},      {"x/y.txt", false, true},   {"../evil.txt", false, false},
      {"/etc/passwd", false, false}, {"..", false, false},     {".", false, false},
      {"a/../../b", false, false}, {"", false, false},         {"tab\there", false, false},
      {"dir/", false, true},      {".hidden", true, true},    {"a\\b", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(isSafeFileName(QString::fromUtf8(c.name)), c.single) << c.name;
    QString path;
    EXPECT_EQ(safeChildPath("/base", QString::fromUtf8(c.name), true, &path), c.nested) << c.name;
    // The path is looked at only for accepted names; for a refused one the test expects nothing of
    // it.
    if (c.nested) {
      EXPECT_TRUE(path.startsWith("/base/")) << c.name;
    }
  }
}

// Of the five entries only x/y.txt may be written. The path that climbs out, the absolute path,
// the link and the name already taken make the four skipped ones, and the archive still counts as
// opened.
TEST(ZipExtract, ExtractsSafeEntriesAndListsTheRest) {
  QTemporaryDir dir;
  const QString zip = dir.filePath("a.zip");
  makeZip(zip, {{"x/y.txt", "hello"},
                {"../evil.txt", "bad"},
                {"/abs.txt", "bad"},
                {"link", "/etc/passwd", true},
                {"keep.txt", "new"}});
  // Put in place before the extraction, so that the archive's own keep.txt meets a file of that
  // name and has to give way to it.
  testing_support::writeFile(dir.filePath("out/keep.txt"), "old");

  const ExtractResult r = extractZip(zip, dir.filePath("out"));
  ASSERT_TRUE(r.opened);
  EXPECT_EQ(testing_support::readFile(dir.filePath("out/x/y.txt")), "hello");
  EXPECT_EQ(testing_support::readFile(dir.filePath("out/keep.txt")), "old");
  // This is where "out/../evil.txt" would land, one level above the target.
  EXPECT_FALSE(QFileInfo::exists(dir.filePath("evil.txt")));
  EXPECT_FALSE(QFileInfo(dir.filePath("out/link")).exists());
  // exists() follows a link and is false when its target is missing, so a dangling link would pass
  // the line above; isSymLink() looks at the link itself.
  EXPECT_FALSE(QFileInfo(dir.filePath("out/link")).isSymLink());
  // One file extracted, yet two names at the top of "out" below: the folder "x" made for y.txt,
  // and the old keep.txt.
  EXPECT_EQ(r.extracted.size(), 1);
  EXPECT_EQ(r.skipped.size(), 4);
  EXPECT_TRUE(skippedMessage(r).contains("keep.txt"));
  // No temporary files are left behind.
  EXPECT_EQ(QDir(dir.filePath("out")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(), 2);
}

TEST(ZipExtract, NotAZipIsReported) {
  QTemporaryDir dir;
  testing_support::writeFile(dir.filePath("b.zip"), "not a zip");
  const ExtractResult r = extractZip(dir.filePath("b.zip"), dir.filePath("b"));
  EXPECT_FALSE(r.opened);
  EXPECT_FALSE(r.error.isEmpty());
}

// Only the last extension is cut, so "/d/a.b.zip" gives "/d/a.b". The answer is empty when there
// is no extension to cut, or when what remains is no usable folder name: nothing for ".zip", ".."
// for "...zip", a single blank for " .zip".
TEST(ArchiveFolder, NamedLikeTheArchiveWithoutItsLastExtension) {
  const QList<QPair<QString, QString>> cases = {
      {"/d/a.zip", "/d/a"},         {"/d/a.b.zip", "/d/a.b"},  {"/d/A.CAB", "/d/A"},
      {"/a.zip", "/a"},             {"rel/a.zip", "rel/a"},    {"/d/.zip", ""},
      {"/d/noextension", ""},       {"/d/...zip", ""},         {"/d/ .zip", ""},
  };
  for (const auto& [archive, folder] : cases)
    EXPECT_EQ(extractionFolderFor(archive), folder) << archive.toStdString();
}

// Cabinet names separate folders with a backslash, so "sub\b.txt" has to arrive as out/sub/b.txt.
// The three names expected at the end are a.txt, sub and keep.txt.
TEST(CabExtract, ExtractsFilesAndFoldersKeepingExistingOnes) {
  QTemporaryDir dir;
  const QString cab = dir.filePath("c.cab");
  ASSERT_TRUE(testing_support::makeCab(
      cab, {{"a.txt", "alpha"}, {"sub\\b.txt", "beta"}, {"keep.txt", "new"}}));
  testing_support::writeFile(dir.filePath("out/keep.txt"), "old");

  const ExtractResult r = extractCab(cab, dir.filePath("out"));
  ASSERT_TRUE(r.opened) << r.error.toStdString();
  EXPECT_TRUE(r.error.isEmpty()) << r.error.toStdString();
  EXPECT_EQ(testing_support::readFile(dir.filePath("out/a.txt")), "alpha");
  EXPECT_EQ(testing_support::readFile(dir.filePath("out/sub/b.txt")), "beta");
  EXPECT_EQ(testing_support::readFile(dir.filePath("out/keep.txt")), "old");
  EXPECT_EQ(r.extracted.size(), 2);
  ASSERT_EQ(r.skipped.size(), 1);
  // A skipped line begins with the entry's name; the reason that follows is left open here.
  EXPECT_TRUE(r.skipped.first().startsWith("keep.txt"));
  // The private unpacking folder is gone.
  EXPECT_EQ(QDir(dir.filePath("out")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(), 3);
}

// One bad name costs only its own entry: ok.txt is still written and the two others are counted as
// skipped. "..\evil.txt" shows that a climb spelled with backslashes is caught too.
TEST(CabExtract, UnsafeNamesWriteNothingOutside) {
  QTemporaryDir dir;
  const QString cab = dir.filePath("c.cab");
  ASSERT_TRUE(testing_support::makeCab(
      cab, {{"..\\evil.txt", "bad"}, {"/abs.txt", "bad"}, {"ok.txt", "fine"}}));
  const ExtractResult r = extractCab(cab, dir.filePath("out"));
  ASSERT_TRUE(r.opened);
  EXPECT_FALSE(QFileInfo::exists(dir.filePath("evil.txt")));
  // Looks in the root of the machine's real file system, so a file of that name already there
  // would fail the test.
  EXPECT_FALSE(QFileInfo::exists("/abs.txt"));
  EXPECT_EQ(testing_support::readFile(dir.filePath("out/ok.txt")), "fine");
  EXPECT_EQ(r.skipped.size(), 2);
}

TEST(CabExtract, NotACabinetIsReported) {
  QTemporaryDir dir;
  testing_support::writeFile(dir.filePath("b.cab"), "not a cabinet");
  const ExtractResult r = extractCab(dir.filePath("b.cab"), dir.filePath("b"));
  EXPECT_FALSE(r.opened);
  EXPECT_FALSE(r.error.isEmpty());
  // The target folder must not be made for a file that cannot be opened as a cabinet.
  EXPECT_FALSE(QFileInfo::exists(dir.filePath("b")));
}

// ---- hostile archives: links where the files go, sizes that do not fit or lie, Stop ----------

namespace {

// Everything in a folder, hidden files included: temporary files must never stay behind.
QStringList entriesOf(const QString& folder) {
  // QDir::System adds FIFOs, sockets and device files. The list is sorted by name, so it can be
  // compared with a fixed one. A missing folder gives an empty list just as an empty folder does,
  // so callers that care which it is must also check that the folder exists.
  return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

enum class Kind { Zip, Cab };

// With the defaults left alone the extraction runs under the standard limits and without a
// progress object, so nothing can ask it to stop.
ExtractResult extract(Kind kind, const QString& archive, const QString& target,
                      const ExtractLimits& limits = {}, ExtractProgress* progress = nullptr) {
  return kind == Kind::Zip ? extractZip(archive, target, limits, progress)
                           : extractCab(archive, target, limits, progress);
}

// The same entries as a zip or a cabinet.
QString makeArchive(Kind kind, const QTemporaryDir& dir, const QList<QPair<QString, QByteArray>>& entries) {
  // The fixed names a.zip and a.cab matter to callers: one test lists the temporary folder and
  // expects exactly that name in it.
  if (kind == Kind::Zip) {
    QList<testing_support::ZipEntry> zipEntries;
    for (const auto& [name, data] : entries) zipEntries.append({name, data});
    const QString path = dir.filePath("a.zip");
    makeZip(path, zipEntries);
    return path;
  }
  QList<QPair<QString, QByteArray>> cabEntries;
  // Tests write names with "/" for both kinds. replace() changes the string it is called on, so it
  // works on a copy of the const name.
  for (const auto& [name, data] : entries) cabEntries.append({QString(name).replace('/', '\\'), data});
  const QString path = dir.filePath("a.cab");
  // An ASSERT returns without a value and so cannot be used in a function that returns a string. A
  // failure is recorded here and the path is returned all the same.
  EXPECT_TRUE(testing_support::makeCab(path, cabEntries));
  return path;
}

// Holds no state; the parameter is the kind of archive, so each TEST_P below runs once per kind.
class HostileArchive : public ::testing::TestWithParam<Kind> {};

}  // namespace

TEST_P(HostileArchive, ALinkInPlaceOfTheTargetFolderIsRefused) {
  QTemporaryDir dir;
  const QString archive = makeArchive(GetParam(), dir, {{"x.txt", "x"}});
  ASSERT_TRUE(QDir().mkdir(dir.filePath("elsewhere")));
  // The target "pack" is itself a link to "elsewhere". Following it would put x.txt there, which
  // is why "elsewhere" is checked for being empty.
  ASSERT_TRUE(QFile::link(dir.filePath("elsewhere"), dir.filePath("pack")));
  const ExtractResult r = extract(GetParam(), archive, dir.filePath("pack"));
  EXPECT_TRUE(r.opened);
  EXPECT_TRUE(r.error.contains("symbolic link")) << r.error.toStdString();
  EXPECT_TRUE(r.extracted.isEmpty());
  EXPECT_TRUE(entriesOf(dir.filePath("elsewhere")).isEmpty());
  EXPECT_TRUE(extractionReport(r).contains("symbolic link"));
}

// Here the target is a real folder and only "sub" inside it is a link, so the entry that would
// pass through it is skipped and the rest goes on, unlike a link in place of the target, which
// refuses everything.
TEST_P(HostileArchive, ALinkInsideTheTargetCarriesNoEntryOutside) {
  QTemporaryDir dir;
  const QString archive = makeArchive(GetParam(), dir, {{"sub/x.txt", "x"}, {"ok.txt", "fine"}});
  ASSERT_TRUE(QDir().mkpath(dir.filePath("out")));
  ASSERT_TRUE(QDir().mkdir(dir.filePath("outside")));
  ASSERT_TRUE(QFile::link(dir.filePath("outside"), dir.filePath("out/sub")));
  const ExtractResult r = extract(GetParam(), archive, dir.filePath("out"));
  ASSERT_TRUE(r.opened);
  EXPECT_FALSE(QFileInfo::exists(dir.filePath("outside/x.txt")));
  // "extracted" holds full paths on disk, while "skipped" starts with the name inside the archive,
  // with "/" for a cabinet too.
  EXPECT_EQ(r.extracted, QStringList{dir.filePath("out/ok.txt")});
  ASSERT_EQ(r.skipped.size(), 1);
  EXPECT_TRUE(r.skipped[0].startsWith("sub/x.txt:")) << r.skipped[0].toStdString();
}

TEST_P(HostileArchive, DeclaredSizesPastTheLimitWriteNothing) {
  QTemporaryDir dir;
  const QString archive = makeArchive(GetParam(), dir, {{"a.txt", "small"}, {"zeros.bin", QByteArray(200000, '\0')}});
  ExtractLimits limits;
  // The entries declare 5 + 200000 = 200005 bytes. a.txt alone would fit, so finding nothing
  // extracted shows that the total is checked before the first write.
  limits.maxTotalBytes = 100000;
  const ExtractResult r = extract(GetParam(), archive, dir.filePath("out"), limits);
  EXPECT_TRUE(r.opened);
  EXPECT_TRUE(r.error.contains("more than")) << r.error.toStdString();
  EXPECT_TRUE(r.extracted.isEmpty());
  EXPECT_FALSE(QFileInfo::exists(dir.filePath("out")));  // not even the folder
}

TEST_P(HostileArchive, StopLeavesNoPartialFile) {
  QTemporaryDir dir;
  const QString archive = makeArchive(GetParam(), dir, {{"a.bin", QByteArray(300000, 'a')}});
  ExtractProgress progress;
  // Set before the call, so the result does not depend on the timing of a second thread.
  progress.stop = true;
  const ExtractResult r = extract(GetParam(), archive, dir.filePath("out"), {}, &progress);
  EXPECT_TRUE(r.stopped);
  EXPECT_TRUE(r.extracted.isEmpty());
  EXPECT_FALSE(QFileInfo::exists(dir.filePath("out"))) << entriesOf(dir.filePath("out")).join(',').toStdString();
  EXPECT_TRUE(extractionReport(r).contains("stopped"));
}

// An extraction that writes nothing (refused by its size, or on a disk that takes no more bytes)
// takes away the folders it made and only those: a folder that was there before stays with what
// it held, an empty one of the user's too.
TEST_P(HostileArchive, AnExtractionThatWritesNothingLeavesOnlyWhatWasThereBefore) {
  // One such file is past both bounds used below: the 1000-byte total limit and the 1024-byte file
  // size on the "full disk".
  const QByteArray big(300000, 'z');
  enum class Before { Nothing, EmptyFolder, FolderWithAFile };  // "out" before the extraction
  const struct {
    const char* name;
    Before before;
    bool fullDisk;  // else the set limit refuses the archive
  } cases[] = {
      {"refused, new folder", Before::Nothing, false},
      {"refused, folder there", Before::FolderWithAFile, false},
      {"refused, empty folder there", Before::EmptyFolder, false},
      {"full disk, new folder", Before::Nothing, true},
      {"full disk, folder there", Before::FolderWithAFile, true},
      {"full disk, empty folder there", Before::EmptyFolder, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir dir;
    const QString archive = makeArchive(GetParam(), dir, {{"sub/deep/big.bin", big}, {"top.bin", big}});
    if (c.before == Before::FolderWithAFile) testing_support::writeFile(dir.filePath("out/mine.txt"), "mine");
    if (c.before == Before::EmptyFolder) {
      ASSERT_TRUE(QDir().mkdir(dir.filePath("out")));
    }
    ExtractLimits limits;
    // On the full disk the limits stay at their defaults, so that the failure comes from the
    // writing and not from the size check.
    if (!c.fullDisk) limits.maxTotalBytes = 1000;
    // Declared outside the block because the file-size limit lives only inside it. The archive and
    // the user's file are written before the block, where the limit does not touch them.
    ExtractResult r;
    {
      testing_support::FileSizeLimit full(c.fullDisk ? 1024 : RLIM_INFINITY);
      ASSERT_TRUE(full.ok());
      r = extract(GetParam(), archive, dir.filePath("out"), limits);
    }
    EXPECT_TRUE(r.extracted.isEmpty()) << r.extracted.join(',').toStdString();
    const QStringList left = c.before == Before::FolderWithAFile ? QStringList{"mine.txt"} : QStringList();
    if (c.before == Before::Nothing) {
      EXPECT_FALSE(QFileInfo::exists(dir.filePath("out"))) << entriesOf(dir.filePath("out")).join(',').toStdString();
    } else {
      // Needed beside the listing, which is empty for a missing folder as well and could not tell
      // it from an empty one that stayed.
      EXPECT_TRUE(QFileInfo(dir.filePath("out")).isDir()) << "the user's folder was taken away";
      EXPECT_EQ(entriesOf(dir.filePath("out")).join(',').toStdString(), left.join(',').toStdString());
    }
    // The parent folder is listed too, so a temporary file or folder left next to "out" is
    // noticed. The expected names stand in sorted order, as the listing gives them.
    const QStringList beside = QStringList{GetParam() == Kind::Zip ? "a.zip" : "a.cab"} +
                               (c.before == Before::Nothing ? QStringList() : QStringList{"out"});
    EXPECT_EQ(entriesOf(dir.path()).join(',').toStdString(), beside.join(',').toStdString());
  }
}

// An extraction that runs to its end keeps every folder the archive holds, those it holds empty
// too (a zip lists folders as entries of their own; a cabinet only files), into a new folder or
// an empty one of the user's, and a zip of nothing but folders as well.
TEST_P(HostileArchive, ASuccessfulExtractionKeepsEveryFolderOfTheArchive) {
  const QList<QPair<QString, QByteArray>> someFiles = {
      {"docs/a.txt", "alpha"}, {"photos/2020/june/b.txt", "beta"}, {"top.txt", "top"}};
  // Folder entries, in the order a zip tool writes them: each before what it holds.
  const QStringList folderEntries = {"docs/", "docs/empty/", "photos/", "photos/2020/", "photos/2020/june/",
                                     "photos/2020/july/", "spare/"};
  const struct {
    const char* name;
    bool withFiles;
    bool targetThere;  // "out" is an empty folder of the user's
  } cases[] = {
      {"into a new folder", true, false},
      {"into an empty folder of the user's", true, true},
      {"folders alone", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A cabinet holds files only.
    if (GetParam() == Kind::Cab && !c.withFiles) continue;
    const QList<QPair<QString, QByteArray>> files = c.withFiles ? someFiles : QList<QPair<QString, QByteArray>>();
    QTemporaryDir dir;
    QString archive;
    // The zip gets the seven folder entries first and then the files. docs/empty, photos/2020/july
    // and spare hold no file, so they can come only from their own entries.
    if (GetParam() == Kind::Zip) {
      QList<testing_support::ZipEntry> entries;
      for (const QString& folder : folderEntries) entries.append({folder, {}});
      for (const auto& [name, data] : files) entries.append({name, data});
      archive = dir.filePath("a.zip");
      makeZip(archive, entries);
    } else {
      archive = makeArchive(GetParam(), dir, files);
    }
    if (c.targetThere) {
      ASSERT_TRUE(QDir().mkdir(dir.filePath("out")));
    }
    const ExtractResult r = extract(GetParam(), archive, dir.filePath("out"));
    ASSERT_TRUE(r.opened);
    EXPECT_TRUE(r.error.isEmpty()) << r.error.toStdString();
    // Folder entries must not be reported as skipped, although they yield no file.
    EXPECT_TRUE(r.skipped.isEmpty()) << r.skipped.join('|').toStdString();
    for (const auto& [name, data] : files)
      EXPECT_EQ(testing_support::readFile(dir.filePath("out/" + name)), data) << name.toStdString();
    // For a cabinet only the four folders that the file paths imply can be expected.
    const QStringList folders = GetParam() == Kind::Zip
                                    ? folderEntries
                                    : QStringList{"docs/", "photos/", "photos/2020/", "photos/2020/june/"};
    for (const QString& folder : folders)
      EXPECT_TRUE(QFileInfo(dir.filePath("out/" + folder)).isDir()) << folder.toStdString() << " is gone";
  }
}

// The function turns the parameter into the end of the test's name, as in
// ZipAndCab/HostileArchive.StopLeavesNoPartialFile/Cab. GoogleTest needs these endings to be
// unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(ZipAndCab, HostileArchive, ::testing::Values(Kind::Zip, Kind::Cab),
                         [](const auto& info) { return info.param == Kind::Zip ? "Zip" : "Cab"; });

TEST(ZipExtract, AHeaderThatUnderstatesItsDataStopsTheExtraction) {
  QTemporaryDir dir;
  const QString zip = dir.filePath("lie.zip");
  makeZip(zip, {{"ok.txt", "fine"}, {"big.txt", QByteArray(100000, 'b')}, {"later.txt", "later"}});
  // big.txt now declares 100 bytes but holds 100000, so a check of the declared sizes lets it
  // through and the excess shows only while its data is read. The file before it stays, its own
  // partial output goes, and later.txt is never written.
  testing_support::writeFile(zip, testing_support::withDeclaredSize(testing_support::readFile(zip), "big.txt", 100));
  const ExtractResult r = extractZip(zip, dir.filePath("out"));
  ASSERT_TRUE(r.opened);
  EXPECT_TRUE(r.error.contains("big.txt")) << r.error.toStdString();
  EXPECT_EQ(r.extracted, QStringList{dir.filePath("out/ok.txt")});
  EXPECT_EQ(entriesOf(dir.filePath("out")), QStringList{"ok.txt"});  // no partial file either
}

TEST(ZipExtract, ASizeThatCannotFitOnTheDiskWritesNothing) {
  QTemporaryDir dir;
  const QString zip = dir.filePath("huge.zip");
  makeZip(zip, {{"huge.bin", "tiny"}});
  // 0xFFFFFF00 is 4294967040 bytes, 256 short of 4 GiB, declared for an entry of four bytes.
  testing_support::writeFile(zip, testing_support::withDeclaredSize(testing_support::readFile(zip), "huge.bin", 0xFFFFFF00u));
  // Whatever the disk holds, at most 1 GiB of it counts as free here; the entry claims 4 GiB.
  ExtractLimits limits;
  // A limit of 1 PiB keeps the total limit from refusing first, so the error has to come from the
  // free space.
  limits.maxTotalBytes = qint64(1) << 50;
  // With 100 GiB free the margin becomes 99 GiB, which leaves 1 GiB to use. With less than 1 GiB
  // free the difference is negative and the margin is 0. The claim is about 3 GiB past what counts
  // as free, so small changes on the disk during the test do not matter.
  limits.freeSpaceMargin = qMax<qint64>(0, QStorageInfo(dir.path()).bytesAvailable() - (qint64(1) << 30));
  const ExtractResult r = extractZip(zip, dir.filePath("out"), limits);
  EXPECT_TRUE(r.error.contains("free")) << r.error.toStdString();
  EXPECT_FALSE(QFileInfo::exists(dir.filePath("out")));
}

// An archive fits when its size is at most the limit and size plus margin is at most the free
// space: 9900 + 100 = 10000 passes, 9901 + 100 does not. A free space of -1 means unknown and
// turns that check off, whereas 0 is a real, full disk. A null word means no error is expected.
TEST(ExtractLimits, DeclaredSizeAgainstLimitAndFreeSpace) {
  struct Case { qint64 declared, free, limit, margin; const char* word; };
  const Case cases[] = {
      {1000, 10000, 5000, 100, nullptr},      // fits
      {5000, 100000, 5000, 100, nullptr},     // exactly the limit
      {5001, 100000, 5000, 100, "more than"}, // past the limit
      {9901, 10000, 50000, 100, "free"},      // would eat into the margin
      {9900, 10000, 50000, 100, nullptr},     // leaves exactly the margin
      {10, -1, 50000, 100, nullptr},          // free space unknown: the limit alone
      {10, 0, 50000, 100, "but that disk has only 0 bytes free"},  // a full disk, in plain words
  };
  for (const Case& c : cases) {
    // The limits are filled by position, total limit first and margin second.
    const QString error = checkDeclaredSize(c.declared, c.free, {c.limit, c.margin});
    if (c.word)
      EXPECT_TRUE(error.contains(c.word)) << c.declared << " " << error.toStdString();
    else
      EXPECT_TRUE(error.isEmpty()) << c.declared << " " << error.toStdString();
  }
}

// A missing settings file gives the default, checked only as a lower bound of 4 GiB. The setting
// counts in MiB, so 3 becomes 3 << 20 = 3145728 bytes.
TEST(ExtractLimits, TheLimitIsASettingWithAGenerousDefault) {
  QTemporaryDir dir;
  EXPECT_GE(readExtractLimits(dir.filePath("missing.ini")).maxTotalBytes, qint64(4) << 30);
  testing_support::writeFile(dir.filePath("s.ini"), "[Archive]\nExtractLimitMiB=3\n");
  EXPECT_EQ(readExtractLimits(dir.filePath("s.ini")).maxTotalBytes, qint64(3) << 20);
}
