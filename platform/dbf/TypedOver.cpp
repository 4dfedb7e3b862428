#include "platform/dbf/TypedOver.h"

#include <QList>
#include <array>
#include <optional>

#include "common/typedtext.h"

namespace dbf {

namespace {

// The stored text character by character, with the byte each one starts at.
struct StoredText {
  QString text;
  // at[i]: the byte where text[i] starts; -1 for the later characters of one read from a single
  // byte sequence (a surrogate pair); at[text.size()] is the end.
  QList<qsizetype> at;
  // The first byte read as U+FFFD, -1 when there is none.
  qsizetype firstStray = -1;
  // Whether the characters, read one byte sequence at a time, are the text read whole. Where they
  // are not (a code page that joins characters across sequences), no place in the text has a
  // byte of its own.
  bool lined = false;
};

bool isOneCharacter(const QString& piece) {
  if (piece.size() == 1) return !piece[0].isSurrogate() && piece[0] != kStrayByteMark;
  return piece.size() == 2 && piece[0].isHighSurrogate() && piece[1].isLowSurrogate();
}

StoredText readStored(const QByteArray& stored, const CodePage& cp) {
  StoredText s;
  // A single byte reads the same wherever it stands: each is read once (every byte a character
  // in the single-byte code pages, a lead byte alone U+FFFD in the others).
  std::array<std::optional<QString>, 256> single;
  const char* data = stored.constData();
  const qsizetype size = stored.size();
  for (qsizetype i = 0; i < size;) {
    const auto byte = quint8(data[i]);
    if (byte < 0x80) {  // ASCII where a character starts, in every code page a table names
      s.text += QChar(byte);
      s.at << i++;
      continue;
    }
    if (!single[byte]) single[byte] = cp.decode(data + i, 1);
    QString piece = *single[byte];
    qsizetype length = 1;
    // A character of more than one byte: the shortest sequence that reads as one character.
    for (qsizetype n = 2; !isOneCharacter(piece) && n <= 4 && i + n <= size; ++n) {
      const QString longer = cp.decode(data + i, int(n));
      if (!isOneCharacter(longer)) continue;
      piece = longer;
      length = n;
    }
    if (piece.contains(kStrayByteMark) && s.firstStray < 0) s.firstStray = i;
    for (qsizetype k = 0; k < piece.size(); ++k) s.at << (k == 0 ? i : -1);
    s.text += piece;
    i += length;
  }
  s.at << size;
  s.lined = s.text == cp.decode(stored);
  return s;
}

// The stored bytes around the typed part, and the typed part in the code page between them.
std::optional<QByteArray> spliced(const QString& text, const QByteArray& stored, const StoredText& s,
                                  const CodePage& cp, bool* typedStorable) {
  auto [head, tail] = common::typedPart(s.text, text);
  // A place inside what one byte sequence reads as is no place in the bytes: that character is
  // taken as typed.
  while (head > 0 && s.at[head] < 0) --head;
  while (tail > 0 && s.at[s.text.size() - tail] < 0) --tail;
  QByteArray typed;
  if (!cp.encode(text.mid(head, text.size() - head - tail), &typed)) {
    *typedStorable = false;
    return std::nullopt;
  }
  const QByteArray bytes = stored.left(s.at[head]) + typed + stored.mid(s.at[s.text.size() - tail]);
  // Kept bytes may join typed ones into other characters (a lone lead byte before a typed
  // letter, in a code page of two-byte characters): only bytes that read as the text will do.
  if (cp.decode(bytes) != text) return std::nullopt;
  return bytes;
}

}  // namespace

TypedOver encodeTypedOver(const QString& text, const QByteArray& stored, const CodePage& cp) {
  TypedOver out;
  const StoredText s = readStored(stored, cp);
  bool typedStorable = true;
  if (s.lined) {
    if (auto bytes = spliced(text, stored, s, cp, &typedStorable)) {
      out.ok = true;
      out.bytes = *bytes;
      return out;
    }
    if (!typedStorable) return out;
  }
  // No splice: the text as a whole, as long as it holds no stand-in for a stored byte.
  if (cp.encode(text, &out.bytes)) {
    out.ok = true;
    return out;
  }
  if (text.contains(kStrayByteMark) && s.text.contains(kStrayByteMark)) {
    qsizetype at = s.firstStray;
    for (qsizetype i = 0; at < 0 && i < stored.size(); ++i)
      if (quint8(stored[i]) >= 0x80) at = i;
    if (at >= 0) out.strayByte = quint8(stored[at]);
  }
  return out;
}

QString strayByteRefusal(const QString& field, int byte, const CodePage& cp) {
  return QStringLiteral("%1 holds the byte 0x%2, which code page %3 does not define: it cannot be "
                        "edited here.")
      .arg(field, QString::number(byte, 16).rightJustified(2, u'0').toUpper(),
           QString::fromLatin1(cp.name()));
}

QString withStrayBytesKept(const QString& text) {
  QString kept = text;
  kept.replace(QChar(kStrayByteMark), QChar(u'?'));
  return kept;
}

}  // namespace dbf
