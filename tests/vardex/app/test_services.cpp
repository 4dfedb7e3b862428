/*
 * Exercises, without any main window, how the data folder is chosen and filled, how file sizes are
 * read, how the Temp folder is emptied and how button pictures are found. Each test builds its own
 * tree in a QTemporaryDir, calls the functions directly and judges them by return values and by
 * what is left on disk. Outside those trees, one test changes the working directory of the whole
 * process, and the last reads the pictures below SUITE_BIN_DIR.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "tests/support/TestFiles.h"
#include "vardex/app/ButtonPictures.h"
#include "vardex/app/DataFolder.h"

using namespace vardex;
using testing_support::readFile;
using testing_support::writeFile;

// A non-empty second argument wins, made absolute and without its trailing slash. Otherwise a
// program folder that holds Bmps serves itself, and one that lacks it or does not exist gives way
// to "vardex" below the share folder.
TEST(DataFolder, ChoiceOfTheFolder) {
  QTemporaryDir dir;
  const QString withBmps = dir.filePath("prog");
  ASSERT_TRUE(QDir().mkpath(withBmps + "/Bmps"));
  const QString withoutBmps = dir.filePath("bare");
  ASSERT_TRUE(QDir().mkpath(withoutBmps));
  const QString home = dir.filePath("share");

  EXPECT_EQ(datafolder::choose(withBmps, "", home), withBmps);
  EXPECT_EQ(datafolder::choose(withoutBmps, "", home), home + "/vardex");
  EXPECT_EQ(datafolder::choose(dir.filePath("missing"), "", home), home + "/vardex");
  EXPECT_EQ(datafolder::choose(withBmps, dir.filePath("mine/"), home), dir.filePath("mine"));
  EXPECT_EQ(datafolder::choose(withBmps, "rel", home), QDir::current().absoluteFilePath("rel"));
}

TEST(DataFolder, ShippedFilesAreCopiedWithoutOverwriting) {
  QTemporaryDir dir;
  const QString program = dir.filePath("prog");
  writeFile(program + "/Bmps/a.bmp", "A");
  writeFile(program + "/Help/Index.htm", "shipped index");
  writeFile(program + "/Help/deep/page.htm", "deep");
  writeFile(program + "/StartTip.Txt", "tip");
  writeFile(program + "/Unrelated.txt", "no");
  const QString root = dir.filePath("data/vardex");
  // The file is there before the copy and differs from the shipped one, so a kept file can be told
  // from an overwritten one.
  writeFile(root + "/Help/Index.htm", "user's own");

  QString error;
  ASSERT_TRUE(datafolder::prepareRoot(root, program, &error)) << error.toStdString();
  EXPECT_EQ(readFile(root + "/Bmps/a.bmp"), "A");
  EXPECT_EQ(readFile(root + "/Help/Index.htm"), "user's own");
  EXPECT_EQ(readFile(root + "/Help/deep/page.htm"), "deep");
  EXPECT_EQ(readFile(root + "/StartTip.Txt"), "tip");
  EXPECT_FALSE(QFileInfo::exists(root + "/Unrelated.txt"));
  EXPECT_FALSE(QFileInfo::exists(root + "/TipHelp.Txt"));  // not shipped here: nothing to copy
}

TEST(DataFolder, FoldersAreCreatedOrTheFailureIsNamed) {
  QTemporaryDir dir;
  QString error;
  ASSERT_TRUE(datafolder::createDataFolders(dir.path(), &error));
  for (const char* name : {"BackUpOrganizer", "Catalogs", "Pictures", "Temp",
                              "EMailAttachments", "Help"})
    EXPECT_TRUE(QFileInfo(dir.filePath(name)).isDir()) << name;

  // A file where a folder belongs cannot become one.
  QTemporaryDir other;
  writeFile(other.filePath("Catalogs"), "a file");
  EXPECT_FALSE(datafolder::createDataFolders(other.path(), &error));
  EXPECT_TRUE(error.contains(other.filePath("Catalogs"))) << error.toStdString();
  writeFile(other.filePath("plain"), "x");
  // Nothing can be created below a plain file, whatever the rights of the user who runs the tests,
  // so this failure is dependable.
  EXPECT_FALSE(datafolder::prepareRoot(other.filePath("plain/root"), other.path(), &error));
  EXPECT_TRUE(error.contains(other.filePath("plain/root"))) << error.toStdString();
}

// Whatever is not a regular file counts as 0, just like an empty or missing one; a link gives the
// size of its target.
TEST(FileSize, SizesOfWhatAPathCanName) {
  QTemporaryDir dir;
  writeFile(dir.filePath("five"), "12345");
  writeFile(dir.filePath("empty"), "");
  const QString fifo = dir.filePath("fifo");
  // A FIFO has no writer here, so a size lookup that opened it for reading would hang.
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  QFile sparse(dir.filePath("sparse"));
  ASSERT_TRUE(sparse.open(QIODevice::WriteOnly));
  // 3 * 1024^3 is 3221225472, above the 2147483647 a signed 32-bit size can hold. The qint64 comes
  // first so that the product itself is not computed in int.
  ASSERT_TRUE(sparse.resize(qint64(3) * 1024 * 1024 * 1024));
  sparse.close();
  ASSERT_TRUE(QFile::link(dir.filePath("five"), dir.filePath("link")));

  const QList<QPair<QString, qint64>> cases = {
      {dir.filePath("missing"), 0}, {dir.filePath("five"), 5},  {dir.filePath("empty"), 0},
      {fifo, 0},                    {dir.path(), 0},            {"/dev/null", 0},
      {dir.filePath("sparse"), 3221225472LL}, {dir.filePath("link"), 5}, {"", 0},
  };
  for (const auto& [path, size] : cases)
    EXPECT_EQ(datafolder::fileSize(path), size) << path.toStdString();
}

TEST(TempFolder, OnlyRegularFilesOfARealTempFolderGo) {
  QTemporaryDir dir;
  const QString temp = dir.filePath("Temp");
  writeFile(temp + "/undo1.bmp", "x");
  writeFile(temp + "/undo2.bmp", "x");
  writeFile(temp + "/.marker", "x");
  writeFile(temp + "/sub/inner.bmp", "x");
  writeFile(dir.filePath("outside.txt"), "keep");
  ASSERT_TRUE(QFile::link(dir.filePath("outside.txt"), temp + "/link.txt"));
  ASSERT_EQ(::mkfifo(QFile::encodeName(temp + "/fifo").constData(), 0600), 0);

  // Of the six entries in Temp only the two plain files count; the hidden file, the subfolder, the
  // link and the FIFO stay.
  EXPECT_EQ(datafolder::clearTempFolder(dir.path()), 2);
  EXPECT_FALSE(QFileInfo::exists(temp + "/undo1.bmp"));
  EXPECT_FALSE(QFileInfo::exists(temp + "/undo2.bmp"));
  EXPECT_TRUE(QFileInfo::exists(temp + "/.marker"));
  EXPECT_TRUE(QFileInfo::exists(temp + "/sub/inner.bmp"));
  EXPECT_TRUE(QFileInfo(temp + "/link.txt").isSymLink());
  EXPECT_EQ(readFile(dir.filePath("outside.txt")), "keep");
}

TEST(TempFolder, ASymlinkedTempOrARelativeRootIsLeftAlone) {
  QTemporaryDir dir;
  writeFile(dir.filePath("elsewhere/precious.txt"), "keep");
  ASSERT_TRUE(QDir().mkpath(dir.filePath("root")));
  // Temp leads to a folder outside the root, so a clearing that followed the link would delete
  // precious.txt.
  ASSERT_TRUE(QFile::link(dir.filePath("elsewhere"), dir.filePath("root/Temp")));
  EXPECT_EQ(datafolder::clearTempFolder(dir.filePath("root")), 0);
  EXPECT_EQ(readFile(dir.filePath("elsewhere/precious.txt")), "keep");

  writeFile(dir.filePath("rel/Temp/a.tmp"), "x");
  // From here "rel" names a folder with a real Temp file, so the 0 below shows that a relative
  // root is refused, not that nothing was found.
  ASSERT_TRUE(QDir::setCurrent(dir.path()));
  EXPECT_EQ(datafolder::clearTempFolder("rel"), 0);
  EXPECT_EQ(datafolder::clearTempFolder(""), 0);
  EXPECT_TRUE(QFileInfo::exists(dir.filePath("rel/Temp/a.tmp")));
  EXPECT_EQ(datafolder::clearTempFolder(dir.filePath("missing")), 0);
}

TEST(ButtonPictures, FoundByNameIgnoringCaseAndShippedOnce) {
  QTemporaryDir root;
  writeFile(root.filePath("Bmps/Stop.bmp"), "x");
  writeFile(root.filePath("Bmps/New16_h.Bmp"), "x");
  const std::pair<const char*, const char*> cases[] = {
      {"Stop.bmp", "Stop.bmp"}, {"Stop.Bmp", "Stop.bmp"}, {"STOP.BMP", "Stop.bmp"},
      {"new16_H.bmp", "New16_h.Bmp"}, {"Undo.Bmp", ""}, {"", ""}};
  for (const auto& [name, file] : cases) {
    const QString found = pictures::pathOf(root.path(), name);
    // A match returns the name as it is spelled on disk: "STOP.BMP" gives Bmps/Stop.bmp. An empty
    // second entry in the table stands for no match.
    EXPECT_EQ(found, *file ? root.filePath(QString("Bmps/") + file) : QString()) << name;
  }
  EXPECT_EQ(pictures::pathOf(QString(), "Stop.bmp"), QString());

  // The shipped pictures: each name once, whatever its case, and every spelling the windows
  // use is found.
  const QString shipped = qEnvironmentVariable("SUITE_BIN_DIR");
  const QStringList names = QDir(shipped + "/Bmps").entryList(QDir::Files);
  QStringList lower;
  for (const QString& n : names) lower << n.toLower();
  // Two names that differ only in case fold into one here and make the list shorter than the
  // folder's.
  lower.removeDuplicates();
  EXPECT_EQ(lower.size(), names.size());
  for (const char* spelling : {"search16_h.bmp", "Stop.bmp", "Stop.Bmp", "New16_h.Bmp",
                               "Undo.bmp", "Undo.Bmp", "BulbOn.bmp", "BulbOff.Bmp", "Check.bmp",
                               "Table4.bmp", "Led2on.bmp", "Led2off.bmp", "AddMusic.Bmp",
                               "AddSound.Bmp", "Undo3.Bmp", "Sound.Bmp", "ETIRER.BMP", "Video.BMP"})
    EXPECT_FALSE(pictures::pathOf(shipped, spelling).isEmpty()) << spelling;
}
