/*
 * Writes a QTextDocument as RTF and reports which features of existing RTF bytes such a write
 * would drop. Writing takes two passes: the first collects runs, fonts, colours and alignments,
 * because the tables must stand ahead of the text that refers to them by index; the second puts
 * out the header, the tables and the paragraphs. The feature check does not use the document: it
 * scans the control words of the raw bytes. Saving builds the complete output in memory before the
 * file replacement is called.
 */
#include "platform/richtext/RtfWriter.h"

#include <QColor>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <initializer_list>
#include <set>

#include "common/textfile.h"
#include "platform/richtext/Codepages.h"
#include "platform/safefile/Replace.h"

namespace richtext {

namespace {

// The output is pure ASCII. Words such as \tab carry a space as delimiter, which a reader
// consumes; symbols such as \~ need none.
void appendEscaped(QByteArray& out, const QString& text) {
  for (const QChar ch : text) {
    const char16_t c = ch.unicode();
    switch (c) {
      case u'\\': out += "\\\\"; continue;
      case u'{': out += "\\{"; continue;
      case u'}': out += "\\}"; continue;
      case u'\t': out += "\\tab "; continue;
      case 0x2028: out += "\\line "; continue;
      case 0x00A0: out += "\\~"; continue;
      case 0x00AD: out += "\\-"; continue;
      case 0x2011: out += "\\_"; continue;
      case QChar::ObjectReplacementCharacter: continue;  // pictures and the like are not kept
      default: break;
    }
    if (c < 0x20) continue;
    if (c < 0x80) {
      out += static_cast<char>(c);
      continue;
    }
    out += "\\u" + QByteArray::number(static_cast<qint16>(c));
    const int fallback = common::windows1252Byte(c);
    if (fallback >= 0) {
      out += "\\'" + QByteArray::number(fallback, 16).rightJustified(2, '0');
    } else {
      out += '?';
    }
  }
}

// Used both to fill the font table and to look up a run's index: the two must yield the same name,
// or indexOf() would return -1.
QString familyOf(const QFont& font) {
  const QStringList families = font.families();
  QString name = families.isEmpty() ? font.family() : families.first();
  name.replace(u';', u' ');  // a semicolon would end the font table entry
  return name.isEmpty() ? QStringLiteral("Arial") : name;
}

struct Run {
  QString text;
  QFont font;
  QColor color;  // invalid: the reader's default colour
};

}  // namespace

QByteArray writeRtf(const QTextDocument& doc) {
  const QFont base = doc.defaultFont();
  // The document's own family takes index 0, the one \deff0 names.
  QStringList fonts{familyOf(base)};
  QList<QRgb> colors;
  QList<QList<Run>> paragraphs;
  QList<QByteArray> alignments;  // the control word of each paragraph's alignment

  for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
    QList<Run> runs;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment fragment = it.fragment();
      if (!fragment.isValid()) continue;
      const QTextCharFormat format = fragment.charFormat();
      // resolve(base) fills in what the fragment leaves unset, so that each run can state its font
      // and size in full.
      Run run{fragment.text(), format.font().resolve(base), QColor()};
      if (format.foreground().style() != Qt::NoBrush) {
        run.color = format.foreground().color();
        // Compared without transparency, so colours that differ only in that share an entry.
        if (!colors.contains(run.color.rgb())) colors.append(run.color.rgb());
      }
      const QString family = familyOf(run.font);
      if (!fonts.contains(family)) fonts.append(family);
      runs.append(run);
    }
    paragraphs.append(runs);
    // The mask removes vertical flags, which would defeat the comparisons below. Left needs no
    // word, as \pard already gives it.
    const Qt::Alignment align = block.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
    alignments.append(align == Qt::AlignHCenter ? "\\qc"
                      : align == Qt::AlignRight ? "\\qr"
                      : align == Qt::AlignJustify ? "\\qj"
                                                  : "");
  }

  QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n{\\fonttbl";
  for (qsizetype i = 0; i < fonts.size(); ++i) {
    out += "{\\f" + QByteArray::number(i) + "\\fnil\\fcharset0 ";
    appendEscaped(out, fonts.at(i));
    out += ";}";
  }
  // The lone semicolon is entry 0, the default colour; the first collected colour is therefore
  // \cf1, hence the + 1 below.
  out += "}\n{\\colortbl;";
  for (QRgb rgb : colors) {
    out += "\\red" + QByteArray::number(qRed(rgb)) + "\\green" + QByteArray::number(qGreen(rgb)) +
           "\\blue" + QByteArray::number(qBlue(rgb)) + ";";
  }
  out += "}\n\\pard\\plain ";

  for (qsizetype p = 0; p < paragraphs.size(); ++p) {
    // \pard drops the alignment of the paragraph before, which would otherwise carry over.
    if (p > 0) out += "\\par\n\\pard";
    if (!alignments.at(p).isEmpty()) out += alignments.at(p) + ' ';
    for (const Run& run : paragraphs.at(p)) {
      double points = run.font.pointSizeF();
      // A font sized in pixels has no positive point size; the default font's size, or else 12, is
      // written instead.
      if (points <= 0) points = base.pointSizeF() > 0 ? base.pointSizeF() : 12.0;
      // Each run is a group of its own, so bold or colour ends at its brace and needs no switching
      // off. Sizes are in half-points: 10.5 points become \fs21.
      out += "{\\f" + QByteArray::number(fonts.indexOf(familyOf(run.font))) + "\\fs" +
             QByteArray::number(qRound(points * 2));
      if (run.font.bold()) out += "\\b";
      if (run.font.italic()) out += "\\i";
      if (run.font.underline()) out += "\\ul";
      if (run.color.isValid()) out += "\\cf" + QByteArray::number(colors.indexOf(run.color.rgb()) + 1);
      out += ' ';
      appendEscaped(out, run.text);
      out += '}';
    }
  }
  out += "}\n";
  return out;
}

