#include "platform/print/PrintJob.h"

#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPrinter>

#include <cmath>
#include <mutex>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace print {

namespace {

// Qt's PDF engine (also behind every CUPS printer) compresses each finished page through two
// fresh 10 MB buffers. With glibc's sliding thresholds those land at the top of the heap and
// are given back to the system as soon as they are freed, so every page paid for mapping,
// faulting in and unmapping 20 MB again: on a listing of thousands of short pages that was
// about 70 % of the processor time. The thresholds are fixed, once, at the ceiling glibc's own
// adjustment climbs to anyway (blocks under 32 MB from the heap, up to 64 MB of free space kept
// at its top), so the buffers are reused from page to page and memory stays flat.
void keepPageBuffers() {
#if defined(__GLIBC__)
  static std::once_flag once;
  std::call_once(once, [] {
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
  });
#endif
}

}  // namespace

PrintJob::PrintJob(QPagedPaintDevice* device, QPrinter* printer)
    : device_(device), printer_(printer), font_(family()), metrics_(font_, device) {
  font_.setStyleStrategy(QFont::PreferDefault);
  setFontSize(40);
}

PrintJob::~PrintJob() {
  if (painter_.isActive()) painter_.end();
}

bool PrintJob::begin(const QString& title) {
  title_ = title;
  if (printer_) printer_->setDocName(title);
  keepPageBuffers();
  if (!painter_.begin(device_)) {
    error_ = QStringLiteral("The printer could not begin the document \"%1\".").arg(title);
    return false;
  }
  painter_.setFont(font_);
  painter_.setPen(color_);
  painter_.setBrush(Qt::SolidPattern);
  painter_.setOpacity(1.0);
  pages_ = 1;
  return true;
}

bool PrintJob::newPage() {
  if (!painter_.isActive()) return false;
  if (!device_->newPage()) {
    error_ = QStringLiteral("The printer could not start page %1.").arg(pages_ + 1);
    return false;
  }
  ++pages_;
  return true;
}

bool PrintJob::end() {
  if (!painter_.isActive()) return true;
  if (!painter_.end()) {
    error_ = QStringLiteral("The printer could not finish the document \"%1\".").arg(title_);
    return false;
  }
  if (printer_ && printer_->printerState() == QPrinter::Error) {
    error_ = QStringLiteral("The printer reported an error for \"%1\".").arg(title_);
    return false;
  }
  return true;
}

void PrintJob::abort() {
  if (printer_ && painter_.isActive()) printer_->abort();
  if (painter_.isActive()) painter_.end();
}

double PrintJob::pixelsAt300(double n, Qt::Orientation direction) const {
  return n * (direction == Qt::Horizontal ? device_->logicalDpiX() : device_->logicalDpiY()) / 300.0;
}

int PrintJob::pageWidth() const { return device_->width(); }
int PrintJob::pageHeight() const { return device_->height(); }

void PrintJob::setFontSize(double n) {
  size_ = n;
  font_.setPointSizeF(std::max(0.24, n * kPointsPerUnit));
  metrics_ = QFontMetricsF(font_, device_);
  if (painter_.isActive()) painter_.setFont(font_);
}

void PrintJob::setFontStyle(bool bold, bool italic) {
  if (font_.bold() == bold && font_.italic() == italic) return;
  font_.setBold(bold);
  font_.setItalic(italic);
  metrics_ = QFontMetricsF(font_, device_);
  if (painter_.isActive()) painter_.setFont(font_);
}

void PrintJob::setTextColor(const QColor& color) {
  color_ = color.isValid() ? color : QColor(Qt::black);
  if (painter_.isActive()) painter_.setPen(color_);
}

void PrintJob::setBold(bool bold) {
  if (font_.bold() == bold) return;
  font_.setBold(bold);
  metrics_ = QFontMetricsF(font_, device_);
  if (painter_.isActive()) painter_.setFont(font_);
}

void PrintJob::setFamily(const QString& name) {
  const QString chosen = name.isEmpty() ? family() : name;
  if (font_.family() == chosen) return;
  font_.setFamily(chosen);
  metrics_ = QFontMetricsF(font_, device_);
  if (painter_.isActive()) painter_.setFont(font_);
}

double PrintJob::textWidth(const QString& text) const { return metrics_.horizontalAdvance(text); }

double PrintJob::textHeight(const QString&) const { return metrics_.height(); }

void PrintJob::textAt(int x, int y, const QString& text) {
  if (!painter_.isActive() || text.isEmpty()) return;
  // The text's box has its top-left corner at the point; drawn from its baseline, which lays the
  // line out once instead of fitting it into a rectangle.
  painter_.drawText(QPointF(x, y + metrics_.ascent()), text);
}

void PrintJob::pictureAt(const QImage& picture, const QRect& target) {
  if (!painter_.isActive() || picture.isNull() || target.isEmpty()) return;
  painter_.save();
  painter_.setRenderHint(QPainter::SmoothPixmapTransform, false);
  painter_.drawImage(target, picture);
  painter_.restore();
}

}  // namespace print
