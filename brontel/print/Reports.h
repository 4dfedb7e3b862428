#pragma once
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

// The orders a catalog can be listed in, and their captions, entry by entry.
const QStringList& catalogPrintOrders();
const QStringList& catalogPrintOrderNames();
// The catalogs of a folder that can be printed: each "<name>DTL.cds" (extension in any case)
// gives "<name>".
QStringList printableCatalogs(const QString& folder);

}  // namespace brontel
