#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace brontel {

// Backup, restore and export of the program's record files. Plain routines over folders: the
// options dialog asks the questions and reopens the main window's datasets around them.

// A file kept in the data root, and the name its copy has in a backup folder.
struct FixedDataFile {
  QString rootName;    // "Organize.cds"
  QString backupName;  // "Organize.CDS"
};
// The five files of the data root that a backup holds, in the order they are copied and restored:
// organizer groups, organizer items, options, folder icons, mail accounts.
const QList<FixedDataFile>& fixedDataFiles();

// Longer paths are left out of a backup or restore (and named in its report).
constexpr int kMaxBackupPath = 255;

// Asked before an existing file is replaced; true replaces it.
using ReplaceQuestion = std::function<bool(const QString& existingPath)>;

// The replace question's text for an existing file.
QString replaceQuestionText(const QString& path);

struct CopyReport {
  int copied = 0;
  QStringList kept;     // the user chose to keep the existing file
  QStringList skipped;  // a path over kMaxBackupPath characters
  QStringList failed;   // "path: why"
  // doneText (" Files Copied.") when nothing was skipped or failed, else what was.
  QString summary(const QString& doneText) const;
};

// The data folders a backup reads from and a restore writes to.
struct DataFolderPaths {
  QString root;      // ROOTPATH
  QString database;  // DATABASE_FPATH
};

// Copies every record file directly in the database folder (names ending in "cds", any case)
// and the five fixed files into folder, asking before an existing copy is replaced. Record
// files are copied consistently even while open; a "cds" file that is not one of ours is
// copied byte for byte. Every copy is mode 0600 (the mail accounts are among them). A failed
// file is reported and the rest still copied.
CopyReport backupDataFiles(const DataFolderPaths& paths, const QString& folder,
                           const ReplaceQuestion& ask);

// One file a restore writes.
struct RestoreStep {
  QString source;
  QString target;
  int fixed = -1;  // index in fixedDataFiles() when the target is a data-root file
};

struct RestorePlan {
  QList<RestoreStep> steps;
  CopyReport report;  // kept and skipped files (nothing is copied yet)
  QString refusal;    // why the restore cannot be done ("" when it can); then steps is empty
};

// The files of a restore from folder, in order: each "cds" file of the folder into the database
// folder, then each fixed file present both in folder (exact name, else the same name in
// another case) and in the data root, over the data-root file. Every copy is first checked as
// RestoreRun::prepare checks it; when one fails, the plan holds only the refusal and nothing is
// asked. Otherwise the replace question is asked for each existing target.
RestorePlan planRestore(const DataFolderPaths& paths, const QString& folder,
                        const ReplaceQuestion& ask);

// Writes a restore all or nothing: every source is checked as one of our record files with the
// fields of the file it replaces (when that one can be read), then
// copied to a temporary file beside its target; only when all are written are they renamed
// into place. Any failure before the renames removes the temporary files and leaves every
// target as it was.
class RestoreRun {
 public:
  explicit RestoreRun(RestorePlan plan);
  ~RestoreRun();
  RestoreRun(const RestoreRun&) = delete;
  RestoreRun& operator=(const RestoreRun&) = delete;

  // Checks and writes the temporary files. On failure (the plan's refusal among them) error
  // names the file.
  bool prepare(QString* error);
  // Renames the temporary files into place. A rename that fails is reported (the files before
  // it are already restored; the ones after it are left out).
  bool commit(QString* error);
  // Removes any temporary file still there.
  void discard();

  const RestorePlan& plan() const { return plan_; }
  // The fixed files that commit replaces (indexes in fixedDataFiles()).
  QList<int> fixedTargets() const;
  bool replacesFile(const QString& path) const;

  // Writes a verified copy of source at target; the record-file copy by default. Tests put a
  // failing writer here.
  std::function<bool(const QString& source, const QString& target, QString* error)> writeCopy;

 private:
  RestorePlan plan_;
  QStringList temps_;  // by step
};

// The file the organizer export writes the item file to, for the name chosen for the group
// file: the file-name part up to its last "." (all of it when it has none) + "Dtl.cds", in the
// same folder.
QString exportItemsPath(const QString& groupFile);

}  // namespace brontel
