#pragma once
#include <QList>
#include <QString>
#include <QtGlobal>

namespace brontel {

// Where a node's picture comes from.
struct NodePicture {
  enum class Source { TopGroupBitmap, IconFile, None };
  Source source = Source::TopGroupBitmap;
  QString path;  // IconFile only
  bool operator==(const NodePicture&) const = default;
};

struct OrganizerFileNode {
  qint64 id = -1;  // OrganizeDtl.cds record
  QString filePath;
  QString line;  // the file line: two blanks, name, " - ", description, " - ", shown date
  QString text;  // what the node shows: three blanks + line
  NodePicture picture;
};

struct OrganizerGroupNode {
  qint64 id = -1;   // Organize.cds record
  QString name;     // the exact GroupName, blanks and " - " included
  QString line;     // the group line: three blanks, name, " - ", description, " - ", shown date
  QString text;     // what the node shows: four blanks + line
  NodePicture picture;
  QList<OrganizerFileNode> files;
};

struct OrganizerTopNode {
  QString group;  // the Group value
  QString text;   // three blanks + group
  QList<OrganizerGroupNode> groups;
};

// The whole organizer tree: always the eight top groups, in their fixed order.
using OrganizerTree = QList<OrganizerTopNode>;

}  // namespace brontel
