#pragma once
#include <QColor>
#include <QImage>
#include <QRectF>
#include <QString>

#include "platform/print/PrintJob.h"

namespace print {

// A page laid out in inches from the top left of the printable area, for reports whose layout
// is written in inches and points rather than in page units. Inches become device pixels by the
// device's horizontal and vertical resolution, read when the page is made (after the job
// began), each rounded to the nearest pixel. Texts are placed by their top-left corner in
// DejaVu Sans unless another family is set, sized in points.
class InchPage {
 public:
  explicit InchPage(PrintJob& job);

  PrintJob& job() { return job_; }
  double xResolution() const { return xRes_; }
  double yResolution() const { return yRes_; }

  int px(double inches) const;
  int py(double inches) const;
  // Inches of a length measured in device pixels across.
  double inchesAcross(double pixels) const { return pixels / xRes_; }

  // The font of the following texts, in points.
  void setFontPoints(double points);
  double fontPoints() const { return points_; }
  void setBold(bool bold) { job_.setBold(bold); }
  void setFamily(const QString& family) { job_.setFamily(family); }
  // Bold and italic, and the colour, of the following texts (plain black until set).
  void setFontStyle(bool bold, bool italic) { job_.setFontStyle(bold, italic); }
  void setTextColor(const QColor& color) { job_.setTextColor(color); }
  // The height of one line of the current font, in inches down.
  double lineHeight() const;
  // The width of a text in the current font, in inches.
  double textWidth(const QString& text) const;
  // Draws a text with its top-left corner at (x, y) inches.
  void textAt(double x, double y, const QString& text);
  // Draws a text centred across a width of pageWidth inches from the left edge: x is
  // (pageWidth − the text's width) / 2.
  void textCentred(double pageWidth, double y, const QString& text);
  // Draws a picture stretched into a rectangle given in inches.
  void pictureAt(const QImage& picture, const QRectF& inches);

 private:
  PrintJob& job_;
  double xRes_;
  double yRes_;
  double points_ = 0;
};

}  // namespace print
