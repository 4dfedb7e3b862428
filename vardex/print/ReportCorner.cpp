/*
 * Draws the top corner shared by the reports as text at fixed inch positions, where only the
 * labels' left edge, the height of the time row and the page number vary by report.
 */
#include "vardex/print/ReportCorner.h"

#include "platform/print/InchPage.h"
#include "platform/print/PageHeaders.h"

namespace vardex {

void printReportCorner(print::InchPage& page, const print::HeaderClock& clock, double left, double timeY,
                       int pageNumber) {
  page.textAt(left, 0.2, QStringLiteral("Date:"));
  page.textAt(0.9, 0.2, clock.dateText());
  page.textAt(left, timeY, QStringLiteral("Time:"));
  page.textAt(0.9, timeY, clock.timeText());
  if (pageNumber == 0) return;
  page.textAt(7.0, 0.2, QStringLiteral("Page No.:"));
  page.textAt(7.8, 0.2, QString::number(pageNumber));
}

}  // namespace vardex
