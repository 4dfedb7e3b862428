#include "common/textfile.h"

#include <QFile>
#include <QSaveFile>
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
    const auto b = static_cast<unsigned char>(c);
    out.append(b >= 0x80 && b < 0xA0 ? QChar(kCp1252High[b - 0x80]) : QChar(char16_t(b)));
  }
  return out;
}

int windows1252Byte(char16_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return c;
  for (int i = 0; i < 32; ++i) {
    if (kCp1252High[i] == c && !(c >= 0x80 && c < 0xA0)) return 0x80 + i;
  }
  return -1;
}

QString decodeLine(const QByteArray& bytes) {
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
    if (stop > start && bytes.at(stop - 1) == '\r') --stop;
    lines.append(decodeLine(bytes.mid(start, stop - start)));
    start = end + 1;
  }
  return lines;
}

QString decodeText(const QByteArray& bytes) {
  QByteArray body = bytes;
  if (body.startsWith("\xEF\xBB\xBF")) body.remove(0, 3);
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString whole = utf8.decode(body);
  if (!utf8.hasError()) return whole;
  QString out;
  qsizetype start = 0;
  while (start <= body.size()) {
    qsizetype end = body.indexOf('\n', start);
    if (end < 0) {
      out += decodeLine(body.mid(start));
      break;
    }
    out += decodeLine(body.mid(start, end - start + 1));
    start = end + 1;
  }
  return out;
}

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

bool writeFileAtomically(const QString& path, const QByteArray& bytes, QString* error) {
  QSaveFile file(path);
  // Unbuffered, with every write checked here: a buffered QSaveFile commits a file cut short by
  // a full disk or a size limit as if all of it had been written.
  bool ok = file.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
  for (qint64 done = 0; ok && done < bytes.size();) {
    const qint64 n = file.write(bytes.constData() + done, bytes.size() - done);
    ok = n > 0;
    done += std::max<qint64>(n, 0);
  }
  if (!ok || !file.commit()) {
    if (error) *error = file.errorString();
    file.cancelWriting();
    return false;
  }
  return true;
}

QByteArray encodeLines(const QStringList& lines) {
  QByteArray bytes;
  for (const QString& line : lines) {
    bytes += line.toUtf8();
    bytes += "\r\n";
  }
  return bytes;
}

bool writeTextLines(const QString& path, const QStringList& lines, QString* error) {
  return writeFileAtomically(path, encodeLines(lines), error);
}

}  // namespace common
