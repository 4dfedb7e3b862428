/*
 * Copies, moves and trashes files, reporting each result as an Outcome. Copies go through
 * copyToTemporary, which fills a hidden file beside the target, so the final name never shows a
 * half-written file. The copy is then put under its name by a hard link when an existing target
 * must be refused, or by a rename when it is to be replaced. Temporary objects remove the hidden
 * file on every path that does not call keep().
 */
#include "platform/safefile/SafeFile.h"

#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <memory>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace safefile {

namespace {

QByteArray native(const QString& path) { return QFile::encodeName(path); }

QString systemError(const QString& what, int error) {
  return QStringLiteral("%1: %2").arg(what, QString::fromLocal8Bit(std::strerror(error)));
}

Outcome failed(const QString& text) { return {Result::Failed, text}; }

// Inode numbers are unique only within one device, so both must match. Two hard links to one file
// count as the same.
bool sameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Closes a descriptor and removes a temporary file unless told the file was put in place.
class Temporary {
 public:
  // A descriptor of -1 means that only the name is owned, as when a finished copy is taken over
  // from copyToTemporary.
  Temporary(int fd, QByteArray path) : fd_(fd), path_(std::move(path)) {}
  ~Temporary() {
    closeFile();
    if (!kept_) ::unlink(path_.constData());
  }
  Temporary(const Temporary&) = delete;
  Temporary& operator=(const Temporary&) = delete;
  int fd() const { return fd_; }
  const QByteArray& path() const { return path_; }
  // May be called again without harm: the descriptor is forgotten after the first close. That
  // close's result matters, since some file systems report a failed write only then.
  bool closeFile() {
    if (fd_ < 0) return true;
    const bool ok = ::close(fd_) == 0;
    fd_ = -1;
    return ok;
  }
  void keep() { kept_ = true; }

 private:
  int fd_;
  QByteArray path_;
  bool kept_ = false;
};

void syncFolderOf(const QByteArray& path) {
  const QByteArray folder = native(QFileInfo(QFile::decodeName(path)).absolutePath());
  const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

// Continues after a partial write: if 40000 of 65536 bytes are taken, the next call offers the
// remaining 25536. On false, errno still holds the reason for the caller.
bool FileOps::writeChunk(int fd, const char* data, qint64 size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, static_cast<size_t>(size));
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= n;
  }
  return true;
}

// Returns the name of a complete, closed copy that the caller must rename, link or remove. An
// empty string means failure, with the reason in error and no temporary file left.
QString FileOps::copyToTemporary(const QString& source, const QString& target, bool keepTimes,
                                 Flush flush, QString* error) {
  const QByteArray src = native(source);
  // O_NOFOLLOW makes the open fail when the source itself is a symbolic link, so a link is not
  // silently turned into a copy of its target.
  const int in = ::open(src.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (in < 0) {
    *error = systemError(source, errno);
    return QString();
  }
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closeIn{in};
  struct stat st {};
  // Asks the open descriptor and not the path, so the answer, mode and times belong to the very
  // file being read even if the name is reused meanwhile.
  if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
    *error = QStringLiteral("%1 is not a regular file.").arg(source);
    return QString();
  }

  const QFileInfo targetInfo(target);
  QByteArray pattern =
      native(targetInfo.absolutePath() + QStringLiteral("/.") + targetInfo.fileName() +
             QStringLiteral(".XXXXXX"));
  const int out = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (out < 0) {
    *error = systemError(targetInfo.absolutePath(), errno);
    return QString();
  }
  // From here each early return closes and deletes the unfinished copy through this object.
  auto temp = std::make_unique<Temporary>(out, pattern);

  char buffer[1 << 16];
  for (;;) {
    const ssize_t n = ::read(in, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      *error = systemError(source, errno);
      return QString();
    }
    if (n == 0) break;
    if (!writeChunk(out, buffer, n)) {
      *error = systemError(target, errno ? errno : EIO);
      return QString();
    }
  }
  ::fchmod(out, st.st_mode & 07777);
  if (keepTimes) {
    // Access time first, then modification time. They are set after the last write, which would
    // otherwise change the modification time again.
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    ::futimens(out, times);
  }
  // Without a flush only the close is checked. With one, the sync comes first, as it needs the
  // open descriptor.
  if ((flush == Flush::Yes && ::fsync(out) != 0) || !temp->closeFile()) {
    *error = systemError(target, errno);
    return QString();
  }
  // Leaves the file on disk when this object goes; the caller wraps the name in a Temporary of its
  // own.
  temp->keep();
  return QFile::decodeName(temp->path());
}

