#pragma once
#include <QString>

namespace safefile {

// Whether a copy waits for its data to reach the disk. Batches of many files skip it: a copy
// still only appears under its name once complete, and its source is still there.
enum class Flush { Yes, No };

// Whether a replacing copy keeps the source's modification time or gets the time of the copy.
enum class Times { New, Kept };

enum class Result {
  Done,          // the file was moved, copied or trashed
  TargetExists,  // a move found something at the target and left both alone
  SameFile,      // source and target are one file: nothing to do
  Failed,        // an error; the source (and any old target) is as it was
};

struct Outcome {
  Result result = Result::Failed;
  QString error;  // for Failed: what went wrong, for the user
  bool ok() const { return result == Result::Done; }
};

// The one layer the programs' file commands go through.
//
// - move() never replaces what is at the target: a rename that refuses an existing name (or a
//   link and an unlink where the file system cannot do that), and across file systems a copy to a
//   temporary file beside the target that is flushed to disk, given the source's mode and times,
//   and linked into place before the source is removed. Any error leaves the source as it was and
//   no temporary file behind.
// - copyOver() replaces the target with a copy of the source through a temporary file beside the
//   target renamed into place, so a failure leaves the old target whole; copying a file onto
//   itself does nothing. Flush::No leaves out the waits for the disk, as for copy().
// - trash() moves a file or folder to the desktop's trash.
//
// Plain calls on the calling thread, safe from several threads at once. writeChunk is the seam
// tests use to make a write fail; the operations themselves are virtual so a test can hold a
// batch at a file.
class FileOps {
 public:
  virtual ~FileOps() = default;

  virtual Outcome move(const QString& source, const QString& target);
  // A copy that, like move(), never replaces what is at the target. Flush::No leaves out the
  // waits for the disk (the copy's data and the folder entry), not the temporary file.
  virtual Outcome copy(const QString& source, const QString& target, Flush flush = Flush::Yes);
  virtual Outcome copyOver(const QString& source, const QString& target,
                           Flush flush = Flush::Yes, Times times = Times::New);
  virtual Outcome trash(const QString& path);

 protected:
  // Writes all of size bytes to the open file descriptor; false on failure (errno set).
  virtual bool writeChunk(int fd, const char* data, qint64 size);

 private:
  // Copies source into a new temporary file in target's folder; returns its path or "".
  QString copyToTemporary(const QString& source, const QString& target, bool keepTimes,
                          Flush flush, QString* error);
};

}  // namespace safefile
