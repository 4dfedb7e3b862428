/*
 * Makes names fit for one line of text and checks UTF-8. displayName and isValidUtf8 both walk the
 * bytes by the length utf8SequenceAt returns, so they agree on what is valid; oneLine does the
 * escaping for text already decoded.
 */
#include "common/displayname.h"

namespace common {

namespace {

QString byteEscape(unsigned char c) {
  return QStringLiteral("\\x") + QString::number(c, 16).rightJustified(2, u'0').toUpper();
}

// Callers pass only what isControl accepts, so c fits in one byte and the cast loses nothing: 0x1B
// becomes "\x1B".
void appendControl(QString& out, char16_t c) {
  switch (c) {
    case u'\n': out += QStringLiteral("\\n"); break;
    case u'\r': out += QStringLiteral("\\r"); break;
    case u'\t': out += QStringLiteral("\\t"); break;
    default: out += byteEscape(static_cast<unsigned char>(c)); break;
  }
}

bool isControl(char16_t c) { return c < 0x20 || c == 0x7F; }

}  // namespace

int utf8SequenceAt(QByteArrayView b, qsizetype i) {
  const auto at = [&](qsizetype k) { return static_cast<unsigned char>(b[k]); };
  const unsigned char c = at(i);
  if (c < 0x80) return 1;
  int len = 0;
  // Bounds for the second byte only; later ones may be 0x80 to 0xBF. The lead bytes below narrow
  // them: after 0xE0 a second byte under 0xA0 would be an overlong form, after 0xF4 one over 0x8F
  // would pass U+10FFFF.
  unsigned char lo = 0x80, hi = 0xBF;
  if (c >= 0xC2 && c <= 0xDF) {
    len = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    len = 3;
    if (c == 0xE0) lo = 0xA0;
    if (c == 0xED) hi = 0x9F;  // no surrogates
  } else if (c >= 0xF0 && c <= 0xF4) {
    len = 4;
    if (c == 0xF0) lo = 0x90;
    if (c == 0xF4) hi = 0x8F;
  } else {
    return 0;
  }
  // Checked before the further bytes are read: a sequence cut off by the end is invalid.
  if (i + len > b.size()) return 0;
  if (at(i + 1) < lo || at(i + 1) > hi) return 0;
  for (int k = 2; k < len; ++k) {
    if (at(i + k) < 0x80 || at(i + k) > 0xBF) return 0;
  }
  return len;
}

bool isValidUtf8(const QByteArray& bytes) {
  for (qsizetype i = 0; i < bytes.size();) {
    const int len = utf8SequenceAt(bytes, i);
    if (len == 0) return false;
    i += len;
  }
  return true;
}

DisplayName displayName(const QByteArray& rawName) {
  DisplayName result;
  QString& out = result.text;
  out.reserve(rawName.size());
  for (qsizetype i = 0; i < rawName.size();) {
    const int len = utf8SequenceAt(rawName, i);
    // Only one byte is skipped, so a valid character right after it survives: the bytes C3 28 show
    // as "\xC3(".
    if (len == 0) {
      out += byteEscape(static_cast<unsigned char>(rawName[i]));
      result.exact = false;
      result.escaped = true;
      ++i;
      continue;
    }
    if (len == 1 && isControl(static_cast<unsigned char>(rawName[i]))) {
      appendControl(out, static_cast<unsigned char>(rawName[i]));
      result.escaped = true;
    } else {
      out += QString::fromUtf8(rawName.constData() + i, len);
    }
    i += len;
  }
  return result;
}

QString oneLine(const QString& text) {
  qsizetype first = 0;
  while (first < text.size() && !isControl(text[first].unicode())) ++first;
  // Nothing to escape, the usual case: no new text is built.
  if (first == text.size()) return text;
  QString out = text.left(first);
  for (qsizetype i = first; i < text.size(); ++i) {
    const char16_t c = text[i].unicode();
    if (isControl(c)) {
      appendControl(out, c);
    } else {
      out += text[i];
    }
  }
  return out;
}

bool hasLineBreak(const QString& text) {
  return text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
}

}  // namespace common
