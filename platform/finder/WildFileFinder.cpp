/*
 * Finds files depth-first, handing back one per call to next(). Each Frame on m_stack holds a
 * folder's sorted entries and the index of the next one, so a request resumes where the last one
 * stopped. open() lists a folder completely and closes it again, so no descriptors stay open
 * between requests. m_inNext guards the stack while isCancelled runs, and a restart asked for
 * meanwhile is put off until next() has left its loop.
 */
#include "platform/finder/WildFileFinder.h"

#include <QScopedValueRollback>

#include <algorithm>

#include "common/paths.h"
#include "platform/finder/Wildcard.h"

namespace finder {

namespace {

// The test for a trailing slash keeps a start folder of "/" from giving "//etc" instead of "/etc".
QByteArray joinRaw(const QByteArray& folder, const QByteArray& name) {
  return folder.endsWith('/') ? folder + name : folder + '/' + name;
}

}  // namespace

void WildFileFinder::setStartFolder(const QString& folder) {
  m_start = folder;
  restart();
}

void WildFileFinder::restart() {
  if (m_inNext) {
    // Called from inside isCancelled: the request under way still walks the stack, so the
    // restart waits until that request has returned.
    m_restartPending = true;
    return;
  }
  m_stack.clear();
  m_walking = false;
  m_reportedDepth = 0;
}

WildFileFinder::Step WildFileFinder::next() {
  // A call from inside isCancelled would walk the same stack the outer request is using.
  if (m_inNext) return Step::Cancelled;
  {
    const QScopedValueRollback<bool> inNext(m_inNext, true);
    if (!m_walking) {
      m_walking = true;
      m_reportedDepth = 0;
      if (!open(m_start, encodeName(m_start))) {
        m_walking = false;
        return Step::End;
      }
    }
    for (;;) {
      if (isCancelled && isCancelled()) break;
      // Tested right after the callback, so a restart asked for there ends the request even when
      // isCancelled returned false.
      if (m_restartPending) break;
      if (m_stack.empty()) {
        m_walking = false;
        return Step::End;
      }
      Frame& top = m_stack.back();
      if (top.next >= top.entries.size()) {
        m_stack.pop_back();
        continue;
      }
      // The index moves on before the entry is handled, so neither a reported file nor an entered
      // folder is met again on resuming.
      const Entry& entry = top.entries[top.next++];
      const QString path = common::joinPath(top.path, entry.name);
      if (entry.kind == EntryKind::Folder) {
        // Opening pushes onto the stack, which moves top and entry: nothing of them is read after.
        if (m_recurse) open(path, joinRaw(top.raw, entry.raw));
        continue;
      }
      if (m_wantStat && !entry.statted) continue;  // gone or no longer a regular file
      // With m_wantStat on, open() has already left out files that match no mask, so they are not
      // matched twice.
      if (m_wantStat || matches(path)) {
        m_fullPath = path;
        m_fileName = entry.name;
        m_statted = entry.statted;
        m_size = entry.size;
        m_modified = entry.modified;
        m_reportedDepth = m_stack.size();
        return Step::Found;
      }
    }
  }
  // Runs after the block above has reset m_inNext; inside it, restart() would only put itself off
  // again.
  if (m_restartPending) {
    m_restartPending = false;
    restart();
  }
  return Step::Cancelled;
}

void WildFileFinder::skipFolder() {
  // A file reported at depth 3 shrinks the stack to 2, which also drops a sub-folder entered at
  // depth 4 by a later cancelled request. The parent's index already points past the abandoned
  // folder.
  if (m_reportedDepth > 0 && m_reportedDepth <= m_stack.size())
    m_stack.resize(m_reportedDepth - 1);
  else if (!m_stack.empty())
    m_stack.pop_back();
  m_reportedDepth = 0;
}

bool WildFileFinder::open(const QString& path, const QByteArray& raw) {
  const Folder dir(raw);
  if (!dir.isOpen()) return false;
  // An empty stack means this is the start folder, which sets the volume that deeper folders are
  // held to.
  if (m_stack.empty()) m_volume = dir.id().device;
  else if (dir.id().device != m_volume || onStack(dir.id())) return false;

  Frame frame{path, raw, dir.id(), {}, 0};
  dir.forEach([&](const char* name, EntryKind kind) {
    Entry entry{decodeName(name), QByteArray(name), kind};
    if (m_wantStat && kind == EntryKind::File) {
      // Only the files that will be reported are stat'ed; the others are left out here.
      if (!matchesAll() && !matches(common::joinPath(path, entry.name))) return true;
      entry.statted = dir.statFile(name, &entry.size, &entry.modified);
    }
    frame.entries.push_back(std::move(entry));
    return true;
  });
  // The whole listing is sorted before it is pushed, because next() relies on a fixed order and on
  // indexes that stay valid between requests.
  std::sort(frame.entries.begin(), frame.entries.end(),
            [](const Entry& a, const Entry& b) { return nameLess(a.name, b.name); });
  m_stack.push_back(std::move(frame));
  return true;
}

bool WildFileFinder::matchesAll() const {
  return m_includes.isEmpty() || m_includes.contains(QStringLiteral("*.*"));
}

bool WildFileFinder::matches(const QString& path) const {
  if (m_includes.isEmpty()) return true;
  return std::any_of(m_includes.cbegin(), m_includes.cend(),
                     [&](const QString& mask) { return wildcardMatch(mask, path); });
}

// Compares only with the folders above, which is enough to break a loop; a folder mounted at two
// sibling places is walked in both.
bool WildFileFinder::onStack(const FolderId& id) const {
  return std::any_of(m_stack.cbegin(), m_stack.cend(),
                     [&](const Frame& f) { return f.id == id; });
}

}  // namespace finder
