#pragma once
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringList>

#include "vardex/catalog/CatalogDB.h"

namespace vardex::catalog {

// The file-type name the build writes for an upper-case extension with its dot (".MP3"):
// one of "Picture", "Video", "Music", "Sound", "Documents", "System/Text", "Database",
// "Internet" and "Favorites".
QString fileTypeName(const QString& ext);

// The tree icon slot of a file added to the flat list (1 picture, 2 video, 3 music, 4 sound,
// 5 text, 6 database, 7 document, 9 other).
int flatIconOf(const QString& ext);
// The tree icon slot of an entry of the sorted tree (as above, and 8 archive).
int entryIconOf(const QString& ext);

// The priority every new entry gets.
inline const QString kNewPriority = QStringLiteral(" 7 - Valuable");

// A size as stored: decimal digits right-aligned to twenty characters.
QString sizeText(qint64 size);

// The three date texts of a row: Date (a date key), Time and DateTimeCreated. A modification
// at exactly midnight formats without a time, and that text goes into all three.
struct DateTexts {
  QString date, time, dateTimeCreated;
};
DateTexts dateTextsOf(const QDateTime& modified, const QLocale& locale);

// The row the build writes for one file.
CatalogRow rowForFile(const QString& path, qint64 size, const DateTexts& modified);

// The filter box entry that stands for the four listed kinds together (after the 38 rows of the
// type filter table).
inline const QString kCombinedFilter =
    QStringLiteral("All Picture, Multimedia, Documents, and Database Supported");
inline constexpr int kCombinedFilterIndex = 38;

// The ";"-separated mask of the filter box: a row's mask, the four kinds' masks together for the
// combined entry, or the text itself when nothing is selected or the user typed over it.
QString catalogMask(int index, const QString& selectedCaption, const QString& boxText);

// The finder's include patterns for a mask. The finder matches full paths, so a pattern naming
// only a file ("*.JPG", "notes.txt") is put after "*/" to match the name; empty patterns add
// nothing. An empty list means that nothing is catalogued.
QStringList includePatterns(const QString& mask);

}  // namespace vardex::catalog
