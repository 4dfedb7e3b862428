/*
 * Tests copying a data folder's record files into a backup folder and bringing them back, with
 * real files in temporary folders. DataRoot builds the data, backupDataFiles fills the backup
 * folder, planRestore works out what goes back, and RestoreRun does it in two stages, prepare and
 * then commit. An Asked object answers the replace questions and notes the path of each, so a test
 * can check which were put and in what order. Results are compared by dump where the records
 * matter and by readFile or snapshot where the bytes do.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>

#include "brontel/app/DataBackup.h"
#include "platform/cds/Dataset.h"
#include "tests/support/QtPrinting.h"
#include "tests/support/TestFiles.h"

using namespace brontel;
using testing_support::binPath;
using testing_support::readFile;
using testing_support::runProgram;
using testing_support::writeFile;

namespace {

const cds::FieldDefs kFields = {{"ID", cds::FieldType::AutoInc, 0}, {"Name", cds::FieldType::String, 40}};

// The ASSERT lines leave only this helper when they fail; the calling test goes on, with the
// failure recorded.
void makeRecordFile(const QString& path, const QStringList& names) {
  cds::Dataset d(kFields);
  ASSERT_TRUE(d.open(path)) << d.errorString().toStdString();
  for (const QString& n : names) {
    d.append();
    d.setValue(1, n);
    ASSERT_TRUE(d.post());
  }
  d.close();
}

// Two record files count as equal when cdsdump prints the same for both. A file the tool rejects
// fails the test, so files that hold no records are compared with readFile instead.
QByteArray dump(const QString& path) {
  QByteArray out;
  EXPECT_EQ(runProgram(binPath("cdsdump"), {path}, &out), 0) << path.toStdString();
  return out;
}

int unixMode(const QString& path) {
  struct stat st {};
  ::stat(QFile::encodeName(path).constData(), &st);
  return int(st.st_mode & 0777);
}

// Every file under folder (hidden ones too) with a hash of its bytes.
QMap<QString, QByteArray> snapshot(const QString& folder) {
  QMap<QString, QByteArray> files;
  QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    // Keys are relative to folder and QMap keeps them sorted, so two snapshots compare equal
    // whatever order the iterator walks in; an added, lost or changed file makes them differ.
    files[QDir(folder).relativeFilePath(path)] =
        QCryptographicHash::hash(readFile(path), QCryptographicHash::Sha256);
  }
  return files;
}

// A data root as the program leaves it: the five fixed files and a database folder holding two
// record files, one "cds" file that is not ours, and a file of another kind.
struct DataRoot {
  QTemporaryDir dir;
  DataFolderPaths paths;
  DataRoot() {
    paths.root = dir.path();
    // The slash at the end matters: tests append file names straight to paths.database.
    paths.database = dir.filePath("DatabaseFiles/");
    QDir().mkpath(paths.database);
    // Each file's record carries the file's own name, so a copy that lands under the wrong name
    // shows in its dump.
    for (const FixedDataFile& f : fixedDataFiles())
      makeRecordFile(dir.filePath(f.rootName), {f.rootName + " record"});
    makeRecordFile(paths.database + "Books.cds", {"Dune", "Emma"});
    makeRecordFile(paths.database + "Films.CDS", {"Alien"});
    writeFile(paths.database + "Legacy.cds", "not a record file");
    writeFile(paths.database + "readme.txt", "left out");
  }
};

// Plays the user at the replace question. With keep empty the answer is Yes for each file. The
// comparison is case-sensitive, which lets a test refuse Organize.cds in the data root but not
// Organize.CDS in the database folder.
struct Asked {
  QStringList paths;
  QStringList keep;  // answered No for these file names
  // The function holds a pointer to this object, so the Asked must outlive each use of it.
  ReplaceQuestion question() {
    return [this](const QString& p) {
      paths << p;
      return !keep.contains(QFileInfo(p).fileName());
    };
  }
};

}  // namespace

// Eight copies are expected: five fixed files plus Books, Films and Legacy; readme.txt has another
// extension. An empty target folder has nothing to replace, so no question may come.
TEST(Backup, IntoAnEmptyFolderCopiesEveryRecordFilePrivately) {
  DataRoot data;
  QTemporaryDir backup;
  Asked asked;
  const CopyReport report = backupDataFiles(data.paths, backup.path(), asked.question());
  EXPECT_TRUE(asked.paths.isEmpty());
  EXPECT_EQ(report.summary(" Files Copied."), " Files Copied.");
  const QStringList expected = {"Books.cds",     "EMailCfg.CDS", "FldrIcons.CDS", "Films.CDS",
                                "Legacy.cds",    "Options.CDS",  "Organize.CDS",  "OrganizeDtl.CDS"};
  QStringList found = QDir(backup.path()).entryList(QDir::Files | QDir::Hidden);
  found.sort(Qt::CaseInsensitive);
  QStringList sorted = expected;
  sorted.sort(Qt::CaseInsensitive);
  EXPECT_EQ(found, sorted);
  EXPECT_EQ(report.copied, expected.size());
  for (const QString& name : expected) EXPECT_EQ(unixMode(backup.filePath(name)), 0600) << name.toStdString();
  EXPECT_EQ(dump(backup.filePath("Books.cds")), dump(data.paths.database + "Books.cds"));
  // Fixed files change name on the way, from rootName in the data root to backupName in the backup
  // folder, as EMailCfg.cds becomes EMailCfg.CDS.
  for (const FixedDataFile& f : fixedDataFiles())
    EXPECT_EQ(dump(backup.filePath(f.backupName)), dump(data.dir.filePath(f.rootName)));
  EXPECT_EQ(readFile(backup.filePath("Legacy.cds")), "not a record file");
}

TEST(Backup, ASecondBackupAsksPerFileAndNoKeepsTheOlderCopy) {
  DataRoot data;
  QTemporaryDir backup;
  Asked first;
  backupDataFiles(data.paths, backup.path(), first.question());
  const QByteArray olderMail = readFile(backup.filePath("EMailCfg.CDS"));
  makeRecordFile(data.dir.filePath("EMailCfg.cds"), {"another account"});  // the data moves on
  makeRecordFile(data.paths.database + "Books.cds", {"Ulysses"});

  Asked second;
  second.keep = {"EMailCfg.CDS"};
  const CopyReport report = backupDataFiles(data.paths, backup.path(), second.question());
  EXPECT_EQ(second.paths.size(), 8);
  EXPECT_TRUE(second.paths.contains(backup.filePath("EMailCfg.CDS")));
  EXPECT_EQ(report.kept, QStringList{backup.filePath("EMailCfg.CDS")});
  EXPECT_EQ(readFile(backup.filePath("EMailCfg.CDS")), olderMail);
  EXPECT_EQ(dump(backup.filePath("Books.cds")), dump(data.paths.database + "Books.cds"));
}

TEST(Backup, APathOverTheLimitIsSkippedAndNamed) {
  DataRoot data;
  // The name alone has 216 + 4 = 220 characters, within the usual 255 for one name, so the file
  // can be created; a folder path of 36 or more characters in front takes the whole path over the
  // limit.
  const QString longName = QString(216, u'x') + ".cds";  // the path passes 255 characters
  makeRecordFile(data.paths.database + longName, {"far"});
  QTemporaryDir backup;
  Asked asked;
  const CopyReport report = backupDataFiles(data.paths, backup.path(), asked.question());
  EXPECT_EQ(report.skipped, QStringList{data.paths.database + longName});
  // One skipped file does not stop the rest: the usual eight are copied, and the label gains the
  // skipped name.
  EXPECT_EQ(report.copied, 8);
  EXPECT_TRUE(QFileInfo::exists(backup.filePath("OrganizeDtl.CDS")));
  const QString label = report.summary(" Files Copied.");
  EXPECT_NE(label, " Files Copied.");
  EXPECT_TRUE(label.contains(longName));
}

// Starts each test with a backup that is older than the data: Organize.cds and Books.cds have been
// written to since, so a restore has something visible to undo.
class RestoreTest : public ::testing::Test {
 protected:
  DataRoot data;
  QTemporaryDir backup;
  void SetUp() override {
    Asked asked;
    backupDataFiles(data.paths, backup.path(), asked.question());
    QFile::remove(backup.filePath("Legacy.cds"));  // restored only as a record file
    // The data moves on after the backup.
    makeRecordFile(data.dir.filePath("Organize.cds"), {"album made later"});
    makeRecordFile(data.paths.database + "Books.cds", {"Ulysses"});
  }
};

TEST_F(RestoreTest, EveryCopyGoesBackAndTheFixedFilesToBothFolders) {
  const QByteArray organizer = dump(backup.filePath("Organize.CDS"));
  QFile::rename(backup.filePath("Options.CDS"), backup.filePath("options.cds"));  // another case
  Asked asked;
  // The questions are put while planRestore builds the plan, so the answers are settled before
  // prepare runs.
  RestoreRun run(planRestore(data.paths, backup.path(), asked.question()));
  QString error;
  ASSERT_TRUE(run.prepare(&error)) << error.toStdString();
  ASSERT_TRUE(run.commit(&error)) << error.toStdString();
  EXPECT_EQ(dump(data.dir.filePath("Organize.cds")), organizer);
  EXPECT_EQ(dump(data.paths.database + "Books.cds"), dump(backup.filePath("Books.cds")));
  EXPECT_EQ(dump(data.dir.filePath("Options.cds")), dump(backup.filePath("options.cds")));
  EXPECT_EQ(dump(data.paths.database + "Organize.CDS"), organizer);  // into DatabaseFiles too
  EXPECT_EQ(run.fixedTargets(), QList<int>({0, 1, 2, 3, 4}));
  // Questions in order: the database folder first, then the data root.
  EXPECT_EQ(asked.paths.first(), data.paths.database + "Books.cds");
  EXPECT_EQ(asked.paths.last(), data.dir.filePath("EMailCfg.cds"));
  // No temporary file is left beside any target.
  for (const QString& f : snapshot(data.dir.path()).keys()) EXPECT_FALSE(f.contains(".restore")) << f.toStdString();
}

TEST_F(RestoreTest, NoForAFixedFileLeavesItAndItsDatasetAlone) {
  Asked asked;
  // Only the data root's name matches; the database folder's copy is called Organize.CDS and still
  // gets a Yes.
  asked.keep = {"Organize.cds"};  // the data-root question
  const QByteArray before = readFile(data.dir.filePath("Organize.cds"));
  RestoreRun run(planRestore(data.paths, backup.path(), asked.question()));
  QString error;
  ASSERT_TRUE(run.prepare(&error));
  ASSERT_TRUE(run.commit(&error));
  EXPECT_EQ(readFile(data.dir.filePath("Organize.cds")), before);
  // Position 0 is Organize, the file refused above.
  EXPECT_FALSE(run.fixedTargets().contains(0));
}

TEST_F(RestoreTest, AFailureBeforeTheRenamesLeavesTheDataFolderByteIdentical) {
  const QString advice =
      " Nothing was restored. Move it out of the backup folder to restore the other files.";
  struct Case {
    const char* what;
    std::function<void()> spoilFolder;        // before the restore is planned
    std::function<void(RestoreRun&)> spoilRun;  // after
    QString message;                          // the whole message
    bool asks;                                // whether the replace questions come at all
  };
  // The lambdas capture the fixture by reference and run later, in the loop, so each case spoils
  // the folder only when its turn comes.
  const Case cases[] = {
      {"a damaged backup copy",
       [&] { writeFile(backup.filePath("FldrIcons.CDS"), "garbage"); }, [](RestoreRun&) {},
       backup.filePath("FldrIcons.CDS") + " is not a Brontel record file or is damaged (" +
           backup.filePath("FldrIcons.CDS") + " is not a record file of this program: " +
           "file is not a database)." + advice,
       false},
      {"a foreign file among the copies",
       [&] { writeFile(backup.filePath("Aardvark.cds"), "not a record file"); }, [](RestoreRun&) {},
       backup.filePath("Aardvark.cds") + " is not a Brontel record file or is damaged (" +
           backup.filePath("Aardvark.cds") + " is not a record file of this program: " +
           "file is not a database)." + advice,
       false},
      {"a copy with the same field names and other types",
       [&] {
         QFile::remove(backup.filePath("Books.cds"));
         // Same field names as kFields, but Integer for AutoInc and Memo for String: matching
         // names alone must not be enough.
         cds::Dataset d({{"ID", cds::FieldType::Integer, 0}, {"Name", cds::FieldType::Memo, 0}});
         ASSERT_TRUE(d.open(backup.filePath("Books.cds")));
         d.append();
         d.setValue(0, 1);
         d.setValue(1, "Dune");
         ASSERT_TRUE(d.post());
         d.close();
       },
       [](RestoreRun&) {},
       backup.filePath("Books.cds") + " does not hold the records of " + data.paths.database +
           "Books.cds (its fields differ), so it cannot take its place." + advice,
       false},
      {"a write failing on the last file", [] {},
       [&](RestoreRun& run) {
         // The last source, EMailCfg.CDS, goes to both folders, and writeCopy fails for either;
         // the message names the database folder, whose step comes first. Copies prepared before
         // the failure have to disappear again.
         const QString last = run.plan().steps.last().source;
         run.writeCopy = [last](const QString& source, const QString& target, QString* error) {
           if (source == last) {
             *error = "disk full";
             return false;
           }
           return cds::copyFile(source, target, error);
         };
       },
       backup.filePath("EMailCfg.CDS") + " could not be restored to " + data.paths.database + "EMailCfg.CDS" +
           ": disk full. Nothing was restored.",
       true},
  };
  const auto backupBefore = snapshot(backup.path());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Taken anew for each case and compared after prepare. Since names count as well as bytes, a
    // temporary file left behind would show.
    const auto before = snapshot(data.dir.path());
    c.spoilFolder();
    Asked asked;
    RestoreRun run(planRestore(data.paths, backup.path(), asked.question()));
    // A restore that is going to be refused asks nothing first.
    EXPECT_EQ(asked.paths.isEmpty(), !c.asks) << asked.paths.join(", ").toStdString();
    c.spoilRun(run);
    QString error;
    EXPECT_FALSE(run.prepare(&error));
    EXPECT_EQ(error, c.message);
    EXPECT_EQ(snapshot(data.dir.path()), before);
    // The backup folder as it was for the next case.
    QFile::remove(backup.filePath("Aardvark.cds"));
    // Removed first, because makeRecordFile could not open a file holding garbage. The new records
    // differ from the original ones, which is why only the names are compared below.
    for (const QString& name : {QStringLiteral("FldrIcons.CDS"), QStringLiteral("Books.cds")}) {
      QFile::remove(backup.filePath(name));
      makeRecordFile(backup.filePath(name), {"again"});
    }
    EXPECT_EQ(snapshot(backup.path()).keys(), backupBefore.keys());
  }
}

TEST_F(RestoreTest, ABadCopyStopsTheRestoreBeforeAnyQuestionAndMovedOutTheRestGoBack) {
  // A copy that would be refused stops the restore before any question; moved out, the other
  // files are restored.
  writeFile(backup.filePath("Aardvark.cds"), "not a record file");
  Asked first;
  // Even a file the user would decline stops the restore, because the check of the copies comes
  // before the questions.
  first.keep = {"Aardvark.cds"};
  RestoreRun refused(planRestore(data.paths, backup.path(), first.question()));
  EXPECT_TRUE(first.paths.isEmpty());
  EXPECT_TRUE(refused.plan().steps.isEmpty());
  QFile::remove(backup.filePath("Aardvark.cds"));
  Asked second;
  RestoreRun run(planRestore(data.paths, backup.path(), second.question()));
  QString error;
  ASSERT_TRUE(run.prepare(&error)) << error.toStdString();
  ASSERT_TRUE(run.commit(&error)) << error.toStdString();
  EXPECT_FALSE(second.paths.isEmpty());
}

TEST(Export, TheItemFileGoesBesideTheGroupFile) {
  // Only the last extension of the file name is cut before Dtl.cds is added: albums.v2.cds gives
  // albums.v2Dtl.cds, and the dot in the folder my.files is left alone. The result ends in
  // lower-case .cds even for Favs.CDS.
  const std::pair<const char*, const char*> cases[] = {
      {"/x/my.files/Organize.cds", "/x/my.files/OrganizeDtl.cds"},
      {"/x/my.files/Organize", "/x/my.files/OrganizeDtl.cds"},
      {"/x/share/albums.v2.cds", "/x/share/albums.v2Dtl.cds"},
      {"/x/share/Favs.CDS", "/x/share/FavsDtl.cds"},
  };
  for (const auto& [group, items] : cases) EXPECT_EQ(exportItemsPath(group), QString(items)) << group;
}
