/*
 * Builds whole byte arrays in memory for three outputs: an HTML page, CR LF text and a PDF. Both
 * text functions first turn CR LF pairs into a single LF, so the later steps count each line end
 * once. The PDF function lays out a clone of the document as one tall strip and paints it page by
 * page, each page showing the next slice between a heading line and a page number.
 */
#include "platform/richtext/TextExport.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextDocument>
#include <QTextOption>
#include <algorithm>
#include <memory>

namespace richtext {

QByteArray htmlFromPlainText(const QString& text, const QString& title) {
  QString lines = text;
  lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  QString html = QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>") +
                 title.toHtmlEscaped() + QStringLiteral("</title>\n</head>\n<body>\n<pre>") +
                 lines.toHtmlEscaped() + QStringLiteral("</pre></body></html>");
  return html.toUtf8();
}

QByteArray plainTextBytes(const QString& text, bool bom) {
  QString lines = text;
  lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  // This has to follow the CR LF replacement: done first, it would turn "a\r\nb" into two line
  // breaks.
  lines.replace(u'\r', u'\n');
  lines.replace(QChar::ParagraphSeparator, u'\n');
  lines.replace(QChar::LineSeparator, u'\n');
  QByteArray bytes = bom ? QByteArray("\xEF\xBB\xBF") : QByteArray();
  // Every line is followed by a line end, so a last empty line survives the trip back.
  if (!lines.isEmpty()) {
    // Only an estimate to save reallocations: 100 characters reserve 112 bytes, and the array
    // still grows when lines are short or characters need several UTF-8 bytes.
    bytes.reserve(bytes.size() + lines.size() * 11 / 10 + 2);
    for (const QStringView line : QStringView(lines).split(u'\n')) {
      bytes += line.toUtf8();
      bytes += "\r\n";
    }
  }
  return bytes;
}

QByteArray writePdf(const QTextDocument& source, const QString& heading) {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  {
    // The inner scope destroys the painter and then the writer before the buffer is read, because
    // a PDF is complete only once painting on it has ended.
    QPdfWriter writer(&buffer);
    writer.setResolution(300);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                     QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter));
    writer.setTitle(heading);
    // A copy laid out for the page, so the editor's own layout is left alone.
    std::unique_ptr<QTextDocument> doc(source.clone());
    // Text is measured at the writer's 300 dpi and not the screen's, so this must come before the
    // page count is taken.
    doc->documentLayout()->setPaintDevice(&writer);
    QTextOption option = doc->defaultTextOption();
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    doc->setDefaultTextOption(option);

    QPainter painter(&writer);
    QFont small = source.defaultFont();
    small.setPointSizeF(9);
    const QFontMetricsF metrics(small, &writer);
    const qreal band = metrics.lineSpacing() * 2;
    const qreal width = writer.width();
    const qreal bodyHeight = writer.height() - 2 * band;
    doc->setPageSize(QSizeF(width, bodyHeight));
    // An empty document still gets one page with its heading and number.
    const int pages = std::max(1, doc->pageCount());
    for (int page = 0; page < pages; ++page) {
      if (page > 0) writer.newPage();
      painter.setFont(small);
      painter.setPen(Qt::black);
      painter.drawText(QRectF(0, 0, width, metrics.lineSpacing()), Qt::AlignLeft | Qt::AlignTop,
                       heading);
      painter.drawText(QRectF(0, writer.height() - metrics.lineSpacing(), width, metrics.lineSpacing()),
                       Qt::AlignHCenter | Qt::AlignBottom, QString::number(page + 1));
      painter.save();
      // Moves the page's slice under the heading: with a band of 100 and a body of 2800, the
      // second page shifts by -2700, so document y 2800 lands at 100.
      painter.translate(0, band - page * bodyHeight);
      const QRectF clip(0, page * bodyHeight, width, bodyHeight);
      // Set after the translation, so the clip is in document coordinates and keeps lines of
      // neighbouring pages out of the bands.
      painter.setClipRect(clip);
      QAbstractTextDocumentLayout::PaintContext context;
      context.clip = clip;
      // Text without a colour of its own takes the palette's, which on a dark desktop could be
      // white on white paper.
      context.palette.setColor(QPalette::Text, Qt::black);
      doc->documentLayout()->draw(&painter, context);
      painter.restore();
    }
  }
  return buffer.data();
}

}  // namespace richtext
