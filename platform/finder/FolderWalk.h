#pragma once
#include <QSet>
#include <QString>

#include <functional>
#include <unordered_set>
#include <vector>

#include "platform/finder/Folder.h"

namespace finder {

// The breadth-first folder list behind finding, the folder listing and the catalog build: every
// folder under a start folder, in the order found, each folder once.
//
// Paths keep their real case (Linux names differ by case) and a folder reached twice, by the same
// path or through another path to the same inode, is listed once; the lookup is a hash, so the
// walk stays linear however many folders it lists. The walk stays on the volume of the folder it
// starts from, never descends a symbolic link, and proves a folder readable by opening it, never
// by changing the process's current folder.
//
// No GUI or event-loop calls: progress and cancelling go through callbacks that the caller may
// use to keep its window alive. One caller at a time; a call made from inside a callback while a
// walk runs is refused.
class FolderWalk {
 public:
  // The list holds at most this many folders; one found when it is full is not added.
  static constexpr int kSlots = 125001;
  // The usual point at which a walk stops taking further folders.
  static constexpr int kDefaultLimit = 25000;

  // capacity: the size of the list (smaller in tests, so a full list is cheap to reach).
  explicit FolderWalk(int capacity = kSlots) : m_capacity(capacity) {}
  virtual ~FolderWalk() = default;

  // Called after each folder added: its path, its slot and the slot being expanded.
  std::function<void(const QString& path, int slot, int position)> onAdded;
  // Asked after each sub-folder; true stops the walk at once.
  std::function<bool()> isCancelled;
  // Called, while a folder is expanded, with each regular file directly in it (in the file
  // system's order), so a caller that needs the files too can do without listing it again.
  std::function<void(const char* name)> onFile;

  // The folder at a slot; "" past the last folder found (or outside the list).
  QString at(int slot) const;
  // Number of folders listed (the next free slot).
  int count() const { return static_cast<int>(m_slots.size()); }
  // Slot of the folder the walk expands next.
  int position() const { return m_position; }
  void setPosition(int slot) { m_position = slot; }
  // The walk takes no further folder once the count reaches the limit (tested between folders,
  // so the count can pass it by the sub-folders of the last folder expanded).
  int limit() const { return m_limit; }
  void setLimit(int limit) { m_limit = limit; }
  // Regular files seen in the folders expanded since the last clear.
  qint64 filesSeen() const { return m_filesSeen; }
  bool running() const { return m_running; }
  bool cancelled() const { return m_cancelled; }

  // Empties the list and the position; the next folder given fixes the volume the walk stays on.
  void clear();
  // Puts a folder itself in the list (the catalog build lists its start folder first).
  // False when it cannot be opened, is already listed, or the list is full.
  bool store(const QString& folder);
  // Appends the readable sub-folders directly under one folder, in name order ignoring case.
  // A folder that cannot be listed adds nothing. False when refused (a walk is running) or
  // cancelled.
  bool BldFindArr(const QString& folder);
  // True when a folder of this exact path is listed.
  bool IsInFindArr(const QString& folder) const;

  // The whole walk: clear; the start folder at slot 0 when storeStart; its sub-folders; then the
  // sub-folders of each listed folder in turn while the count stays below the limit and nobody
  // cancels. False when refused or cancelled.
  bool walk(const QString& start, bool storeStart);

 protected:
  // Opens a sub-folder to prove it readable and tells where it lives. Tests override it to make
  // a folder fail as an unreadable one would, since the suite runs as root.
  virtual std::optional<FolderId> probeChild(const Folder& parent, const QByteArray& name,
                                             const QString& path);

 private:
  bool expand(const QString& folder);
  bool add(const QString& path, const FolderId& id);
  bool stopRequested();

  int m_capacity;
  std::vector<QString> m_slots;
  QSet<QString> m_paths;
  std::unordered_set<FolderId, FolderIdHash> m_ids;
  int m_position = 0;
  int m_limit = kDefaultLimit;
  qint64 m_filesSeen = 0;
  quint64 m_volume = 0;
  bool m_volumeKnown = false;
  bool m_running = false;
  bool m_cancelled = false;
};

}  // namespace finder
