/*
 * Picks the data folder, fills it with shipped files and subfolders, and answers simple questions
 * about files. chooseForProgram feeds the environment to choose; the resulting root is then what
 * prepareRoot, createDataFolders and clearTempFolder work on. Preparing leaves existing files and
 * folders as they are, so it can be repeated on the same root.
 */
#include "vardex/app/DataFolder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include "common/paths.h"

namespace vardex {
namespace datafolder {

const QStringList& dataFolderNames() {
  static const QStringList names = {"BackUpOrganizer", "Catalogs",         "Pictures",
                                    "Temp",            "EMailAttachments", "Help"};
  return names;
}

const QStringList& shippedNames() {
  static const QStringList names = {"Bmps", "Help", "StartTip.Txt", "TipHelp.Txt"};
  return names;
}

QString choose(const QString& programFolder, const QString& override,
               const QString& userDataHome) {
  // A relative override is fixed against the current directory at this moment: "data" with /srv/x
  // current gives /srv/x/data, and a later change of directory does not move it.
  if (!override.isEmpty()) return QDir::cleanPath(QDir::current().absoluteFilePath(override));
  const QFileInfo program(programFolder);
  // A program folder that holds "Bmps" but cannot be written to falls through to the user's data
  // home.
  if (!programFolder.isEmpty() && program.isDir() && program.isWritable() &&
      QFileInfo(common::joinPath(programFolder, "Bmps")).isDir())
    return QDir::cleanPath(program.absoluteFilePath());
  return QDir::cleanPath(common::joinPath(userDataHome, "vardex"));
}

QString chooseForProgram(const QString& programFolder) {
  return choose(programFolder, qEnvironmentVariable("VARDEX_ROOT"),
                QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
}

namespace {

bool makeFolder(const QString& path, QString* error) {
  if (QFileInfo(path).isDir() || QDir().mkpath(path)) return true;
  if (error) *error = QStringLiteral("The folder %1 cannot be created.").arg(path);
  return false;
}

// Copies source (a file, or a folder walked whole) to target, leaving every existing file.
void copyMissing(const QString& source, const QString& target) {
  const QFileInfo info(source);
  if (info.isFile()) {
    // exists() follows links and is false for a link whose target is gone; the isSymLink test
    // keeps such a link from counting as a missing file. A failed copy is passed over and does not
    // make prepareRoot fail.
    if (!QFileInfo::exists(target) && !QFileInfo(target).isSymLink()) QFile::copy(source, target);
    return;
  }
  if (!info.isDir()) return;
  QDir().mkpath(target);
  // Only files are listed, so an empty subfolder of source is not recreated in target.
  QDirIterator it(source, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString file = it.next();
    // The path below source is kept: for source P/Bmps, the file P/Bmps/a/b.bmp goes to a/b.bmp
    // under target.
    const QString to = common::joinPath(target, QDir(source).relativeFilePath(file));
    QDir().mkpath(QFileInfo(to).path());
    if (!QFileInfo::exists(to) && !QFileInfo(to).isSymLink()) QFile::copy(file, to);
  }
}

}  // namespace

bool prepareRoot(const QString& root, const QString& programFolder, QString* error) {
  if (root.isEmpty()) {
    if (error) *error = QStringLiteral("No data folder could be chosen.");
    return false;
  }
  if (!makeFolder(root, error)) return false;
  // When root is the program's own folder, source and target would be the same files, so nothing
  // is copied. Both sides are made absolute and cleaned first, so a different spelling such as a
  // trailing slash does not hide the match.
  if (QDir::cleanPath(QFileInfo(root).absoluteFilePath()) ==
      QDir::cleanPath(QFileInfo(programFolder).absoluteFilePath()))
    return true;
  for (const QString& name : shippedNames())
    copyMissing(common::joinPath(programFolder, name), common::joinPath(root, name));
  return true;
}

bool createDataFolders(const QString& root, QString* error) {
  for (const QString& name : dataFolderNames())
    if (!makeFolder(common::joinPath(root, name), error)) return false;
  return true;
}

int clearTempFolder(const QString& root) {
  // A relative root would depend on the current directory and could empty some other Temp.
  if (root.isEmpty() || !QDir::isAbsolutePath(root)) return 0;
  const QByteArray temp = QFile::encodeName(common::joinPath(root, "Temp"));
  // O_NOFOLLOW: a Temp that is a symbolic link is left alone, whatever it points at.
  const int fd = ::open(temp.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return 0;
  // On success the stream owns fd and closedir closes it; only the failure branch below closes it
  // by hand.
  DIR* dir = ::fdopendir(fd);
  if (!dir) {
    ::close(fd);
    return 0;
  }
  int deleted = 0;
  while (dirent* entry = ::readdir(dir)) {
    if (entry->d_name[0] == '.') continue;  // hidden files stay, as do "." and ".."
    struct stat st;
    // The entry itself is examined, not what it points to, so a symbolic link is not a regular
    // file here and stays.
    if (::fstatat(fd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (!S_ISREG(st.st_mode)) continue;
    // Deleting relative to fd keeps to the folder that was opened, even if its path is renamed
    // meanwhile. Files that cannot be deleted are not counted.
    if (::unlinkat(fd, entry->d_name, 0) == 0) ++deleted;
  }
  ::closedir(dir);
  return deleted;
}

qint64 fileSize(const QString& path) {
  struct stat st;
  // stat follows links, so a link to a file gives the target's size. A result of 0 does not tell
  // an empty file from a missing one; isRegularFile does.
  if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0) return 0;
  return S_ISREG(st.st_mode) ? qint64(st.st_size) : 0;
}

bool isRegularFile(const QString& path) {
  struct stat st;
  return !path.isEmpty() && ::stat(QFile::encodeName(path).constData(), &st) == 0 &&
         S_ISREG(st.st_mode);
}

}  // namespace datafolder
}  // namespace vardex
