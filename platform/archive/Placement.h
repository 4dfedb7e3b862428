#pragma once
#include <QString>
#include <QStringList>

namespace archive {

// The folder an archive is extracted into, held open. Every entry is created relative to the
// open folder, one path component at a time, never following a symbolic link: a link planted
// in place of the folder, or inside it (by an earlier entry or by anyone else), cannot carry
// a write elsewhere. The folders it creates go again when it goes, as long as they are empty and
// the extraction did not keep them: a failed or stopped extraction leaves nothing behind.
class TargetFolder {
 public:
  TargetFolder() = default;
  ~TargetFolder();
  TargetFolder(const TargetFolder&) = delete;
  TargetFolder& operator=(const TargetFolder&) = delete;

  // Creates the folder when missing (its parent folders too) and opens it; a symbolic link or
  // anything else that is not a folder standing at that path is refused. False with the
  // reason in *error.
  bool open(const QString& target, QString* error);

  int fd() const { return fd_; }
  // The folder's clean absolute path, for messages and the list of written files.
  const QString& path() const { return path_; }
  // Bytes the user may still write on the folder's file system; -1 when unknown.
  qint64 freeBytes() const;

  // Opens the folder that holds entry `name` (a safe relative name, "a/b/c.txt" or "a/b/"),
  // creating the missing folders on the way. Returns an open descriptor the caller closes, and
  // the last component in *leaf ("" for a folder entry); -1 with the reason in *reason.
  int openParent(const QString& name, QString* leaf, QString* reason);

  // The extraction is done: the folders it created stay, empty or not.
  void keepCreated() { created_.clear(); }

 private:
  void removeCreated();

  int fd_ = -1;
  QString path_;
  // Folders this extraction created, relative to the target ("" the target itself), in order.
  QStringList created_;
};

// A file being written into a folder descriptor under a private temporary name; commit() links
// it to its real name without ever replacing a file there, and anything not committed is
// removed when the writer goes away.
class EntryFile {
 public:
  EntryFile(int dirFd, const QString& leaf);
  ~EntryFile();
  EntryFile(const EntryFile&) = delete;
  EntryFile& operator=(const EntryFile&) = delete;

  bool isOpen() const { return fd_ >= 0; }
  bool write(const char* data, qint64 size);
  // False when a file of the name exists (it wins) or the data could not be flushed.
  bool commit();

 private:
  void discard();
  int dirFd_;
  int fd_ = -1;
  QByteArray leaf_, temp_;
};

struct ExtractResult;
// At the end of an extraction into folder: the folders it created stay when it ran to the end
// and extracted something, or left nothing out (an archive of folders alone); otherwise those
// still empty go with the folder.
void keepWhatWasExtracted(TargetFolder& folder, const ExtractResult& result);

// True when something (a file, a folder, a link) of that name already exists in the folder.
bool existsIn(int dirFd, const QString& leaf);

}  // namespace archive
