#pragma once
#include <QtGlobal>

#include "vardex/organizer/OrganizerRecord.h"

class QTreeWidget;
class QTreeWidgetItem;

namespace vardex::organizer {

class OrganizerImages;
class OrganizerTree;

// What a tree item carries besides its text and icon: its node's id, its record (albums,
// lists and files) and its image index.
inline constexpr int kNodeIdRole = Qt::UserRole;
inline constexpr int kRecordRole = Qt::UserRole + 1;
inline constexpr int kImageRole = Qt::UserRole + 2;

// Shows the tree in the view. The nodes that were there before keep their expansion and
// selection, and the current item stays current, so an edit does not fold the tree away.
void fillTreeWidget(QTreeWidget* view, const OrganizerTree& tree, const OrganizerImages& images);

quint64 nodeIdOf(const QTreeWidgetItem* item);
TORRec recordOf(const QTreeWidgetItem* item);
QTreeWidgetItem* itemForId(QTreeWidget* view, quint64 id);

}  // namespace vardex::organizer
