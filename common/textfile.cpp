/*
 * Turns bytes into text and back along two paths. Text lists pass through readTextLines,
 * decodeLines and decodeLine, which drop line ends and mark, and leave through encodeLines as
 * UTF-8. Texts that must come back byte for byte use decodeKeeping and encodeKeeping, where an
 * undecodable byte travels as a lone low surrogate. encodeKeeping writes no mark and applies one
 * encoding to all it is given, so its caller has to use the mark flag and the Windows-1252 line
 * list from decodeKeeping itself.
 */
#include "common/textfile.h"

#include <QFile>
#include <algorithm>
#include <QStringDecoder>

namespace common {

namespace {

// The largest text file read whole.
constexpr qint64 kMaxTextFileBytes = qint64(64) << 20;

// Windows-1252 differs from Latin-1 only in 0x80..0x9F; the five unassigned bytes map to
// their C1 control code points, as the platform's converter does.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

}  // namespace

QString decodeWindows1252(const QByteArray& bytes) {
  QString out;
  out.reserve(bytes.size());
  for (char c : bytes) {
    // char may be signed, and bytes from 0x80 up would then compare as negative.
    const auto b = static_cast<unsigned char>(c);
    out.append(b >= 0x80 && b < 0xA0 ? QChar(kCp1252High[b - 0x80]) : QChar(char16_t(b)));
  }
  return out;
}

int windows1252Byte(char16_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return c;
  for (int i = 0; i < 32; ++i) {
    // The second test skips the five entries that map to themselves, so U+0081 gives -1, while
    // U+20AC, the first entry, gives 0x80.
    if (kCp1252High[i] == c && !(c >= 0x80 && c < 0xA0)) return 0x80 + i;
  }
  return -1;
}

QString decodeLine(const QByteArray& bytes) {
  // Stateless makes a sequence cut off at the end an error, instead of a start still waiting for
  // more bytes.
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = utf8.decode(bytes);
  if (!utf8.hasError()) return text;
  return decodeWindows1252(bytes);
}

QStringList decodeLines(QByteArray bytes) {
  if (bytes.startsWith("\xEF\xBB\xBF")) bytes.remove(0, 3);
  QStringList lines;
  qsizetype start = 0;
  const qsizetype n = bytes.size();
  while (start < n) {
    qsizetype end = bytes.indexOf('\n', start);
    const bool last = end < 0;
    if (last) end = n;
    qsizetype stop = end;
    // The first test keeps an empty line from looking at the byte before its own start.
    if (stop > start && bytes.at(stop - 1) == '\r') --stop;
    lines.append(decodeLine(bytes.mid(start, stop - start)));
    // After an unterminated last line this passes n; after a final LF it equals n. Both end the
    // loop, so "a\n" gives one line.
    start = end + 1;
  }
  return lines;
}

namespace {

constexpr char16_t kByteStandIn = 0xDC00;  // + the byte, for bytes 0x80..0xFF

bool isContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// The length of the valid UTF-8 sequence at i (shortest form, no surrogates, at most U+10FFFF),
// with its code point; 0 when the byte there starts none.
int utf8Sequence(QByteArrayView bytes, qsizetype i, char32_t* cp) {
  const auto at = [&](qsizetype k) { return static_cast<unsigned char>(bytes[k]); };
  const unsigned char b = at(i);
  if (b < 0x80) {
    *cp = b;
    return 1;
  }
  int length = 0;
  char32_t value = 0, least = 0;
  // C0 and C1 could only begin overlong forms, so they are left out here; least catches the longer
  // ones, such as E0 80 80. For E2 82 AC the value grows from 0x2 to 0x82 to 0x20AC.
  if (b >= 0xC2 && b <= 0xDF) {
    length = 2, value = b & 0x1F, least = 0x80;
  } else if (b >= 0xE0 && b <= 0xEF) {
    length = 3, value = b & 0x0F, least = 0x800;
  } else if (b >= 0xF0 && b <= 0xF4) {
    length = 4, value = b & 0x07, least = 0x10000;
  } else {
    return 0;
  }
  // Has to precede the loop, which reads all the bytes the lead byte promises.
  if (i + length > bytes.size()) return 0;
  for (int k = 1; k < length; ++k) {
    if (!isContinuation(at(i + k))) return 0;
    value = (value << 6) | (at(i + k) & 0x3F);
  }
  if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
  *cp = value;
  return length;
}

QString decodeUtf8Keeping(QByteArrayView bytes) {
  QString out;
  out.reserve(bytes.size());
  for (qsizetype i = 0; i < bytes.size();) {
    char32_t cp = 0;
    const int length = utf8Sequence(bytes, i, &cp);
    if (length == 0) {
      out.append(QChar(char16_t(kByteStandIn + static_cast<unsigned char>(bytes[i]))));
      ++i;
      continue;
    }
    if (cp < 0x10000) {
      out.append(QChar(char16_t(cp)));
    } else {
      const char32_t ucs4[1] = {cp};
      out.append(QString::fromUcs4(ucs4, 1));
    }
    i += length;
  }
  return out;
}

QString decode1252Keeping(QByteArrayView bytes) {
  QString out;
  out.reserve(bytes.size());
  for (char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 0x80 && b < 0xA0) {
      const char16_t mapped = kCp1252High[b - 0x80];
      // The five bytes the code page leaves unassigned decode to nothing: they stay bytes.
      out.append(QChar(mapped == b ? char16_t(kByteStandIn + b) : mapped));
    } else {
      out.append(QChar(char16_t(b)));
    }
  }
  return out;
}

}  // namespace

