/*
 * Owns a directory descriptor and reads its entries straight from the kernel, passing on only
 * folders and regular files. The path and sub-folder constructors and probe go through openFolder,
 * so a descriptor and its device and inode pair are obtained together or not at all. forEach then
 * reads through that descriptor, whose single read offset is shared by repeated readings of the
 * same object.
 */
#include "platform/finder/Folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <utility>

namespace finder {

namespace {

// O_NOFOLLOW refuses a link only as the last part of the path; links in earlier parts are still
// followed.
constexpr int kOpenFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// Opens a folder and reads where it lives; -1 when it is no folder or cannot be opened.
int openFolder(int at, const char* path, FolderId* id) {
  const int fd = ::openat(at, path, kOpenFlags);
  if (fd < 0) return -1;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISDIR(st.st_mode)) {
    ::close(fd);
    return -1;
  }
  *id = {static_cast<quint64>(st.st_dev), static_cast<quint64>(st.st_ino)};
  return fd;
}

}  // namespace

Folder::Folder(const QString& path) : Folder(encodeName(path)) {}

Folder::Folder(const QByteArray& path) { m_fd = openFolder(AT_FDCWD, path.constData(), &m_id); }

Folder::Folder(const Folder& parent, const QByteArray& name) {
  if (parent.isOpen()) m_fd = openFolder(parent.m_fd, name.constData(), &m_id);
}

// The source is left at -1, so exactly one object closes the descriptor.
Folder::Folder(Folder&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)), m_read(other.m_read), m_id(other.m_id) {}

Folder& Folder::operator=(Folder&& other) noexcept {
  if (this != &other) {
    close();
    m_fd = std::exchange(other.m_fd, -1);
    m_read = other.m_read;
    m_id = other.m_id;
  }
  return *this;
}

Folder::~Folder() { close(); }

void Folder::close() {
  if (m_fd >= 0) ::close(std::exchange(m_fd, -1));
}

std::optional<FolderId> Folder::probe(const QByteArray& name) const {
  if (!isOpen()) return std::nullopt;
  FolderId id;
  const int fd = openFolder(m_fd, name.constData(), &id);
  if (fd < 0) return std::nullopt;
  ::close(fd);
  return id;
}

void Folder::forEach(const std::function<bool(const char*, EntryKind)>& visit) const {
  if (!isOpen()) return;
  // An earlier reading leaves the offset at the end, or after an early stop past the whole batch
  // fetched, so without the rewind entries would be missing.
  if (m_read && ::lseek(m_fd, 0, SEEK_SET) != 0) return;
  m_read = true;
  // getdents64 straight into one buffer: no DIR stream to set up, no per-entry stat unless the
  // file system leaves the type out. The walks spend most of their time here.
  alignas(dirent64) char buffer[32768];
  for (;;) {
    const ssize_t got = ::getdents64(m_fd, buffer, sizeof buffer);
    if (got <= 0) return;
    for (ssize_t at = 0; at < got;) {
      const auto* e = reinterpret_cast<const dirent64*>(buffer + at);
      // Records vary in length; stepping on before the checks below lets every continue move
      // forward.
      at += e->d_reclen;
      const char* name = e->d_name;
      if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0))) continue;
      unsigned char type = e->d_type;
      if (type == DT_UNKNOWN) {
        struct stat st;
        if (::fstatat(m_fd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        // Anything else stays DT_UNKNOWN, which neither branch below passes to visit.
        type = S_ISDIR(st.st_mode) ? DT_DIR : S_ISREG(st.st_mode) ? DT_REG : DT_UNKNOWN;
      }
      bool goOn = true;
      if (type == DT_DIR) goOn = visit(name, EntryKind::Folder);
      else if (type == DT_REG) goOn = visit(name, EntryKind::File);
      if (!goOn) return;
    }
  }
}

bool nameLess(const QString& a, const QString& b) {
  const int c = QString::compare(a, b, Qt::CaseInsensitive);
  // "README" and "Readme" compare equal at first, then 'E' sorts before 'e', so "README" comes
  // first.
  return c != 0 ? c < 0 : a < b;
}

}  // namespace finder
