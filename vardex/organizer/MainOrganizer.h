#pragma once
#include <QObject>

#include "vardex/organizer/OrganizerImages.h"
#include "vardex/organizer/OrganizerTree.h"

namespace vardex {

class TTamsel1;

namespace organizer {

// What the main window keeps of the organizer: the tree its organizer page shows and the image
// list every organizer tree shares. Lives as long as the main window (a child of it).
class MainOrganizer : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  OrganizerTree tree;
  OrganizerImages images;
};

MainOrganizer& mainOrganizer(TTamsel1& main);

// Reads both files into a tree; the result of the load (false when the list file is missing,
// unreadable or empty).
LoadResult loadTree(const QString& root, OrganizerTree* tree, OrganizerImages* images);

}  // namespace organizer
}  // namespace vardex
