#pragma once
// What every report bench shares: a high-resolution PDF printer, one job body run to its end on
// the calling thread, and the figures read after it.
#include <QPrinter>
#include <QString>

#include <sys/resource.h>

#include <cstdio>
#include <functional>

#include "platform/print/PrintJob.h"
#include "platform/print/PrintRun.h"

namespace bench {

inline void setUpPdf(QPrinter& printer, const char* file) {
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(QString::fromLocal8Bit(file));
  printer.setFullPage(true);
}

// Runs body on a job of its own and ends the document; false (with the reason on standard
// error) unless everything printed. *pages gets the pages begun.
inline bool printHeadless(QPrinter& printer,
                          const std::function<print::Outcome(print::PrintJob&, print::RunContext&)>& body,
                          int* pages) {
  print::Outcome outcome;
  {
    print::PrintJob job(&printer, &printer);
    print::RunContext context(nullptr);
    outcome = body(job, context);
    *pages = job.pages();
    if (outcome.status == print::Outcome::Status::Printed && !job.end()) outcome.status = print::Outcome::Status::Failed;
  }
  if (outcome.status == print::Outcome::Status::Printed) return true;
  std::fprintf(stderr, "bench-vardex-print: %s\n", qPrintable(print::describe(outcome)));
  return false;
}

// The process's peak resident memory so far, in kB.
inline long peakRssKb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

}  // namespace bench
