#include "platform/db/WorkbookValues.h"

#include <QDateTime>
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

bool isDateFormat(int id, const QString& code) {
  if ((id >= 14 && id <= 22) || (id >= 45 && id <= 47)) return true;
  if (code.isEmpty()) return false;
  QString plain;
  bool inQuote = false, inBracket = false;
  for (QChar ch : code) {
    if (ch == QLatin1Char('"')) inQuote = !inQuote;
    else if (ch == QLatin1Char('[')) inBracket = true;
    else if (ch == QLatin1Char(']')) inBracket = false;
    else if (!inQuote && !inBracket) plain += ch.toLower();
  }
  return plain.contains(QLatin1Char('y')) || plain.contains(QLatin1Char('d')) ||
         plain.contains(QLatin1Char('h')) || plain.contains(QLatin1String("mm:ss"));
}

bool readsAsNumber(const QString& text) {
  bool ok = false;
  const double value = text.toDouble(&ok);
  return ok && std::isfinite(value) && text.trimmed() == text;
}

}  // namespace workbook

}  // namespace db
