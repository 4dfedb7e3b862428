#pragma once
#include <QPixmap>
#include <QTreeWidget>

#include "brontel/organizer/OrganizerRules.h"
#include "brontel/organizer/OrganizerTree.h"

namespace brontel {

// What the organizer tree's nodes keep besides their text.
namespace organizer_role {
inline constexpr int ID = Qt::UserRole;       // record ID (albums, lists and files)
inline constexpr int TAG = Qt::UserRole + 1;  // exact GroupName of an album, FilePath of a file
inline constexpr int LINE = Qt::UserRole + 2;    // the group or file line
inline constexpr int HEIGHT = Qt::UserRole + 3;  // the row height
}  // namespace organizer_role

// The picture of a top group (the tree's own bitmaps; nothing is read from disk).
QPixmap topGroupBitmap(int position);

// Empties the tree, adds the eight top groups and selects the first.
void initOrganizerTree(QTreeWidget* tree);
// Adds the albums, lists and files under the top groups InitOrganizerTree made, then expands all.
void loadOrganizerTree(QTreeWidget* tree, const OrganizerTree& data);

NodeLevel nodeLevel(const QTreeWidgetItem* item);
qint64 nodeId(const QTreeWidgetItem* item);
QString nodeTag(const QTreeWidgetItem* item);

}  // namespace brontel
