#pragma once
#include <QHash>
#include <QIcon>
#include <QList>
#include <QString>

namespace vardex::organizer {

// The image list the organizer trees and the catalog tree share: built-in pictures first (the
// group images among them, and the catalog's group and folder picture at 11), then the icons
// loaded from icon files. An icon file is loaded once and kept by its path for the life of the
// list, so reloading a tree adds nothing.
class OrganizerImages {
 public:
  OrganizerImages();

  int count() const { return int(icons_.size()); }
  QIcon icon(int index) const;
  // The number of built-in pictures; loaded icons come after them.
  static constexpr int kBuiltIn = 12;

  // The image for an album or list whose icon path is given: a ".BMP" or ".ICO" file (by its
  // upper-cased extension) that loads; -1 for any other path. A path that gave no image is
  // tried again next time (the file may have appeared meanwhile).
  int SetOrganizerIcon(const QString& path);

 private:
  QList<QIcon> icons_;
  QHash<QString, int> byPath_;
};

}  // namespace vardex::organizer
