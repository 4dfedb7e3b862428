#pragma once
// The one way a file's contents are replaced: written beside it, every write checked, synced to
// the disk, then renamed over it. On any failure the old file stays byte for byte as it was, the
// half-written copy is removed, and the reason is given in plain words naming the file.
#include <QIODevice>
#include <QString>
#include <QStringList>

namespace safefile {

// Who may read a file this writes for the first time. A file that is replaced keeps its mode.
enum class Access {
  Usual,      // the user's usual mode: 0666 less the umask
  OwnerOnly,  // 0600: secrets, tokens, account files
};

// The mode a file gets when it is made for the first time: 0666 less the umask, or 0600.
unsigned newFileMode(Access access = Access::Usual);

// A system error number in plain words: ENOSPC is "the disk is full".
QString writeFailureReason(int error);
// "<path> could not be written: <reason>." for a system error number.
QString couldNotWrite(const QString& path, int error);

// A file's new contents as a device to write to (QImageWriter, QTextStream, plain write()).
// Nothing reaches `path` until commit() succeeds; a Replacement destroyed or cancelled before
// that leaves no trace. Writes are unbuffered and each is checked: the first failure is kept,
// every later write fails too, and commit() refuses.
class Replacement : public QIODevice {
 public:
  explicit Replacement(const QString& path, Access access = Access::Usual);
  ~Replacement() override;
  Replacement(const Replacement&) = delete;
  Replacement& operator=(const Replacement&) = delete;

  // Makes the temporary file beside the target. Only writing is offered.
  bool open(OpenMode mode = QIODevice::WriteOnly) override;
  bool isSequential() const override { return true; }
  // Syncs the new contents and renames them over the target; false (the old file whole) on any
  // failure so far or now.
  bool commit();
  // Drops what was written: the target stays as it was.
  void cancel();
  // Marks the contents as failed for a reason found outside the writes (an encoder gave up).
  void fail(const QString& why);

  QString target() const { return target_; }
  // Empty while all is well; otherwise a sentence naming the file.
  QString failure() const { return failure_; }

 protected:
  qint64 readData(char*, qint64) override { return -1; }
  qint64 writeData(const char* data, qint64 size) override;

 private:
  void failWith(int error);
  void dropTemporary();

  QString target_;
  Access access_;
  QByteArray temporary_;
  int fd_ = -1;
  QString failure_;
};

// Replaces path's contents with bytes, whole or not at all. On failure error (when given) gets
// the plain sentence naming the file.
bool replaceContents(const QString& path, const QByteArray& bytes, QString* error = nullptr,
                     Access access = Access::Usual);

// A text list in place of path's contents: each line in UTF-8 followed by CR LF.
bool replaceLines(const QString& path, const QStringList& lines, QString* error = nullptr,
                  Access access = Access::Usual);

// Removes a file written beside its target that is not to take its place, with the journal
// files SQLite may have left beside it (a write that failed on a full disk leaves one).
void removeStaged(const QString& path);

// For libraries that write a file by its name (SQLite, libxlsxwriter, zip writers): an empty
// file beside the target for them to write into, put in place whole by commit(). The library's
// own result must be checked before commit(); commit() checks the sync and the rename.
class StagedFile {
 public:
  explicit StagedFile(const QString& target, Access access = Access::Usual);
  ~StagedFile();
  StagedFile(const StagedFile&) = delete;
  StagedFile& operator=(const StagedFile&) = delete;

  bool isValid() const { return !path_.isEmpty(); }
  // Where the library writes; empty when no file could be made beside the target.
  QString path() const { return path_; }
  QString target() const { return target_; }
  bool commit();
  // Removes the staged file (and a journal a library left beside it); the target stays.
  void cancel();
  QString failure() const { return failure_; }

 private:
  QString target_;
  Access access_;
  QString path_;
  QString failure_;
  bool committed_ = false;
};

}  // namespace safefile
