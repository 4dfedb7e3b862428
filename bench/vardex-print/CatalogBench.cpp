// catalog FILE.sdb OUT.pdf: prints the catalog listing in "File Type" order as its print job
// does (its own connection, the order's index) to a PDF and prints: rows N, pages P, ms M (the
// whole job, the document's end included), rss kB.
#include <QElapsedTimer>
#include <QPrinter>
#include <QString>

#include <cstdio>

#include "bench/vardex-print/HeadlessPrint.h"
#include "vardex/catalog/CatalogSort.h"
#include "vardex/print/CatalogPrint.h"

int catalogBench(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: bench-vardex-print catalog FILE.sdb OUT.pdf\n");
    return 2;
  }
  vardex::reports::CatalogPrintRequest request;
  request.path = QString::fromLocal8Bit(argv[1]);
  request.name = QStringLiteral("Bench");
  request.order = vardex::catalog::sortOrderOf(1, false);  // "File Type"
  qint64 rows = 0;
  request.beforeRow = [&rows] { ++rows; };

  QPrinter printer(QPrinter::HighResolution);
  bench::setUpPdf(printer, argv[2]);

  QElapsedTimer clock;
  clock.start();
  int pages = 0;
  const bool printed = bench::printHeadless(
      printer,
      [&](print::PrintJob& job, print::RunContext& context) {
        return vardex::reports::printCatalogList(job, context, request);
      },
      &pages);
  const qint64 total = clock.elapsed();
  if (!printed) return 1;
  std::printf("rows %lld\npages %d\nms %lld\nrss kB %ld\n", static_cast<long long>(rows), pages,
              static_cast<long long>(total), bench::peakRssKb());
  return 0;
}
