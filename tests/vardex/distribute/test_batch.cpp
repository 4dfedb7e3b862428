// A batch run on real files through the file layer, as the worker thread runs it.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <sys/stat.h>

#include "platform/safefile/SafeFile.h"
#include "tests/support/QtPrinting.h"
#include "tests/support/TestFiles.h"
#include "vardex/transfer/distribute/Batch.h"

using namespace vardex::distribute;
using testing_support::readFile;
using testing_support::writeFile;

namespace {

// Runs batches on files in temporary folders and compares three things: the result's counts, the
// log lines, and what the folders hold afterwards. The helper run turns paths into entries, drives
// a Batch to its end on the calling thread and collects what it logs, while line builds the text
// expected for one file. Both use this one fixed time, so whole log lines can be compared exactly.
const QDateTime kWhen(QDate(2026, 12, 16), QTime(10, 30, 5));

// Every write of a file's data fails, as on a full disk.
class FullDisk : public safefile::FileOps {
 protected:
  // Fails the way a system write does, with errno giving the cause, so a copy breaks off after its
  // work has begun.
  bool writeChunk(int, const char*, qint64) override {
    errno = ENOSPC;
    return false;
  }
};

// What one run left behind; lines and images grow together, so the same index in both belongs to
// one logged file. It is a different type from safefile::Outcome.
struct Outcome {
  BatchResult result;
  QStringList lines;
  QList<int> images;
};

// Returns only when the batch has ended. afterLine is called from inside the log callback, between
// one file and the next, which lets a test act on the batch in the middle of a run.
Outcome run(Mode mode, const QStringList& paths, const QString& location,
        safefile::FileOps& ops, const std::function<void(Batch&)>& afterLine = {}) {
  QList<Entry> entries;
  for (const QString& p : paths) entries.append({p, imageForPath(p)});
  Batch batch(mode, entries, location, ops);
  batch.setClock([] { return kWhen; });
  Outcome out;
  out.result = batch.run({[&](const LogEntry& e) {
                            out.lines << e.text;
                            out.images << e.image;
                            if (afterLine) afterLine(batch);
                          },
                          {}});
  return out;
}

// The verb brings its own spaces, as in " Copied ", because the text ends with it: " - Copied "
// when done, " - NOT Copied " when not. A delete passes an empty verb and ends in " -" or " -
// NOT".
QString line(const QString& verb, const QString& source, const QString& target, bool done) {
  return "File: " + source + "-->" + target + " at " + logTime(kWhen) +
         (done ? " -" : " - NOT") + verb;
}

// Hidden entries are listed as well, so a temporary file left behind under a dot name would make a
// comparison fail.
QStringList entriesOf(const QString& folder) {
  return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                QDir::Name);
}

// Gives 0 when the path can't be read, so two unreadable paths count as the same device.
dev_t deviceOf(const QString& path) {
  struct stat st {};
  return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_dev : 0;
}

}  // namespace

TEST(Batch, CopyReplacesKeepsTimesAndPassesOverItsOwnFolder) {
  QTemporaryDir dir;
  const QString src = dir.filePath("src"), out = dir.filePath("out");
  writeFile(src + "/a.jpg", "alpha");
  writeFile(src + "/b.txt", "beta");
  writeFile(src + "/c.wav", "gamma");
  writeFile(out + "/b.txt", "an older b");
  const QDateTime old = QDateTime::fromSecsSinceEpoch(1'400'000'000);
  {
    // Setting the time needs an open file; the inner block closes it again before the copy reads
    // it.
    QFile f(src + "/a.jpg");
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(old, QFileDevice::FileModificationTime));
  }
  safefile::FileOps ops;
  const QStringList paths{src + "/a.jpg", src + "/b.txt", src + "/c.wav"};
  const Outcome r = run(Mode::Copy, paths, out, ops);
  EXPECT_TRUE(r.result.completed);
  EXPECT_EQ(r.result.count, 3);
  EXPECT_EQ(r.lines, (QStringList{line(" Copied ", src + "/a.jpg", out + "/a.jpg", true),
                                  line(" Copied ", src + "/b.txt", out + "/b.txt", true),
                                  line(" Copied ", src + "/c.wav", out + "/c.wav", true)}));
  EXPECT_EQ(r.images, (QList<int>{1, 5, 4}));
  EXPECT_EQ(r.result.tally.done, 3);
  // Only b.txt had a file in its way; it counts as done and as replaced.
  EXPECT_EQ(r.result.tally.replaced, 1);
  EXPECT_EQ(readFile(out + "/b.txt"), "beta");
  EXPECT_EQ(QFileInfo(out + "/a.jpg").lastModified(), old);
  EXPECT_EQ(entriesOf(out), (QStringList{"a.jpg", "b.txt", "c.wav"}));

  // Into the folder the files lie in: nothing done, logged or counted.
  const Outcome same = run(Mode::Copy, paths, src + "/", ops);
  // completed says that the run was not stopped, not that it did anything. The trailing slash on
  // the location doesn't hide that it is the files' own folder.
  EXPECT_TRUE(same.result.completed);
  EXPECT_EQ(same.result.count, 0);
  EXPECT_TRUE(same.lines.isEmpty());
  EXPECT_EQ(readFile(src + "/a.jpg"), "alpha");
}

