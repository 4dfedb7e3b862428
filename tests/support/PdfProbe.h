#pragma once
#include <QDir>
#include <QImage>
#include <QPageSize>
#include <QPrinter>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

#include "tests/support/TestFiles.h"

namespace testing_support {

// Reads printed PDF files back with poppler-utils (pdfinfo, pdftotext, pdftoppm).

// A printer writing an A4 PDF file at high resolution, the whole sheet printable.
inline std::unique_ptr<QPrinter> pdfPrinter(const QString& path) {
  auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  printer->setOutputFormat(QPrinter::PdfFormat);
  printer->setOutputFileName(path);
  printer->setPageSize(QPageSize(QPageSize::A4));
  printer->setFullPage(true);
  return printer;
}

inline int pdfPages(const QString& pdf) {
  QByteArray out;
  if (runProgram(QStringLiteral("pdfinfo"), {pdf}, &out) != 0) return -1;
  const QRegularExpressionMatch m =
      QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)"), QRegularExpression::MultilineOption)
          .match(QString::fromUtf8(out));
  return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// The PDF engine draws "fi", "ff", "fl" ... as one glyph, and pdftotext hands back that glyph's
// own character (U+FB00 ...): words are compared as they were typed.
inline QString withoutLigatures(QString text) {
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t c = text[i].unicode();
    if (c >= 0xFB00 && c <= 0xFB06) {
      const QString spelled = QChar(c).decomposition();
      if (!spelled.isEmpty()) {
        text.replace(i, 1, spelled);
        i += spelled.size() - 1;
      }
    }
  }
  return text;
}

// The text of one page (1-based) as lines, layout kept, blank lines dropped and each trimmed.
inline QStringList pdfLines(const QString& pdf, int page) {
  QByteArray out;
  const QString p = QString::number(page);
  runProgram(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-f"), p, QStringLiteral("-l"), p, pdf,
                                           QStringLiteral("-")},
             &out);
  QStringList lines;
  for (const QString& line : QString::fromUtf8(out).split(u'\n')) {
    const QString t = withoutLigatures(line.trimmed().remove(u'\f'));
    if (!t.isEmpty()) lines << t;
  }
  return lines;
}

// One word as pdftotext -bbox places it, and its page's size (points).
struct PdfWord {
  int page = 0;
  QString text;
  double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
  double pageWidth = 0, pageHeight = 0;
};

inline QList<PdfWord> pdfWords(const QString& pdf) {
  QByteArray out;
  runProgram(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")}, &out);
  QList<PdfWord> words;
  const QString html = QString::fromUtf8(out);
  static const QRegularExpression pageRe(QStringLiteral("<page width=\"([\\d.]+)\" height=\"([\\d.]+)\">"));
  static const QRegularExpression wordRe(QStringLiteral(
      "<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
  int page = 0;
  double w = 0, h = 0;
  qsizetype at = 0;
  while (true) {
    const QRegularExpressionMatch pm = pageRe.match(html, at);
    const QRegularExpressionMatch wm = wordRe.match(html, at);
    if (pm.hasMatch() && (!wm.hasMatch() || pm.capturedStart() < wm.capturedStart())) {
      ++page;
      w = pm.captured(1).toDouble();
      h = pm.captured(2).toDouble();
      at = pm.capturedEnd();
      continue;
    }
    if (!wm.hasMatch()) break;
    words << PdfWord{page, withoutLigatures(wm.captured(5).replace(QStringLiteral("&amp;"), QStringLiteral("&"))),
                     wm.captured(1).toDouble(), wm.captured(2).toDouble(), wm.captured(3).toDouble(),
                     wm.captured(4).toDouble(), w, h};
    at = wm.capturedEnd();
  }
  return words;
}

// The first word of that text (on any page when page is 0).
inline PdfWord pdfWord(const QList<PdfWord>& words, const QString& text, int page = 0) {
  for (const PdfWord& w : words)
    if (w.text == text && (page == 0 || w.page == page)) return w;
  return {};
}

// One page rendered at dpi.
inline QImage pdfPicture(const QString& pdf, int page, int dpi) {
  QTemporaryDir dir;
  const QString p = QString::number(page);
  const QString stem = dir.filePath(QStringLiteral("page"));
  if (runProgram(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"), p,
                                             QStringLiteral("-l"), p, QStringLiteral("-png"), QStringLiteral("-singlefile"),
                                             pdf, stem}) != 0)
    return {};
  return QImage(stem + QStringLiteral(".png"));
}

}  // namespace testing_support
