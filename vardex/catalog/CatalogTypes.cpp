/*
 * Turns file extensions, dates and the filter box into the texts, icon slots and patterns of a
 * catalog. Type names and icons both start from the flags of classifyExtension() and narrow media
 * files through the same extension lists; rowForFile() joins name, type, size and date texts into
 * one row. On the way in, catalogMask() gives a mask and includePatterns() splits it for the
 * finder.
 */
#include "vardex/catalog/CatalogTypes.h"

#include <QHash>

#include "common/paths.h"
#include "vardex/app/FileTypes.h"
#include "vardex/catalog/CatalogKeys.h"

namespace vardex::catalog {

namespace {

// Compares without the leading dot and with case, so ".MP3" matches "MP3" but ".mp3" does not.
bool inList(const QString& ext, std::initializer_list<const char*> names) {
  const QStringView bare = QStringView(ext).mid(1);
  for (const char* n : names)
    if (bare == QLatin1String(n)) return true;
  return false;
}

bool isSound(const QString& ext) { return inList(ext, {"WAV", "SND", "AU", "AIF", "AIFC", "AIFF"}); }
bool isMusic(const QString& ext) { return inList(ext, {"MID", "RMI", "MP3", "WMA"}); }
bool isListedVideo(const QString& ext) {
  return inList(ext, {"AVI", "MPG", "MPEG", "MOV", "ASX", "ASF", "QT", "WMV", "MPE", "M1V", "MP2"});
}
bool isArchive(const QString& ext) { return ext == u".ZIP" || ext == u".CAB"; }

// The media-row rule both icon choices share; otherIcon for media rows that are not listed.
int mediaIcon(const QString& ext, int otherIcon) {
  if (isSound(ext)) return 4;
  if (isMusic(ext)) return 3;
  if (isListedVideo(ext)) return 2;
  return otherIcon;
}

// The checks run in rising precedence: a later flag overwrites an earlier one, so an extension
// flagged both image and document gets 7. mediaOther is the slot for media in none of the three
// lists.
int kindIcon(const QString& ext, int mediaOther) {
  const KindFlags k = classifyExtension(ext);
  int icon = 9;
  if (k.IMAGEFILE_FLG) icon = 1;
  if (k.MEDIAFILE_FLG) icon = mediaIcon(ext, mediaOther);
  if (k.TEXTFILE_FLG) icon = 5;
  if (k.DOCUMENT_FLG) icon = 7;
  if (k.DATABASE_FLG) icon = 6;
  return icon;
}

QString typeNameOf(const QString& ext);

}  // namespace

QString fileTypeName(const QString& ext) {
  // The tables are fixed, so each extension's name is worked out once per thread.
  thread_local QHash<QString, QString> known;
  const auto hit = known.constFind(ext);
  if (hit != known.cend()) return *hit;
  QString name = typeNameOf(ext);
  // At 4096 names the table stops growing; further extensions are worked out at each call.
  if (known.size() < 4096) known.insert(ext, name);
  return name;
}

namespace {

QString typeNameOf(const QString& ext) {
  QString name = QStringLiteral("Favorites");
  if (ext.isEmpty()) return name;
  const KindFlags k = classifyExtension(ext);
  if (k.IMAGEFILE_FLG) name = QStringLiteral("Picture");
  if (k.MEDIAFILE_FLG) {
    name = QStringLiteral("Video");
    if (isSound(ext)) name = QStringLiteral("Sound");
    if (isMusic(ext)) name = QStringLiteral("Music");
  }
  if (k.TEXTFILE_FLG) name = QStringLiteral("System/Text");
  if (k.DOCUMENT_FLG) name = QStringLiteral("Documents");
  if (k.DATABASE_FLG) name = QStringLiteral("Database");
  // Comes last, so an archive is "Internet" whatever its flags say.
  if (isArchive(ext)) name = QStringLiteral("Internet");
  return name;
}

}  // namespace

// Unlisted media get 9 here but 2 in entryIconOf(), which also gives archives 8 before looking at
// any flag.
int flatIconOf(const QString& ext) { return ext.isEmpty() ? 9 : kindIcon(ext, 9); }

int entryIconOf(const QString& ext) {
  if (ext.isEmpty()) return 9;
  return isArchive(ext) ? 8 : kindIcon(ext, 2);
}

QString sizeText(qint64 size) { return QString::number(size).rightJustified(20, u' '); }

DateTexts dateTextsOf(const QDateTime& modified, const QLocale& locale) {
  DateTexts t;
  t.dateTimeCreated = dateTimeText(modified, locale);
  const QString time = timeText(modified.time(), locale);
  t.date = time.isEmpty() ? t.dateTimeCreated : DateToKey(modified.date());
  t.time = time.isEmpty() ? t.dateTimeCreated : time;
  return t;
}

CatalogRow rowForFile(const QString& path, qint64 size, const DateTexts& modified) {
  CatalogRow r;
  r.FileName = common::fileNameOf(path);
  r.FileLocation = path;
  r.FileDescription = r.FileName + QStringLiteral(" Description");
  r.FileKeyword = r.FileName;
  r.FilePriority = kNewPriority;
  const QString ext = common::upperExtension(r.FileName).trimmed();
  // The stored extension loses its dot, while fileTypeName() needs it: ".MP3" is stored as "MP3".
  r.FileExt = ext.mid(1);
  r.FileType = fileTypeName(ext);
  r.FileSize = sizeText(size);
  r.Date = modified.date;
  r.Time = modified.time;
  r.DateTimeCreated = modified.dateTimeCreated;
  return r;
}

QString catalogMask(int index, const QString& selectedCaption, const QString& boxText) {
  if (index < 0 || boxText != selectedCaption) return boxText;
  if (index <= filetypes::TOTAL_FILTERS) return filetypes::maskOfRow(index);
  if (index != kCombinedFilterIndex) return boxText;
  QStringList masks;
  const QStringList& labels = filetypes::filterLabels();
  // A label's position in the list doubles as its mask row, so labels and masks must keep the same
  // order.
  for (const QString& label : labels) {
    if (label == u"All Picture Files" || label == u"All MultiMedia Files" ||
        label.startsWith(QStringLiteral("Text Files (")) ||
        label.startsWith(QStringLiteral("Database Files (")))
      masks << filetypes::maskOfRow(static_cast<int>(labels.indexOf(label)));
  }
  return masks.join(u';');
}

QStringList includePatterns(const QString& mask) {
  QStringList out;
  for (const QString& pattern : mask.split(u';')) {
    if (pattern.isEmpty()) continue;
    if (pattern == u"*.*" || pattern.contains(u'/')) out << pattern;
    else out << QStringLiteral("*/") + pattern;
  }
  return out;
}

}  // namespace vardex::catalog
