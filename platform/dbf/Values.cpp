#include "platform/dbf/Values.h"

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/dbf/TypedOver.h"

namespace dbf {

namespace {

// The field's bytes without leading and trailing blanks (and NULs some writers pad with).
QByteArrayView trimmedBytes(const char* bytes, int length) {
  int begin = 0, end = length;
  while (begin < end && (bytes[begin] == ' ' || bytes[begin] == '\0')) ++begin;
  while (end > begin && (bytes[end - 1] == ' ' || bytes[end - 1] == '\0')) --end;
  return QByteArrayView(bytes + begin, end - begin);
}

int rightTrimmedLength(const char* bytes, int length) {
  // Eight bytes at a time while all are blanks or NULs (the bytes b with b & 0xDF == 0): a text
  // field is mostly padding.
  while (length >= 8) {
    quint64 word;
    std::memcpy(&word, bytes + length - 8, 8);
    if ((word & 0xDFDFDFDFDFDFDFDFull) != 0) break;
    length -= 8;
  }
  while (length > 0 && (bytes[length - 1] == ' ' || bytes[length - 1] == '\0')) --length;
  return length;
}

// yyyymmdd, read by hand and turned into a day number without the calendar's general
// machinery: whole tables are read value by value, and this runs for each date. Invalid dates
// (year 0, month 13, February 30) give a null date, as QDate(y, m, d) does.
QDate storedDate(const char* bytes) {
  quint64 word;
  std::memcpy(&word, bytes, 8);
  // All eight bytes digits: taking '0' from each leaves no byte above 9 and borrows nowhere. A
  // byte below '0' or above '9' sets its top bit here (a borrow or carry it causes only ever
  // follows such a byte).
  const quint64 digits = word - 0x3030303030303030ull;
  if (((digits | (digits + 0x7676767676767676ull)) & 0x8080808080808080ull) != 0) return QDate();
  const auto at = [digits](int i) { return int((digits >> (8 * i)) & 0xFF); };  // little-endian
  const int year = at(0) * 1000 + at(1) * 100 + at(2) * 10 + at(3);
  const int month = at(4) * 10 + at(5);
  const int day = at(6) * 10 + at(7);
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  static constexpr int kBefore[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  if (year == 0 || month < 1 || month > 12 || day < 1) return QDate();
  const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
  if (day > kDays[month - 1] + (month == 2 && leap ? 1 : 0)) return QDate();
  // The proleptic Gregorian day number: 1721426 is 1 January of year 1 (years 1 to 9999 only).
  const int y = year - 1;
  return QDate::fromJulianDay(1721425 + 365 * y + y / 4 - y / 100 + y / 400 + kBefore[month - 1] +
                              (month > 2 && leap ? 1 : 0) + day);
}

// Up to 18 digits with an optional minus sign: they cannot overflow. Anything else is left to
// from_chars.
bool plainInteger(QByteArrayView t, qlonglong* out) {
  const char* p = t.data();
  const char* end = p + t.size();
  const bool negative = p < end && *p == '-';
  if (negative) ++p;
  if (p == end || end - p > 18) return false;
  qlonglong v = 0;
  for (; p < end; ++p) {
    const unsigned digit = unsigned(static_cast<unsigned char>(*p)) - unsigned('0');
    if (digit > 9) return false;
    v = v * 10 + digit;
  }
  *out = negative ? -v : v;
  return true;
}

// A number written as digits with at most one point and an optional sign, with few enough
// digits that mantissa and power of ten are exact doubles: the one division then rounds the
// same way from_chars does. Anything else (exponents, long numbers, stray characters) is left to
// from_chars.
bool plainDecimal(QByteArrayView t, double* out) {
  const char* p = t.data();
  const char* end = p + t.size();
  bool negative = false;
  if (p < end && *p == '-') {
    negative = true;
    ++p;
  }
  qint64 mantissa = 0;
  int digits = 0, fraction = 0;
  bool point = false;
  for (; p < end; ++p) {
    if (*p == '.' && !point) {
      point = true;
      continue;
    }
    if (*p < '0' || *p > '9') return false;
    mantissa = mantissa * 10 + (*p - '0');
    if (++digits > 15) return false;
    if (point) ++fraction;
  }
  if (digits == 0) return false;
  static constexpr double kPowers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7,
                                       1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  const double v = double(mantissa) / kPowers[fraction];
  *out = negative ? -v : v;
  return true;
}

QString fail(QString* error, const Field& f, const QString& why) {
  if (error) *error = QStringLiteral("%1: %2").arg(f.name, why);
  return QString();
}

// What a value is refused with: the field's name and what the field holds.
bool refuse(QString* error, const Field& f, const common::FieldRule& rule) {
  if (error) *error = common::ruleText(f.name, rule);
  return false;
}

// The value to fit to a field's rule: typed text without the blanks around it.
QVariant given(const QVariant& value) {
  if (value.typeId() == QMetaType::QString) return value.toString().trimmed();
  return value;
}

bool isMinusZero(const QVariant& v) {
  if (v.typeId() == QMetaType::QString) return v.toString().startsWith(u'-');
  if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) return std::signbit(v.toDouble());
  return false;
}

// A number laid out right-aligned in the field's width; the rule (numberRule) holds only
// numbers that fit it.
bool encodeNumber(const Field& f, const QVariant& value, QByteArray* out, QString* error) {
  const common::FieldRule rule = fieldRule(f);
  QVariant units;
  if (!common::fitValue(rule, given(value), &units)) return refuse(error, f, rule);
  if (units.isNull()) {
    *out = QByteArray(f.length, ' ');
    return true;
  }
  QString digits = common::unitsText(units.toLongLong(), f.decimals);
  // dBase keeps a number as its text, so a minus zero the user typed is stored with its sign
  // (where the width has room for it) rather than silently made positive.
  if (units.toLongLong() == 0 && isMinusZero(given(value))) digits.prepend(u'-');
  if (digits.size() > f.length) return refuse(error, f, rule);
  *out = digits.rightJustified(f.length, u' ').toLatin1();
  return true;
}

bool encodeDate(const Field& f, const QVariant& value, QByteArray* out, QString* error) {
  if (f.length != 8) {
    fail(error, f, QStringLiteral("the date cannot be stored."));
    return false;
  }
  const common::FieldRule rule = fieldRule(f);
  QVariant v = given(value);
  // dBase's own form, yyyymmdd, as well as the ISO one.
  static const QRegularExpression kStored(QStringLiteral("^\\d{8}$"));
  if (v.typeId() == QMetaType::QString && kStored.match(v.toString()).hasMatch()) {
    const QDate stored = QDate::fromString(v.toString(), QStringLiteral("yyyyMMdd"));
    if (stored.isValid()) v = stored;
  }
  QVariant date;
  if (!common::fitValue(rule, v, &date)) return refuse(error, f, rule);
  *out = date.isNull() ? QByteArray(f.length, ' ') : date.toDate().toString(QStringLiteral("yyyyMMdd")).toLatin1();
  return true;
}

bool encodeLogical(const Field& f, const QVariant& value, QByteArray* out, QString* error) {
  const common::FieldRule rule = fieldRule(f);
  const QString text = value.metaType().id() == QMetaType::QString ? value.toString().trimmed().toUpper() : QString();
  char c = 0;
  // dBase's own letters, and "?" for not yet set; else what any logical field takes.
  if (text == u"?")
    c = ' ';
  else if (text == u"T" || text == u"Y" || text == u"YES")
    c = 'T';
  else if (text == u"F" || text == u"N" || text == u"NO")
    c = 'F';
  QVariant fitted;
  if (c == 0 && common::fitValue(rule, given(value), &fitted))
    c = fitted.isNull() ? ' ' : fitted.toBool() ? 'T' : 'F';
  if (c == 0 || f.length != 1) return refuse(error, f, rule);
  *out = QByteArray(1, c);
  return true;
}

// Visual FoxPro's binary types. Blank is all zeros; an empty date and time is day 0.
qint64 le64(const char* p) {
  return qint64(quint64(le32(p)) | (quint64(le32(p + 4)) << 32));
}
void putLe64(char* p, qint64 v) {
  putLe32(p, quint32(quint64(v) & 0xFFFFFFFFu));
  putLe32(p + 4, quint32(quint64(v) >> 32));
}
double leDouble(const char* p) {
  const qint64 bits = le64(p);
  double d;
  std::memcpy(&d, &bits, sizeof d);
  return d;
}
QDateTime foxDateTime(const char* p) {
  const quint32 day = le32(p);
  const quint32 ms = le32(p + 4);
  if (QByteArrayView(p, 8) == QByteArrayView("        ", 8)) return QDateTime();  // blank
  if (day == 0 || ms >= 24u * 3600 * 1000) return QDateTime();
  const QDate date = QDate::fromJulianDay(day);
  return date.isValid() ? QDateTime(date, QTime(0, 0).addMSecs(int(ms))) : QDateTime();
}
// Currency: a count of ten-thousandths, shown with all four decimals.
QString currencyText(qint64 v) {
  const quint64 magnitude = v < 0 ? quint64(0) - quint64(v) : quint64(v);
  return QStringLiteral("%1%2.%3")
      .arg(v < 0 ? QStringLiteral("-") : QString())
      .arg(magnitude / 10000)
      .arg(magnitude % 10000, 4, 10, QChar(u'0'));
}

// A date and time as the grid shows and edits it: the fraction of a second only where the value
// has one, so an edit of another part carries it through.
QString dateTimeText(const QDateTime& t) {
  if (!t.isValid()) return QString();
  return t.toString(t.time().msec() != 0 ? QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")
                                         : QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString foxText(const Field& f, const char* bytes) {
  switch (f.type) {
    case 'I':
      return QString::number(qint32(le32(bytes)));
    case 'B':
      return QString::number(leDouble(bytes), 'g', QLocale::FloatingPointShortest);
    case 'Y':
      return currencyText(le64(bytes));
    default:
      return dateTimeText(foxDateTime(bytes));
  }
}

QVariant foxValue(const Field& f, const char* bytes) {
  switch (f.type) {
    case 'I':
      return qlonglong(qint32(le32(bytes)));
    case 'B':
      return leDouble(bytes);
    case 'Y':
      return double(le64(bytes)) / 10000.0;
    default: {
      const QDateTime t = foxDateTime(bytes);
      return t.isValid() ? QVariant(t) : QVariant();
    }
  }
}

bool encodeFoxNumber(const Field& f, const QVariant& value, QByteArray* out, QString* error) {
  const common::FieldRule rule = fieldRule(f);
  QVariant fitted;
  if (!common::fitValue(rule, given(value), &fitted)) return refuse(error, f, rule);
  *out = QByteArray(f.length, '\0');
  if (fitted.isNull()) return true;  // zero, as the table's own blank
  if (f.type == 'I') {
    putLe32(out->data(), quint32(qint32(fitted.toLongLong())));
  } else if (f.type == 'B') {
    const double v = fitted.toDouble();
    qint64 bits;
    std::memcpy(&bits, &v, sizeof v);
    putLe64(out->data(), bits);
  } else {
    putLe64(out->data(), fitted.toLongLong());  // currency: ten-thousandths
  }
  return true;
}

bool encodeFoxDateTime(const Field& f, const QVariant& value, QByteArray* out, QString* error) {
  const common::FieldRule rule = fieldRule(f);
  QVariant fitted;
  if (!common::fitValue(rule, given(value), &fitted)) return refuse(error, f, rule);
  *out = QByteArray(f.length, '\0');
  if (fitted.isNull()) return true;
  const QDateTime t = fitted.toDateTime();
  putLe32(out->data(), quint32(t.date().toJulianDay()));
  putLe32(out->data() + 4, quint32(t.time().msecsSinceStartOfDay()));
  return true;
}

// dBase 7's binary fields are big-endian with the sign bit flipped, so that their bytes sort as
// their values do; a negative double has all of its bits flipped.
QVariant dbase7Value(const Field& f, const char* bytes) {
  const auto* u = reinterpret_cast<const unsigned char*>(bytes);
  if (f.type == 'I' || f.type == '+') {
    const quint32 v = be32(bytes) ^ 0x80000000u;
    if (be32(bytes) == 0) return QVariant();  // never set
    return qlonglong(qint32(v));
  }
  quint64 bits = 0;
  for (int i = 0; i < 8; ++i) bits = (bits << 8) | u[i];
  if (bits == 0) return QVariant();
  bits = (bits & (quint64(1) << 63)) ? bits & ~(quint64(1) << 63) : ~bits;
  double d;
  std::memcpy(&d, &bits, sizeof d);
  if (f.type == 'O') return d;
  // Milliseconds since the start of the Julian day count.
  if (!std::isfinite(d) || d < 0 || d > 1e16) return QVariant();
  const qint64 ms = qint64(d);
  const QDate date = QDate::fromJulianDay(ms / 86400000);
  if (!date.isValid()) return QVariant();
  return QDateTime(date, QTime(0, 0).addMSecs(int(ms % 86400000)));
}

// The most a count of this many digits reaches, or what 64 bits hold past 18 digits (the engine
// reads no whole number larger).
qint64 nines(int digits) {
  if (digits > 18) return std::numeric_limits<qint64>::max();
  qint64 n = 0;
  for (int i = 0; i < digits; ++i) n = n * 10 + 9;
  return n;
}

// What a number field's width holds as the engine lays it out: a sign and a point take a
// character each, and the whole part has at least one digit.
common::FieldRule numberRule(const Field& f) {
  common::FieldRule rule;
  rule.form = common::FieldRule::Form::Decimal;
  rule.decimals = f.decimals;
  const int whole = f.decimals > 0 ? f.length - f.decimals - 1 : f.length;
  rule.max = whole >= 1 ? nines(whole + f.decimals) : 0;
  rule.min = whole >= 2 ? -nines(whole - 1 + f.decimals) : 0;
  return rule;
}

}  // namespace

common::FieldRule fieldRule(const Field& f) {
  using Form = common::FieldRule::Form;
  common::FieldRule rule;
  if (f.isFoxBinaryNumber()) {
    switch (f.type) {
      case 'I':
        rule.form = Form::Whole;
        rule.min = std::numeric_limits<qint32>::min();
        rule.max = std::numeric_limits<qint32>::max();
        break;
      case 'Y':
        rule.form = Form::Decimal;  // ten-thousandths, all 64 bits of them
        rule.decimals = 4;
        break;
      case 'B':
        rule.form = Form::Real;
        break;
      default:
        rule.form = Form::DateTime;
        break;
    }
    return rule;
  }
  if (f.usesMemoFile()) return rule;
  switch (f.type) {
    case 'N':
    case 'F':
      return numberRule(f);
    case 'D':
      rule.form = Form::Date;
      break;
    case 'L':
      rule.form = Form::Logical;
      break;
    default:
      rule.form = Form::Text;
      rule.length = f.length;
      break;
  }
  return rule;
}

QString fieldText(const Field& f, const char* bytes, const CodePage& cp) {
  if (f.isFoxBinaryNumber()) return foxText(f, bytes);
  if (f.isDbase7Binary()) {
    const QVariant v = dbase7Value(f, bytes);
    if (v.typeId() == QMetaType::Double)
      return QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
    if (v.typeId() == QMetaType::QDateTime) return dateTimeText(v.toDateTime());
    return v.toString();
  }
  switch (f.type) {
    case 'N':
    case 'F':
      return QString::fromLatin1(trimmedBytes(bytes, f.length).toByteArray());
    case 'D': {
      const QDate d = f.length == 8 ? storedDate(bytes) : QDate();
      if (d.isValid()) return d.toString(Qt::ISODate);
      return QString::fromLatin1(trimmedBytes(bytes, f.length).toByteArray());
    }
    case 'L': {
      const char c = char(std::toupper(static_cast<unsigned char>(bytes[0])));
      if (c == 'T' || c == 'Y') return QStringLiteral("T");
      if (c == 'F' || c == 'N') return QStringLiteral("F");
      return QString();
    }
    default:
      return cp.decode(bytes, rightTrimmedLength(bytes, f.length));
  }
}

namespace {

QVariant readFoxValue(const Field& f, const char* bytes, const CodePage&) {
  return foxValue(f, bytes);
}

QVariant readDbase7Value(const Field& f, const char* bytes, const CodePage&) {
  return dbase7Value(f, bytes);
}

QVariant readNumber(const Field& f, const char* bytes, const CodePage&) {
  QByteArrayView t = trimmedBytes(bytes, f.length);
  if (t.isEmpty()) return QVariant();
  if (t.front() == '+') t = t.sliced(1);
  const char* end = t.data() + t.size();
  if (f.decimals == 0) {
    qlonglong v = 0;
    if (plainInteger(t, &v)) return v;
    const auto r = std::from_chars(t.data(), end, v);
    if (r.ec == std::errc() && r.ptr == end) return v;
  }
  double d = 0;
  if (plainDecimal(t, &d)) return d;
  const auto r = std::from_chars(t.data(), end, d);
  return r.ec == std::errc() && r.ptr == end ? QVariant(d) : QVariant();
}

QVariant readDate(const Field& f, const char* bytes, const CodePage&) {
  const QDate d = f.length == 8 ? storedDate(bytes) : QDate();
  return d.isValid() ? QVariant(d) : QVariant();
}

QVariant readLogical(const Field&, const char* bytes, const CodePage&) {
  const char c = bytes[0];
  if (c == 'T' || c == 't' || c == 'Y' || c == 'y') return true;
  if (c == 'F' || c == 'f' || c == 'N' || c == 'n') return false;
  return QVariant();
}

// Text, as fieldText() reads it.
QVariant readText(const Field& f, const char* bytes, const CodePage& cp) {
  return cp.decode(bytes, rightTrimmedLength(bytes, f.length));
}

}  // namespace

ValueReader valueReaderFor(const Field& f) {
  if (f.isFoxBinaryNumber()) return readFoxValue;
  if (f.isDbase7Binary()) return readDbase7Value;
  switch (f.type) {
    case 'N':
    case 'F':
      return readNumber;
    case 'D':
      return readDate;
    case 'L':
      return readLogical;
    default:
      return readText;
  }
}

QVariant fieldValue(const Field& f, const char* bytes, const CodePage& cp) {
  return valueReaderFor(f)(f, bytes, cp);
}

quint32 memoBlock(const Field& f, const char* bytes) {
  if (f.length == 4) return le32(bytes);
  const QByteArrayView t = trimmedBytes(bytes, f.length);
  quint32 block = 0;
  const auto r = std::from_chars(t.data(), t.data() + t.size(), block);
  return r.ec == std::errc() && r.ptr == t.data() + t.size() ? block : 0;
}

QByteArray memoBlockBytes(const Field& f, quint32 block) {
  if (f.length == 4) {
    QByteArray b(4, '\0');
    putLe32(b.data(), block);
    return b;
  }
  if (block == 0) return QByteArray(f.length, ' ');
  return QByteArray::number(block).rightJustified(f.length, ' ');
}

QByteArray storedTextBytes(const Field& f, const char* bytes) {
  return QByteArray(bytes, rightTrimmedLength(bytes, f.length));
}

bool encodeField(const Field& f, const QVariant& value, const CodePage& cp, QByteArray* out,
                 QString* error, const QByteArray* storedText) {
  if (!f.isWritable() || f.usesMemoFile()) {
    fail(error, f, QStringLiteral("fields of type %1 cannot be changed here.").arg(QChar(f.type)));
    return false;
  }
  if (f.isFoxBinaryNumber())
    return f.type == 'T' ? encodeFoxDateTime(f, value, out, error)
                         : encodeFoxNumber(f, value, out, error);
  switch (f.type) {
    case 'N':
    case 'F':
      return encodeNumber(f, value, out, error);
    case 'D':
      return encodeDate(f, value, out, error);
    case 'L':
      return encodeLogical(f, value, out, error);
    default: {
      // Trailing blanks are padding anyway; anything else past the width would be cut off.
      QString text = value.toString();
      while (text.endsWith(u' ')) text.chop(1);
      const common::FieldRule rule = fieldRule(f);
      if (text.size() > rule.length) return refuse(error, f, rule);
      QByteArray bytes;
      bool storable = false;
      if (storedText) {
        const TypedOver typed = encodeTypedOver(text, *storedText, cp);
        if (typed.strayByte >= 0) {
          if (error) *error = strayByteRefusal(f.name, typed.strayByte, cp);
          return false;
        }
        storable = typed.ok;
        bytes = typed.bytes;
      } else {
        storable = cp.encode(text, &bytes);
      }
      if (!storable) {
        fail(error, f,
             QStringLiteral("\"%1\" holds characters that code page %2 cannot store.")
                 .arg(text, QString::fromLatin1(cp.name())));
        return false;
      }
      // A code page of more than a byte a character fits fewer characters in the width.
      if (bytes.size() > f.length) {
        fail(error, f,
             QStringLiteral("in %1 the text takes %2 bytes, the field holds %3.")
                 .arg(cp.displayName())
                 .arg(bytes.size())
                 .arg(f.length));
        return false;
      }
      *out = bytes.leftJustified(f.length, ' ');
      return true;
    }
  }
}

}  // namespace dbf
