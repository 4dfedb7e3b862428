#pragma once
#include <QString>
#include <QTemporaryDir>

namespace foreign {

// The temporary folder of one read through the helper: "<program>-XXXXXX" in the system's
// temporary folder, holding a marker that names its owner (process and start time). A program
// killed while the helper ran cannot remove it; its next start does (removeStaleTempFolders).
class TempFolder {
 public:
  TempFolder();
  bool isValid() const { return valid_; }
  QString path() const { return dir_.path(); }
  QString filePath(const QString& name) const { return dir_.filePath(name); }

 private:
  QTemporaryDir dir_;
  bool valid_ = false;
};

// Removes this program's own stale temporary folders: named like its own, holding its marker,
// and whose owner is no longer running. Nothing else is touched. Returns how many it removed.
int removeStaleTempFolders();

}  // namespace foreign
