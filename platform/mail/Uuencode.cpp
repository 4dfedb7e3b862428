#include "platform/mail/Uuencode.h"

#include <QRegularExpression>
#include <QStringList>

namespace mail {

namespace {

char uuChar(int sixBits) { return sixBits == 0 ? '`' : char(sixBits + 32); }

int uuValue(QChar c) { return (c.unicode() - 32) & 0x3F; }

bool decodeLine(const QString& line, QByteArray* out) {
  if (line.isEmpty()) return false;
  const int n = uuValue(line[0]);
  if (n == 0) return true;
  const qsizetype needed = 1 + (n + 2) / 3 * 4;
  if (line.size() < needed) return false;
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
  out->append(bytes.left(n));
  return true;
}

}  // namespace

QByteArray uuencode(const QString& name, const QByteArray& data) {
  QByteArray out = "begin 644 " + name.toUtf8() + "\r\n";
  for (qsizetype pos = 0; pos < data.size(); pos += 45) {
    const QByteArray chunk = data.mid(pos, 45);
    out.append(uuChar(int(chunk.size())));
    for (qsizetype i = 0; i < chunk.size(); i += 3) {
      const uchar a = uchar(chunk[i]);
      const uchar b = i + 1 < chunk.size() ? uchar(chunk[i + 1]) : 0;
      const uchar c = i + 2 < chunk.size() ? uchar(chunk[i + 2]) : 0;
      out.append(uuChar(a >> 2));
      out.append(uuChar(((a & 0x3) << 4) | (b >> 4)));
      out.append(uuChar(((b & 0xF) << 2) | (c >> 6)));
      out.append(uuChar(c & 0x3F));
    }
    out.append("\r\n");
  }
  out.append("`\r\nend\r\n");
  return out;
}

QString extractUuBlocks(const QString& text, QList<UuBlock>* blocks) {
  static const QRegularExpression begin(QStringLiteral("^begin [0-7]{3,4} (.+)$"));
  QStringList lines = text.split(u'\n');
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
      if (ok && j < lines.size()) {
        blocks->append(UuBlock{m.captured(1), data});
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
