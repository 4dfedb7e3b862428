#pragma once
#include <QObject>

#include "vardex/organizer/OrganizerImages.h"
#include "vardex/organizer/OrganizerTree.h"

namespace vardex {

class FrameHost;

namespace organizer {

// What the frame keeps of the organizer: the tree its organizer page shows and the image
// list every organizer tree shares. Lives as long as the frame (a child of it).
class MainOrganizer : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  OrganizerTree tree;
  OrganizerImages images;
};

MainOrganizer& mainOrganizer(FrameHost& host);

// Reads both files into a tree; the result of the load (false when the list file is missing,
// unreadable or empty).
LoadResult loadTree(const QString& root, OrganizerTree* tree, OrganizerImages* images);

}  // namespace organizer
}  // namespace vardex
