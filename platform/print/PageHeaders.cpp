/*
 * Draws the top of a printed page on a UnitPage: date, time, page number and title, then the
 * headings and rule its kind of page calls for. The file, listing and report headers all start
 * with pageTop, which uses up one page number. Each changes the job's font as it goes, ends on the
 * body's font and leaves PRINT_Y where breakIfDue picks up the line cursor.
 */
#include "platform/print/PageHeaders.h"

#include <QLocale>
#include <cmath>

#include "common/dates.h"

namespace print {

QString HeaderClock::dateText() const { return QLocale().toString(now.date(), QLocale::ShortFormat); }

QString HeaderClock::timeText() const {
  return QLocale().toString(now.time(), common::longTimeFormat());
}

QString headerRule() { return QString(168, u'-'); }

void pageTop(UnitPage& page, double factor, const HeaderClock& clock) {
  PrintJob& job = page.job();
  job.setFontSize(kHeaderFont * factor);
  page.textAt(3000, 2000, QStringLiteral("Date"));
  page.textAt(9000, 2000, clock.dateText());
  page.textAt(3000, 3200, QStringLiteral("Time"));
  page.textAt(9000, 3200, clock.timeText());
  page.textAt(70100, 2000, QStringLiteral("Page No"));
  page.textAt(78000, 2000, QString::number(page.PAGENO));
  ++page.PAGENO;
  job.setFontSize(kTitleFont * factor);
  const QString title = job.title();
  // textWidth measures in device pixels, so the page width is brought to pixels too, and the title
  // goes through the job because page.textAt would scale x a second time. The title font must
  // already be set, or the centring is off.
  const int x = static_cast<int>(std::nearbyint((page.PageX * page.WkXRes - job.textWidth(title)) / 2));
  job.textAt(x, page.py(5000), title);
}

void columnHeads(UnitPage& page, double factor, const QStringList& fieldNames) {
  page.job().setFontSize(kColumnHeadFont * factor);
  double y = page.PRINT_Y + 1600 + 1000;
  double x = 5400;
  for (const QString& name : fieldNames) {
    page.textAt(x, y, name);
    x += 12000;
    // The wrap is decided after drawing, for the next name. On a page 83000 wide the seventh name
    // stands at 77400 and the next would fall at 89400, so x returns to 4000 one row down. Exactly
    // seven names therefore leave y on an empty second row.
    if (x > page.PageX) {
      x = 4000;
      y += 1500;
    }
  }
  page.PRINT_Y = y;
}

void filePageHeader(UnitPage& page, double factor, FilePage kind, const QStringList& fieldNames,
                    const HeaderClock& clock) {
  pageTop(page, factor, clock);
  double y = 7400;
  if (kind == FilePage::Table) {
    page.PRINT_Y = 6200;
    columnHeads(page, factor, fieldNames);
    y = page.PRINT_Y;
  }
  // On a text page the rule lands at 7400 + 1600 = 9000; under a single row of table names at 6200
  // + 2600 + 1600 = 10400.
  y += 1600;
  if (kind != FilePage::Picture) page.textAt(3500, y, headerRule());
  page.PRINT_Y = y;
  page.job().setFontSize(kLineFont * factor);
}

void listingHeader(UnitPage& page, double factor, const HeaderClock& clock) {
  pageTop(page, factor, clock);
  page.textAt(3000, 5800, headerRule());
  page.PRINT_Y = 5800;
  page.job().setFontSize(kLineFont * factor);
}

QList<Heading> reportHeadings(Report report) {
  switch (report) {
    case Report::AlbumsAndLists:
      return {{"Group", 3500, 7200},           {"Group Description", 16700, 7200},
              {"File Name", 4700, 9200},       {"File Description", 16700, 9200},
              {"File Path", 47000, 9200},      {"Date Created", 70000, 9200}};
    case Report::AlbumPictures:
      return {{"Picture", 3500, 7200}, {"Picture Description", 27000, 7200}, {"Date Added/Updated", 64000, 7200}};
    case Report::CatalogListing:
      return {{"File Name", 3500, 7200},   {"File Path", 16700, 7200},    {"File Descrption", 40700, 7200},
              {"Search Word", 58700, 7200}, {"Date Created", 70000, 7200}};
  }
  return {};
}

double reportRuleY(Report report) { return report == Report::AlbumsAndLists ? 11200 : 9200; }

double reportBodyFont(Report report) { return report == Report::AlbumsAndLists ? 10 : 12; }

void reportHeader(UnitPage& page, double factor, Report report, const HeaderClock& clock) {
  // The headings keep the title's font, as the reports always printed them.
  reportHeader(page, factor, report, reportHeadings(report), kTitleFont, reportBodyFont(report), clock);
}

void reportHeader(UnitPage& page, double factor, Report report, const QList<Heading>& headings,
                  double headingFont, double bodyFont, const HeaderClock& clock) {
  pageTop(page, factor, clock);
  page.job().setFontSize(headingFont * factor);
  for (const Heading& h : headings) page.textAt(h.x, h.y, QString::fromLatin1(h.text));
  // Back to the title font, so the row of hyphens keeps its length whatever headingFont the caller
  // chose.
  page.job().setFontSize(kTitleFont * factor);
  page.textAt(3000, reportRuleY(report), headerRule());
  page.PRINT_Y = reportRuleY(report);
  page.job().setFontSize(bodyFont * factor);
}

}  // namespace print
