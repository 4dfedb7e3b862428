#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <unistd.h>

#include "platform/archive/CabWrite.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/TestFiles.h"

using archive::writeCab;
using testing_support::readFile;
using testing_support::runProgram;
using testing_support::writeFile;

namespace {

QStringList folderEntries(const QString& folder) {
  return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                QDir::Name);
}

QByteArray noise(int size) {
  QByteArray bytes(size, Qt::Uninitialized);
  QRandomGenerator gen(size);
  for (char& c : bytes) c = static_cast<char>(gen.generate() & 0xFF);
  return bytes;
}

void setTime(const QString& path, const QDateTime& when) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadWrite));
  ASSERT_TRUE(f.setFileTime(when, QFileDevice::FileModificationTime));
}

}  // namespace

// What another program reads back: the test passes cabextract's own check, and extraction gives
// each source's bytes under its bare name, with its date. A second source of a stored name is
// left out and reported.
TEST(CabWrite, CabextractReadsBackBareNamesBytesAndDates) {
  QTemporaryDir dir;
  writeFile(dir.filePath("a/notes.txt"), QByteArray(50'000, 'n'));
  writeFile(dir.filePath("b/photo.jpg"), noise(300'000));
  writeFile(dir.filePath("b/notes.txt"), "another folder's notes");
  writeFile(dir.filePath("b/\u00e9t\u00e9.txt"), "summer");
  const QDateTime when = QDateTime::fromSecsSinceEpoch(1'500'000'000);  // an even second
  setTime(dir.filePath("a/notes.txt"), when);
  const QString target = dir.filePath("out/set.CAB");
  QDir().mkpath(dir.filePath("out"));
  QList<std::pair<int, int>> steps;
  const auto r = writeCab({dir.filePath("a/notes.txt"), dir.filePath("b/photo.jpg"),
                           dir.filePath("b/notes.txt"), dir.filePath("b/\u00e9t\u00e9.txt")},
                          target, [&](int done, int total) { steps.append({done, total}); });
  ASSERT_TRUE(r.ok) << qPrintable(r.error);
  EXPECT_EQ(r.added, 3);
  EXPECT_EQ(r.leftOut, QStringList{dir.filePath("b/notes.txt")});
  ASSERT_FALSE(steps.isEmpty());
  EXPECT_EQ(steps.last(), std::make_pair(4, 4));

  QByteArray out;
  ASSERT_EQ(runProgram("cabextract", {"-t", target}, &out), 0) << out.constData();
  ASSERT_EQ(runProgram("cabextract", {"-q", "-d", dir.filePath("x"), target}), 0);
  EXPECT_EQ(folderEntries(dir.filePath("x")),
            (QStringList{"notes.txt", "photo.jpg", "\u00e9t\u00e9.txt"}));
  EXPECT_EQ(readFile(dir.filePath("x/notes.txt")), readFile(dir.filePath("a/notes.txt")));
  EXPECT_EQ(readFile(dir.filePath("x/photo.jpg")), readFile(dir.filePath("b/photo.jpg")));
  EXPECT_EQ(readFile(dir.filePath("x/\u00e9t\u00e9.txt")), "summer");
  EXPECT_LE(std::abs(QFileInfo(dir.filePath("x/notes.txt")).lastModified().secsTo(when)), 2);
  EXPECT_EQ(folderEntries(dir.filePath("out")), QStringList{"set.CAB"});
}

// Whatever ends a run early, the cabinet that was there stays byte for byte, and nothing of the
// new one is left beside it.
TEST(CabWrite, AFailureOrAStopKeepsTheOldCabinet) {
  QTemporaryDir dir;
  writeFile(dir.filePath("src/one.bin"), noise(200'000));
  writeFile(dir.filePath("src/two.bin"), noise(200'001));
  writeFile(dir.filePath("out/set.CAB"), "the old cabinet");
  const QString target = dir.filePath("out/set.CAB");
  const QStringList both{dir.filePath("src/one.bin"), dir.filePath("src/two.bin")};

  auto r = writeCab({dir.filePath("src/one.bin"), dir.filePath("src/gone.bin")}, target);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.failedFile, dir.filePath("src/gone.bin"));
  EXPECT_TRUE(r.error.contains(dir.filePath("src/gone.bin"))) << qPrintable(r.error);

  std::atomic_bool stop{false};
  r = writeCab(both, target, [&](int, int) { stop = true; }, &stop);
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(r.stopped);

  {
    // The disk fills up half way through the new cabinet.
    testing_support::FileSizeLimit limit(100'000);
    ASSERT_TRUE(limit.ok());
    r = writeCab(both, target);
  }
  EXPECT_FALSE(r.ok);
  EXPECT_FALSE(r.stopped);
  EXPECT_FALSE(r.error.isEmpty());

  r = writeCab(both, dir.filePath("src/two.bin"));
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.failedFile, dir.filePath("src/two.bin"));

  EXPECT_EQ(readFile(target), "the old cabinet");
  EXPECT_EQ(folderEntries(dir.filePath("out")), QStringList{"set.CAB"});
  EXPECT_EQ(folderEntries(dir.filePath("src")), (QStringList{"one.bin", "two.bin"}));

  r = writeCab(both, target);
  ASSERT_TRUE(r.ok) << qPrintable(r.error);
  EXPECT_EQ(runProgram("cabextract", {"-t", target}), 0);
}

// Batches the format cannot hold are refused before a byte is written: more files than a
// cabinet counts, or more bytes than one folder takes (sparse files, so no disk is used).
TEST(CabWrite, BatchesPastTheFormatsLimitsAreRefusedUpFront) {
  QTemporaryDir dir;
  const QString target = dir.filePath("out.CAB");
  for (const char* name : {"big1.bin", "big2.bin"}) {
    QFile f(dir.filePath(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_TRUE(f.resize(1'100'000'000));
  }
  auto r = writeCab({dir.filePath("big1.bin"), dir.filePath("big2.bin")}, target);
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(r.error.contains("2 GB")) << qPrintable(r.error);
  EXPECT_FALSE(QFileInfo::exists(target));

  writeFile(dir.filePath("many/0"), "x");
  QStringList many{dir.filePath("many/0")};
  for (int i = 1; i <= archive::kCabMaxFiles; ++i) {
    const QString path = dir.filePath("many/" + QString::number(i));
    ASSERT_EQ(::symlink("0", QFile::encodeName(path).constData()), 0);
    many << path;
  }
  r = writeCab(many, target);
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(r.error.contains("65535")) << qPrintable(r.error);
  EXPECT_EQ(folderEntries(dir.path()), (QStringList{"big1.bin", "big2.bin", "many"}));
}
