/*
 * Holds the fixed tables the organizer is built on: the fields of its two record files and the top
 * groups, with lookups between a group's text and its position. Other code addresses all of them
 * by index, so the order of entries matters as much as their content.
 */
#include "brontel/organizer/OrganizerLayout.h"

namespace brontel {

using cds::FieldType;

// Entries must stand in the order of GroupField, since pos() turns the enum value straight into a
// field index.
const cds::FieldDefs& groupFieldDefs() {
  // Path fields are wide enough for real paths: a cut path points at nothing.
  static const cds::FieldDefs defs = {
      {QStringLiteral("ID"), FieldType::AutoInc, 0},
      {QStringLiteral("Group"), FieldType::String, 20},
      {QStringLiteral("GroupName"), FieldType::String, GROUP_NAME_WIDTH},
      {QStringLiteral("GroupDesc"), FieldType::String, 100},
      {QStringLiteral("GroupIconPath"), FieldType::String, PATH_WIDTH},
      {QStringLiteral("DateCreated"), FieldType::String, 20},
  };
  return defs;
}

const cds::FieldDefs& itemFieldDefs() {
  static const cds::FieldDefs defs = {
      {QStringLiteral("ID"), FieldType::AutoInc, 0},
      {QStringLiteral("Group"), FieldType::String, 20},
      {QStringLiteral("GroupName"), FieldType::String, GROUP_NAME_WIDTH},
      {QStringLiteral("FileName"), FieldType::String, 50},
      {QStringLiteral("FileDesc"), FieldType::String, 100},
      {QStringLiteral("FilePath"), FieldType::String, PATH_WIDTH},
      {QStringLiteral("DateCreated"), FieldType::String, 20},
  };
  return defs;
}

// The order is tied to PHOTO_ALBUMS, VIDEO_PLAY_LISTS and MUSIC_PLAY_LISTS, which are 0, 1 and 2.
const std::array<TopGroup, TOP_GROUP_COUNT> TOP_GROUPS = {{
    {u"Photo Albums", u"RDALBUM", u"Album", u"Photo Album ", 1},
    {u"Video Play Lists", u"RDVIDEO", u"Video", u"Video Play List ", 12},
    {u"Music Play Lists", u"RDMUSIC", u"Music", u"Music Play List ", 11},
    {u"Sounds", u"RDSOUND", u"Sound", u"Sound Play List ", 10},
    {u"Documents", u"RDDOCMNT", u"Documents", u"Document List ", 0},
    {u"Text", u"RDTEXT", u"Text", u"Text List", 0},
    {u"Favorites", u"RDFAVR", u"Favorite", u"Favorite List", 0},
    {u"Database", u"RDDATABASE", u"Database", u"Database List", 0},
}};

// Case matters: "Sounds" gives 3, "sounds" gives -1.
int topGroupIndex(const QString& group) {
  for (int i = 0; i < TOP_GROUP_COUNT; ++i)
    if (TOP_GROUPS[i].text == group) return i;
  return -1;
}

// The range check lets a -1 from topGroupIndex() pass through as an empty text.
QString topGroupText(int index) {
  return index >= 0 && index < TOP_GROUP_COUNT ? TOP_GROUPS[index].text.toString() : QString();
}

}  // namespace brontel
