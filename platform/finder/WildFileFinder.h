#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

#include "platform/finder/Folder.h"

namespace finder {

// The wildcard file finder: walks a start folder depth-first and reports, one request at a time,
// the next regular file whose full path matches one of its include masks.
//
// - Masks are matched ignoring case against the full path ("*" crosses "/", so "*.jpg" finds
//   every JPEG file and "*/rep*" every file whose name begins with "rep"); "*.*" lets every file
//   through. With no masks every file matches.
// - Each folder's entries are taken in name order ignoring case, and a sub-folder is entered as
//   it is met, so runs repeat from one to the next.
// - The position (an explicit stack of open folders) is kept between requests, which is what lets
//   a later search go on where the last one stopped. After the finder has reported the end, its
//   next request starts again at the start folder.
// - The walk stays on the start folder's volume, never enters a symbolic link, lists only regular
//   files and folders, passes over folders it cannot open, and never enters a folder that is
//   already open above it (a bind mount of a parent).
//
// A plain class: no GUI or event-loop calls, one thread at a time. isCancelled is asked before
// each entry and may run the caller's event loop; calls made from inside it take effect safely
// (a new start folder ends the request as cancelled and applies once it has returned).
class WildFileFinder {
 public:
  enum class Step {
    Found,      // a file was reported: fullPath() and fileName() name it
    End,        // the walk is finished; the next request starts again at the start folder
    Cancelled,  // isCancelled said stop; the position is kept
  };

  // Sets the start folder and puts the walk back at its beginning.
  void setStartFolder(const QString& folder);
  QString startFolder() const { return m_start; }
  // Off: only the start folder's own files are visited.
  void setRecurse(bool on) { m_recurse = on; }
  bool recurse() const { return m_recurse; }

  void clearIncludes() { m_includes.clear(); }
  void addInclude(const QString& mask) { m_includes.append(mask); }
  QStringList includes() const { return m_includes; }

  std::function<bool()> isCancelled;

  // On: each folder's matching files are also stat'ed while the folder is listed (relative to the
  // open folder, which costs far less than a lookup by full path later), and fileStat() gives the
  // result for the file reported. A file that is no longer a regular file by then is not reported.
  void setWantStat(bool on) { m_wantStat = on; }
  // Size and modification second of the last file reported; false when not read.
  bool fileStat(qint64* size, qint64* modifiedSecs) const {
    if (!m_statted) return false;
    *size = m_size;
    *modifiedSecs = m_modified;
    return true;
  }

  // Goes on to the next matching file.
  Step next();
  // Abandons the rest of the last reported file's folder (its remaining files and sub-folders)
  // and goes on in its parent. Abandoning the start folder finishes the walk.
  void skipFolder();
  // Puts the walk back at the start folder's beginning.
  void restart();

  // The last file reported (kept after the end is reported); "" when none was.
  QString fullPath() const { return m_fullPath; }
  QString fileName() const { return m_fileName; }
  // Whether a walk is under way (its next request goes on rather than starting over).
  bool walking() const { return m_walking; }

 private:
  struct Entry {
    QString name;
    QByteArray raw;
    EntryKind kind;
    bool statted = false;
    qint64 size = 0;
    qint64 modified = 0;
  };
  struct Frame {
    QString path;
    QByteArray raw;
    FolderId id;
    std::vector<Entry> entries;
    std::size_t next = 0;
  };

  bool open(const QString& path, const QByteArray& raw);
  bool matches(const QString& path) const;
  // True when every path matches ("*.*" among the masks, or none): no path need be made to ask.
  bool matchesAll() const;
  bool onStack(const FolderId& id) const;

  QString m_start;
  bool m_recurse = true;
  QStringList m_includes;
  std::vector<Frame> m_stack;
  quint64 m_volume = 0;
  bool m_walking = false;
  bool m_inNext = false;
  bool m_restartPending = false;
  std::size_t m_reportedDepth = 0;
  QString m_fullPath;
  QString m_fileName;
  bool m_wantStat = false;
  bool m_statted = false;
  qint64 m_size = 0;
  qint64 m_modified = 0;
};

}  // namespace finder