// Moves without replacing anything, trying a rename, then a hard link, then a copy. lstat looks at
// a link itself, so a symbolic link is moved as a link and a dangling one at the target still
// counts as taken.
Outcome FileOps::move(const QString& source, const QString& target) {
  const QByteArray src = native(source), dst = native(target);
  struct stat s {}, t {};
  if (::lstat(src.constData(), &s) != 0) return failed(systemError(source, errno));
  if (::lstat(dst.constData(), &t) == 0) {
    if (sameFile(s, t)) return {Result::SameFile, {}};
    return {Result::TargetExists, {}};
  }
  // The check above can be outdated by now; RENAME_NOREPLACE makes the kernel refuse a target that
  // appeared in between.
  if (::renameat2(AT_FDCWD, src.constData(), AT_FDCWD, dst.constData(), RENAME_NOREPLACE) == 0)
    return {Result::Done, {}};
  int error = errno;
  if (error == EEXIST) return {Result::TargetExists, {}};
  if (error == EINVAL || error == ENOSYS || error == ENOTSUP) {
    // The file system cannot refuse an existing name in a rename: a hard link can.
    if (::link(src.constData(), dst.constData()) == 0) {
      ::unlink(src.constData());
      return {Result::Done, {}};
    }
    // The link's error replaces the rename's, so an EXDEV from it still leads to the copy below.
    error = errno;
    if (error == EEXIST) return {Result::TargetExists, {}};
  }
  if (error != EXDEV) return failed(systemError(source, error));

  // Another file system: copy beside the target, then link the copy in under its name.
  if (!S_ISREG(s.st_mode))
    return failed(QStringLiteral("%1 can only be moved within its own file system.").arg(source));
  // The source is removed only after the copy is complete under the target's name; a failed copy
  // leaves it alone.
  const Outcome copied = copy(source, target);
  if (copied.result != Result::Done) return copied;
  if (::unlink(src.constData()) != 0) {
    // Both copies exist now; the target is complete, so nothing is lost.
    return failed(systemError(source, errno));
  }
  return {Result::Done, {}};
}

Outcome FileOps::copy(const QString& source, const QString& target, Flush flush) {
  const QByteArray dst = native(target);
  struct stat t {};
  if (::lstat(dst.constData(), &t) == 0) return {Result::TargetExists, {}};
  QString why;
  const QString temporary = copyToTemporary(source, target, true, flush, &why);
  if (temporary.isEmpty()) return failed(why);
  Temporary temp(-1, native(temporary));
  // link fails if the name exists, which rename would not. On success the file briefly has two
  // names, and temp's destructor removes the hidden one, leaving the target.
  if (::link(temp.path().constData(), dst.constData()) != 0) {
    const int e = errno;
    if (e == EEXIST) return {Result::TargetExists, {}};
    return failed(systemError(target, e));
  }
  if (flush == Flush::Yes) syncFolderOf(dst);
  return {Result::Done, {}};
}

Outcome FileOps::copyOver(const QString& source, const QString& target, Flush flush,
                          Times times) {
  const QByteArray src = native(source), dst = native(target);
  struct stat s {}, t {};
  if (::stat(src.constData(), &s) != 0) return failed(systemError(source, errno));
  // stat follows links, so a target that is a link to the source also counts as the same file. A
  // missing target is no error here.
  if (::stat(dst.constData(), &t) == 0 && sameFile(s, t)) return {Result::SameFile, {}};
  QString why;
  const QString temporary =
      copyToTemporary(source, target, times == Times::Kept, flush, &why);
  if (temporary.isEmpty()) return failed(why);
  Temporary temp(-1, native(temporary));
  if (::rename(temp.path().constData(), dst.constData()) != 0)
    return failed(systemError(target, errno));
  // The rename used up the temporary name, so there is nothing left to unlink.
  temp.keep();
  if (flush == Flush::Yes) syncFolderOf(dst);
  return {Result::Done, {}};
}

Outcome FileOps::trash(const QString& path) {
  const QFileInfo info(path);
  // exists() follows links and is false for a dangling one, which can still be trashed, hence the
  // second test.
  if (!info.exists() && !info.isSymLink())
    return failed(QStringLiteral("%1 does not exist.").arg(path));
  // Qt makes the trash folder but not the data folder it lives in; without that folder it
  // "trashes" the file into a path relative to the current folder.
  QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
  QString trashed;
  if (!QFile::moveToTrash(path, &trashed))
    return failed(QStringLiteral("%1 could not be moved to the trash.").arg(path));
  // A path such as "/home/u/.local/share/Trash/files/a.txt" passes; a relative path, or one
  // without "Trash" in it, is undone and reported as a failure.
  if (!QFileInfo(trashed).isAbsolute() || !trashed.contains(QStringLiteral("Trash"))) {
    // Put it back where it was: a file "trashed" anywhere else is lost to the user.
    ::rename(native(QFileInfo(trashed).absoluteFilePath()).constData(), native(path).constData());
    return failed(QStringLiteral("%1 could not be moved to the trash.").arg(path));
  }
  return {Result::Done, {}};
}

}  // namespace safefile
