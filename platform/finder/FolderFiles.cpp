/*
 * Lists the names in one folder as a sorted vector, reading them through a directory stream. Both
 * public functions share listFolder and differ only in its regularOnly flag, which decides whether
 * special files and dangling links are kept. An unreadable folder gives an empty list, so only
 * *opened tells it from an empty one.
 */
#include "platform/finder/FolderFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "platform/finder/Folder.h"

namespace finder {

namespace {

std::vector<QString> listFolder(const QString& folder, bool regularOnly, bool* opened) {
  std::vector<QString> out;
  const int fd = ::open(encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (opened) *opened = fd >= 0;
  if (fd < 0) return out;
  // On success the stream owns fd and closedir closes it; fstatat may borrow fd only until then.
  DIR* dir = ::fdopendir(fd);
  if (!dir) {
    ::close(fd);
    if (opened) *opened = false;
    return out;
  }
  while (const dirent* e = ::readdir(dir)) {
    const char* name = e->d_name;
    if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0))) continue;
    if (e->d_type != DT_REG) {
      if (regularOnly) {
        // For the other types d_type already settles that the entry is no regular file, so no
        // status read is needed.
        if (e->d_type != DT_LNK && e->d_type != DT_UNKNOWN) continue;
        // fstatat follows a link, so a link counts by what it leads to.
        struct stat st {};
        if (::fstatat(fd, name, &st, 0) != 0 || !S_ISREG(st.st_mode)) continue;
      } else {
        if (e->d_type == DT_DIR) continue;
        struct stat st {};
        // A dangling link has no target to be a folder.
        if ((e->d_type == DT_LNK || e->d_type == DT_UNKNOWN) && ::fstatat(fd, name, &st, 0) == 0 &&
            S_ISDIR(st.st_mode))
          continue;
      }
    }
    out.push_back(decodeName(name));
  }
  ::closedir(dir);
  std::sort(out.begin(), out.end(), nameLess);
  return out;
}

}  // namespace

std::vector<QString> filesIn(const QString& folder, bool* opened) {
  return listFolder(folder, true, opened);
}

std::vector<QString> entriesIn(const QString& folder, bool* opened) {
  return listFolder(folder, false, opened);
}

}  // namespace finder
