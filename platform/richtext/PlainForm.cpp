#include "platform/richtext/PlainForm.h"

#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextDocument>
#include <vector>

namespace richtext {

namespace {

// What a line kept of its own: an end other than the file's first, or Windows-1252 in a UTF-8
// file.
class LineForm : public QTextBlockUserData {
 public:
  LineForm(QString end, bool windows1252) : end(std::move(end)), windows1252(windows1252) {}
  const QString end;  // empty: the form's
  const bool windows1252;
};

bool endsLine(char16_t c) { return c == u'\n' || c == u'\r' || c == 0x2028 || c == 0x2029; }

// The line ends a text can hold, by a small number so that a file of a million lines does not
// hold a million strings while it loads.
const QString& lineEndText(quint8 kind) {
  static const QString kEnds[] = {QStringLiteral("\r\n"), QStringLiteral("\n"), QStringLiteral("\r"),
                                  QString(QChar(0x2028)), QString(QChar(0x2029))};
  return kEnds[kind];
}

quint8 lineEndKind(QStringView end) {
  if (end.size() == 2) return 0;
  switch (end[0].unicode()) {
    case u'\n': return 1;
    case u'\r': return 2;
    case 0x2028: return 3;
    default: return 4;
  }
}

}  // namespace

QString setPlainTextKeepingForm(QTextDocument* doc, const common::DecodedText& decoded) {
  const QString& text = decoded.text;
  QString lines;
  lines.reserve(text.size());
  struct Line {
    qsizetype start;
    quint8 end;
  };
  std::vector<Line> ends;  // every line but the last
  qsizetype lineStart = 0;
  for (qsizetype i = 0; i <= text.size(); ++i) {
    if (i < text.size() && !endsLine(text[i].unicode())) continue;
    lines += QStringView(text).sliced(lineStart, i - lineStart);
    if (i == text.size()) break;
    const qsizetype endLength = text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n' ? 2 : 1;
    ends.push_back({lineStart, lineEndKind(QStringView(text).sliced(i, endLength))});
    lines += u'\n';
    i += endLength - 1;
    lineStart = i + 1;
  }
  doc->setPlainText(lines);
  const QString first = ends.empty() ? QString() : lineEndText(ends.front().end);
  // Characters the document itself takes for breaks (frame marks) would shift lines against
  // their ends: such a text keeps the first end for every line.
  if (size_t(doc->blockCount()) != ends.size() + 1) return first;
  auto range = decoded.windows1252Lines.cbegin();
  const auto rangesEnd = decoded.windows1252Lines.cend();
  QTextBlock block = doc->begin();
  for (size_t n = 0; n <= ends.size(); ++n, block = block.next()) {
    const qsizetype start = n < ends.size() ? ends[n].start : lineStart;
    while (range != rangesEnd && range->first + range->second <= start) ++range;
    const bool windows1252 = range != rangesEnd && range->first <= start;
    const bool ownEnd = n < ends.size() && ends[n].end != ends.front().end;
    const QString end = ownEnd ? lineEndText(ends[n].end) : QString();
    if (windows1252 || !end.isEmpty()) block.setUserData(new LineForm(end, windows1252));
  }
  return first;
}

QByteArray plainTextInForm(const QTextDocument& doc, const PlainForm& form, bool* changedEncoding) {
  using common::TextEncoding;
  const QString lineEnd = form.lineEnd.isEmpty() ? QStringLiteral("\r\n") : form.lineEnd;
  bool changed = false;
  QByteArray bytes, piece;
  QString run;  // lines of the file's own encoding, not yet encoded
  const auto flush = [&](TextEncoding encoding) {
    if (run.isEmpty()) return;
    if (!common::encodeKeeping(run, encoding, &piece)) {
      // Windows-1252 has no byte for a character: UTF-8 holds it.
      changed = true;
      common::encodeKeeping(run, TextEncoding::Utf8, &piece);
    }
    bytes += piece;
    run.clear();
  };
  for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
    const auto* own = dynamic_cast<const LineForm*>(block.userData());
    if (own && own->windows1252) flush(form.encoding);
    // The block's own text: the document's plain text would make no-break spaces blanks.
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment fragment = it.fragment();
      // A picture stands in the document as U+FFFC and has no text; the same character read
      // from a file or typed is the text's own.
      const bool object = fragment.charFormat().objectType() != QTextFormat::NoObject;
      for (const QChar c : fragment.text()) {
        if (c == QChar::LineSeparator)
          run += lineEnd;
        else if (!object || c != QChar::ObjectReplacementCharacter)
          run += c;
      }
    }
    if (block.next().isValid()) run += own && !own->end.isEmpty() ? own->end : lineEnd;
    if (own && own->windows1252) flush(TextEncoding::Windows1252);
  }
  // A file in Windows-1252 is one run and changes as a whole (a UTF-8 line in it would read as
  // mojibake elsewhere); in a UTF-8 file only its Windows-1252 line that cannot hold a character.
  flush(form.encoding);
  if (changedEncoding) *changedEncoding = changed;
  // Windows-1252 has no mark of its own: one before such lines is UTF-8's, read as a mark.
  if (form.bom)
    bytes.prepend(common::byteOrderMark(form.encoding == TextEncoding::Windows1252 ? TextEncoding::Utf8
                                                                                   : form.encoding));
  return bytes;
}

bool hasFormatting(const QTextDocument& doc) {
  static const int kLooks[] = {QTextFormat::FontWeight,      QTextFormat::FontItalic,
                               QTextFormat::FontUnderline,   QTextFormat::TextUnderlineStyle,
                               QTextFormat::ForegroundBrush, QTextFormat::FontPointSize,
                               QTextFormat::FontFamilies,    QTextFormat::FontStrikeOut};
  for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
    if (block.blockFormat().hasProperty(QTextFormat::BlockAlignment)) return true;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextCharFormat format = it.fragment().charFormat();
      for (const int look : kLooks)
        if (format.hasProperty(look)) return true;
    }
  }
  return false;
}

}  // namespace richtext
