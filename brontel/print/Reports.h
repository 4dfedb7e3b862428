#pragma once
#include <QList>
#include <QString>
#include <QStringList>

#include "platform/print/PrintRun.h"

namespace brontel {

// The reports of the organizer and the catalogs. Each job opens its files itself, read-only, so
// the tabs' own datasets and their positions are never touched.

// Every album and play list with its files.
struct AlbumReportRequest {
  QString groupsPath;  // "Organize.cds"
  QString itemsPath;   // "OrganizeDtl.cds"
  double factor = 4;
};
print::Outcome printAlbumsAndLists(print::PrintJob& job, print::RunContext& context, const AlbumReportRequest& request);

// The pictures of one photo album, four to a page.
struct AlbumPicturesRequest {
  QString itemsPath;
  QString album;
  double factor = 4;
};
print::Outcome printAlbumPictures(print::PrintJob& job, print::RunContext& context, const AlbumPicturesRequest& request);
// A picture description: one line of at most 65 characters, or those and the rest below.
QStringList descriptionLines(const QString& description);

// One catalog's header and entries in a chosen order.
struct CatalogListingRequest {
  QString headerPath;  // "<name>.cds"
  QString detailPath;  // "<name>DTL.cds"
  QString order;       // dataset order of the entries (one of catalogPrintOrders())
  QString title;
  double factor = 4;
};
print::Outcome printCatalogListing(print::PrintJob& job, print::RunContext& context,
                                   const CatalogListingRequest& request);

// Columns placed left to right on a line that ends at right. Each keeps its own places for its
// values and its heading unless the column before it reaches into them; then both move right
// together, a gap after it. When even so the line passes right, every width is shrunk by one
// scale (the report's fonts are made that much smaller) until it fits.
struct ColumnFit {
  QList<double> valueX, headingX;
  double scale = 1;
};
ColumnFit fitColumns(const QList<double>& valueX, const QList<double>& headingX,
                     const QList<double>& valueWidth, const QList<double>& headingWidth, double right,
                     double gap);

// The date a catalog entry's "DateCreated" text (date and time in the locale's short format)
// prints in its listing: the whole date, never a cut one.
QString catalogListingDate(const QString& stored);

// The orders a catalog can be listed in, and their captions, entry by entry.
const QStringList& catalogPrintOrders();
const QStringList& catalogPrintOrderNames();
// The catalogs of a folder that can be printed: each "<name>DTL.cds" (extension in any case)
// gives "<name>".
QStringList printableCatalogs(const QString& folder);

}  // namespace brontel
