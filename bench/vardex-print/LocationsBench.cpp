// bench-vardex-print locations ROOT OUT.pdf
// The real type-mode location report ("All Files") from ROOT to a PDF, headless; prints files N,
// pages P, walk-ms, print-ms, ms M (the whole job) and rss kB. BENCH_LOCATIONS_KEEP names a file
// that gets a copy of the list, for compare.sh to check against find. main() made the
// application object.
#include <QFile>
#include <QElapsedTimer>
#include <QPrinter>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>

#include "platform/print/PrintJob.h"
#include "platform/print/PrintRun.h"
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
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(QString::fromLocal8Bit(argv[2]));
  printer.setFullPage(true);

  QElapsedTimer clock;
  clock.start();
  vardex::printfile::SortPrint report(request);
  print::Outcome outcome;
  int pages = 0;
  {
    print::PrintJob job(&printer, &printer);
    print::RunContext context(nullptr);
    outcome = report.Execute(job, context);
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
  std::printf("files %d\npages %d\nwalk-ms %lld\nprint-ms %lld\nms %lld\nrss kB %ld\n", report.result().files, pages,
              static_cast<long long>(report.result().walkMs), static_cast<long long>(report.printMs()),
              static_cast<long long>(total), usage.ru_maxrss);
  if (const char* keep = std::getenv("BENCH_LOCATIONS_KEEP"))
    QFile::copy(request.list.workFile, QString::fromLocal8Bit(keep));
  return 0;
}
