#pragma once
#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

namespace finder {

// Where a folder lives: its volume and its inode. Two paths with the same identity are one folder
// (bind mounts, or a path reached twice).
struct FolderId {
  quint64 device = 0;
  quint64 inode = 0;
  bool operator==(const FolderId&) const = default;
};

struct FolderIdHash {
  std::size_t operator()(const FolderId& id) const noexcept {
    return std::hash<quint64>()(id.inode * 0x9E3779B97F4A7C15ull ^ id.device);
  }
};

// What a walk cares about in a folder: only folders and regular files. Symbolic links, devices,
// FIFOs and sockets are left out, so a walk never follows a link into another tree.
enum class EntryKind { Folder, File };

// One folder held open for reading. Opening refuses a symbolic link and anything that is not a
// folder, and succeeding proves the folder can be listed, without touching the process's current
// folder.
class Folder {
 public:
  Folder() = default;
  // Opens a folder by path.
  explicit Folder(const QString& path);
  // Opens a folder by its path as bytes, as the file system spells it.
  explicit Folder(const QByteArray& path);
  // Opens a sub-folder by name, relative to an open folder.
  Folder(const Folder& parent, const QByteArray& name);
  Folder(Folder&& other) noexcept;
  Folder& operator=(Folder&& other) noexcept;
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;
  ~Folder();

  bool isOpen() const { return m_fd >= 0; }
  FolderId id() const { return m_id; }

  // Proves that a sub-folder can be opened and tells where it lives, without keeping it open.
  // Nothing for a symbolic link, a non-folder or a folder that cannot be opened.
  std::optional<FolderId> probe(const QByteArray& name) const;

  // Calls visit(name, kind) for every folder and regular file in it, in the order the file
  // system gives them ("." and ".." left out). Stops early when visit returns false.
  void forEach(const std::function<bool(const char* name, EntryKind kind)>& visit) const;

 private:
  void adopt(int fd);
  void close();

  int m_fd = -1;
  mutable bool m_read = false;  // the entries were read once: the next reading starts over
  FolderId m_id;
};

// The order every walk takes a folder's entries in: by name ignoring case, the exact name
// deciding between names that differ only in case, so runs repeat from one to the next.
bool nameLess(const QString& a, const QString& b);

// File names are bytes on Linux; these are the conversions the walks use both ways.
inline QString decodeName(const char* name) { return QString::fromLocal8Bit(name); }
inline QByteArray encodeName(const QString& name) { return name.toLocal8Bit(); }

}  // namespace finder
