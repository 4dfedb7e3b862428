#include "brontel/viewers/PhotosUndo.h"

#include <QFile>

#include "common/paths.h"
#include "common/strings.h"
#include "platform/picture/Picture.h"

namespace brontel {

QString PhotosUndo::snapshotName(const QString& pictFileName, int n) {
  const int dot = common::InStrRev(pictFileName, u'.');
  if (dot < 1) return QStringLiteral("@%1").arg(n);
  return pictFileName.left(dot - 1) + QStringLiteral("@%1").arg(n) + pictFileName.mid(dot - 1);
}

QString PhotosUndo::pathOf(const QString& name) const {
  return folder_.isEmpty() ? name : common::joinPath(folder_, name);
}

QString PhotosUndo::entry(int n) const { return n >= 0 && n < entries_.size() ? entries_[n] : QString(); }

bool PhotosUndo::push(const QImage& picture, const QString& pictFileName) {
  if (position_ >= kMaxSnapshots) return false;
  ++position_;
  entries_[position_] = snapshotName(pictFileName, position_);
  // Light compression: a snapshot is taken after every edit and must not hold the window up.
  return picture::write(picture, pathOf(entries_[position_]), nullptr, QStringLiteral("png"), 80);
}

std::optional<QImage> PhotosUndo::undo() {
  if (position_ < 1) position_ = 1;
  if (entries_[position_].trimmed().isEmpty()) return std::nullopt;
  if (position_ > 1 && QFile::exists(pathOf(entries_[position_]))) {
    QFile::remove(pathOf(entries_[position_]));
    entries_[position_].clear();
  }
  position_ = std::max(1, position_ - 1);
  // A snapshot that could not be written is stepped past to the one before it.
  while (position_ > 1 && !QFile::exists(pathOf(entries_[position_]))) {
    entries_[position_].clear();
    --position_;
  }
  const QImage img = picture::read(pathOf(entries_[position_]));
  if (img.isNull()) return std::nullopt;
  return img;
}

void PhotosUndo::reset() {
  position_ = 0;
  for (QString& e : entries_) e.clear();
}

}  // namespace brontel
