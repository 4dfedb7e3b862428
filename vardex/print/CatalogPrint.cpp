/*
 * Prints a catalog as a paged listing and supplies the names and title that go with it. The
 * catalog is opened before the print job begins, and its rows then arrive one at a time through a
 * callback that places two lines for each and starts new pages as needed. Stops and page failures
 * inside the callback end the reading early, so the outcome is sorted out after the read returns.
 * CatlPrint wraps the same function as a print run holding its own request.
 */
#include "vardex/print/CatalogPrint.h"

#include <QDir>
#include <QPrinter>

#include "platform/print/InchPage.h"
#include "platform/print/PageHeaders.h"
#include "platform/print/PrintJob.h"
#include "vardex/catalog/CatalogDB.h"
#include "vardex/print/ReportCorner.h"

namespace vardex::reports {

using ::print::Outcome;

namespace {

// The listing's page, in inches.
constexpr double kPageWidth = 8.3;
constexpr double kHeadingEnd = 0.97;
constexpr double kLastRowTop = 10.8 - 1.2;  // a row below this starts a new page
constexpr double kFirstLine = 0.2, kSecondLine = 0.16;

// Leaves the font at 10 points, which the rows rely on because they set no size themselves. It
// must therefore run after each page start, before any row is drawn.
void catalogHeading(::print::InchPage& page, int pageNumber, const ::print::HeaderClock& clock) {
  page.setFontPoints(8);
  printReportCorner(page, clock, 0.3, 0.32, pageNumber);
  page.setFontPoints(15);
  page.textCentred(kPageWidth, 0.3, page.job().title());
  page.setFontPoints(10);
  page.textAt(0.4, 0.8, QStringLiteral("File Name"));
  page.textAt(2.0, 0.8, QStringLiteral("Description/Search Word"));
  page.textAt(4.5, 0.8, QStringLiteral("File Path/Size/Date"));
  page.textAt(0.4, kHeadingEnd, QString(154, u'-'));
}

}  // namespace

QStringList printableCatalogNames(const QString& folder) {
  QStringList names;
  // Name filters match without regard to case unless asked to.
  const QStringList files = QDir(folder).entryList({QStringLiteral("*.sdb")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
  for (const QString& file : files) names << file.chopped(4);
  return names;
}

QString catalogListTitle(const QString& name) { return QStringLiteral("Catalog ") + name + QStringLiteral(" List"); }

Outcome printCatalogList(::print::PrintJob& job, ::print::RunContext& context, const CatalogPrintRequest& request) {
  catalog::TCatalogDB db;
  // Opening comes before job.begin, so a catalog that cannot be opened fails without a print job
  // having been started.
  if (!db.open(request.path))
    return {Outcome::Status::Failed,
            QStringLiteral("The Catalog %1 could not be opened: %2").arg(request.name, db.lastError())};
  // Reading through the order's index is what keeps a large catalog one pass; a catalog that
  // cannot be written is read in the same order without it.
  db.ensureOrderIndex(request.order);
  if (!job.begin(catalogListTitle(request.name))) return {Outcome::Status::Failed, job.errorString()};
  ::print::InchPage page(job);
  int pageNumber = 1;
  // Counts the page number up itself, so it is called once per page: here for the first and after
  // each successful newPage.
  const auto heading = [&] {
    catalogHeading(page, pageNumber++, ::print::HeaderClock{});
    context.report(QStringLiteral("Printing page %1").arg(job.pages()));
  };
  heading();
  // Positions are kept in hundredths of an inch so that 24 rows always fill a page exactly.
  int y = qRound(kHeadingEnd * 100);
  bool failed = false;
  const bool read = db.forEachRow(request.order, [&](const catalog::CatalogRow& row) {
    // Called ahead of the stop check, so a stop requested by this hook takes effect before the row
    // is printed.
    if (request.beforeRow) request.beforeRow();
    if (context.stopped()) return false;
    // Rows start from 97 and add 20 + 16 = 36 each. After 23 rows y is 925, so a 24th still goes
    // on the page; that brings y to 961, past the limit of 960, and the 25th row opens a new page.
    if (y > qRound(kLastRowTop * 100)) {
      // The callback can only return false to end the read, so the failure is remembered outside
      // for the check after it.
      if (!job.newPage()) {
        failed = true;
        return false;
      }
      heading();
      y = qRound(kHeadingEnd * 100);
    }
    y += qRound(kFirstLine * 100);
    const double first = y / 100.0;
    page.textAt(0.5, first, row.FileName);
    page.textAt(2.0, first, row.FileDescription);
    page.textAt(4.5, first, row.FileLocation);
    y += qRound(kSecondLine * 100);
    const double second = y / 100.0;
    page.textAt(2.0, second, row.FileKeyword);
    page.textAt(4.5, second, row.FilePriority);
    page.textAt(5.3, second, row.FileSize);
    page.textAt(6.3, second, row.DateTimeCreated);
    return true;
  });
  // The order matters: a stop or a failed page also cuts the read short, and must not be reported
  // as an unreadable catalog. A stop that arrives after the last row still gives Stopped.
  if (context.stopped()) return {Outcome::Status::Stopped, {}};
  if (failed) return {Outcome::Status::Failed, job.errorString()};
  if (!read)
    return {Outcome::Status::Failed,
            QStringLiteral("The Catalog %1 could not be read: %2").arg(request.name, db.lastError())};
  return {Outcome::Status::Printed, {}};
}

// The request is moved into the stored function, so the run does not depend on the caller's copy
// staying alive.
CatlPrint::CatlPrint(std::unique_ptr<QPrinter> printer, CatalogPrintRequest request, QObject* parent)
    : ::print::PrintRun(std::move(printer),
                        [request = std::move(request)](::print::PrintJob& job, ::print::RunContext& context) {
                          return printCatalogList(job, context, request);
                        },
                        parent) {
  setObjectName(QStringLiteral("CatlPrint"));
}

}  // namespace vardex::reports
