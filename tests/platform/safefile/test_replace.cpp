/*
 * Runs four ways of replacing a file through the same three checks: a normal write, a full disk,
 * and a folder standing where the file should go. Small adapters give each way one signature, so
 * the parameterized tests need not know which one they drive. The separate rule tests cover what
 * the adapters do not: modes of new files, links, dropped or refused replacements, and the wording
 * of messages. New bytes reach the target only on commit, and whatever ends earlier must leave the
 * folder as it was.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cerrno>
#include <functional>
#include <sys/stat.h>

#include "platform/safefile/Replace.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/TestFiles.h"

using testing_support::FileSizeLimit;
using testing_support::readFile;
using testing_support::writeFile;

namespace {

QStringList entriesOf(const QString& folder) {
  return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                QDir::Name);
}

mode_t modeOf(const QString& path) {
  // Zeroed first, so a failed stat gives mode 0, which matches no mode expected here.
  struct stat st {};
  ::stat(QFile::encodeName(path).constData(), &st);
  // Drops the file type and keeps the permission bits: 0100640 becomes 0640.
  return st.st_mode & 07777;
}

// Every way of replacing a file, each run against a disk that takes no more bytes.
struct Writer {
  const char* name;
  // Returns true on success; on failure the error holds the full message with the path in it.
  std::function<bool(const QString& path, const QByteArray& bytes, QString* error)> write;
};

const Writer kWriters[] = {
    {"whole bytes",
     [](const QString& path, const QByteArray& bytes, QString* error) {
       return safefile::replaceContents(path, bytes, error);
     }},
    {"a device written in pieces",
     [](const QString& path, const QByteArray& bytes, QString* error) {
       safefile::Replacement file(path);
       if (!file.open()) {
         *error = file.failure();
         return false;
       }
       // 4096 bytes go out as four pieces of 1000 and one of 96. The result of each write() is
       // ignored, so a failed piece has to be remembered and make commit() return false.
       for (qsizetype at = 0; at < bytes.size(); at += 1000) file.write(bytes.mid(at, 1000));
       const bool ok = file.commit();
       *error = file.failure();
       return ok;
     }},
    {"lines",
     [](const QString& path, const QByteArray& bytes, QString* error) {
       // All bytes form one line, and replaceLines() ends it with CR LF, which the first test adds
       // to what it expects.
       return safefile::replaceLines(path, {QString::fromLatin1(bytes)}, error);
     }},
    {"a file a library writes by name",
     [](const QString& path, const QByteArray& bytes, QString* error) {
       safefile::StagedFile staged(path);
       QFile out(staged.path());
       // Cleared so that an older error cannot be taken for the reason of this write.
       errno = 0;
       // Unbuffered, so the bytes reach the system inside write() and a full disk shows here
       // instead of at close().
       const bool written = out.open(QIODevice::WriteOnly | QIODevice::Unbuffered) &&
                            out.write(bytes) == bytes.size();
       // Saved before close(), which may change errno.
       const int why = errno;
       out.close();
       // Returning without commit() leaves it to the staged file's destructor to remove the
       // partial copy.
       if (!written) {
         *error = safefile::couldNotWrite(path, why);
         return false;
       }
       const bool ok = staged.commit();
       *error = staged.failure();
       return ok;
     }},
};

class ReplaceFile : public ::testing::TestWithParam<Writer> {};

TEST_P(ReplaceFile, WritesTheNewContentsAndKeepsTheFilesMode) {
  QTemporaryDir dir;
  const QString path = dir.filePath("notes.txt");
  writeFile(path, "old");
  ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);
  const QByteArray bytes(5000, 'n');
  QString error;
  ASSERT_TRUE(GetParam().write(path, bytes, &error)) << error.toStdString();
  // Wrapping the name in a QByteArray compares the text; two bare char pointers would compare
  // addresses.
  const QByteArray expected =
      QByteArray(GetParam().name) == "lines" ? bytes + "\r\n" : bytes;
  EXPECT_EQ(readFile(path), expected);
  EXPECT_EQ(modeOf(path), mode_t(0640));
  EXPECT_EQ(entriesOf(dir.path()), QStringList{"notes.txt"});
}

TEST_P(ReplaceFile, AFullDiskLeavesTheOldFileWholeAndSaysSo) {
  QTemporaryDir dir;
  const QString path = dir.filePath("evil.txt");
  // The old file, at 3000 bytes, is itself over the 1024 byte limit, so a writer that emptied it
  // first could not put it back.
  const QByteArray old(3000, 'o');
  writeFile(path, old);
  QString error;
  bool ok = true;
  {
    FileSizeLimit limit(1024);
    ASSERT_TRUE(limit.ok());
    ok = GetParam().write(path, QByteArray(4096, 'n'), &error);
  }
  EXPECT_FALSE(ok);
  EXPECT_EQ(readFile(path), old);
  EXPECT_EQ(entriesOf(dir.path()), QStringList{"evil.txt"});
  EXPECT_TRUE(error.startsWith(path + " could not be written: ")) << error.toStdString();
}

// The last step can fail too: a folder already has the file's name, so the rename is refused.
// The failure is named and no copy is left beside the folder.
TEST_P(ReplaceFile, ARenameThatFailsIsReportedAndLeavesNothing) {
  QTemporaryDir dir;
  const QString path = dir.filePath("report.txt");
  ASSERT_TRUE(QDir(dir.path()).mkdir("report.txt"));
  QString error;
  EXPECT_FALSE(GetParam().write(path, QByteArray(2000, 'n'), &error))
      << "a save whose rename failed reported success";
  // Compared as std::string so that a mismatch prints as readable text.
  EXPECT_EQ(error.toStdString(), (path + " could not be written: a folder has that name.").toStdString());
  EXPECT_TRUE(QFileInfo(path).isDir());
  EXPECT_EQ(entriesOf(dir.path()).join(' ').toStdString(), "report.txt") << "a copy was left beside the target";
  EXPECT_EQ(entriesOf(path).join(' ').toStdString(), "") << "the folder in the way was written into";
}

INSTANTIATE_TEST_SUITE_P(Writers, ReplaceFile, ::testing::ValuesIn(kWriters),
                         [](const auto& info) {
                           QString name = QString::fromLatin1(info.param.name);
                           name.replace(' ', '_');
                           return name.toStdString();
                         });

TEST(ReplaceFileRules, NewFilesGetTheUsualModeOrOwnerOnly) {
  QTemporaryDir dir;
  // A umask of 027 turns the usual 0666 into 0640, while the owner-only file must come out as
  // 0600.
  const mode_t old = ::umask(027);
  ASSERT_TRUE(safefile::replaceContents(dir.filePath("usual"), "x"));
  ASSERT_TRUE(safefile::replaceContents(dir.filePath("secret"), "x", nullptr,
                                        safefile::Access::OwnerOnly));
  ::umask(old);
  EXPECT_EQ(modeOf(dir.filePath("usual")), mode_t(0640));
  EXPECT_EQ(modeOf(dir.filePath("secret")), mode_t(0600));
}

// A rename onto the link's own name would put a plain file in its place and leave real.txt old, so
// the link has to be followed first.
TEST(ReplaceFileRules, ALinkKeepsPointingAtTheFileThatGetsTheContents) {
  QTemporaryDir dir;
  writeFile(dir.filePath("real.txt"), "old");
  ASSERT_TRUE(QFile::link(dir.filePath("real.txt"), dir.filePath("link.txt")));
  ASSERT_TRUE(safefile::replaceContents(dir.filePath("link.txt"), "new"));
  EXPECT_TRUE(QFileInfo(dir.filePath("link.txt")).isSymLink());
  EXPECT_EQ(readFile(dir.filePath("real.txt")), QByteArray("new"));
}

TEST(ReplaceFileRules, NothingReachesTheFileUnlessCommitted) {
  QTemporaryDir dir;
  const QString path = dir.filePath("kept.txt");
  writeFile(path, "old");
  {
    // Goes out of scope with bytes written but no commit().
    safefile::Replacement dropped(path);
    ASSERT_TRUE(dropped.open());
    dropped.write("new");
  }
  safefile::Replacement refused(path);
  ASSERT_TRUE(refused.open());
  refused.write("new");
  // After fail() the replacement takes no more bytes and cannot be committed; the given reason
  // ends up in the message with a full stop added.
  refused.fail(QStringLiteral("the picture could not be encoded"));
  EXPECT_EQ(refused.write("more"), -1);
  EXPECT_FALSE(refused.commit());
  EXPECT_EQ(refused.failure(), path + " could not be written: the picture could not be encoded.");
  {
    safefile::StagedFile staged(path);
    writeFile(staged.path(), "new");
    // A library may leave a side file named after the one it writes, as SQLite does with its
    // journal. Dropping the staged file must remove that too.
    writeFile(staged.path() + "-journal", "j");
  }
  EXPECT_EQ(readFile(path), QByteArray("old"));
  // refused is still alive here, so its temporary file has to be gone since the failed commit(),
  // not just after destruction.
  EXPECT_EQ(entriesOf(dir.path()), QStringList{"kept.txt"});
}

TEST(ReplaceFileRules, AMissingFolderIsNamedInPlainWords) {
  QTemporaryDir dir;
  QString error;
  const QString path = dir.filePath("gone/out.txt");
  EXPECT_FALSE(safefile::replaceContents(path, "x", &error));
  EXPECT_EQ(error, path + " could not be written: its folder does not exist.");
  // The message is built from the path and error code alone, so no such file needs to exist.
  EXPECT_EQ(safefile::couldNotWrite("/d/f", ENOSPC), "/d/f could not be written: the disk is full.");
}

}  // namespace
