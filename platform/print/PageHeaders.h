#pragma once
#include <QDateTime>
#include <QString>
#include <QStringList>

#include "platform/print/UnitPage.h"

namespace print {

// Font sizes of the reports, as multiples of the font factor (MULTPLYFONT).
inline constexpr double kHeaderFont = 10;
inline constexpr double kTitleFont = 14;
inline constexpr double kLineFont = 15;
inline constexpr double kColumnHeadFont = 12;
inline constexpr double kValueFont = 11;

// The date and time the headers print: the locale's short date, its long time without the zone.
struct HeaderClock {
  QDateTime now = QDateTime::currentDateTime();
  QString dateText() const;
  QString timeText() const;
};

// What every page header begins with: date, time and page number in the header font, PAGENO
// increased, then the document title centred in the title font at y 5000.
void pageTop(UnitPage& page, double factor, const HeaderClock& clock = {});

// The three headers of the file prints: a picture page (no rule), a text page and a table page
// (the table's field names under the title). Each leaves PRINT_Y where the body begins and the
// line font set.
enum class FilePage { Picture, Text, Table };
void filePageHeader(UnitPage& page, double factor, FilePage kind, const QStringList& fieldNames = {},
                    const HeaderClock& clock = {});
// The field names of a table page, in rows under the header; moves PRINT_Y below them.
void columnHeads(UnitPage& page, double factor, const QStringList& fieldNames);

// The header of a folder listing: the rule at 5800, the body below it.
void listingHeader(UnitPage& page, double factor, const HeaderClock& clock = {});

// The three report headers: the album and play-list report, the pictures of one album and a
// catalog listing, each with its column headings and rule, leaving its body font set.
enum class Report { AlbumsAndLists, AlbumPictures, CatalogListing };
struct Heading {
  const char* text;
  double x, y;
};
QList<Heading> reportHeadings(Report report);
double reportRuleY(Report report);
double reportBodyFont(Report report);
void reportHeader(UnitPage& page, double factor, Report report, const HeaderClock& clock = {});
// The same with the headings placed and sized by the caller (a report that lays its columns out
// from its values); headingFont and bodyFont are multiples of the factor.
void reportHeader(UnitPage& page, double factor, Report report, const QList<Heading>& headings,
                  double headingFont, double bodyFont, const HeaderClock& clock = {});

// The rule under the headers: 168 hyphens.
QString headerRule();

}  // namespace print
