/*
 * Replaces files by writing a hidden temporary file in the target's own folder and renaming it
 * over the target. Replacement takes the bytes itself as a QIODevice, while StagedFile hands out a
 * file name for a library to write to. Both end in putInPlace, which sets the mode, syncs, closes
 * and renames in that order. Until that rename the target is untouched, and a failure or a
 * destructor before it removes the temporary file.
 */
#include "platform/safefile/Replace.h"

#include "common/textfile.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace safefile {

namespace {

QByteArray encodedPath(const QString& path) { return QFile::encodeName(path); }

// A link is followed, as an editor does: the file it names gets the new contents and the link
// stays a link.
QString resolvedTarget(const QString& path) {
  const QFileInfo info(path);
  if (!info.isSymLink()) return info.absoluteFilePath();
  const QString canonical = info.canonicalFilePath();
  // The canonical path is empty when the link's target does not exist yet; the name stored in the
  // link then serves, so the file is created there.
  return canonical.isEmpty() ? info.symLinkTarget() : canonical;
}

mode_t userUmask() {
  // /proc gives the umask without changing it (umask(2) would, for every thread at once).
  QFile status(QStringLiteral("/proc/self/status"));
  if (status.open(QIODevice::ReadOnly)) {
    for (const QByteArray& line : status.readAll().split('\n'))
      if (line.startsWith("Umask:")) {
        bool ok = false;
        // The value is octal: "Umask:\t0022" loses its six-character label and its tab, and 0022
        // is read as 18, the mask that turns 0666 into 0644.
        const uint mask = line.mid(6).trimmed().toUInt(&ok, 8);
        if (ok) return mode_t(mask);
      }
  }
  return 022;
}

mode_t modeFor(const QByteArray& target, Access access) {
  struct stat st {};
  // The mask drops the file type and keeps the permission bits along with setuid, setgid and
  // sticky: 0100640 becomes 0640.
  if (::stat(target.constData(), &st) == 0 && S_ISREG(st.st_mode)) return st.st_mode & 07777;
  return mode_t(newFileMode(access));
}

// A rename is recorded in the folder, so the folder needs its own sync to survive a power cut.
// Failures are ignored, because the new file is already in place by then.
void syncFolderHolding(const QString& target) {
  const QByteArray folder = encodedPath(QFileInfo(target).absolutePath());
  const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// A new empty file beside target, readable by its owner only until it is put in place.
int temporaryBeside(const QString& target, QByteArray* path) {
  const QFileInfo info(target);
  *path = encodedPath(info.absolutePath() + QStringLiteral("/.") + info.fileName() +
                 QStringLiteral(".XXXXXX"));
  // mkostemp overwrites the X characters in the caller's array with the name it chose. Being in
  // the same folder keeps the later rename within one file system, where it is atomic.
  return ::mkostemp(path->data(), O_CLOEXEC);
}

// Gives the temporary file its final mode, syncs it, closes it and renames it over target.
// Returns 0 or the errno of the step that failed; the descriptor is closed either way.
int putInPlace(int fd, const QByteArray& temporary, const QString& target, Access access) {
  const QByteArray encodedTarget = encodedPath(target);
  int error = 0;
  if (::fchmod(fd, modeFor(encodedTarget, access)) != 0) error = errno;
  // The contents must reach the disk before the rename; otherwise a crash could leave the target's
  // name on an empty or partial file.
  if (!error && ::fsync(fd) != 0) error = errno;
  // Runs after an earlier error too, so the descriptor is not leaked, but the first errno is the
  // one reported.
  if (::close(fd) != 0 && !error) error = errno;
  if (!error && ::rename(temporary.constData(), encodedTarget.constData()) != 0) error = errno;
  if (error) return error;
  syncFolderHolding(target);
  return 0;
}

}  // namespace

unsigned newFileMode(Access access) {
  return access == Access::OwnerOnly ? 0600 : (0666 & ~userUmask());
}

QString writeFailureReason(int error) {
  switch (error) {
    case ENOSPC: return QStringLiteral("the disk is full");
    case EDQUOT: return QStringLiteral("your disk quota is used up");
    case EFBIG: return QStringLiteral("the file would be larger than this system allows");
    case EROFS: return QStringLiteral("the disk is read-only");
    case EACCES:
    case EPERM: return QStringLiteral("you are not allowed to write there");
    case ENOENT: return QStringLiteral("its folder does not exist");
    case ENOTDIR: return QStringLiteral("a part of its path is not a folder");
    case EISDIR: return QStringLiteral("a folder has that name");
    case ENAMETOOLONG: return QStringLiteral("its name is too long");
    case EIO: return QStringLiteral("the disk reported an error");
    case EMFILE:
    case ENFILE: return QStringLiteral("too many files are open");
    default: return QStringLiteral("the system refused it (error %1)").arg(error);
  }
}

QString couldNotWrite(const QString& path, int error) {
  return QStringLiteral("%1 could not be written: %2.").arg(path, writeFailureReason(error));
}

Replacement::Replacement(const QString& path, Access access)
    : target_(resolvedTarget(path)), access_(access) {}

Replacement::~Replacement() { cancel(); }

bool Replacement::open(OpenMode mode) {
  // ReadWrite is refused too, since it contains the ReadOnly bit, and so is a second open while
  // the first is active.
  if (isOpen() || (mode & QIODevice::ReadOnly) || !(mode & QIODevice::WriteOnly)) return false;
  failure_.clear();
  fd_ = temporaryBeside(target_, &temporary_);
  if (fd_ < 0) {
    failWith(errno);
    return false;
  }
  // Without a buffer each write reaches writeData at once, so no failure can surface only after
  // commit has checked for one.
  return QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

qint64 Replacement::writeData(const char* data, qint64 size) {
  if (fd_ < 0 || !failure_.isEmpty()) return -1;
  qint64 done = 0;
  // The system may take fewer bytes than asked, so the loop goes on from where it stopped; a
  // signal that interrupts the call just repeats it.
  while (done < size) {
    const ssize_t n = ::write(fd_, data + done, size_t(size - done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write that takes nothing sets no errno, so it is reported as a full disk instead of
      // looping forever.
      failWith(n < 0 ? errno : ENOSPC);
      return -1;
    }
    done += n;
  }
  return done;
}

void Replacement::failWith(int error) {
  // The first reason is kept, as later failures usually only follow from it.
  if (failure_.isEmpty()) failure_ = couldNotWrite(target_, error);
  setErrorString(failure_);
}

void Replacement::fail(const QString& why) {
  if (failure_.isEmpty()) failure_ = QStringLiteral("%1 could not be written: %2.").arg(target_, why);
  setErrorString(failure_);
}

bool Replacement::commit() {
  if (fd_ < 0 || !failure_.isEmpty()) {
    // Reached when commit is called without an open file, so that a false result still comes with
    // a sentence.
    if (failure_.isEmpty()) failure_ = couldNotWrite(target_, EBADF);
    dropTemporary();
    QIODevice::close();
    return false;
  }
  const int fd = fd_;
  // putInPlace closes the descriptor whatever happens; forgetting it first prevents a second close
  // on a number the system may have given to another file.
  fd_ = -1;
  const int error = putInPlace(fd, temporary_, target_, access_);
  QIODevice::close();
  if (error) {
    // Set after the close, because closing a QIODevice resets its error string.
    failWith(error);
    ::unlink(temporary_.constData());
    temporary_.clear();
    return false;
  }
  // After the rename this name no longer belongs to the object, so it is cleared to keep the
  // destructor from unlinking it.
  temporary_.clear();
  return true;
}

void Replacement::dropTemporary() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temporary_.isEmpty()) ::unlink(temporary_.constData());
  temporary_.clear();
}

void Replacement::cancel() {
  dropTemporary();
  if (isOpen()) QIODevice::close();
}

bool replaceContents(const QString& path, const QByteArray& bytes, QString* error,
                     Access access) {
  Replacement file(path, access);
  // Neither result is checked here: a failed open or write leaves its reason in the object, and
  // commit then returns false. Empty bytes give an empty file.
  if (file.open()) file.write(bytes);
  if (file.commit()) return true;
  if (error) *error = file.failure();
  return false;
}

bool replaceLines(const QString& path, const QStringList& lines, QString* error, Access access) {
  return replaceContents(path, common::encodeLines(lines), error, access);
}

StagedFile::StagedFile(const QString& target, Access access)
    : target_(resolvedTarget(target)), access_(access) {
  QByteArray path;
  // The descriptor serves only to create the file and reserve its name, as the library opens it by
  // path.
  const int fd = temporaryBeside(target_, &path);
  if (fd < 0) {
    failure_ = couldNotWrite(target_, errno);
    return;
  }
  ::close(fd);
  path_ = QFile::decodeName(path);
}

StagedFile::~StagedFile() {
  if (!committed_) cancel();
}

bool StagedFile::commit() {
  if (!isValid()) return false;
  const QByteArray staged = encodedPath(path_);
  // Opened afresh because the library wrote through its own descriptor; fsync works on the file,
  // so it covers those writes as well.
  const int fd = ::open(staged.constData(), O_RDWR | O_CLOEXEC);
  if (fd < 0) {
    failure_ = couldNotWrite(target_, errno);
    cancel();
    return false;
  }
  const int error = putInPlace(fd, staged, target_, access_);
  if (error) {
    failure_ = couldNotWrite(target_, error);
    // putInPlace leaves the temporary file behind when it fails, so it is removed here.
    cancel();
    return false;
  }
  committed_ = true;
  return true;
}

void removeStaged(const QString& path) {
  QFile::remove(path);
  for (const char* companion : {"-journal", "-wal", "-shm"})
    QFile::remove(path + QLatin1String(companion));
}

void StagedFile::cancel() {
  if (path_.isEmpty()) return;
  removeStaged(path_);
  path_.clear();
}

}  // namespace safefile
