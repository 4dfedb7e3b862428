#include "platform/db/WorkbookValues.h"

#include <QDateTime>
#include <QStringList>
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

namespace {
QDateTime epoch(bool date1904) {
  return date1904 ? QDateTime(QDate(1904, 1, 1), QTime(0, 0), Qt::UTC)
                  : QDateTime(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC);
}
// The 1900 system counts a 29 February 1900 that never was (serial 60): the days before it
// are one off from a plain count from 1899-12-30. Serials below 1 are times of day alone.
double plainDays(double serial, bool date1904) {
  return !date1904 && serial >= 1 && serial < 60 ? serial + 1 : serial;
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
  return t.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
}

bool isoToSerial(const QString& text, bool date1904, double* serial) {
  QDateTime t;
  if (text.size() == 10) {
    const QDate d = QDate::fromString(text, Qt::ISODate);
    if (d.isValid()) t = QDateTime(d, QTime(0, 0), Qt::UTC);
  } else if (text.size() == 8 && text[2] == QLatin1Char(':')) {
    const QTime time = QTime::fromString(text, QStringLiteral("HH:mm:ss"));
    if (!time.isValid()) return false;
    *serial = time.msecsSinceStartOfDay() / 86400000.0;
    return true;
  } else if (text.size() == 19 && text[10] == QLatin1Char('T')) {
    t = QDateTime::fromString(text, QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    t.setTimeSpec(Qt::UTC);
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

DateForm dateFormOf(int id, const QString& code) {
  if ((id >= 14 && id <= 17) || id == 22) return DateForm::Date;
  if ((id >= 18 && id <= 21) || id == 45 || id == 47) return DateForm::Time;
  if (id == 46) return DateForm::Elapsed;
  if (code.isEmpty()) return DateForm::None;
  // Only what lies outside quotes and brackets shows the value; "[h]" counts hours past a day.
  QString plain;
  bool inQuote = false, inBracket = false, elapsed = false;
  for (qsizetype i = 0; i < code.size(); ++i) {
    const QChar ch = code[i];
    if (ch == QLatin1Char('"')) {
      inQuote = !inQuote;
    } else if (inQuote) {
      continue;
    } else if (ch == QLatin1Char('[')) {
      inBracket = true;
      const QChar next = i + 1 < code.size() ? code[i + 1].toLower() : QChar();
      elapsed = elapsed || next == QLatin1Char('h') || next == QLatin1Char('m') || next == QLatin1Char('s');
    } else if (ch == QLatin1Char(']')) {
      inBracket = false;
    } else if (ch == QLatin1Char('\\') || ch == QLatin1Char('_') || ch == QLatin1Char('*')) {
      ++i;  // the next character is shown as it is (or stands for its width)
    } else if (!inBracket) {
      plain += ch.toLower();
    }
  }
  const bool date = plain.contains(QLatin1Char('y')) || plain.contains(QLatin1Char('d'));
  const bool time = plain.contains(QLatin1Char('h')) || plain.contains(QLatin1Char('s'));
  if (elapsed && !date) return DateForm::Elapsed;
  if (date) return DateForm::Date;
  if (time) return DateForm::Time;
  return DateForm::None;
}

bool isDateFormat(int id, const QString& code) { return dateFormOf(id, code) != DateForm::None; }

QString displayText(const CellValue& value, bool date1904) {
  if (!value.isNumber) return value.text;
  const double serial = value.number;
  if (value.kind == CellKind::Boolean) return serial != 0 ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
  if (value.kind != CellKind::Date || !std::isfinite(serial)) return numberText(serial);
  switch (dateFormOf(value.format.id, value.format.code)) {
    case DateForm::Time: {
      if (serial < 0 || serial >= 3000000.0) break;
      const qint64 ms = qRound64(serial * 86400000.0) % 86400000;
      return QTime::fromMSecsSinceStartOfDay(int(ms)).toString(QStringLiteral("HH:mm:ss"));
    }
    case DateForm::Elapsed: {
      if (!(std::fabs(serial) < 3000000.0)) break;
      const qint64 seconds = qRound64(std::fabs(serial) * 86400.0);
      return QStringLiteral("%1%2:%3:%4")
          .arg(serial < 0 ? QStringLiteral("-") : QString())
          .arg(seconds / 3600)
          .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
          .arg(seconds % 60, 2, 10, QLatin1Char('0'));
    }
    default:
      break;
  }
  return serialToIso(serial, date1904);
}

bool isErrorText(const QString& text) {
  static const QStringList errors{QStringLiteral("#NULL!"), QStringLiteral("#DIV/0!"), QStringLiteral("#VALUE!"),
                                  QStringLiteral("#REF!"),  QStringLiteral("#NAME?"),  QStringLiteral("#NUM!"),
                                  QStringLiteral("#N/A"),   QStringLiteral("#GETTING_DATA")};
  return errors.contains(text);
}

bool readsAsNumber(QStringView text) {
  bool ok = false;
  const double value = text.toDouble(&ok);
  return ok && std::isfinite(value) && text.trimmed() == text;
}

}  // namespace workbook

}  // namespace db