int keptByte(QChar c) {
  // For example, U+DCE9 gives 0xE9.
  const char16_t u = c.unicode();
  return u >= kByteStandIn + 0x80 && u <= kByteStandIn + 0xFF ? u - kByteStandIn : -1;
}

TextEncoding utf16Marked(QByteArrayView bytes) {
  // Half a unit at the end could not be written back, so an odd length is handled as bytes, mark
  // or not.
  if (bytes.size() % 2 != 0) return TextEncoding::Utf8;
  if (bytes.startsWith("\xFF\xFE")) return TextEncoding::Utf16LE;
  if (bytes.startsWith("\xFE\xFF")) return TextEncoding::Utf16BE;
  return TextEncoding::Utf8;
}

QByteArray byteOrderMark(TextEncoding encoding) {
  switch (encoding) {
    case TextEncoding::Utf8: return QByteArrayLiteral("\xEF\xBB\xBF");
    case TextEncoding::Utf16LE: return QByteArrayLiteral("\xFF\xFE");
    case TextEncoding::Utf16BE: return QByteArrayLiteral("\xFE\xFF");
    case TextEncoding::Windows1252: break;
  }
  return {};
}

namespace {

bool isUtf16(TextEncoding encoding) {
  return encoding == TextEncoding::Utf16LE || encoding == TextEncoding::Utf16BE;
}

}  // namespace

