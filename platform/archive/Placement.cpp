/*
 * Places extracted entries below one folder by working on open descriptors instead of full paths.
 * TargetFolder opens the target first; openParent then walks an entry's folders from that
 * descriptor and hands back the last one, in which EntryFile writes a temporary file and links it
 * to its final name. Both classes undo their work on destruction: folders still listed as created
 * are removed if empty, and an uncommitted temporary file is deleted.
 */
#include "platform/archive/Placement.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStringList>

#include "platform/archive/SafeName.h"

namespace archive {

namespace {

// O_NOFOLLOW guards only the last component of a path, which is why folders are opened one name at
// a time.
constexpr int kDirFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// Opens (creating when missing) one folder inside parent, refusing a link in its place.
// *made tells whether it was created here.
int openChild(int parent, const QByteArray& name, bool* made, QString* reason) {
  *made = ::mkdirat(parent, name.constData(), 0755) == 0;
  // An existing name is no failure yet: the open below decides whether it is a real folder.
  if (!*made && errno != EEXIST) {
    *reason = QStringLiteral("cannot create the folder");
    return -1;
  }
  const int fd = ::openat(parent, name.constData(), kDirFlags);
  if (fd < 0)
    *reason = (errno == ELOOP || errno == ENOTDIR)
                  ? QStringLiteral("the path passes through a symbolic link or a file")
                  : QStringLiteral("cannot open the folder");
  return fd;
}

}  // namespace

TargetFolder::~TargetFolder() {
  // Must come before the close, since subfolders are removed relative to fd_.
  removeCreated();
  if (fd_ >= 0) ::close(fd_);
}

void TargetFolder::removeCreated() {
  // Deepest first; a folder that holds anything (a file written, or one of someone else's) stays.
  for (qsizetype i = created_.size() - 1; i >= 0; --i) {
    // The empty name is the target itself and was recorded first, so it goes last: "", "a", "a/b"
    // are removed as "a/b", "a", target.
    if (created_[i].isEmpty())
      ::rmdir(QFile::encodeName(path_).constData());
    else if (fd_ >= 0)
      ::unlinkat(fd_, QFile::encodeName(created_[i]).constData(), AT_REMOVEDIR);
  }
  created_.clear();
}

bool TargetFolder::open(const QString& target, QString* error) {
  path_ = QDir::cleanPath(QDir(target).absolutePath());
  const QFileInfo info(path_);
  // The folders above the target are the user's own: links among them are theirs to keep.
  // Only the target itself, the one name an archive decides, must be a real folder.
  if (!QDir().mkpath(info.path())) {
    *error = QStringLiteral("Cannot create the folder %1.").arg(info.path());
    return false;
  }
  const QByteArray raw = QFile::encodeName(path_);
  if (::mkdir(raw.constData(), 0755) == 0) {
    created_ << QString();
  } else if (errno != EEXIST) {
    *error = QStringLiteral("Cannot create the folder %1.").arg(path_);
    return false;
  }
  fd_ = ::open(raw.constData(), kDirFlags);
  if (fd_ >= 0) return true;
  // For a link, O_DIRECTORY can make the system report ENOTDIR instead of ELOOP, so the link is
  // also asked for directly.
  if (errno == ELOOP || info.isSymLink())
    *error = QStringLiteral("%1 is a symbolic link, not a folder: nothing was extracted through it.")
                 .arg(path_);
  else if (errno == ENOTDIR)
    *error = QStringLiteral("%1 is a file, not a folder: nothing was extracted.").arg(path_);
  else
    *error = QStringLiteral("Cannot open the folder %1.").arg(path_);
  return false;
}

qint64 TargetFolder::freeBytes() const {
  struct statvfs st;
  if (fd_ < 0 || ::fstatvfs(fd_, &st) != 0) return -1;
  return qint64(st.f_bavail) * qint64(st.f_frsize);
}

int TargetFolder::openParent(const QString& name, QString* leaf, QString* reason) {
  const QString why = unsafeReason(name, true);
  if (!why.isEmpty()) {
    *reason = why;
    return -1;
  }
  QStringList parts = name.split(u'/');
  *leaf = parts.takeLast();  // "" for "dir/"
  // A duplicate, so that the loop and the caller can close what they hold while fd_ stays open.
  int dir = ::fcntl(fd_, F_DUPFD_CLOEXEC, 0);
  QString walked;
  // For "a/b/c.txt" the leaf is "c.txt" and the walk opens "a", then "b" inside it, recording "a"
  // and "a/b" if they were created.
  for (const QString& part : parts) {
    if (dir < 0) break;
    walked += (walked.isEmpty() ? QString() : QStringLiteral("/")) + part;
    bool made = false;
    const int next = openChild(dir, QFile::encodeName(part), &made, reason);
    if (made) created_ << walked;
    ::close(dir);
    dir = next;
  }
  // Covers a failed duplication, where openChild never ran to give a reason.
  if (dir < 0 && reason->isEmpty()) *reason = QStringLiteral("cannot open the folder");
  return dir;
}

bool existsIn(int dirFd, const QString& leaf) {
  struct stat st;
  // The link itself is examined, so even a dangling one counts as existing.
  return ::fstatat(dirFd, QFile::encodeName(leaf).constData(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

// dirFd is borrowed and must stay open as long as this object, because discard() still deletes
// through it.
EntryFile::EntryFile(int dirFd, const QString& leaf) : dirFd_(dirFd), leaf_(QFile::encodeName(leaf)) {
  for (int attempt = 0; attempt < 16 && fd_ < 0; ++attempt) {
    temp_ = ".unzip." + QByteArray::number(QRandomGenerator::global()->generate64(), 36);
    fd_ = ::openat(dirFd_, temp_.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                   0644);
    // Only a name collision is worth another random name; other errors end the attempts and leave
    // fd_ at -1.
    if (fd_ < 0 && errno != EEXIST) break;
  }
}

EntryFile::~EntryFile() { discard(); }

void EntryFile::discard() {
  if (fd_ < 0) return;
  ::close(fd_);
  fd_ = -1;
  ::unlinkat(dirFd_, temp_.constData(), 0);
}

bool EntryFile::write(const char* data, qint64 size) {
  while (size > 0 && fd_ >= 0) {
    // A write may take only part of the data, so the loop continues with the rest.
    const ssize_t n = ::write(fd_, data, size_t(size));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= n;
  }
  return fd_ >= 0;
}

bool EntryFile::commit() {
  if (fd_ < 0) return false;
  // linkat refuses an existing name, so a file that appeared meanwhile wins.
  const bool placed = ::linkat(dirFd_, temp_.constData(), dirFd_, leaf_.constData(), 0) == 0;
  // Drops the temporary name in either case; once linked, the data lives on under the leaf name.
  discard();
  return placed;
}

}  // namespace archive