TEST(Batch, AFailedCopyLeavesTheOldTargetWhole) {
  QTemporaryDir dir;
  writeFile(dir.filePath("src/a.jpg"), QByteArray(100'000, 'n'));
  writeFile(dir.filePath("out/a.jpg"), "the old a");
  FullDisk ops;
  // One file fails while its data is written, the other because it doesn't exist; the second line
  // in the log shows that the run goes on after a failure.
  const Outcome r = run(Mode::Copy, {dir.filePath("src/a.jpg"), dir.filePath("src/gone.jpg")},
                    dir.filePath("out"), ops);
  EXPECT_TRUE(r.result.completed);
  EXPECT_EQ(r.result.count, 0);
  EXPECT_EQ(r.lines,
            (QStringList{line(" Copied ", dir.filePath("src/a.jpg"), dir.filePath("out/a.jpg"), false),
                         line(" Copied ", dir.filePath("src/gone.jpg"), dir.filePath("out/gone.jpg"),
                              false)}));
  EXPECT_EQ(readFile(dir.filePath("out/a.jpg")), "the old a");
  // The broken copy leaves no partial or temporary file beside the old target.
  EXPECT_EQ(entriesOf(dir.filePath("out")), QStringList{"a.jpg"});
  EXPECT_EQ(r.result.tally.failed, 2);
  EXPECT_EQ(r.result.tally.replaced, 0);
}

TEST(Batch, MoveNeverReplacesAndCrossesFileSystems) {
  QTemporaryDir dir;
  writeFile(dir.filePath("src/a.jpg"), "new a");
  writeFile(dir.filePath("src/b.jpg"), "b");
  writeFile(dir.filePath("out/a.jpg"), "old a");
  safefile::FileOps ops;
  const Outcome r = run(Mode::Move, {dir.filePath("src/a.jpg"), dir.filePath("src/b.jpg")},
                    dir.filePath("out"), ops);
  EXPECT_EQ(r.result.count, 1);
  // A target in the way of a move is counted as skipped, not failed, though its log line reads NOT
  // like a failure.
  EXPECT_EQ(r.result.tally.skipped, 1);
  EXPECT_EQ(r.lines.first(),
            line(" Moved ", dir.filePath("src/a.jpg"), dir.filePath("out/a.jpg"), false));
  EXPECT_EQ(readFile(dir.filePath("src/a.jpg")), "new a");
  EXPECT_EQ(readFile(dir.filePath("out/a.jpg")), "old a");
  EXPECT_EQ(readFile(dir.filePath("out/b.jpg")), "b");
  EXPECT_FALSE(QFileInfo::exists(dir.filePath("src/b.jpg")));

  // A plain rename can't cross file systems, so this move has to copy the data and then remove the
  // source; contents, time and the missing source are therefore all checked.
  QTemporaryDir shm(QStringLiteral("/dev/shm/batch-XXXXXX"));
  // The temporary folder may itself lie on the same device, and then nothing would be crossed. The
  // checks above have run by this point.
  if (!shm.isValid() || deviceOf(shm.path()) == deviceOf(dir.path()))
    GTEST_SKIP() << "no second file system here";
  writeFile(shm.filePath("far.mp3"), "far away");
  const QDateTime old = QDateTime::fromSecsSinceEpoch(1'300'000'000);
  {
    QFile f(shm.filePath("far.mp3"));
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(old, QFileDevice::FileModificationTime));
  }
  const Outcome far = run(Mode::Move, {shm.filePath("far.mp3")}, dir.filePath("out"), ops);
  EXPECT_EQ(far.result.count, 1);
  EXPECT_EQ(readFile(dir.filePath("out/far.mp3")), "far away");
  EXPECT_EQ(QFileInfo(dir.filePath("out/far.mp3")).lastModified(), old);
  EXPECT_FALSE(QFileInfo::exists(shm.filePath("far.mp3")));
}

TEST(Batch, RenameGivesNumberedNamesAndKeepsPairsTogether) {
  QTemporaryDir dir;
  // Each file holds its own name, so its contents tell which source ended up under a new name.
  for (const char* name : {"a.jpg", "b.jpg", "b.xmp", "c.jpg"}) writeFile(dir.filePath(name), name);
  QDir().mkpath(dir.filePath("Trips"));
  safefile::FileOps ops;
  const Outcome r = run(Mode::Rename,
                    {dir.filePath("a.jpg"), dir.filePath("b.jpg"), dir.filePath("b.xmp"),
                     dir.filePath("c.jpg")},
                    dir.filePath("Trips/Rome*"), ops);
  EXPECT_EQ(r.result.count, 4);
  // The number is the place in the list: b.jpg and b.xmp share 2, and c.jpg, being fourth, gets 4
  // and leaves 3 unused.
  EXPECT_EQ(entriesOf(dir.filePath("Trips")),
            (QStringList{"Rome1.jpg", "Rome2.jpg", "Rome2.xmp", "Rome4.jpg"}));
  EXPECT_EQ(readFile(dir.filePath("Trips/Rome2.xmp")), "b.xmp");
  EXPECT_EQ(r.lines[2], line(" Renamed ", dir.filePath("b.xmp"), dir.filePath("Trips/Rome2.xmp"),
                             true));
}

TEST(Batch, DeleteGoesToTheTrashOnly) {
  QTemporaryDir dir;
  // The home trash lies under XDG_DATA_HOME, so pointing it into the temporary folder keeps test
  // files out of the user's own trash.
  const QByteArray oldData = qgetenv("XDG_DATA_HOME");
  qputenv("XDG_DATA_HOME", dir.filePath("data").toLocal8Bit());
  writeFile(dir.filePath("f/a.jpg"), "a");
  writeFile(dir.filePath("f/b.jpg"), "b");
  safefile::FileOps ops;
  // The location names the folder the files lie in: they are trashed all the same.
  const Outcome r = run(Mode::Delete,
                    {dir.filePath("f/a.jpg"), dir.filePath("f/gone.jpg"), dir.filePath("f/b.jpg")},
                    dir.filePath("f"), ops);
  // Put back before the checks. A variable that was unset comes back empty, which the XDG rules
  // treat as unset.
  qputenv("XDG_DATA_HOME", oldData);
  EXPECT_EQ(r.result.count, 2);
  // A delete still logs a target, the location joined with the file's name, though nothing is put
  // there.
  EXPECT_EQ(r.lines[1], line("", dir.filePath("f/gone.jpg"), dir.filePath("f/gone.jpg"), false));
  EXPECT_TRUE(r.lines[0].endsWith(" -")) << r.lines[0].toStdString();
  EXPECT_EQ(entriesOf(dir.filePath("f")), QStringList{});
  EXPECT_EQ(entriesOf(dir.filePath("data/Trash/files")), (QStringList{"a.jpg", "b.jpg"}));
  EXPECT_EQ(entriesOf(dir.filePath("data/Trash/info")),
            (QStringList{"a.jpg.trashinfo", "b.jpg.trashinfo"}));
}

TEST(Batch, AStopEndsTheRunBeforeTheNextFile) {
  QTemporaryDir dir;
  QStringList paths;
  for (int i = 0; i < 5; ++i) {
    writeFile(dir.filePath(QStringLiteral("src/%1.txt").arg(i)), "x");
    paths << dir.filePath(QStringLiteral("src/%1.txt").arg(i));
  }
  QDir().mkpath(dir.filePath("out"));
  safefile::FileOps ops;
  // The stop comes while the first file is being logged, so that move is already finished and
  // stays counted; the four others are not touched.
  const Outcome r = run(Mode::Move, paths, dir.filePath("out"), ops, [](Batch& b) { b.stop(); });
  EXPECT_FALSE(r.result.completed);
  EXPECT_EQ(r.result.count, 1);
  EXPECT_EQ(r.lines.size(), 1);
  EXPECT_EQ(entriesOf(dir.filePath("out")), QStringList{"0.txt"});
}
