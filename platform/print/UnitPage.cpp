#include "platform/print/UnitPage.h"

#include <cmath>

namespace print {

UnitPage::UnitPage(PrintJob& job, double pageX, double pageY) : PageX(pageX), PageY(pageY), Y(pageY), job_(job) {
  setScales();
}

void UnitPage::setScales() {
  WkXRes = job_.pageWidth() / PageX;
  WkYRes = job_.pageHeight() / PageY;
}

// std::nearbyint rounds halves to even in the default rounding mode, as the layouts assume;
// qRound would move every half up.
int UnitPage::px(double x) const { return static_cast<int>(std::nearbyint(x * WkXRes)); }
int UnitPage::py(double y) const { return static_cast<int>(std::nearbyint(y * WkYRes)); }

void UnitPage::textAt(double x, double y, const QString& text) { job_.textAt(px(x), py(y), text); }

bool UnitPage::breakIfDue(double margin, const std::function<void()>& header) {
  if (Y <= PageY - margin) return true;
  if (Y != PageY && !job_.newPage()) return false;
  header();
  Y = PRINT_Y;
  return true;
}

}  // namespace print
