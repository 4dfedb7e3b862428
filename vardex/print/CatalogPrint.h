#pragma once
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "platform/print/PrintRun.h"

class QPrinter;

namespace vardex::reports {

// The catalogs the print dialog offers: the "*.sdb" files of a folder (extension in any case),
// each without its last four characters, in name order ignoring case.
QStringList printableCatalogNames(const QString& folder);

// The title of a catalog's listing ("Catalog Disk 1 List").
QString catalogListTitle(const QString& name);

// What a catalog listing reads: the catalog file (opened by the job on a connection of its
// own), the name the title shows and one of the catalog's fixed orders.
struct CatalogPrintRequest {
  QString path;
  QString name;
  QString order;
  std::function<void()> beforeRow;  // a test seam: called on the worker before each row
};

// Prints every row of a catalog in the order, two lines a file under a heading on each page.
// A catalog without rows prints its heading page; one that cannot be read fails naming it.
::print::Outcome printCatalogList(::print::PrintJob& job, ::print::RunContext& context,
                                  const CatalogPrintRequest& request);

// The catalog listing's worker: a print run over its own copy of the request.
class CatlPrint : public ::print::PrintRun {
  Q_OBJECT
 public:
  CatlPrint(std::unique_ptr<QPrinter> printer, CatalogPrintRequest request, QObject* parent = nullptr);
};

}  // namespace vardex::reports
