#pragma once

namespace print {
class InchPage;
struct HeaderClock;
}  // namespace print

namespace vardex {

// The corner every printed page of the reports starts with, in the font already set: "Date:"
// and "Time:" at left inch with their values at 0.9 inch, the date at 0.2 inch down and the time
// at timeY; then "Page No.:" and pageNumber at 7 and 7.8 inch, 0.2 inch down, unless pageNumber
// is 0 (a page that shows none).
void printReportCorner(print::InchPage& page, const print::HeaderClock& clock, double left, double timeY,
                       int pageNumber);

}  // namespace vardex
