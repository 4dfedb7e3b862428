#pragma once
#include <QString>
#include <functional>

#include "platform/print/PrintJob.h"

namespace print {

// The virtual page every layout is written on: PageX by PageY units whatever the paper, mapped
// onto the device's pixels. A unit point (x, y) lands on (round(x·WkXRes), round(y·WkYRes))
// with halves going to the even neighbour.
class UnitPage {
 public:
  // The virtual pages of the reports.
  static constexpr double kListX = 83000;
  static constexpr double kListY = 108000;
  static constexpr double kPictureX = 85000;
  static constexpr double kPictureY = 105000;
  // Margins of the page-break rule: lines and records.
  static constexpr double kLineMargin = 8500;
  static constexpr double kRecordMargin = 6000;

  explicit UnitPage(PrintJob& job, double pageX = kListX, double pageY = kListY);

  PrintJob& job() { return job_; }

  double PageX, PageY;
  double WkXRes = 1, WkYRes = 1;
  double PRINT_Y = 0;  // where the body of the current page begins (set by the page header)
  int PAGENO = 1;      // the number the next page header prints
  double Y;            // the line cursor; PageY until the first page header

  // Sets WkXRes and WkYRes from the device's page.
  void setScales();
  int px(double x) const;
  int py(double y) const;
  // Draws a text at a unit point.
  void textAt(double x, double y, const QString& text);

  // The page-break rule, tested before each line on the position the previous line left: past
  // PageY − margin a page is due; the first page needs no page feed. header draws the page's
  // header and sets PRINT_Y; Y then starts from PRINT_Y. False when the device refused the page.
  bool breakIfDue(double margin, const std::function<void()>& header);

 private:
  PrintJob& job_;
};

}  // namespace print
