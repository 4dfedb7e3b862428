#include "brontel/viewers/HtmlHighlighter.h"

#include <QRegularExpression>

namespace brontel {

namespace {
enum State { Plain = 0, InComment = 1 };
}

HtmlHighlighter::HtmlHighlighter(QObject* parent) : QSyntaxHighlighter(parent) {
  tag_.setForeground(QColor(0x00, 0x00, 0xC0));
  tag_.setFontWeight(QFont::Bold);
  attribute_.setForeground(QColor(0xA0, 0x00, 0xA0));
  value_.setForeground(QColor(0x00, 0x80, 0x00));
  entity_.setForeground(QColor(0xC0, 0x60, 0x00));
  comment_.setForeground(QColor(0x80, 0x80, 0x80));
  comment_.setFontItalic(true);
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
  setCurrentBlockState(Plain);
  while (pos < size) {
    const QChar c = text.at(pos);
    if (c == u'<' && QStringView(text).mid(pos).startsWith(u"<!--")) {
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
        const auto attribute = attributePattern.match(text, pos, QRegularExpression::NormalMatch,
                                                      QRegularExpression::AnchorAtOffsetMatchOption);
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
