#include "platform/db/WorkbookValues.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QStringList>
#include <QXmlStreamWriter>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

#include "platform/db/Workbook.h"

namespace db {

QString numberText(double value) {
  if (!std::isfinite(value)) return QString::number(value);
  if (value == 0) return QStringLiteral("0");
  // The shortest digits that read back as the same number, then placed as a person writes
  // them: plain from 0.0001 up to 1e16 (as the spreadsheet programs show them), an exponent
  // outside.
  char buffer[64];
  const auto done = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
  std::string s(buffer, done.ptr);
  std::string sign;
  if (s[0] == '-') {
    sign = "-";
    s.erase(0, 1);
  }
  const size_t e = s.find('e');
  const int exponent = std::atoi(s.c_str() + e + 1);
  std::string digits;
  for (size_t i = 0; i < e; ++i)
    if (s[i] != '.') digits += s[i];
  std::string out;
  if (exponent >= -4 && exponent < 16) {
    if (exponent < 0) {
      out = "0." + std::string(size_t(-exponent - 1), '0') + digits;
    } else if (digits.size() <= size_t(exponent) + 1) {
      out = digits + std::string(size_t(exponent) + 1 - digits.size(), '0');
    } else {
      out = digits.substr(0, size_t(exponent) + 1) + "." + digits.substr(size_t(exponent) + 1);
    }
  } else {
    out = digits.substr(0, 1);
    if (digits.size() > 1) out += "." + digits.substr(1);
    const int magnitude = std::abs(exponent);
    out += exponent < 0 ? "e-" : "e+";
    if (magnitude < 10) out += "0";
    out += std::to_string(magnitude);
  }
  return QString::fromStdString(sign + out);
}

namespace workbook {

QString isoDateTime(const QDateTime& t) {
  return t.date().toString(Qt::ISODate) + QLatin1Char('T') + isoTime(t.time());
}

QString isoTime(const QTime& t) {
  return t.toString(t.msec() ? QStringLiteral("HH:mm:ss.zzz") : QStringLiteral("HH:mm:ss"));
}

QTime timeOfIso(const QString& text) {
  if (text.size() == 8) return QTime::fromString(text, QStringLiteral("HH:mm:ss"));
  return text.size() == 12 ? QTime::fromString(text, QStringLiteral("HH:mm:ss.zzz")) : QTime();
}

QDateTime dateTimeOfIso(const QString& text) {
  if (text.size() < 19 || text[10] != QLatin1Char('T')) return QDateTime();
  const QDate day = QDate::fromString(text.left(10), Qt::ISODate);
  const QTime time = timeOfIso(text.mid(11));
  return day.isValid() && time.isValid() ? QDateTime(day, time, Qt::UTC) : QDateTime();
}

namespace {
QDateTime epoch(bool date1904) {
  return date1904 ? QDateTime(QDate(1904, 1, 1), QTime(0, 0), Qt::UTC)
                  : QDateTime(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC);
}
// The 1900 system counts a 29 February 1900 that never was (serial 60): the days before it
// are one off from a plain count from 1899-12-30. Serials from 0 to 1 are times of day alone;
// below 0 the count goes on back from serial 1 (1900-01-01), as writers of earlier dates store them.
double plainDays(double serial, bool date1904) {
  return !date1904 && (serial < 0 || (serial >= 1 && serial < 60)) ? serial + 1 : serial;
}
}  // namespace

QString serialToIso(double serial, bool date1904, bool* isDate) {
  if (isDate) *isDate = false;
  // Outside the years a workbook can hold the number stays as written.
  if (!(serial > -700000.0 && serial < 3000000.0)) return numberText(serial);
  const qint64 ms = qRound64(plainDays(serial, date1904) * 86400000.0);
  const QDateTime t = epoch(date1904).addMSecs(ms);
  if (isDate) *isDate = true;
  if (ms % 86400000 == 0) return t.date().toString(Qt::ISODate);
  return isoDateTime(t);
}

bool isoToSerial(const QString& text, bool date1904, double* serial) {
  QDateTime t;
  if (text.size() == 10) {
    const QDate d = QDate::fromString(text, Qt::ISODate);
    if (d.isValid()) t = QDateTime(d, QTime(0, 0), Qt::UTC);
  } else if (text.size() >= 8 && text[2] == QLatin1Char(':')) {
    const QTime time = timeOfIso(text);
    if (!time.isValid()) return false;
    *serial = time.msecsSinceStartOfDay() / 86400000.0;
    return true;
  } else {
    t = dateTimeOfIso(text);
  }
  if (!t.isValid()) return false;
  double value = double(epoch(date1904).msecsTo(t)) / 86400000.0;
  if (value < 0 || value >= (date1904 ? 2957004.0 : 2958466.0)) return false;  // up to 9999-12-31
  if (!date1904 && value >= 1) {
    if (value < 2) return false;  // 1899-12-31: no serial of the 1900 system names it
    if (value < 61) value -= 1;
  }
  *serial = value;
  return true;
}

Shown formatShows(int id, const QString& code) {
  // The built-in formats, which a file need not spell out. A code the file gives wins: some
  // writers number their own formats from 50 up, where other locales keep their dates.
  if (code.isEmpty()) {
    if ((id >= 14 && id <= 17) || (id >= 27 && id <= 31) || id == 36 || (id >= 50 && id <= 54) || id == 57 ||
        id == 58)
      return Shown::Date;
    if (id == 22) return Shown::DateTime;
    if ((id >= 18 && id <= 21) || (id >= 32 && id <= 35) || id == 45 || id == 47 || id == 55 || id == 56)
      return Shown::Time;
    if (id == 46) return Shown::Elapsed;
    return Shown::Number;
  }
  // Only the first section (positive numbers) says what the cell shows; quoted texts, escaped
  // characters and bracketed colours or conditions are no part of it.
  QString plain;
  bool inQuote = false, inBracket = false, elapsed = false, escaped = false;
  QString bracket;
  for (QChar ch : code) {
    if (escaped) {
      escaped = false;
    } else if (inQuote) {
      if (ch == QLatin1Char('"')) inQuote = false;
    } else if (inBracket) {
      if (ch == QLatin1Char(']')) {
        inBracket = false;
        const QString b = bracket.toLower();
        if (!b.isEmpty() && (b.count(b[0]) == b.size()) &&
            (b[0] == QLatin1Char('h') || b[0] == QLatin1Char('m') || b[0] == QLatin1Char('s')))
          elapsed = true;
      } else {
        bracket += ch;
      }
    } else if (ch == QLatin1Char('"')) {
      inQuote = true;
    } else if (ch == QLatin1Char('\\') || ch == QLatin1Char('_') || ch == QLatin1Char('*')) {
      escaped = true;  // the next character is shown as it is (or stands for its width)
    } else if (ch == QLatin1Char('[')) {
      inBracket = true;
      bracket.clear();
    } else if (ch == QLatin1Char(';')) {
      break;
    } else {
      plain += ch.toLower();
    }
  }
  if (elapsed) return Shown::Elapsed;
  const bool day = plain.contains(QLatin1Char('y')) || plain.contains(QLatin1Char('d'));
  const bool time = plain.contains(QLatin1Char('h')) || plain.contains(QLatin1Char('s'));
  if (day) return time ? Shown::DateTime : Shown::Date;
  return time ? Shown::Time : Shown::Number;
}

bool isDateFormat(int id, const QString& code) { return formatShows(id, code) != Shown::Number; }

namespace {
constexpr qint64 kDayMs = 86400000;
QString dateTimeText(double serial, bool date1904) {
  return isoDateTime(epoch(date1904).addMSecs(qRound64(plainDays(serial, date1904) * double(kDayMs))));
}
}  // namespace

CellKind shownKind(double serial, Shown shown) {
  if (shown == Shown::Number || !(serial > -700000.0 && serial < 3000000.0)) return CellKind::Plain;
  return shown == Shown::Elapsed ? CellKind::Elapsed : shown == Shown::Time ? CellKind::Time : CellKind::Date;
}

QString serialText(double serial, Shown shown, bool date1904, CellKind* kind) {
  *kind = shownKind(serial, shown);
  if (*kind == CellKind::Plain) return numberText(serial);
  if (shown == Shown::Elapsed) {
    const qint64 seconds = qRound64(std::fabs(serial) * 86400.0);
    return QStringLiteral("%1%2:%3:%4")
        .arg(serial < 0 && seconds > 0 ? QStringLiteral("-") : QString())
        .arg(seconds / 3600)
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
  }
  if (shown == Shown::Time) {
    const qint64 ms = qRound64(serial * double(kDayMs));
    // A time of day alone; a number that holds a day as well keeps it, shown whole.
    if (ms >= 0 && ms < kDayMs) return isoTime(QTime::fromMSecsSinceStartOfDay(int(ms)));
    return dateTimeText(serial, date1904);
  }
  return shown == Shown::DateTime ? dateTimeText(serial, date1904) : serialToIso(serial, date1904);
}

bool markedSerial(const QString& text, CellKind kind, bool date1904, double* serial) {
  // A time of day alone reads as its fraction of a day; one with its date as that date-time.
  if (kind == CellKind::Date || kind == CellKind::Time) return isoToSerial(text, date1904, serial);
  if (kind != CellKind::Elapsed) return false;
  static const QRegularExpression form(QStringLiteral("^(-?)(\\d{1,9}):([0-5]\\d):([0-5]\\d)$"));
  const QRegularExpressionMatch m = form.match(text);
  if (!m.hasMatch()) return false;
  const qint64 seconds = m.captured(2).toLongLong() * 3600 + m.captured(3).toInt() * 60 + m.captured(4).toInt();
  *serial = (m.captured(1).isEmpty() ? 1.0 : -1.0) * double(seconds) / 86400.0;
  return true;
}

QString displayText(const CellValue& value, bool date1904) {
  if (!value.isNumber) return value.text;
  const double serial = value.number;
  if (value.kind == CellKind::Boolean) return serial != 0 ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
  // A marked number shows as its kind says; a date's own format tells whether its time of day
  // shows even at midnight.
  Shown shown = Shown::Number;
  if (value.kind == CellKind::Time) shown = Shown::Time;
  else if (value.kind == CellKind::Elapsed) shown = Shown::Elapsed;
  else if (value.kind == CellKind::Date)
    shown = formatShows(value.format.id, value.format.code) == Shown::DateTime ? Shown::DateTime : Shown::Date;
  CellKind kind;
  return serialText(serial, shown, date1904, &kind);
}

bool isErrorText(const QString& text) {
  static const QStringList errors{QStringLiteral("#NULL!"), QStringLiteral("#DIV/0!"), QStringLiteral("#VALUE!"),
                                  QStringLiteral("#REF!"),  QStringLiteral("#NAME?"),  QStringLiteral("#NUM!"),
                                  QStringLiteral("#N/A"),   QStringLiteral("#GETTING_DATA")};
  return errors.contains(text);
}

namespace {
// Where text holds "_xHHHH_" at i, the character it names; -1 otherwise.
int escapeAt(QStringView text, qsizetype i) {
  if (i + 7 > text.size() || text[i] != u'_' || text[i + 1] != u'x' || text[i + 6] != u'_') return -1;
  int code = 0;
  for (qsizetype k = i + 2; k < i + 6; ++k) {
    const char16_t c = text[k].unicode();
    const int digit = c >= u'0' && c <= u'9' ? c - u'0'
                      : c >= u'a' && c <= u'f' ? c - u'a' + 10
                      : c >= u'A' && c <= u'F' ? c - u'A' + 10 : -1;
    if (digit < 0) return -1;
    code = code * 16 + digit;
  }
  return code;
}

// Characters XML 1.0 has no room for, even as a reference.
bool outsideXml(const QString& text, qsizetype i) {
  const char16_t c = text[i].unicode();
  if (c < 0x20) return c != u'\t' && c != u'\n' && c != u'\r';
  if (c == 0xFFFE || c == 0xFFFF) return true;
  if (QChar::isHighSurrogate(c)) return i + 1 >= text.size() || !text[i + 1].isLowSurrogate();
  if (QChar::isLowSurrogate(c)) return i == 0 || !text[i - 1].isHighSurrogate();
  return false;
}
}  // namespace

void writeCellText(QXmlStreamWriter& w, const QString& text) {
  QString run;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == u'\r') {
      w.writeCharacters(run);
      run.clear();
      w.writeEntityReference(QStringLiteral("#13"));
    } else if (outsideXml(text, i) || (text[i] == u'_' && escapeAt(text, i) >= 0)) {
      run += QStringLiteral("_x%1_").arg(QString::number(text[i].unicode(), 16).toUpper(), 4, QLatin1Char('0'));
    } else {
      run += text[i];
    }
  }
  w.writeCharacters(run);
}

QString decodeCellText(const QString& text) {
  if (!text.contains(QLatin1String("_x"))) return text;
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const int code = text[i] == u'_' ? escapeAt(text, i) : -1;
    if (code >= 0) {
      out += QChar(char16_t(code));
      i += 6;
    } else {
      out += text[i];
    }
  }
  return out;
}

bool readsAsNumber(QStringView text) {
  bool ok = false;
  const double value = text.toDouble(&ok);
  return ok && std::isfinite(value) && text.trimmed() == text;
}

}  // namespace workbook

}  // namespace db
