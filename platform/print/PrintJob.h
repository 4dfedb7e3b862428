#pragma once
#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QString>

class QPagedPaintDevice;
class QPrinter;

namespace print {

// One printed document on a paged device: a printer, a PDF file or a preview's pages. Drawing
// is in device pixels; UnitPage maps page units onto them.
//
// Font sizes are "n pixels at 300 dots per inch" (n × 0.24 pt) on every device, in one family,
// so a layout measured for one device fits every other. The document is begun explicitly, so a
// job with nothing to print sends nothing.
class PrintJob {
 public:
  static constexpr double kPointsPerUnit = 72.0 / 300.0;
  static QString family() { return QStringLiteral("DejaVu Sans"); }

  // printer (optional) is the same object as device when it is a QPrinter: it gets the title
  // and is aborted by abort().
  explicit PrintJob(QPagedPaintDevice* device, QPrinter* printer = nullptr);
  ~PrintJob();
  PrintJob(const PrintJob&) = delete;
  PrintJob& operator=(const PrintJob&) = delete;

  // Sets the document title (the printer's job name) and begins the document.
  bool begin(const QString& title);
  bool isActive() const { return painter_.isActive(); }
  QString title() const { return title_; }
  // Starts the next page; false when the device refuses.
  bool newPage();
  // Ends the document; false when the device reports a failure.
  bool end();
  // Drops the document: the printer's job is cancelled; the painter is ended.
  void abort();

  // The paintable page in device pixels (known before begin).
  int pageWidth() const;
  int pageHeight() const;
  // A length given in pixels at 300 dpi, in this device's pixels across or down.
  double pixelsAt300(double n, Qt::Orientation direction) const;
  // Pages begun so far (the first counts once begin succeeded).
  int pages() const { return pages_; }

  // The font of the following texts: size n pixels at 300 dpi.
  void setFontSize(double n);
  double fontSize() const { return size_; }
  // The style and colour of the following texts (plain and black until set).
  void setFontStyle(bool bold, bool italic);
  void setTextColor(const QColor& color);
  // Bold type for the following texts (a heading in the style of a bold window label).
  void setBold(bool bold);
  // The family of the following texts, for a layout that takes a window's font ("" goes back
  // to family()).
  void setFamily(const QString& family);
  bool bold() const { return font_.bold(); }
  double textWidth(const QString& text) const;
  double textHeight(const QString& text) const;
  // Draws one line at a device-pixel point: its rectangle is the measured width and height,
  // each rounded, the point its top-left corner; no wrap, full opacity.
  void textAt(int x, int y, const QString& text);
  // Draws a picture stretched into a rectangle, without smoothing.
  void pictureAt(const QImage& picture, const QRect& target);

  QString errorString() const { return error_; }

 private:
  QPagedPaintDevice* device_;
  QPrinter* printer_;
  QPainter painter_;
  QFont font_;
  QFontMetricsF metrics_;  // of font_ on the device, kept: measuring is most of a line's cost
  double size_ = 0;
  QColor color_ = Qt::black;
  int pages_ = 0;
  QString title_;
  QString error_;
};

}  // namespace print
