/*
 * Checks moving, copying, copying over and trashing of files, mostly by comparing bytes, modes,
 * times and folder listings before and after. Failures come from a subclass that refuses writes
 * after a set number of chunks, so the clean-up paths run without a full disk. Moves between two
 * file systems have their own fixture, because there a rename cannot work and the file must be
 * copied and then removed. In each failing case the source stays whole, an old target keeps its
 * bytes and no temporary file remains.
 */
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>

#include "platform/safefile/SafeFile.h"
#include "tests/support/TestFiles.h"

using safefile::FileOps;
using safefile::Result;
using testing_support::readFile;
using testing_support::writeFile;

namespace {

// Fails every write after the first `allowed` ones, as a full disk would.
class FailingOps : public FileOps {
 public:
  // The count belongs to the object and is used up by its calls, so a test that needs a fresh
  // count makes a new object.
  explicit FailingOps(int allowed) : allowed_(allowed) {}

 protected:
  bool writeChunk(int fd, const char* data, qint64 size) override {
    // The count is tested before it drops. With allowed = 1 the first chunk sees 1 and is written,
    // the second sees 0 and fails, and later ones see negative values and fail too.
    if (allowed_-- <= 0) {
      // Leaves errno as a real write to a full disk would, for code that reads the reason from it.
      errno = ENOSPC;
      return false;
    }
    return FileOps::writeChunk(fd, data, size);
  }

 private:
  int allowed_;
};

QStringList entriesOf(const QString& folder) {
  return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                QDir::Name);
}

// Gives 0 when stat fails, so two unreadable paths would count as one device and the fixture would
// skip.
dev_t deviceOf(const QString& path) {
  struct stat st {};
  return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_dev : 0;
}

}  // namespace

TEST(SafeFileMove, RenamesWithinAFolder) {
  QTemporaryDir dir;
  writeFile(dir.filePath("a.txt"), "alpha");
  const auto outcome = FileOps().move(dir.filePath("a.txt"), dir.filePath("b.txt"));
  EXPECT_EQ(outcome.result, Result::Done);
  EXPECT_FALSE(QFileInfo::exists(dir.filePath("a.txt")));
  EXPECT_EQ(readFile(dir.filePath("b.txt")), "alpha");
}

TEST(SafeFileMove, NeverReplacesAnExistingTarget) {
  QTemporaryDir dir;
  writeFile(dir.filePath("a.txt"), "source bytes");
  writeFile(dir.filePath("sub/b.txt"), "target bytes");
  // The second target is a folder: it counts as existing too, and the file is not moved into it.
  for (const QString& target : {dir.filePath("sub/b.txt"), dir.filePath("sub")}) {
    const auto outcome = FileOps().move(dir.filePath("a.txt"), target);
    EXPECT_EQ(outcome.result, Result::TargetExists) << target.toStdString();
  }
  EXPECT_EQ(readFile(dir.filePath("a.txt")), "source bytes");
  EXPECT_EQ(readFile(dir.filePath("sub/b.txt")), "target bytes");
}

TEST(SafeFileMove, OntoItselfIsNothing) {
  QTemporaryDir dir;
  writeFile(dir.filePath("a.txt"), "x");
  // The same path gives SameFile, not TargetExists, so a caller can tell a move that changes
  // nothing from a refused one.
  EXPECT_EQ(FileOps().move(dir.filePath("a.txt"), dir.filePath("a.txt")).result, Result::SameFile);
  EXPECT_EQ(readFile(dir.filePath("a.txt")), "x");
}

TEST(SafeFileMove, MissingSourceFails) {
  QTemporaryDir dir;
  const auto outcome = FileOps().move(dir.filePath("none"), dir.filePath("b"));
  EXPECT_EQ(outcome.result, Result::Failed);
  EXPECT_FALSE(outcome.error.isEmpty());
  // A failed move must not leave an empty target behind.
  EXPECT_FALSE(QFileInfo::exists(dir.filePath("b")));
}

