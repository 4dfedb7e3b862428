#pragma once
#include <QMetaType>
#include <QString>
#include <QStringList>

namespace vardex::organizer {

// One album, play list or file of the organizer: the record carried by a level-1 or level-2
// node of an organizer tree and one line of the organizer files.
struct TORRec {
  QString ORName;   // album or list name; for a file its name (the path after the last "/")
  QString ORPath;   // icon file of an album or list (" " for none); full path of a file
  QString ORDesc;   // description
  QString ORGroup;  // group letter
  bool operator==(const TORRec&) const = default;
};

// The ten fixed top groups, in tree order. The item index of the editor's group choice is the
// position in this table.
struct GroupInfo {
  QChar letter;
  const char* caption;  // top-group node text
  const char* choice;   // item of the editor's group choice
  int image;            // index in the shared image list
};
inline constexpr int kGroupCount = 10;
const GroupInfo& groupInfo(int group);
QString groupCaption(int group);
QString groupLetter(int group);
// The group of an exact one-letter code, -1 for any other text.
int groupOfLetter(const QString& letter);
// The group whose caption equals the text (letters a to z compared without case), -1 for none.
int groupOfCaption(const QString& caption);

// The organizer files: fields joined by this separator, one record a line.
inline const QString kFieldSeparator = QStringLiteral("|@|");
inline constexpr char kListFileName[] = "Organizer.Ini";
inline constexpr char kDetailFileName[] = "OrganizerD.Ini";

// Splits a line at every separator; the last field is the rest of the line. Missing fields
// are empty, so `count` fields always come back; fields beyond them are dropped.
QStringList splitLine(const QString& line, int count);
// A record from fields starting at `first`.
TORRec recordFromFields(const QStringList& fields, int first);
QString listLine(const TORRec& rec);
QString detailLine(const QString& listName, const TORRec& rec);

// The format cannot escape, so a text holding the separator or a line break cannot be stored.
bool isStorable(const QString& text);

// Equality that ignores the case of the letters a to z only; other letters must match exactly.
bool sameName(const QString& a, const QString& b);

// A node's text for a record: name, " - ", description.
QString nodeText(const QString& name, const QString& desc);

}  // namespace vardex::organizer

Q_DECLARE_METATYPE(vardex::organizer::TORRec)
