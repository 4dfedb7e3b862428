/*
 * Holds the fixed group table and converts between records, node texts and lines of the organizer
 * files. A group is passed around as its position in the table, found from a letter or caption by
 * searching it. Lines are joined and split on one separator without escaping, so isStorable has to
 * hold for each field written, or the line would split differently when read back.
 */
#include "vardex/organizer/OrganizerRecord.h"

namespace vardex::organizer {

namespace {

// The last number is the image position, not the row: Documents is row 4 with image 7.
const GroupInfo kGroups[kGroupCount] = {
    {u'A', "Photo Albums", "Album", 1},     {u'V', "Video Play Lists", "Video", 2},
    {u'M', "Music Play Lists", "Music", 3}, {u'W', "Sounds/Waves", "Sound", 4},
    {u'D', "Documents", "Document", 7},     {u'T', "Text/System", "Text/System", 5},
    {u'B', "Database", "Database", 6},      {u'I', "Internet", "Internet", 10},
    {u'F', "Favorites", "Favorites", 9},    {u'Z', "Archive", "Archive", 8},
};

char16_t foldAscii(char16_t c) { return (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c; }

}  // namespace

// Needs a group from 0 to 9; groupCaption and groupLetter take any number.
const GroupInfo& groupInfo(int group) { return kGroups[group]; }

QString groupCaption(int group) {
  return group >= 0 && group < kGroupCount ? QString::fromLatin1(kGroups[group].caption)
                                           : QString();
}

QString groupLetter(int group) {
  return group >= 0 && group < kGroupCount ? QString(kGroups[group].letter) : QString();
}

int groupOfLetter(const QString& letter) {
  if (letter.size() != 1) return -1;
  for (int g = 0; g < kGroupCount; ++g)
    if (kGroups[g].letter == letter.at(0)) return g;
  return -1;
}

int groupOfCaption(const QString& caption) {
  for (int g = 0; g < kGroupCount; ++g)
    if (sameName(groupCaption(g), caption)) return g;
  return -1;
}

QStringList splitLine(const QString& line, int count) {
  // With count 4, "a|@|b" gives "a", "b" and two empty fields.
  QStringList fields = line.split(kFieldSeparator);
  while (fields.size() < count) fields << QString();
  if (fields.size() > count) fields = fields.mid(0, count);
  return fields;
}

// A list line starts its record at field 0, a detail line at 1, after the list name. A missing
// field reads as empty.
TORRec recordFromFields(const QStringList& fields, int first) {
  return {fields.value(first), fields.value(first + 1), fields.value(first + 2),
          fields.value(first + 3)};
}

QString listLine(const TORRec& rec) {
  return QStringList{rec.ORName, rec.ORPath, rec.ORDesc, rec.ORGroup}.join(kFieldSeparator);
}

QString detailLine(const QString& listName, const TORRec& rec) {
  return QStringList{listName, rec.ORName, rec.ORPath, rec.ORDesc, rec.ORGroup}.join(
      kFieldSeparator);
}

bool isStorable(const QString& text) {
  return !text.contains(kFieldSeparator) && !text.contains(u'\r') && !text.contains(u'\n');
}

bool sameName(const QString& a, const QString& b) {
  // Folding keeps the length, so different sizes cannot match.
  if (a.size() != b.size()) return false;
  for (qsizetype i = 0; i < a.size(); ++i)
    if (foldAscii(a.at(i).unicode()) != foldAscii(b.at(i).unicode())) return false;
  return true;
}

QString nodeText(const QString& name, const QString& desc) {
  return name + QStringLiteral(" - ") + desc;
}

}  // namespace vardex::organizer