// Returns feature names in table order, empty when none is found. Whole words are compared, so
// \cellx does not count as \cell.
QStringList rtfFeaturesNotWritten(const QByteArray& rtf) {
  // Control words, by the part of a document they make.
  static const struct {
    const char* feature;
    std::initializer_list<const char*> words;
  } kFeatures[] = {
      {"tables", {"trowd", "cell", "nestcell"}},
      {"links", {}},  // fields whose instruction is HYPERLINK
      {"fields", {"field"}},
      {"pictures", {"pict", "shppict", "nonshppict", "shp"}},
      {"embedded objects", {"object"}},
      {"headers and footers", {"header", "headerl", "headerr", "headerf", "footer", "footerl",
                               "footerr", "footerf"}},
      {"footnotes", {"footnote"}},
      {"comments", {"annotation"}},
      {"lists", {"listtable", "listtext", "pntext", "pn"}},
      {"paragraph indents and spacing", {"li", "ri", "fi", "lin", "rin", "sb", "sa", "sl"}},
      {"highlighting", {"highlight", "cb", "chcbpat"}},
      {"strike-through", {"strike", "striked"}},
      {"raised and lowered text", {"super", "sub", "up", "dn"}},
      {"styles", {"stylesheet"}},
      {"page layout", {"paperw", "paperh", "margl", "margr", "margt", "margb", "landscape"}},
      {"document information", {"info"}},
  };
  std::set<QByteArray> words;
  for (qsizetype i = 0; i < rtf.size(); ++i) {
    if (rtf[i] != '\\') continue;
    qsizetype end = i + 1;
    while (end < rtf.size() && ((rtf[end] >= 'a' && rtf[end] <= 'z') || (rtf[end] >= 'A' && rtf[end] <= 'Z')))
      ++end;
    if (end == i + 1) {
      ++i;  // a control symbol such as \\ or \{: the next character is not a word's start
      continue;
    }
    // A word set to 0 turns its feature off (\li0, \strike0): nothing to lose.
    const qsizetype numberStart = end < rtf.size() && rtf[end] == '-' ? end + 1 : end;
    // \li360 and a bare \strike are recorded; \li0 is not.
    qsizetype digit = numberStart;
    bool zero = true;
    for (; digit < rtf.size() && rtf[digit] >= '0' && rtf[digit] <= '9'; ++digit)
      zero = zero && rtf[digit] == '0';
    if (digit == numberStart || !zero) words.insert(rtf.mid(i + 1, end - i - 1));
    // The loop's own step then lands on the character right after the word.
    i = end - 1;
  }
  // A field is a link when its instruction says so; others are fields of their own kind.
  const qsizetype fields = rtf.count("\\fldinst");
  const qsizetype links = rtf.count("HYPERLINK");
  QStringList lost;
  for (const auto& f : kFeatures) {
    bool found = false;
    if (QByteArrayView(f.feature) == "links") {
      found = links > 0 && words.count("field");
    } else if (QByteArrayView(f.feature) == "fields") {
      // With three \fldinst and one HYPERLINK both links and fields are reported; with one of
      // each, only links.
      found = words.count("field") && fields > links;
    } else {
      for (const char* w : f.words) found = found || words.count(w);
    }
    if (found) lost << QString::fromLatin1(f.feature);
  }
  return lost;
}

bool saveRtf(const QString& path, const QTextDocument& doc, QString* error) {
  return safefile::replaceContents(path, writeRtf(doc), error);
}

}  // namespace richtext
