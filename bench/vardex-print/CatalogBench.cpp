// catalog FILE.sdb OUT.pdf: prints the catalog listing in "File Type" order as its print job
// does (its own connection, the order's index) to a PDF and prints: rows N, pages P, ms M (the
// whole job, the document's end included), rss kB.
#include <QElapsedTimer>
#include <QPrinter>
#include <QString>

#include <sys/resource.h>

#include <cstdio>

#include "platform/print/PrintJob.h"
#include "platform/print/PrintRun.h"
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
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(QString::fromLocal8Bit(argv[2]));
  printer.setFullPage(true);

  QElapsedTimer clock;
  clock.start();
  print::Outcome outcome;
  int pages = 0;
  {
    print::PrintJob job(&printer, &printer);
    print::RunContext context(nullptr);
    outcome = vardex::reports::printCatalogList(job, context, request);
    pages = job.pages();
    if (outcome.status == print::Outcome::Status::Printed && !job.end()) outcome.status = print::Outcome::Status::Failed;
  }
  const qint64 total = clock.elapsed();
  if (outcome.status != print::Outcome::Status::Printed) {
    std::fprintf(stderr, "bench-vardex-print: %s\n", qPrintable(print::describe(outcome)));
    return 1;
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("rows %lld\npages %d\nms %lld\nrss kB %ld\n", static_cast<long long>(rows), pages,
              static_cast<long long>(total), usage.ru_maxrss);
  return 0;
}