// Pairs the usual temporary folder with one in /dev/shm, normally a memory file system of its own.
// Tests skip where that pair cannot be had.
class SafeFileAcrossVolumes : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!QFileInfo(QStringLiteral("/dev/shm")).isWritable()) GTEST_SKIP() << "no /dev/shm";
    other = std::make_unique<QTemporaryDir>(QStringLiteral("/dev/shm/safefile-XXXXXX"));
    ASSERT_TRUE(other->isValid());
    // On a single file system a plain rename would do, and the tests would pass without running
    // the copy they are about.
    if (deviceOf(other->path()) == deviceOf(here.path()))
      GTEST_SKIP() << "/dev/shm and the temporary folder are one file system";
  }
  QTemporaryDir here;
  // Held by pointer because it can be made only after SetUp() has found /dev/shm writable.
  std::unique_ptr<QTemporaryDir> other;
};

TEST_F(SafeFileAcrossVolumes, KeepsContentModeAndTimeAndRemovesTheSource) {
  const QString source = other->filePath("song.mp3");
  QByteArray bytes(300000, '\0');
  // Byte i holds i * 7 cut to 8 bits, so i = 37 gives 259 - 256 = 3. The values differ within each
  // run of 256 bytes, so bytes out of place show up, which a constant fill would hide.
  for (int i = 0; i < bytes.size(); ++i) bytes[i] = char(i * 7);
  writeFile(source, bytes);
  // A script keeps its execute bits; the temporary copy starts out 0600.
  ASSERT_EQ(::chmod(QFile::encodeName(source).constData(), 0754), 0);
  // A time long past cannot be mistaken for the moment of the copy.
  const QDateTime stamp = QDateTime::fromSecsSinceEpoch(1262304000);  // 2010-01-01
  {
    // setFileTime() needs an open file. The scope closes it before the move, and nothing is
    // written that would set the time anew.
    QFile f(source);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(stamp, QFileDevice::FileModificationTime));
  }
  const QString target = here.filePath("song.mp3");
  const auto outcome = FileOps().move(source, target);
  ASSERT_EQ(outcome.result, Result::Done) << outcome.error.toStdString();
  EXPECT_FALSE(QFileInfo::exists(source));
  EXPECT_EQ(readFile(target), bytes);
  // Compared in whole seconds, as two file systems may keep fractions with different precision.
  EXPECT_EQ(QFileInfo(target).lastModified().toSecsSinceEpoch(), stamp.toSecsSinceEpoch());
  struct stat st {};
  ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0754u);
  // The target is the sole entry, so the temporary copy was renamed or removed.
  EXPECT_EQ(entriesOf(here.path()), QStringList{"song.mp3"});
}

TEST_F(SafeFileAcrossVolumes, AFailedWriteLeavesTheSourceAndNoTemporaryFile) {
  const QString source = other->filePath("a.bin");
  // Must be larger than one chunk, or the round with allowed = 1 would finish the copy and
  // succeed.
  writeFile(source, QByteArray(200000, 'a'));
  // 0 fails before any byte lands; 1 fails with part of the file already in the temporary copy,
  // which then has to be removed.
  for (int allowed : {0, 1}) {
    FailingOps ops(allowed);
    const auto outcome = ops.move(source, here.filePath("a.bin"));
    EXPECT_EQ(outcome.result, Result::Failed) << allowed;
    // The source may be removed only after the copy is complete, so here it still holds all its
    // bytes.
    EXPECT_EQ(readFile(source), QByteArray(200000, 'a'));
    EXPECT_TRUE(entriesOf(here.path()).isEmpty()) << entriesOf(here.path()).join(',').toStdString();
  }
}

// The refusal must hold on the copying path too, and the source must not be removed because of it.
TEST_F(SafeFileAcrossVolumes, AnExistingTargetIsNotReplaced) {
  writeFile(other->filePath("a.txt"), "new");
  writeFile(here.filePath("a.txt"), "old");
  EXPECT_EQ(FileOps().move(other->filePath("a.txt"), here.filePath("a.txt")).result,
            Result::TargetExists);
  EXPECT_EQ(readFile(other->filePath("a.txt")), "new");
  EXPECT_EQ(readFile(here.filePath("a.txt")), "old");
}

TEST(SafeFileCopyOver, ReplacesTheTargetWhole) {
  QTemporaryDir dir;
  writeFile(dir.filePath("a.txt"), "new content");
  // 27 bytes against 11 in the new content, so writing over the old file without cutting it would
  // leave a tail.
  writeFile(dir.filePath("b.txt"), "an older and longer content");
  const auto outcome = FileOps().copyOver(dir.filePath("a.txt"), dir.filePath("b.txt"));
  EXPECT_EQ(outcome.result, Result::Done);
  EXPECT_EQ(readFile(dir.filePath("b.txt")), "new content");
  EXPECT_EQ(readFile(dir.filePath("a.txt")), "new content");
  EXPECT_EQ(entriesOf(dir.path()), (QStringList{"a.txt", "b.txt"}));
}

