// The organizer tree the frame keeps for its windows and pages, and reading it from the files.
#include "vardex/organizer/MainOrganizer.h"


#include <QWidget>

#include "vardex/app/FrameHost.h"
#include "vardex/organizer/OrganizerFiles.h"

namespace vardex {

namespace organizer {

MainOrganizer& mainOrganizer(FrameHost& host) {
  static const QString name = QStringLiteral("MainOrganizer");
  auto* found = host.frameWidget()->findChild<MainOrganizer*>(name, Qt::FindDirectChildrenOnly);
  if (found) return *found;
  auto* made = new MainOrganizer(host.frameWidget());
  made->setObjectName(name);
  return *made;
}

LoadResult loadTree(const QString& root, OrganizerTree* tree, OrganizerImages* images) {
  QStringList listLines, detailLines;
  if (!readOrganizerFiles(root, &listLines, &detailLines)) listLines.clear();
  return tree->load(listLines, detailLines,
                    [images](const QString& path) { return images->SetOrganizerIcon(path); });
}

}  // namespace organizer

}  // namespace vardex
