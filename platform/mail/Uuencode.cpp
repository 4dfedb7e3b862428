/*
 * Converts between bytes and uuencoded text. Encoding computes the exact length first, grows the
 * output once and writes through a raw pointer, so the size formula and the writing loop must
 * agree to the byte. Decoding searches a text for blocks, collects those that decode completely
 * and returns the remaining lines.
 */
#include "platform/mail/Uuencode.h"

#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <cstring>

namespace mail {

namespace {

// Blank (32) and backtick (96) both give 0; "M" (77) gives 45.
int uuValue(QChar c) { return (c.unicode() - 32) & 0x3F; }

// The first character holds the byte count, then four characters carry three bytes: "#0V%T" is 3
// bytes, "Cat". out is touched only once the line has passed the checks.
bool decodeLine(const QString& line, QByteArray* out) {
  if (line.isEmpty()) return false;
  const int n = uuValue(line[0]);
  // The line before "end" has count 0 and adds nothing.
  if (n == 0) return true;
  // Whole groups only: 4 bytes need 1 + 2 * 4 = 9 characters. Anything beyond that is ignored.
  const qsizetype needed = 1 + (n + 2) / 3 * 4;
  if (line.size() < needed) return false;
  // The mask in uuValue() would fold other characters into wrong values: "a" (97) would read as 1.
  for (qsizetype i = 1; i < needed; ++i)
    if (line[i].unicode() < 32 || line[i].unicode() > 96) return false;
  QByteArray bytes;
  for (qsizetype i = 1; i + 3 < needed && bytes.size() < n; i += 4) {
    const int a = uuValue(line[i]), b = uuValue(line[i + 1]), c = uuValue(line[i + 2]),
              d = uuValue(line[i + 3]);
    bytes.append(char((a << 2) | (b >> 4)));
    bytes.append(char(((b & 0xF) << 4) | (c >> 2)));
    bytes.append(char(((c & 0x3) << 6) | d));
  }
  // Cuts the padding of the last group: for n = 4, six bytes were decoded and two go.
  out->append(bytes.left(n));
  return true;
}

}  // namespace

// nameBytes counts UTF-8 bytes. A full line is 1 + 60 + 2 = 63. For a 5-byte name and 50 bytes of
// data: 12 + 5 + 63 + 11 + 8 = 99.
qsizetype uuencodedSize(qsizetype nameBytes, qsizetype size) {
  const qsizetype full = size / 45, rest = size % 45;
  return 12 + nameBytes + full * 63 + (rest ? 1 + (rest + 2) / 3 * 4 + 2 : 0) + 8;
}

void uuencodeInto(QByteArray& out, const QString& name, const QByteArray& data) {
  static const char* const table =
      "`!\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_";
  const QByteArray head = "begin 644 " + name.toUtf8() + "\r\n";
  const qsizetype start = out.size();
  // The head is the name plus 12 fixed bytes, so this passes the name's length.
  out.resize(start + uuencodedSize(head.size() - 12, data.size()));
  char* p = out.data() + start;
  std::memcpy(p, head.constData(), size_t(head.size()));
  p += head.size();
  const auto* bytes = reinterpret_cast<const uchar*>(data.constData());
  const qsizetype size = data.size();
  for (qsizetype pos = 0; pos < size; pos += 45) {
    const qsizetype n = std::min<qsizetype>(45, size - pos);
    const uchar* in = bytes + pos;
    *p++ = table[n];
    qsizetype i = 0;
    for (; i + 3 <= n; i += 3) {
      const uchar a = in[i], b = in[i + 1], c = in[i + 2];
      p[0] = table[a >> 2];
      p[1] = table[((a & 0x3) << 4) | (b >> 4)];
      p[2] = table[((b & 0xF) << 2) | (c >> 6)];
      p[3] = table[c & 0x3F];
      p += 4;
    }
    // One or two bytes remain: zeros fill the group, and the count at the line's start tells the
    // decoder what to drop.
    if (i < n) {
      const uchar a = in[i];
      const uchar b = i + 1 < n ? in[i + 1] : 0;
      p[0] = table[a >> 2];
      p[1] = table[((a & 0x3) << 4) | (b >> 4)];
      p[2] = table[(b & 0xF) << 2];
      p[3] = table[0];
      p += 4;
    }
    *p++ = '\r';
    *p++ = '\n';
  }
  std::memcpy(p, "`\r\nend\r\n", 8);
}

QByteArray uuencode(const QString& name, const QByteArray& data) {
  QByteArray out;
  uuencodeInto(out, name, data);
  return out;
}

QString extractUuBlocks(const QString& text, QList<UuBlock>* blocks) {
  static const QRegularExpression begin(QStringLiteral("^begin [0-7]{3,4} (.+)$"));
  QStringList lines = text.split(u'\n');
  // A carriage return left in place would end up in the file name and keep "end" from matching.
  for (QString& l : lines)
    if (l.endsWith(u'\r')) l.chop(1);
  QStringList kept;
  for (qsizetype i = 0; i < lines.size(); ++i) {
    const QRegularExpressionMatch m = begin.match(lines[i]);
    if (m.hasMatch()) {
      QByteArray data;
      qsizetype j = i + 1;
      bool ok = true;
      for (; j < lines.size() && lines[j] != QLatin1String("end"); ++j)
        if (!decodeLine(lines[j], &data)) {
          ok = false;
          break;
        }
      // Reaching "end" is required. After a bad line or the end of the text, the "begin" line
      // stays as text and the search resumes on the line after it.
      if (ok && j < lines.size()) {
        blocks->append(UuBlock{m.captured(1), data});
        // Moves to the "end" line; the loop's increment then steps past it.
        i = j;
        continue;
      }
    }
    kept << lines[i];
  }
  while (!kept.isEmpty() && kept.last().trimmed().isEmpty()) kept.removeLast();
  return kept.join(u'\n');
}

}  // namespace mail
