/*
 * Colours markup source line by line and keeps the colours legible against an editor's background.
 * Qt calls highlightBlock for a line, which scans it from left to right with one position and
 * applies the five stored formats; the block state carries an open comment into the next line.
 * setBackground recomputes the format colours and repaints the document. followBackgroundOf ties
 * that to one widget through an event filter, so palette and style changes end up in
 * setBackground.
 */
#include "brontel/viewers/HtmlHighlighter.h"

#include <QEvent>
#include <QRegularExpression>
#include <QWidget>
#include <algorithm>

#include "brontel/app/Styles.h"

namespace brontel {

namespace {
// Kept by Qt for each line. When a line's state changes, Qt highlights the next line again, so
// opening or closing a comment spreads down the document. The line before the first one reports
// -1, which counts as not being in a comment.
enum State { Plain = 0, InComment = 1 };

// The colours chosen for a white page.
const QColor kTag(0x00, 0x00, 0xC0);
const QColor kAttribute(0xA0, 0x00, 0xA0);
const QColor kValue(0x00, 0x80, 0x00);
const QColor kEntity(0xC0, 0x60, 0x00);
const QColor kComment(0x80, 0x80, 0x80);

// The colour of the same hue nearest to colour that reads on background.
QColor readableOn(const QColor& colour, const QColor& background) {
  // Lighter on a background darker than the middle grey, darker otherwise.
  const bool lighten = contrastRatio(background, Qt::black) < contrastRatio(background, Qt::white);
  // In HSL only the lightness has to move, so hue and saturation stay. Forty steps of 0.025 cover
  // the whole range from 0 to 1, which bounds the loop even if the contrast is not reached.
  QColor c = colour.toHsl();
  for (int step = 0; step < 40 && contrastRatio(c, background) < HtmlHighlighter::kSourceContrast; ++step) {
    const double l = std::clamp(c.lightnessF() + (lighten ? 0.025 : -0.025), 0.0, 1.0);
    c.setHslF(c.hslHueF(), c.hslSaturationF(), l);
  }
  return c.toRgb();
}
}  // namespace

// Weight and italics are set once; setBackground later replaces only the foregrounds. background_
// starts as an invalid colour, so the white passed here differs from it and the formats do get
// their first colours.
HtmlHighlighter::HtmlHighlighter(QObject* parent) : QSyntaxHighlighter(parent) {
  tag_.setFontWeight(QFont::Bold);
  comment_.setFontItalic(true);
  setBackground(Qt::white);
}

void HtmlHighlighter::setBackground(const QColor& background) {
  // Palette and style events often leave the base colour as it was; returning here spares a pass
  // over the whole document.
  if (background == background_) return;
  background_ = background;
  tag_.setForeground(readableOn(kTag, background));
  attribute_.setForeground(readableOn(kAttribute, background));
  value_.setForeground(readableOn(kValue, background));
  entity_.setForeground(readableOn(kEntity, background));
  comment_.setForeground(readableOn(kComment, background));
  // Lines already coloured hold copies of the old formats, so they must be highlighted again.
  if (document()) rehighlight();
}

// Follows one editor at a time: the filter comes off the previous one first. The editor must not
// be null.
void HtmlHighlighter::followBackgroundOf(QWidget* editor) {
  if (editor_) editor_->removeEventFilter(this);
  editor_ = editor;
  editor->installEventFilter(this);
  setBackground(editor->palette().color(QPalette::Base));
}

bool HtmlHighlighter::eventFilter(QObject* watched, QEvent* event) {
  if (watched == editor_ &&
      (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange))
    setBackground(editor_->palette().color(QPalette::Base));
  // The event is only observed; the base class decides the result, so the editor still receives
  // it.
  return QSyntaxHighlighter::eventFilter(watched, event);
}

void HtmlHighlighter::highlightBlock(const QString& text) {
  static const QRegularExpression tagPattern(QStringLiteral("</?[A-Za-z!?][^\\s>/]*|/?>"));
  static const QRegularExpression attributePattern(
      QStringLiteral("([A-Za-z_:][-A-Za-z0-9_:.]*)\\s*(=\\s*(\"[^\"]*\"?|'[^']*'?|[^\\s>]+))?"));
  static const QRegularExpression entityPattern(QStringLiteral("&(#[0-9]+|#[xX][0-9A-Fa-f]+|[A-Za-z][A-Za-z0-9]*);"));

  qsizetype pos = 0;
  const qsizetype size = text.size();
  // A comment begun on an earlier line goes on until "-->".
  if (previousBlockState() == InComment) {
    const qsizetype end = text.indexOf(QStringLiteral("-->"));
    if (end < 0) {
      setFormat(0, int(size), comment_);
      setCurrentBlockState(InComment);
      return;
    }
    setFormat(0, int(end + 3), comment_);
    pos = end + 3;
  }
  // Set before the scan, so that each way out leaves a valid state; only an unclosed comment
  // replaces it.
  setCurrentBlockState(Plain);
  while (pos < size) {
    const QChar c = text.at(pos);
    if (c == u'<' && QStringView(text).mid(pos).startsWith(u"<!--")) {
      // The search starts behind the four characters of "<!--", so its own dashes cannot serve as
      // the end: "<!-->" leaves the comment open.
      const qsizetype end = text.indexOf(QStringLiteral("-->"), pos + 4);
      if (end < 0) {
        setFormat(int(pos), int(size - pos), comment_);
        setCurrentBlockState(InComment);
        return;
      }
      setFormat(int(pos), int(end + 3 - pos), comment_);
      pos = end + 3;
    } else if (c == u'<') {
      const auto name = tagPattern.match(text, pos, QRegularExpression::NormalMatch,
                                         QRegularExpression::AnchorAtOffsetMatchOption);
      // A "<" that starts no tag, as in "a < b", is passed over as text.
      if (!name.hasMatch()) {
        ++pos;
        continue;
      }
      setFormat(int(pos), int(name.capturedLength()), tag_);
      pos += name.capturedLength();
      // Attributes up to the end of the tag (or of the line).
      while (pos < size && text.at(pos) != u'>') {
        if (text.at(pos).isSpace() || text.at(pos) == u'/') {
          ++pos;
          continue;
        }
        // For href="a>b" group 1 is href and group 3 is the value with its quotes. The match takes
        // the quoted ">" along, so it does not end the tag. The closing quote is optional, which
        // colours a value still being typed.
        const auto attribute = attributePattern.match(text, pos, QRegularExpression::NormalMatch,
                                                      QRegularExpression::AnchorAtOffsetMatchOption);
        // A character that cannot start an attribute, such as a stray quote, must still be stepped
        // over or the loop would never end.
        if (!attribute.hasMatch() || attribute.capturedLength() == 0) {
          ++pos;
          continue;
        }
        setFormat(int(attribute.capturedStart(1)), int(attribute.capturedLength(1)), attribute_);
        if (attribute.capturedLength(3) > 0)
          setFormat(int(attribute.capturedStart(3)), int(attribute.capturedLength(3)), value_);
        pos = attribute.capturedEnd();
      }
      if (pos < size) {
        setFormat(int(pos), 1, tag_);
        ++pos;
      }
    } else if (c == u'&') {
      const auto entity = entityPattern.match(text, pos, QRegularExpression::NormalMatch,
                                              QRegularExpression::AnchorAtOffsetMatchOption);
      // The semicolon is required: "&amp;" is coloured, while the "&" in "a & b" is skipped.
      if (entity.hasMatch()) {
        setFormat(int(pos), int(entity.capturedLength()), entity_);
        pos += entity.capturedLength();
      } else {
        ++pos;
      }
    } else if (c == u'/' && pos + 1 < size && text.at(pos + 1) == u'/' &&
               (pos == 0 || text.at(pos - 1) != u':')) {
      // Line comments of scripts; "http://" in running text is not one.
      setFormat(int(pos), int(size - pos), comment_);
      return;
    } else {
      ++pos;
    }
  }
}

}  // namespace brontel
