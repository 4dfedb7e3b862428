/*
 * Prints a picture with its title and description on one page, or a list of text lines over as
 * many pages as they need. Both start the job before creating the page, because the picture's
 * reading size and the text's wrapping depend on the page's resolution and text widths. wrapLine
 * does the cutting for the text print and knows nothing of pages: it gets its widths from the
 * function passed in.
 */
#include "vardex/print/FilePrints.h"

#include <QImage>

#include <algorithm>
#include <cmath>

#include "platform/picture/Scaled.h"
#include "platform/print/InchPage.h"
#include "platform/print/PrintJob.h"
#include "vardex/print/ReportCorner.h"

namespace vardex::printfile {

using print::Outcome;

print::Outcome printPicturePage(print::PrintJob& job, print::RunContext& context, const PicturePrint& request) {
  if (!job.begin(request.title)) return {Outcome::Status::Failed, job.errorString()};
  print::InchPage page(job);
  context.report(QStringLiteral("Reading %1").arg(request.path));
  const QRectF& r = request.picture;
  // Read no finer than 300 dots an inch: more only costs memory on a 1200-dot device.
  const double xDots = std::min(page.xResolution(), 300.0), yDots = std::min(page.yResolution(), 300.0);
  // A 6 by 4 inch picture is read for 1800 by 1200 dots on a 600-dot device. The rectangle may
  // have negative sides, hence the absolute values here and normalized() when drawing; the minimum
  // of 1 keeps the box from being empty.
  const QSize box(std::max(1, int(std::lround(std::abs(r.width()) * xDots))),
                  std::max(1, int(std::lround(std::abs(r.height()) * yDots))));
  QString error;
  const QImage picture = picture::readScaled(request.path, box, &error);
  if (picture.isNull())
    return {Outcome::Status::Failed, QStringLiteral("%1 cannot be read: %2").arg(request.path, error)};
  // Reading can take a while, so a stop made meanwhile is honoured before anything is drawn.
  if (context.stopped()) return {Outcome::Status::Stopped, {}};
  const auto look = [&page](const TextLook& l) {
    page.setFontStyle(l.bold, l.italic);
    page.setTextColor(l.color);
  };
  look(request.headerLook);
  page.setFontPoints(10);
  printReportCorner(page, request.clock, 0.3, 0.3, 0);
  look(request.titleLook);
  page.setFontPoints(request.titlePoints);
  page.textCentred(8, 0.25, request.title);
  page.pictureAt(picture, r.normalized());
  look(request.descriptionLook);
  page.setFontPoints(request.descriptionPoints);
  // One text with its line breaks, each line centred as the title is.
  double y = request.descriptionTop;
  // Line spacing is 1.2 times the font size, at 72 points an inch: 10 points give about 0.167
  // inch.
  const double step = request.descriptionPoints * 1.2 / 72.0;
  for (const QString& line : request.description.split(u'\n')) {
    const QString text = QString(line).remove(u'\r');
    // An empty line draws nothing but still moves y down, which keeps the gaps between paragraphs.
    if (!text.isEmpty()) page.textCentred(8, y, text);
    y += step;
  }
  return {Outcome::Status::Printed, {}};
}

QStringList wrapLine(const QString& line, double width, const std::function<double(const QString&)>& measure) {
  QStringList pieces;
  QString rest = line;
  while (!rest.isEmpty() && measure(rest) > width) {
    // The longest head that fits, by halving.
    int lo = 1, hi = int(rest.size());
    while (lo < hi) {
      // Rounded up so that lo advances when hi is just one above it; rounding down would loop
      // forever. Halving relies on a longer head never measuring narrower. The first character is
      // taken unmeasured, so each pass shortens the rest.
      const int mid = (lo + hi + 1) / 2;
      if (measure(rest.left(mid)) <= width) lo = mid;
      else hi = mid - 1;
    }
    int cut = lo;
    const int blank = int(rest.lastIndexOf(u' ', lo - 1));
    // The blank stays at the end of its piece, so the pieces joined give the line again. At 10
    // characters wide, "hello big world" becomes "hello big " and "world". A blank at position 0
    // is passed over, as it would make a piece of nothing else.
    if (blank > 0) cut = blank + 1;
    pieces << rest.left(cut);
    rest = rest.mid(cut);
  }
  // An empty line gives one empty piece, so it still takes up a line on the page.
  if (!rest.isEmpty() || pieces.isEmpty()) pieces << rest;
  return pieces;
}

print::Outcome printTextLines(print::PrintJob& job, print::RunContext& context, const TextPrint& request) {
  if (!job.begin(request.title)) return {Outcome::Status::Failed, job.errorString()};
  print::InchPage page(job);
  page.setFontPoints(10);
  int onPage = 0;
  const auto measure = [&page](const QString& s) { return page.textWidth(s); };
  for (const QString& line : request.lines) {
    if (context.stopped()) return {Outcome::Status::Stopped, {}};
    for (const QString& piece : wrapLine(line, kTextWidth, measure)) {
      // Tested before drawing, so exactly 58 lines do not leave an empty page behind. The last of
      // them stands at 0.5 + 57 * 0.17 = 10.19 inches.
      if (onPage == kTextLinesPerPage) {
        if (!job.newPage()) return {Outcome::Status::Failed, job.errorString()};
        onPage = 0;
      }
      page.textAt(kTextLeft, kTextTop + onPage * kTextStep, piece);
      ++onPage;
    }
  }
  return {Outcome::Status::Printed, {}};
}

}  // namespace vardex::printfile
