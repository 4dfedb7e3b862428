/*
 * Turns inches and points into the device pixels and font units PrintJob draws with. The
 * resolutions are read once, and every inch conversion here goes through them. Font changes go to
 * the shared job, so a text must be measured after its font is set.
 */
#include "platform/print/InchPage.h"

#include <cmath>

namespace print {

namespace {
// PrintJob sizes its fonts in pixels at 300 dpi.
double pointsToJobSize(double points) { return points / PrintJob::kPointsPerUnit; }
}  // namespace

InchPage::InchPage(PrintJob& job)
    : job_(job),
      xRes_(job.pixelsAt300(300, Qt::Horizontal)),
      yRes_(job.pixelsAt300(300, Qt::Vertical)) {
  setFontPoints(8);
}

int InchPage::px(double inches) const { return static_cast<int>(std::lround(inches * xRes_)); }
int InchPage::py(double inches) const { return static_cast<int>(std::lround(inches * yRes_)); }

void InchPage::setFontPoints(double points) {
  points_ = points;
  job_.setFontSize(pointsToJobSize(points));
}

double InchPage::textWidth(const QString& text) const { return job_.textWidth(text) / xRes_; }

double InchPage::lineHeight() const { return job_.textHeight(QString()) / yRes_; }

void InchPage::textAt(double x, double y, const QString& text) { job_.textAt(px(x), py(y), text); }

void InchPage::textCentred(double pageWidth, double y, const QString& text) {
  textAt((pageWidth - textWidth(text)) / 2, y, text);
}

void InchPage::pictureAt(const QImage& picture, const QRectF& inches) {
  const int left = px(inches.left());
  const int top = py(inches.top());
  // Sizes are differences of rounded edges, so pictures sharing an edge meet without gap or
  // overlap.
  job_.pictureAt(picture, QRect(left, top, px(inches.right()) - left, py(inches.bottom()) - top));
}

}  // namespace print