TEST(SafeFileCopyOver, OntoItselfLeavesItsBytes) {
  QTemporaryDir dir;
  writeFile(dir.filePath("a.txt"), "keep me");
  // Through the link the target is the source under another name. Opening it for writing would
  // empty the file about to be read, so comparing path texts is not enough.
  ASSERT_TRUE(QFile::link(dir.filePath("a.txt"), dir.filePath("link.txt")));
  for (const char* name : {"a.txt", "link.txt"}) {
    EXPECT_EQ(FileOps().copyOver(dir.filePath("a.txt"), dir.filePath(name)).result,
              Result::SameFile);
    EXPECT_EQ(readFile(dir.filePath("a.txt")), "keep me");
  }
}

TEST(SafeFileCopyOver, AFailedWriteLeavesTheOldTargetWhole) {
  QTemporaryDir dir;
  writeFile(dir.filePath("a.txt"), QByteArray(100000, 'n'));
  writeFile(dir.filePath("b.txt"), "old target");
  // One chunk succeeds, so the failure comes with the new content partly written, and that part
  // must not be in b.txt.
  FailingOps ops(1);
  EXPECT_EQ(ops.copyOver(dir.filePath("a.txt"), dir.filePath("b.txt")).result, Result::Failed);
  EXPECT_EQ(readFile(dir.filePath("b.txt")), "old target");
  EXPECT_EQ(entriesOf(dir.path()), (QStringList{"a.txt", "b.txt"}));
}

