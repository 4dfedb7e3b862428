/*
 * Turns a value given for a field into the one type its rule's form is kept in, or refuses it.
 * fitValue settles the Any form and empty values first, then hands the value to the branch for its
 * form. Each branch writes the result only on success, so a refused value leaves the caller's
 * variant as it was. ruleText builds the sentence for a refusal from the same rule, with unitsText
 * printing the limits of a decimal field. No state is kept between calls.
 */
#include "common/fieldrule.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QTime>
#include <QtNumeric>
#include <cmath>

namespace common {

namespace {

using Form = FieldRule::Form;

// Field name and limits are filled in after the lookup, so a translation may place %1 and %2 in
// whatever order it needs.
QString ruleTr(const char* text) { return QCoreApplication::translate("common", text); }

bool isText(const QVariant& v) { return v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QByteArray; }

// ULongLong is left out because callers read these types through toLongLong, which cannot hold its
// upper half. fitWhole, fitReal and decimalText name it separately; fitLogical refuses it.
bool isWholeType(const QVariant& v) {
  switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::Short:
    case QMetaType::UShort: case QMetaType::Long: case QMetaType::ULong:
      return true;
    default:
      return false;
  }
}

bool isRealType(const QVariant& v) { return v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float; }

// A finite number that is whole; false for a fraction. Past 2^53 a real is no longer every
// whole number, so one there may not be the number that was typed: it is refused too.
bool wholeOfReal(double d, qint64* out) {
  constexpr double kExactWhole = 9007199254740992.0;
  // Must come before the cast below: converting a double outside the range of qint64 is undefined.
  if (!std::isfinite(d) || d != std::trunc(d) || d > kExactWhole || d < -kExactWhole) return false;
  *out = qint64(d);
  return true;
}

bool fitWhole(const FieldRule& rule, const QVariant& value, QVariant* out) {
  qint64 n = 0;
  if (value.typeId() == QMetaType::ULongLong) {
    // Tested before the cast, which would wrap: 18446744073709551615 would become -1 and could
    // pass the limits.
    if (value.toULongLong() > quint64(std::numeric_limits<qint64>::max())) return false;
    n = qint64(value.toULongLong());
  } else if (isWholeType(value)) {
    n = value.toLongLong();
  } else if (isRealType(value)) {
    if (!wholeOfReal(value.toDouble(), &n)) return false;
  } else if (isText(value)) {
    const QString t = value.toString().trimmed();
    bool ok = false;
    n = t.toLongLong(&ok);
    // "2.0" and "1e3" are whole; "2.5" and a number past qint64 are not.
    if (!ok && !(wholeOfReal(t.toDouble(&ok), &n) && ok)) return false;
  } else {
    return false;
  }
  if (n < rule.min || n > rule.max) return false;
  *out = qlonglong(n);
  return true;
}

// The rule is not passed in: a real field has no limits beyond being finite. The finite test is
// also what stops texts such as "nan" and "inf".
bool fitReal(const QVariant& value, QVariant* out) {
  if (!isWholeType(value) && !isRealType(value) && value.typeId() != QMetaType::ULongLong && !isText(value))
    return false;
  bool ok = false;
  const double d = isText(value) ? value.toString().trimmed().toDouble(&ok) : value.toDouble(&ok);
  if (!ok || !std::isfinite(d)) return false;
  *out = d;
  return true;
}

// The digits of a number given for a decimal field: typed text as it stands, a number as the
// shortest text that reads back as it (0.1, not the 0.1000000000000000055 a double holds).
bool decimalText(const QVariant& value, QString* text) {
  // A real is printed in 'f' form because fitDecimal's scan knows no exponent. For the same reason
  // a typed "1e3" is refused for a decimal field, though fitWhole takes it.
  if (isText(value)) {
    *text = value.toString().trimmed();
  } else if (value.typeId() == QMetaType::ULongLong) {
    *text = QString::number(value.toULongLong());
  } else if (isWholeType(value)) {
    *text = QString::number(value.toLongLong());
  } else if (isRealType(value) && std::isfinite(value.toDouble())) {
    *text = QString::number(value.toDouble(), 'f', QLocale::FloatingPointShortest);
  } else {
    return false;
  }
  return true;
}

// [+-]digits[.digits] as a count of units of the last decimal. Zeros past the decimals are no
// decimals ("2.50" fits one); any other digit there, or a count past 64 bits, does not fit.
bool fitDecimal(const FieldRule& rule, const QVariant& value, QVariant* out) {
  QString text;
  if (!decimalText(value, &text)) return false;
  qsizetype i = 0;
  const bool negative = !text.isEmpty() && text[0] == u'-';
  if (!text.isEmpty() && (text[0] == u'-' || text[0] == u'+')) ++i;
  // Built from the digits without passing through a double, so no decimal is rounded. "12.5" with
  // 2 decimals gathers 125 here, and the padding after the loop makes it 1250.
  quint64 magnitude = 0;
  int digits = 0;
  // Stays -1 until the point is met, then counts the decimals taken. A second point fails the
  // first test in the loop and is refused as a non-digit.
  int decimals = -1;  // before the point
  for (; i < text.size(); ++i) {
    const char16_t c = text[i].unicode();
    if (c == u'.' && decimals < 0) {
      decimals = 0;
      continue;
    }
    if (c < u'0' || c > u'9') return false;
    ++digits;
    // Holds only once the point is passed, even with 0 decimals, as -1 is below 0. With 1 decimal,
    // "2.50" skips its last zero and "2.51" is refused.
    if (decimals >= rule.decimals) {
      if (c != u'0') return false;
      continue;
    }
    if (decimals >= 0) ++decimals;
    // Checked at each digit, since a wrapped magnitude could land inside the limits and be
    // accepted.
    if (qMulOverflow(magnitude, quint64(10), &magnitude) || qAddOverflow(magnitude, quint64(c - u'0'), &magnitude))
      return false;
  }
  // Refuses an empty text, a sign alone and a point alone; ".5" and "5." have a digit and pass.
  if (digits == 0) return false;
  // qMax covers a text with no point, where decimals is still -1: "7" with 2 decimals is padded
  // twice, to 700.
  for (int d = qMax(decimals, 0); d < rule.decimals; ++d)
    if (qMulOverflow(magnitude, quint64(10), &magnitude)) return false;
  constexpr quint64 kMost = quint64(std::numeric_limits<qint64>::max());
  // The negative side reaches one further. That one magnitude, 9223372036854775808, has no
  // positive qint64 to negate, so the next line gives the minimum directly.
  if (magnitude > kMost + (negative ? 1 : 0)) return false;
  const qint64 n = !negative ? qint64(magnitude) : magnitude > kMost ? std::numeric_limits<qint64>::min() : -qint64(magnitude);
  // The limits are in the same units as n: a min of -9999 with 2 decimals means -99.99.
  if (n < rule.min || n > rule.max) return false;
  *out = qlonglong(n);
  return true;
}

bool fitLogical(const QVariant& value, QVariant* out) {
  if (value.typeId() == QMetaType::Bool) {
    *out = value.toBool();
    return true;
  }
  // Other numbers are refused rather than read as true, and so is a real 1.0.
  if (isWholeType(value) && (value.toLongLong() == 0 || value.toLongLong() == 1)) {
    *out = value.toLongLong() == 1;
    return true;
  }
  if (!isText(value)) return false;
  const QString t = value.toString().trimmed().toLower();
  if (t == QLatin1String("true") || t == QLatin1String("1")) *out = true;
  else if (t == QLatin1String("false") || t == QLatin1String("0")) *out = false;
  else return false;
  return true;
}

// QDate itself reaches years outside these, so isValid alone would let them through.
bool dayInRange(const QDate& d) { return d.isValid() && d.year() >= 1 && d.year() <= 9999; }

// "2024-02-29 13:45:59", "2024-02-29T13:45:59.123" or a day alone (midnight).
QDateTime dateTimeOfText(const QString& text) {
  QString t = text.trimmed();
  // Ten characters are the length of a bare year-month-day. If they do not parse, the invalid date
  // makes the result invalid, and fitDateTime refuses it.
  if (t.size() == 10) return QDateTime(QDate::fromString(t, Qt::ISODate), QTime(0, 0));
  if (t.size() > 10 && t[10] == u' ') t[10] = u'T';
  return QDateTime::fromString(t, Qt::ISODateWithMs);
}

bool fitDate(const QVariant& value, QVariant* out) {
  QDate d;
  // A date with a time fits only at midnight, because otherwise its time would be lost silently. A
  // value that matches no branch leaves d invalid, and the range test refuses it.
  if (value.typeId() == QMetaType::QDate) d = value.toDate();
  else if (value.typeId() == QMetaType::QDateTime && value.toDateTime().time() == QTime(0, 0)) d = value.toDateTime().date();
  else if (isText(value)) d = QDate::fromString(value.toString().trimmed(), Qt::ISODate);
  if (!dayInRange(d)) return false;
  *out = d;
  return true;
}

bool fitTime(const QVariant& value, QVariant* out) {
  QTime t;
  if (value.typeId() == QMetaType::QTime) t = value.toTime();
  else if (isText(value)) t = QTime::fromString(value.toString().trimmed(), Qt::ISODateWithMs);
  if (!t.isValid()) return false;
  *out = t;
  return true;
}

bool fitDateTime(const QVariant& value, QVariant* out) {
  QDateTime dt;
  if (value.typeId() == QMetaType::QDateTime) dt = value.toDateTime();
  else if (value.typeId() == QMetaType::QDate) dt = QDateTime(value.toDate(), QTime(0, 0));
  else if (isText(value)) dt = dateTimeOfText(value.toString());
  if (!dt.isValid() || !dayInRange(dt.date())) return false;
  *out = dt;
  return true;
}

}  // namespace

