// bench-vardex-print locations ROOT OUT.pdf
// The real type-mode location report ("All Files") from ROOT to a PDF, headless; prints files N,
// pages P, walk-ms, print-ms, ms M (the whole job) and rss kB. BENCH_LOCATIONS_KEEP names a file
// that gets a copy of the list, for compare.sh to check against find. main() made the
// application object.
#include <QFile>
#include <QElapsedTimer>
#include <QPrinter>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

#include "bench/vardex-print/HeadlessPrint.h"
#include "vardex/app/FileTypes.h"
#include "vardex/print/LocationReport.h"

int locationsBench(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: bench-vardex-print locations ROOT OUT.pdf\n");
    return 2;
  }
  QTemporaryDir work;

  vardex::printfile::LocationPrint request;
  request.list.singleFile = false;
  request.list.mask = vardex::filetypes::maskOfRow(vardex::filetypes::TOTAL_FILTERS);
  request.list.root = QString::fromLocal8Bit(argv[1]);
  request.list.workFile = work.filePath(QStringLiteral("PrntFile.Txt"));
  request.heading = QStringLiteral(" Print File List of File or File Type Locations ");
  request.filterText = vardex::filetypes::filterLabels().value(vardex::filetypes::TOTAL_FILTERS);

  QPrinter printer(QPrinter::HighResolution);
  bench::setUpPdf(printer, argv[2]);

  QElapsedTimer clock;
  clock.start();
  vardex::printfile::SortPrint report(request);
  int pages = 0;
  const bool printed = bench::printHeadless(
      printer, [&](print::PrintJob& job, print::RunContext& context) { return report.Execute(job, context); },
      &pages);
  const qint64 total = clock.elapsed();
  if (!printed) return 1;
  std::printf("files %d\npages %d\nwalk-ms %lld\nprint-ms %lld\nms %lld\nrss kB %ld\n", report.result().files, pages,
              static_cast<long long>(report.result().walkMs), static_cast<long long>(report.printMs()),
              static_cast<long long>(total), bench::peakRssKb());
  if (const char* keep = std::getenv("BENCH_LOCATIONS_KEEP"))
    QFile::copy(request.list.workFile, QString::fromLocal8Bit(keep));
  return 0;
}
