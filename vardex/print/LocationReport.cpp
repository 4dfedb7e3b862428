/*
 * Builds the list of matching files and then prints it from the work file, a path to a line.
 * Execute runs both halves in order: the list must be committed before it is read back, and the
 * first path found also supplies text for the titles. The work file is read line by line during
 * printing, so the whole list is never held in memory here. PrintListHeader opens each page and
 * advances the page number.
 */
#include "vardex/print/LocationReport.h"

#include <QElapsedTimer>
#include <QFile>

#include "common/textfile.h"
#include "platform/print/InchPage.h"
#include "platform/print/PrintJob.h"
#include "vardex/print/DatabaseReport.h"
#include "vardex/print/ReportCorner.h"

namespace vardex::printfile {

using print::Outcome;

// The end of a long path is kept, because that is where the file name stands.
QString locationLine(const QString& path) { return path.size() > kLongestLine ? path.right(116) : path; }

void SortPrint::PrintListHeader(print::InchPage& page, const QString& title) {
  page.setFontPoints(8);
  printReportCorner(page, request_.clock, 0.2, 0.3, pageNo_);
  ++pageNo_;
  page.setFontPoints(12);
  page.textCentred(kReportPageWidth, 0.55, title);
  // This size stays set for the paths below the heading.
  page.setFontPoints(10);
  page.textAt(0.22, 1.1, QStringLiteral("File Name and Location"));
  page.textAt(0.2, 1.25, reportRule());
}

Outcome SortPrint::Execute(print::PrintJob& job, print::RunContext& context) {
  context.report(QStringLiteral("Listing files"));
  QString error;
  // A stop also returns false but leaves no error text, so the context is asked which of the two
  // it was.
  if (!buildLocationList(request_.list, context, &result_, &error))
    return context.stopped() ? Outcome{Outcome::Status::Stopped, {}} : Outcome{Outcome::Status::Failed, error};
  if (!result_.firstPath.isEmpty()) emit listBuilt(result_.firstPath);
  // The first path found takes the place of the filter text, which is used only when the list is
  // empty.
  const QString filterText = result_.firstPath.isEmpty() ? request_.filterText : result_.firstPath;

  QElapsedTimer clock;
  clock.start();
  QFile in(request_.list.workFile);
  if (!in.open(QIODevice::ReadOnly))
    return {Outcome::Status::Failed,
            QStringLiteral("The list file %1 cannot be read: %2").arg(request_.list.workFile, in.errorString())};
  QString title = request_.heading;
  // The job title names the file only in single-file mode, while the page heading below carries
  // the text in both modes.
  if (request_.list.singleFile) title += QStringLiteral(" - ") + filterText;
  if (!job.begin(title)) return {Outcome::Status::Failed, job.errorString()};
  print::InchPage page(job);
  const QString heading = request_.heading + QStringLiteral(" - ") + filterText;
  pageNo_ = 1;
  PrintListHeader(page, heading);
  int LINE_COUNT = 10;
  double y = 1.5;
  int lines = 0;
  while (!in.atEnd()) {
    if (context.stopped()) return {Outcome::Status::Stopped, {}};
    QByteArray raw = in.readLine();
    while (raw.endsWith('\n') || raw.endsWith('\r')) raw.chop(1);
    // Counts from 10 to 66 give 57 paths a page, the last at 1.5 + 57 * 0.15 = 10.05 inches.
    // Testing before the draw avoids an empty last page.
    if (LINE_COUNT > 66) {
      if (!job.newPage()) return {Outcome::Status::Failed, job.errorString()};
      context.report(QStringLiteral("Printing page %1").arg(job.pages()));
      PrintListHeader(page, heading);
      y = 1.5;
      LINE_COUNT = 10;
    }
    y += 0.15;
    page.textAt(0.25, y, locationLine(common::decodeLine(raw)));
    ++LINE_COUNT;
    ++lines;
  }
  // A read error can end the loop just as the end of the file does, so it is checked before the
  // list counts as fully printed.
  if (in.error() != QFileDevice::NoError)
    return {Outcome::Status::Failed,
            QStringLiteral("The list file %1 cannot be read: %2").arg(request_.list.workFile, in.errorString())};
  printMs_ = clock.elapsed();
  return {Outcome::Status::Printed, {}};
}

}  // namespace vardex::printfile