bool fitValue(const FieldRule& rule, const QVariant& value, QVariant* fitted) {
  // Comes before the test for empty values, so that this form hands back even a null exactly as
  // given.
  if (rule.form == Form::Any) {
    *fitted = value;
    return true;
  }
  // Nothing given, or an emptied cell: the field is left empty.
  if (!value.isValid() || value.isNull() || (isText(value) && value.toString().isEmpty())) {
    *fitted = QVariant();
    return true;
  }
  // Only a text of no characters counted as empty above. One of blanks gets this far: the number,
  // logical, date and time forms refuse it, as nothing is left after trimming, while Text keeps
  // it.
  switch (rule.form) {
    case Form::Whole: return fitWhole(rule, value, fitted);
    case Form::Real: return fitReal(value, fitted);
    case Form::Decimal: return fitDecimal(rule, value, fitted);
    case Form::Logical: return fitLogical(value, fitted);
    case Form::Date: return fitDate(value, fitted);
    case Form::Time: return fitTime(value, fitted);
    case Form::DateTime: return fitDateTime(value, fitted);
    case Form::Text: {
      const QString text = value.toString();
      // size() counts UTF-16 units, so a character outside the basic plane uses up two of the
      // length.
      if (rule.length > 0 && text.size() > rule.length) return false;
      *fitted = text;
      return true;
    }
    case Form::Any: break;
  }
  *fitted = value;
  return true;
}

