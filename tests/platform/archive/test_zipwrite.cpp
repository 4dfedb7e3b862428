#include <gtest/gtest.h>
#include <quazip.h>
#include <quazipfile.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include "platform/archive/ZipWrite.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/TestFiles.h"

using archive::writeZip;
using testing_support::readFile;
using testing_support::writeFile;

namespace {

// name -> bytes of every entry, in archive order.
QList<std::pair<QString, QByteArray>> entriesOf(const QString& zipPath) {
  QList<std::pair<QString, QByteArray>> out;
  QuaZip zip(zipPath);
  if (!zip.open(QuaZip::mdUnzip)) return out;
  for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
    QuaZipFile f(&zip);
    f.open(QIODevice::ReadOnly);
    out.append({zip.getCurrentFileName(), f.readAll()});
  }
  return out;
}

QStringList folderEntries(const QString& folder) {
  return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                QDir::Name);
}

}  // namespace

TEST(ZipWrite, StoresBareNamesOnceEachWithTimesAndProgress) {
  QTemporaryDir dir;
  writeFile(dir.filePath("a/x.txt"), "first");
  writeFile(dir.filePath("b/x.txt"), "second");
  writeFile(dir.filePath("b/\u00e9t\u00e9.jpg"), QByteArray(100'000, 'z'));
  const QDateTime old = QDateTime::fromSecsSinceEpoch(1'500'000'000);
  {
    QFile f(dir.filePath("a/x.txt"));
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(old, QFileDevice::FileModificationTime));
  }
  QList<int> seen;
  const auto r = writeZip({dir.filePath("a/x.txt"), dir.filePath("b/x.txt"),
                           dir.filePath("b/\u00e9t\u00e9.jpg")},
                          dir.filePath("out.zip"), [&](int done, int total) {
                            EXPECT_EQ(total, 3);
                            seen << done;
                          });
  ASSERT_TRUE(r.ok) << qPrintable(r.error);
  EXPECT_EQ(r.added, 2);
  EXPECT_EQ(r.leftOut, QStringList{dir.filePath("b/x.txt")});
  EXPECT_EQ(seen, (QList<int>{1, 2, 3}));
  const auto entries = entriesOf(dir.filePath("out.zip"));
  ASSERT_EQ(entries.size(), 2);
  EXPECT_EQ(entries[0], std::make_pair(QString("x.txt"), QByteArray("first")));
  EXPECT_EQ(entries[1].first, QString("\u00e9t\u00e9.jpg"));
  EXPECT_EQ(entries[1].second, QByteArray(100'000, 'z'));
  EXPECT_LT(QFileInfo(dir.filePath("out.zip")).size(), 10'000);  // deflated

  QuaZip zip(dir.filePath("out.zip"));
  ASSERT_TRUE(zip.open(QuaZip::mdUnzip));
  ASSERT_TRUE(zip.setCurrentFile("x.txt"));
  QuaZipFileInfo64 info;
  ASSERT_TRUE(zip.getCurrentFileInfo(&info));
  EXPECT_EQ(info.method, Z_DEFLATED);
  EXPECT_TRUE(info.flags & 0x800);  // the name is UTF-8
  EXPECT_LE(qAbs(info.dateTime.secsTo(old.toLocalTime())), 2);  // the format keeps 2 s steps
  EXPECT_EQ(folderEntries(dir.path()), (QStringList{"a", "b", "out.zip"}));
}

// Whatever ends a run early, the archive that was there stays byte for byte, and nothing of the
// new one is left beside it.
TEST(ZipWrite, AFailureOrAStopKeepsTheOldArchive) {
  QTemporaryDir dir;
  writeFile(dir.filePath("src/one.txt"), "one");
  writeFile(dir.filePath("src/two.txt"), "two");
  writeFile(dir.filePath("out/set.zip"), "the old archive");
  const QString target = dir.filePath("out/set.zip");

  auto r = writeZip({dir.filePath("src/one.txt"), dir.filePath("src/gone.txt")}, target);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.failedFile, dir.filePath("src/gone.txt"));
  EXPECT_TRUE(r.error.contains(dir.filePath("src/gone.txt"))) << qPrintable(r.error);

  std::atomic_bool stop{false};
  r = writeZip({dir.filePath("src/one.txt"), dir.filePath("src/two.txt")}, target,
               [&](int, int) { stop = true; }, &stop);
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(r.stopped);

  EXPECT_EQ(readFile(target), "the old archive");
  EXPECT_EQ(folderEntries(dir.filePath("out")), QStringList{"set.zip"});

  // A target that names a folder is refused, and the folder is left alone.
  r = writeZip({dir.filePath("src/one.txt")}, dir.filePath("out"));
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.failedFile, dir.filePath("out"));
  EXPECT_EQ(folderEntries(dir.filePath("out")), QStringList{"set.zip"});

  // An archive named like one of its sources would replace that source.
  r = writeZip({dir.filePath("src/one.txt"), dir.filePath("src/two.txt")},
               dir.filePath("src/two.txt"));
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.failedFile, dir.filePath("src/two.txt"));
  EXPECT_EQ(readFile(dir.filePath("src/two.txt")), "two");
  EXPECT_EQ(folderEntries(dir.filePath("src")), (QStringList{"one.txt", "two.txt"}));

  // A complete run replaces the old archive.
  r = writeZip({dir.filePath("src/one.txt"), dir.filePath("src/two.txt")}, target);
  ASSERT_TRUE(r.ok) << qPrintable(r.error);
  EXPECT_EQ(entriesOf(target).size(), 2);
  EXPECT_EQ(folderEntries(dir.filePath("out")), QStringList{"set.zip"});
}

// A disk that fills up half way through the new archive leaves the old one byte for byte and
// nothing beside it.
TEST(ZipWrite, AFullDiskKeepsTheOldArchive) {
  QTemporaryDir dir;
  QByteArray noise(300'000, Qt::Uninitialized);
  QRandomGenerator gen(11);
  for (char& c : noise) c = static_cast<char>(gen.generate() & 0xFF);
  writeFile(dir.filePath("src/one.bin"), noise);
  writeFile(dir.filePath("out/set.zip"), "the old archive");
  archive::ZipWriteResult r;
  {
    testing_support::FileSizeLimit limit(64'000);
    ASSERT_TRUE(limit.ok());
    r = writeZip({dir.filePath("src/one.bin")}, dir.filePath("out/set.zip"));
  }
  EXPECT_FALSE(r.ok);
  // The archive could not be written: it is named, not the file being added.
  EXPECT_EQ(r.failedFile, dir.filePath("out/set.zip"));
  EXPECT_TRUE(r.error.contains("one.bin")) << qPrintable(r.error);
  EXPECT_EQ(readFile(dir.filePath("out/set.zip")), "the old archive");
  EXPECT_EQ(folderEntries(dir.filePath("out")), QStringList{"set.zip"});
}
