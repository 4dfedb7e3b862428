/*
 * Builds a breadth-first list of folders in which the list itself is the queue: expand appends the
 * sub-folders of one folder, and walk moves m_position along the slots until it catches up with
 * the end. Each candidate passes through probeChild, the volume check and add, which refuses known
 * paths and known inodes. The first folder opened after a clear fixes the volume. m_running is set
 * while folders are expanded, so callbacks cannot change the list through clear, store or another
 * walk.
 */
#include "platform/finder/FolderWalk.h"

#include <QScopedValueRollback>

#include <algorithm>
#include <utility>

#include "common/paths.h"

namespace finder {

namespace {

struct SubFolder {
  // The decoded name serves sorting and display, while raw keeps the exact bytes for opening,
  // since decoding may not be reversible.
  QString name;
  QByteArray raw;
};

}  // namespace

QString FolderWalk::at(int slot) const {
  if (slot < 0 || slot >= count()) return QString();
  return m_slots[static_cast<std::size_t>(slot)];
}

void FolderWalk::clear() {
  if (m_running) return;
  m_slots.clear();
  m_paths.clear();
  m_ids.clear();
  m_position = 0;
  m_filesSeen = 0;
  m_volumeKnown = false;
  m_cancelled = false;
}

bool FolderWalk::store(const QString& folder) {
  if (m_running) return false;
  const Folder dir(folder);
  if (!dir.isOpen()) return false;
  if (!m_volumeKnown) {
    m_volume = dir.id().device;
    m_volumeKnown = true;
  }
  return add(folder, dir.id());
}

bool FolderWalk::BldFindArr(const QString& folder) {
  if (m_running) return false;
  const QScopedValueRollback<bool> running(m_running, true);
  m_cancelled = false;
  return expand(folder);
}

bool FolderWalk::IsInFindArr(const QString& folder) const {
  return !folder.isEmpty() && m_paths.contains(folder);
}

bool FolderWalk::walk(const QString& start, bool storeStart) {
  if (m_running) return false;
  clear();
  // Has to come before m_running is set, because store refuses while a walk runs.
  if (storeStart) store(start);
  const QScopedValueRollback<bool> running(m_running, true);
  if (!expand(start)) return false;
  // The start folder at slot 0 has just been expanded; expanding it again would only count its
  // files twice.
  if (storeStart && count() > 0) m_position = 1;
  // With a limit of 25000, a count of 24990 still lets the next folder be expanded; if it adds
  // 100, the walk ends at 25090.
  while (m_position < count() && count() < m_limit) {
    // at() returns a copy, so the path stays valid while add grows m_slots. On a cancel m_position
    // stays on the interrupted folder.
    if (!expand(at(m_position))) return false;
    ++m_position;
  }
  return true;
}

std::optional<FolderId> FolderWalk::probeChild(const Folder& parent, const QByteArray& name,
                                               const QString&) {
  return parent.probe(name);
}

bool FolderWalk::expand(const QString& folder) {
  const Folder dir(folder);
  // A folder that cannot be opened is passed over without ending the walk, unless a stop was asked
  // for.
  if (!dir.isOpen()) return !stopRequested();
  if (!m_volumeKnown) {
    m_volume = dir.id().device;
    m_volumeKnown = true;
  }
  // A start folder not in the list still counts as seen, so a bind mount of it below itself
  // is not listed again.
  m_ids.insert(dir.id());

  std::vector<SubFolder> subs;
  dir.forEach([&](const char* name, EntryKind kind) {
    if (kind == EntryKind::File) {
      ++m_filesSeen;
      if (onFile) onFile(name);
    } else {
      subs.push_back({decodeName(name), QByteArray(name)});
    }
    return true;
  });
  std::sort(subs.begin(), subs.end(),
            [](const SubFolder& a, const SubFolder& b) { return nameLess(a.name, b.name); });

  for (const SubFolder& sub : subs) {
    const QString path = common::joinPath(folder, sub.name);
    const std::optional<FolderId> child = probeChild(dir, sub.raw, path);
    // The order matters: add runs only for a readable folder on the right volume, and onAdded only
    // once the folder has its slot, count() - 1.
    if (child && child->device == m_volume && add(path, *child) && onAdded)
      onAdded(path, count() - 1, m_position);
    if (stopRequested()) return false;
  }
  return true;
}

bool FolderWalk::add(const QString& path, const FolderId& id) {
  if (count() >= m_capacity || m_paths.contains(path) || m_ids.count(id)) return false;
  m_slots.push_back(path);
  m_paths.insert(path);
  m_ids.insert(id);
  return true;
}

bool FolderWalk::stopRequested() {
  // Once isCancelled has said true the answer is kept and it is not asked again until the flag is
  // reset.
  if (!m_cancelled && isCancelled && isCancelled()) m_cancelled = true;
  return m_cancelled;
}

}  // namespace finder