QString unitsText(qint64 units, int decimals) {
  // Negated as unsigned, because the lowest qint64 has no positive counterpart and negating it
  // directly would overflow.
  const quint64 magnitude = units < 0 ? quint64(0) - quint64(units) : quint64(units);
  // Padding to one digit more than the decimals guarantees a digit before the point: 5 with 2
  // decimals becomes "005", then "0.05".
  QString digits = QString::number(magnitude).rightJustified(decimals + 1, u'0');
  if (decimals > 0) digits.insert(digits.size() - decimals, u'.');
  return units < 0 ? u'-' + digits : digits;
}

QString ruleText(const QString& field, const FieldRule& rule) {
  switch (rule.form) {
    case Form::Whole:
      return ruleTr("%1 holds whole numbers from %2 to %3.").arg(field).arg(rule.min).arg(rule.max);
    case Form::Decimal: {
      // Without decimals the units are the whole numbers themselves, so the limits need no point.
      if (rule.decimals <= 0)
        return ruleTr("%1 holds whole numbers from %2 to %3.").arg(field).arg(rule.min).arg(rule.max);
      const QString least = unitsText(rule.min, rule.decimals);
      const QString most = unitsText(rule.max, rule.decimals);
      if (rule.decimals == 1)
        return ruleTr("%1 holds numbers from %2 to %3 with at most 1 decimal.").arg(field, least, most);
      return ruleTr("%1 holds numbers from %2 to %3 with at most %4 decimals.")
          .arg(field, least, most, QString::number(rule.decimals));
    }
    case Form::Real: return ruleTr("%1 holds numbers.").arg(field);
    case Form::Logical: return ruleTr("%1 holds True or False.").arg(field);
    case Form::Date: return ruleTr("%1 holds dates from 0001-01-01 to 9999-12-31 (year-month-day).").arg(field);
    case Form::Time: return ruleTr("%1 holds times of day (hours:minutes:seconds).").arg(field);
    case Form::DateTime:
      return ruleTr("%1 holds dates and times from 0001-01-01 00:00:00 to 9999-12-31 23:59:59.").arg(field);
    case Form::Text:
      return rule.length == 1 ? ruleTr("%1 holds at most 1 character.").arg(field)
                              : ruleTr("%1 holds at most %2 characters.").arg(field).arg(rule.length);
    case Form::Any: break;
  }
  // The Any form ends here with no text, since fitValue never refuses a value for it.
  return QString();
}

}  // namespace common
