#pragma once
#include <QImage>
#include <QString>
#include <QStringList>
#include <optional>

namespace brontel {

// The photo view's undo list: numbered snapshot files "<base>@<n>.<ext>" in one folder.
// Every snapshot holds PNG bytes whatever its extension says, so stepping back is lossless;
// it is read back by content.
class PhotosUndo {
 public:
  static constexpr int kMaxSnapshots = 301;

  // The folder the snapshots go to (PICTFOLDER); "" writes bare names into the current folder.
  void setFolder(const QString& folder) { folder_ = folder; }
  QString folder() const { return folder_; }

  // "Beach.jpg", 3 gives "Beach@3.jpg"; a name without "." gives "@3".
  static QString snapshotName(const QString& pictFileName, int n);

  // Records the picture as the next snapshot (PushUndoSnapshot). When the list is full nothing
  // is recorded. A snapshot that cannot be written keeps its name; returns false then.
  bool push(const QImage& picture, const QString& pictFileName);

  // Steps back one snapshot (UndoLastEdit) and returns the picture to show, or nothing when
  // there is no snapshot. The first snapshot is never deleted.
  std::optional<QImage> undo();

  // Empties the list without touching files (the files are removed with the Temp folder).
  void reset();

  int position() const { return position_; }           // IMAGE_ARRPOS
  QString entry(int n) const;                           // row n of DRWIMAGE_ARR, column 0
  QString pathOf(const QString& name) const;

 private:
  QString folder_;
  int position_ = 0;
  QStringList entries_ = QStringList(kMaxSnapshots + 1);
};

}  // namespace brontel
