#pragma once
#include <QDateTime>
#include <QLocale>
#include <QString>

#include <atomic>
#include <functional>

#include "brontel/app/FileTypes.h"

namespace brontel {

// What a catalog build needs, copied from the prompt and the main window when it starts, so the
// worker never reads shared state.
struct CatalogBuildRequest {
  QString catalogsFolder;  // CATALOG_FPATH
  QString typedName;       // the prompt's name, whole (the files are named after its base)
  QString description;
  QString startFolder;
  bool subFolders = true;     // CHKSUBFOLDERS
  bool bypassWindows = true;  // CHKWNDOWS
  int filterIndex = -1;       // -1: no filter chosen, every file
  // A catalog of that name is replaced rather than added to; the old one stays until the new
  // one is written whole.
  bool replace = false;
  qint64 folderLimit = 25000;  // TOTFINDARR
  FileTypeTables tables;
  QLocale locale;
  std::function<QDateTime()> clock = [] { return QDateTime::currentDateTime(); };
  // Rows are handed to the writer when this many are waiting or this much time has passed.
  int commitRows = 5000;
  int commitMs = 1000;
  // Progress texts come no more often than this (the first of each kind at once).
  int progressMs = 100;
};

struct CatalogBuildResult {
  bool ok = false;       // both files written; false with error when they could not be
  QString error;
  QString headerPath;
  QString detailPath;    // CATALOG_PATH afterwards
  qint64 added = 0;      // rows added by this build
  int folders = 0;       // folders in the walk's list
  bool stopped = false;  // the stop flag ended the walk or the file loop
  bool limitReached = false;  // the folder limit cut the walk short
  // Files left out: a name that is not UTF-8 names no path that could open the file again, and
  // a path as long as the limit or longer does not fit the record. Folders whose names are not
  // UTF-8 cannot be entered by their stored path, so their files are not read.
  qint64 leftOutNames = 0;
  qint64 leftOutLong = 0;
  qint64 leftOutFolders = 0;
  qint64 walkNs = 0;     // listing folders and files
  qint64 databaseNs = 0; // writing rows
};

// The catalog build without a window: walks the start folder as the folder walk does (its own
// list, one volume, no symbolic links), writes the header record and appends one entry per
// regular file to the detail file, creating missing files. Runs on any thread; progress is
// called on that thread.
class CatalogBuilder {
 public:
  using Progress = std::function<void(const QString& text)>;

  CatalogBuildResult run(const CatalogBuildRequest& request, const std::atomic<bool>& stop,
                         const Progress& progress = {});

  // What the build left out, in words ("" when nothing was).
  static QString leftOutText(const CatalogBuildResult& result);
  // The status text a finished build ends with.
  static QString completionText(const CatalogBuildResult& result, qint64 folderLimit);
};

}  // namespace brontel