DecodedText decodeKeeping(QByteArrayView bytes) {
  DecodedText decoded;
  const TextEncoding wide = utf16Marked(bytes);
  if (isUtf16(wide)) {
    decoded.encoding = wide;
    decoded.bom = true;
    const bool little = wide == TextEncoding::Utf16LE;
    decoded.text.reserve(bytes.size() / 2 - 1);
    for (qsizetype i = 2; i + 1 < bytes.size(); i += 2) {
      const auto lo = static_cast<unsigned char>(bytes[little ? i : i + 1]);
      const auto hi = static_cast<unsigned char>(bytes[little ? i + 1 : i]);
      decoded.text.append(QChar(char16_t(hi << 8 | lo)));
    }
    return decoded;
  }
  if (bytes.startsWith("\xEF\xBB\xBF")) {
    decoded.bom = true;
    bytes = bytes.sliced(3);
  }
  decoded.text.reserve(bytes.size());
  bool anyUtf8 = false;  // a line that holds UTF-8 beyond ASCII
  for (qsizetype start = 0; start < bytes.size();) {
    const qsizetype lf = bytes.indexOf('\n', start);
    // The LF belongs to its line, so the pieces joined together keep every line break.
    const qsizetype end = lf < 0 ? bytes.size() : lf + 1;
    const QByteArrayView line = bytes.sliced(start, end - start);
    qsizetype valid = 0, stray = 0;
    for (qsizetype i = 0; i < line.size();) {
      if (static_cast<unsigned char>(line[i]) < 0x80) {
        ++i;
        continue;
      }
      char32_t cp = 0;
      const int length = utf8Sequence(line, i, &cp);
      if (length == 0) {
        ++stray;
        ++i;
      } else {
        ++valid;
        i += length;
      }
    }
    // Two valid accents and one stray byte stay UTF-8; a single stray byte with no valid character
    // makes the line Windows-1252.
    if (stray > 0 && valid < stray) {
      // Recorded before the line is appended, while the text's size is still the line's start. The
      // byte count serves as the length because decode1252Keeping gives one unit for each byte.
      decoded.windows1252Lines.append({decoded.text.size(), line.size()});
      decoded.text += decode1252Keeping(line);
    } else {
      anyUtf8 = anyUtf8 || valid > 0;
      decoded.text += decodeUtf8Keeping(line);
    }
    start = end;
  }
  // With no real UTF-8 anywhere, the other lines are plain ASCII, which is the same in both
  // encodings, so one encoding covers the file and the list is not needed.
  if (!anyUtf8 && !decoded.windows1252Lines.isEmpty()) {
    decoded.encoding = TextEncoding::Windows1252;
    decoded.windows1252Lines.clear();
  }
  return decoded;
}

bool encodeKeeping(QStringView text, TextEncoding encoding, QByteArray* out) {
  out->clear();
  if (isUtf16(encoding)) {
    const bool little = encoding == TextEncoding::Utf16LE;
    out->reserve(text.size() * 2);
    for (const QChar c : text) {
      const char lo = char(c.unicode() & 0xFF), hi = char(c.unicode() >> 8);
      out->append(little ? lo : hi);
      out->append(little ? hi : lo);
    }
    return true;
  }
  out->reserve(text.size() + text.size() / 8);
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    const char16_t u = c.unicode();
    if (u < 0x80) {
      out->append(char(u));
      continue;
    }
    // A stand-in is a lone low surrogate; one right after a high surrogate is half of a pair.
    const bool paired = c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
    const int kept = keptByte(c);
    if (kept >= 0) {
      out->append(char(kept));
    } else if (encoding == TextEncoding::Windows1252) {
      const int b = windows1252Byte(u);
      if (b < 0) return false;
      out->append(char(b));
    } else if (paired) {
      out->append(QStringView(text.mid(i, 2)).toUtf8());
      ++i;
    } else {
      out->append(QStringView(text.mid(i, 1)).toUtf8());
    }
  }
  return true;
}

QString decodeText(const QByteArray& bytes) { return decodeKeeping(bytes).text; }

bool readTextLines(const QString& path, QStringList* lines, QString* error) {
  lines->clear();
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    if (error) *error = file.errorString();
    return false;
  }
  // Read in pieces up to the bound: a size the file system reports is not trusted (a pipe, a
  // device, a file still growing).
  QByteArray bytes;
  char piece[64 * 1024];
  for (;;) {
    const qint64 n = file.read(piece, sizeof piece);
    if (n < 0) {
      if (error) *error = file.errorString();
      return false;
    }
    if (n == 0) break;
    // Tested before appending, so the collected bytes never exceed the bound.
    if (bytes.size() + n > kMaxTextFileBytes) {
      if (error) *error = QStringLiteral("%1 is larger than %2 MB, more than a text list can be.")
                              .arg(path).arg(kMaxTextFileBytes >> 20);
      return false;
    }
    bytes.append(piece, n);
  }
  *lines = decodeLines(std::move(bytes));
  return true;
}

QByteArray encodeLines(const QStringList& lines) {
  QByteArray bytes;
  for (const QString& line : lines) {
    // The last line gets its CR LF too, which decodeLines does not count as another line. A line
    // that itself contains an LF would be read back as two.
    bytes += line.toUtf8();
    bytes += "\r\n";
  }
  return bytes;
}

}  // namespace common