// The batch form: no waits for the disk, the source's mode and time kept, and still a failure
// leaves the old target as it was with nothing beside it.
TEST(SafeFileCopyOver, NoFlushKeepsModeAndTimeAndStillLosesNothing) {
  QTemporaryDir dir;
  writeFile(dir.filePath("a.txt"), "new content");
  writeFile(dir.filePath("b.txt"), "old target");
  // Sets 0600, which differs from the mode new files usually get, so the check below shows that
  // the mode came from the source.
  QFile::setPermissions(dir.filePath("a.txt"), QFile::ReadOwner | QFile::WriteOwner);
  const QDateTime old = QDateTime::fromSecsSinceEpoch(1'400'000'000);
  {
    QFile f(dir.filePath("a.txt"));
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(old, QFileDevice::FileModificationTime));
  }
  EXPECT_EQ(FileOps()
                .copyOver(dir.filePath("a.txt"), dir.filePath("b.txt"), safefile::Flush::No,
                          safefile::Times::Kept)
                .result,
            Result::Done);
  EXPECT_EQ(readFile(dir.filePath("b.txt")), "new content");
  EXPECT_EQ(QFileInfo(dir.filePath("b.txt")).lastModified(), old);
  struct stat st {};
  ASSERT_EQ(::stat(QFile::encodeName(dir.filePath("b.txt")).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);

  // The second half starts from the b.txt just copied, so "new content" is now the old target that
  // a failed copy must keep.
  writeFile(dir.filePath("big.txt"), QByteArray(200'000, 'x'));
  // The temporary object lives to the end of the statement, long enough for its count to cover the
  // whole copy.
  EXPECT_EQ(FailingOps(1)
                .copyOver(dir.filePath("big.txt"), dir.filePath("b.txt"), safefile::Flush::No,
                          safefile::Times::Kept)
                .result,
            Result::Failed);
  EXPECT_EQ(readFile(dir.filePath("b.txt")), "new content");
  EXPECT_EQ(entriesOf(dir.path()), (QStringList{"a.txt", "b.txt", "big.txt"}));
}

TEST(SafeFileTrash, MissingFileFails) {
  QTemporaryDir dir;
  EXPECT_EQ(FileOps().trash(dir.filePath("none")).result, Result::Failed);
}

// Both forms of copy() keep the same promises; the no-flush one only skips the waits.
class SafeFileCopy : public testing::TestWithParam<safefile::Flush> {};

// One copy goes to a free name and must carry bytes, mode and time along; another goes to a taken
// name and must be refused with both files untouched.
TEST_P(SafeFileCopy, CopiesBesideKeepingModeAndTimeAndNeverReplaces) {
  QTemporaryDir dir;
  writeFile(dir.filePath("a.txt"), "alpha");
  writeFile(dir.filePath("b.txt"), "beta");
  QFile::setPermissions(dir.filePath("a.txt"), QFile::ReadOwner | QFile::WriteOwner);
  const QDateTime old = QDateTime::fromSecsSinceEpoch(1'500'000'000);
  {
    QFile f(dir.filePath("a.txt"));
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(old, QFileDevice::FileModificationTime));
  }
  EXPECT_EQ(FileOps().copy(dir.filePath("a.txt"), dir.filePath("c.txt"), GetParam()).result,
            Result::Done);
  EXPECT_EQ(readFile(dir.filePath("c.txt")), "alpha");
  EXPECT_EQ(QFileInfo(dir.filePath("c.txt")).lastModified(), old);
  struct stat st {};
  ASSERT_EQ(::stat(QFile::encodeName(dir.filePath("c.txt")).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  // Copying refuses a taken name, where copyOver() would replace the file.
  EXPECT_EQ(FileOps().copy(dir.filePath("a.txt"), dir.filePath("b.txt"), GetParam()).result,
            Result::TargetExists);
  EXPECT_EQ(readFile(dir.filePath("b.txt")), "beta");
  EXPECT_EQ(readFile(dir.filePath("a.txt")), "alpha");
  EXPECT_EQ(entriesOf(dir.path()), (QStringList{"a.txt", "b.txt", "c.txt"}));
}

TEST_P(SafeFileCopy, AFailedWriteLeavesNoTargetAndNoTemporaryFile) {
  QTemporaryDir dir;
  writeFile(dir.filePath("a.txt"), QByteArray(200'000, 'x'));
  // 200000 bytes need more than the one chunk allowed, so the copy breaks off after it has begun.
  const auto outcome = FailingOps(1).copy(dir.filePath("a.txt"), dir.filePath("c.txt"), GetParam());
  EXPECT_EQ(outcome.result, Result::Failed);
  EXPECT_FALSE(outcome.error.isEmpty());
  EXPECT_EQ(entriesOf(dir.path()), QStringList{"a.txt"});
  // A folder that is not there is not made.
  EXPECT_EQ(FileOps().copy(dir.filePath("a.txt"), dir.filePath("no/c.txt"), GetParam()).result,
            Result::Failed);
  // The failed copy must not create the missing folder on its way.
  EXPECT_FALSE(QFileInfo::exists(dir.filePath("no")));
}

// Runs the copy tests once with and once without the flush, so a promise kept in one form only
// fails.
INSTANTIATE_TEST_SUITE_P(Flushing, SafeFileCopy,
                         testing::Values(safefile::Flush::Yes, safefile::Flush::No));

TEST(SafeFileTrash, GoesToTheUsersTrashEvenBeforeItsDataFolderExists) {
  QTemporaryDir home;
  // Both values are read before either is replaced, so they can be put back.
  const QByteArray oldHome = qgetenv("HOME"), oldData = qgetenv("XDG_DATA_HOME");
  // HOME and the data folder both point into the temporary folder, which keeps the test out of the
  // user's real trash.
  qputenv("HOME", home.path().toLocal8Bit());
  // None of these nested folders exist, so trashing has to create the whole path.
  qputenv("XDG_DATA_HOME", home.filePath("not/made/yet").toLocal8Bit());
  writeFile(home.filePath("files/a.txt"), "trash me");
  const auto outcome = FileOps().trash(home.filePath("files/a.txt"));
  // Put back before the first check, because a failed ASSERT leaves the test at once and later
  // tests would inherit the temporary home.
  qputenv("HOME", oldHome);
  qputenv("XDG_DATA_HOME", oldData);
  ASSERT_EQ(outcome.result, Result::Done) << outcome.error.toStdString();
  EXPECT_FALSE(QFileInfo::exists(home.filePath("files/a.txt")));
  EXPECT_EQ(readFile(home.filePath("not/made/yet/Trash/files/a.txt")), "trash me");
  // The freedesktop.org trash layout keeps the file under files and a matching .trashinfo under
  // info; a desktop needs the second to restore the file to its old place.
  EXPECT_TRUE(QFileInfo::exists(home.filePath("not/made/yet/Trash/info/a.txt.trashinfo")));
}
