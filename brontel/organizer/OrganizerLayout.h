#pragma once
#include <QString>
#include <array>

#include "platform/cds/FieldDef.h"

namespace brontel {

// "Organize.cds": one record per photo album or play list.
enum class GroupField { ID, Group, GroupName, GroupDesc, GroupIconPath, DateCreated };
// "OrganizeDtl.cds": one record per file in an album or list. A file belongs to every album or
// list whose Group and GroupName both equal its own; there is no link by ID.
enum class ItemField { ID, Group, GroupName, FileName, FileDesc, FilePath, DateCreated };

inline constexpr int pos(GroupField f) { return int(f); }
inline constexpr int pos(ItemField f) { return int(f); }
// A file record names its album by the same fields in the same places.
static_assert(pos(GroupField::ID) == pos(ItemField::ID) && pos(GroupField::Group) == pos(ItemField::Group) &&
              pos(GroupField::GroupName) == pos(ItemField::GroupName));

// The field tables the files are created with and checked against when opened.
const cds::FieldDefs& groupFieldDefs();
const cds::FieldDefs& itemFieldDefs();

inline const QString ORGANIZE_FILE = QStringLiteral("Organize.cds");
inline const QString ORGANIZE_DTL_FILE = QStringLiteral("OrganizeDtl.cds");
inline const QString GROUP_SORT = QStringLiteral("Group;GroupName");
inline const QString ITEM_SORT = QStringLiteral("Group;GroupName;FileName");

// Widths the editing code needs before the record store would cut a value.
inline constexpr int GROUP_NAME_WIDTH = 50;
inline constexpr int PATH_WIDTH = 1024;

// One of the eight fixed top groups; its position in TOP_GROUPS is its place in the tree, the
// index of its bitmap and its type radio button's value.
struct TopGroup {
  QStringView text;          // the Group value
  QStringView radio;         // objectName of its type radio button
  QStringView radioCaption;  // that button's text
  QStringView defaultName;   // what New List proposes before the number
  int openFilterIndex;       // filter preselected by Add Files (1-based), 0 leaves it as it was
};

inline constexpr int TOP_GROUP_COUNT = 8;
extern const std::array<TopGroup, TOP_GROUP_COUNT> TOP_GROUPS;

inline constexpr int PHOTO_ALBUMS = 0;
inline constexpr int VIDEO_PLAY_LISTS = 1;
inline constexpr int MUSIC_PLAY_LISTS = 2;

// The position of the top group whose text equals group exactly; -1 when there is none.
int topGroupIndex(const QString& group);
// The text of the top group at position index ("" outside 0..7).
QString topGroupText(int index);

}  // namespace brontel
