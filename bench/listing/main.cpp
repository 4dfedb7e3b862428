// bench-listing ROOT OUT.pdf
// Runs the real type-mode listing ("Text Files") from ROOT to a PDF, without a window but on
// the print worker thread the dialog uses, and
// prints: files N, pages P, walk ms, print ms, ms M (the whole job), rss kB.
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPrinter>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "brontel/app/FileTypes.h"
#include "brontel/print/FolderListing.h"
#include "platform/print/PrintJob.h"
#include "platform/print/PrintRun.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: bench-listing ROOT OUT.pdf\n");
    return 2;
  }
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  QTemporaryDir work;

  brontel::ListingRequest request;
  brontel::InitFileTypeTables(request.tables, QString(), QStringLiteral(".ico"));
  request.filterIndex = int(request.tables.FILELABEL_ARR.indexOf(QStringLiteral("Text Files")));
  request.title = QStringLiteral("Print - Text Files");
  request.root = QString::fromLocal8Bit(argv[1]);
  if (!request.root.endsWith(u'/')) request.root += u'/';
  request.limit = finder::FolderWalk::kSlots;
  request.workFile = work.filePath(QStringLiteral("PrntFile.Txt"));
  request.factor = 4;

  // The printer the dialog makes, run as the dialog runs it: on a worker thread of its own.
  auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  printer->setOutputFormat(QPrinter::PdfFormat);
  printer->setOutputFileName(QString::fromLocal8Bit(argv[2]));
  printer->setFullPage(true);

  QElapsedTimer clock;
  clock.start();
  brontel::ListingResult result;
  print::PrintRun run(std::move(printer), [&](print::PrintJob& job, print::RunContext& context) {
    return brontel::printFolderListing(job, context, request, &result);
  });
  QEventLoop loop;
  QObject::connect(&run, &print::PrintRun::finished, &loop, &QEventLoop::quit);
  run.start();
  loop.exec();
  const print::Outcome outcome = run.outcome();
  const int pages = outcome.pages;
  const qint64 total = clock.elapsed();
  if (outcome.status != print::Outcome::Status::Printed) {
    std::fprintf(stderr, "bench-listing: %s\n", qPrintable(print::describe(outcome)));
    return 1;
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("files %d\npages %d\nwalk ms %lld\nprint ms %lld\nms %lld\nrss kB %ld\n", result.matches, pages,
              static_cast<long long>(result.walkMs), static_cast<long long>(result.printMs),
              static_cast<long long>(total), usage.ru_maxrss);
  // The list the listing printed, for compare.sh to check against find.
  if (const char* keep = std::getenv("BENCH_LISTING_KEEP")) QFile::copy(request.workFile, QString::fromLocal8Bit(keep));
  return 0;
}
