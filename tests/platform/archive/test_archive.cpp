#include "tests/support/MakeCab.h"  // first: see there

#include <gtest/gtest.h>
#include <quazip.h>
#include <quazipfile.h>
#include <quazipnewinfo.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "platform/archive/ArchiveFolder.h"
#include "platform/archive/CabExtract.h"
#include "platform/archive/SafeName.h"
#include "platform/archive/ZipExtract.h"
#include "tests/support/MakeZip.h"
#include "tests/support/TestFiles.h"

using namespace archive;
using testing_support::makeZip;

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
    if (c.nested) {
      EXPECT_TRUE(path.startsWith("/base/")) << c.name;
    }
  }
}

TEST(ZipExtract, ExtractsSafeEntriesAndListsTheRest) {
  QTemporaryDir dir;
  const QString zip = dir.filePath("a.zip");
  makeZip(zip, {{"x/y.txt", "hello"},
                {"../evil.txt", "bad"},
                {"/abs.txt", "bad"},
                {"link", "/etc/passwd", true},
                {"keep.txt", "new"}});
  testing_support::writeFile(dir.filePath("out/keep.txt"), "old");

  const ExtractResult r = extractZip(zip, dir.filePath("out"));
  ASSERT_TRUE(r.opened);
  EXPECT_EQ(testing_support::readFile(dir.filePath("out/x/y.txt")), "hello");
  EXPECT_EQ(testing_support::readFile(dir.filePath("out/keep.txt")), "old");
  EXPECT_FALSE(QFileInfo::exists(dir.filePath("evil.txt")));
  EXPECT_FALSE(QFileInfo(dir.filePath("out/link")).exists());
  EXPECT_FALSE(QFileInfo(dir.filePath("out/link")).isSymLink());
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

TEST(ArchiveFolder, NamedLikeTheArchiveWithoutItsLastExtension) {
  const QList<QPair<QString, QString>> cases = {
      {"/d/a.zip", "/d/a"},         {"/d/a.b.zip", "/d/a.b"},  {"/d/A.CAB", "/d/A"},
      {"/a.zip", "/a"},             {"rel/a.zip", "rel/a"},    {"/d/.zip", ""},
      {"/d/noextension", ""},       {"/d/...zip", ""},         {"/d/ .zip", ""},
  };
  for (const auto& [archive, folder] : cases)
    EXPECT_EQ(extractionFolderFor(archive), folder) << archive.toStdString();
}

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
  EXPECT_TRUE(r.skipped.first().startsWith("keep.txt"));
  // The private unpacking folder is gone.
  EXPECT_EQ(QDir(dir.filePath("out")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(), 3);
}

TEST(CabExtract, UnsafeNamesWriteNothingOutside) {
  QTemporaryDir dir;
  const QString cab = dir.filePath("c.cab");
  ASSERT_TRUE(testing_support::makeCab(
      cab, {{"..\\evil.txt", "bad"}, {"/abs.txt", "bad"}, {"ok.txt", "fine"}}));
  const ExtractResult r = extractCab(cab, dir.filePath("out"));
  ASSERT_TRUE(r.opened);
  EXPECT_FALSE(QFileInfo::exists(dir.filePath("evil.txt")));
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
  EXPECT_FALSE(QFileInfo::exists(dir.filePath("b")));
}
