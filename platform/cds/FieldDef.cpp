/*
 * Decides what a field of each type can hold and converts values between their typed and stored
 * forms. One table row per type gives its name in files and its rule. fitField checks an incoming
 * value against that rule, toStored turns it into the form written to the file, and fromStored
 * turns a stored cell back. toStored makes no range check, so fitField has to come first for a
 * value that may not fit. Nothing here keeps state between calls.
 */
#include "platform/cds/FieldDef.h"

#include <QDate>
#include <QDateTime>
#include <limits>

namespace cds {

namespace {

using Form = common::FieldRule::Form;
// With these bounds the range test in fromStored cannot fail for LargeInt, since each qint64 lies
// within them.
constexpr qint64 kLeast64 = std::numeric_limits<qint64>::min();
constexpr qint64 kMost64 = std::numeric_limits<qint64>::max();

// Each type once: its name in files and the designer, and what a field of it holds (a String's
// length is its size).
struct TypeInfo {
  FieldType type;
  const char* name;
  common::FieldRule rule;
};

// The names are written to cds_fields and matched exactly when a file is opened, so renaming one
// makes existing files with that type unreadable. String has no length here because the size
// belongs to the single field; fieldRule fills it in.
constexpr TypeInfo kTypes[] = {
    {FieldType::AutoInc, "AutoInc", {Form::Whole, -2147483648LL, 2147483647LL, 0}},
    {FieldType::String, "String", {Form::Text, kLeast64, kMost64, 0}},
    {FieldType::Memo, "Memo", {Form::Any, kLeast64, kMost64, 0}},
    {FieldType::Boolean, "Boolean", {Form::Logical, kLeast64, kMost64, 0}},
    {FieldType::SmallInt, "SmallInt", {Form::Whole, -32768, 32767, 0}},
    {FieldType::Integer, "Integer", {Form::Whole, -2147483648LL, 2147483647LL, 0}},
    {FieldType::LargeInt, "LargeInt", {Form::Whole, kLeast64, kMost64, 0}},
    {FieldType::Float, "Float", {Form::Real, kLeast64, kMost64, 0}},
    {FieldType::Date, "Date", {Form::Date, kLeast64, kMost64, 0}},
    {FieldType::DateTime, "DateTime", {Form::DateTime, kLeast64, kMost64, 0}},
    {FieldType::Blob, "Blob", {Form::Any, kLeast64, kMost64, 0}},
    {FieldType::Variant, "Variant", {Form::Any, kLeast64, kMost64, 0}},
    {FieldType::Graphic, "Graphic", {Form::Any, kLeast64, kMost64, 0}},
};

}  // namespace

QString typeName(FieldType type) {
  for (const auto& t : kTypes)
    if (t.type == type) return QString::fromLatin1(t.name);
  return QString();
}

// The match is case-sensitive, and *type is written only on a match.
bool typeFromName(const QString& name, FieldType* type) {
  for (const auto& t : kTypes) {
    if (name == QLatin1String(t.name)) {
      *type = t.type;
      return true;
    }
  }
  return false;
}

common::FieldRule fieldRule(const FieldDef& field) {
  for (const auto& t : kTypes) {
    if (t.type != field.type) continue;
    common::FieldRule rule = t.rule;
    // A negative size becomes 0, which means no length limit, in line with toStored, which cuts
    // only when size is above 0.
    if (field.type == FieldType::String) rule.length = qMax(0, field.size);
    return rule;
  }
  return {};
}

bool fitField(const FieldDef& field, const QVariant& value, QVariant* fitted, QString* why,
              bool cutText) {
  common::FieldRule rule = fieldRule(field);
  // Kept before the length is dropped, so that a refusal still names the field's real size.
  const common::FieldRule told = rule;
  // A text of 12 characters for a String of size 10 then passes here, and toStored cuts it to 10.
  if (cutText) rule.length = 0;
  if (common::fitValue(rule, value, fitted)) return true;
  *why = common::ruleText(field.name, told);
  return false;
}

bool isTextType(FieldType type) { return type == FieldType::String || type == FieldType::Memo; }

QVariant toStored(const FieldDef& field, const QVariant& value) {
  if (!value.isValid() || value.isNull()) return QVariant();
  switch (field.type) {
    case FieldType::String: {
      QString s = value.toString();
      if (field.size > 0 && s.size() > field.size) s.truncate(field.size);
      return s.isEmpty() ? QVariant() : QVariant(s);
    }
    case FieldType::Memo: {
      const QString s = value.toString();
      return s.isEmpty() ? QVariant() : QVariant(s);
    }
    case FieldType::Boolean:
      // 0 and 1 are the two numbers fromStored turns back into a bool; a stored 2 stays the number
      // 2.
      return QVariant(qlonglong(value.toBool() ? 1 : 0));
    case FieldType::AutoInc:
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::LargeInt:
      return QVariant(value.toLongLong());
    case FieldType::Float:
      return QVariant(value.toDouble());
    case FieldType::Date:
      // The year comes first at fixed width, as in 2020-01-05, so sorting the stored text sorts by
      // date.
      return QVariant(value.toDate().toString(Qt::ISODate));
    case FieldType::DateTime:
      return QVariant(value.toDateTime().toString(Qt::ISODateWithMs));
    case FieldType::Blob:
    case FieldType::Graphic:
      return QVariant(value.toByteArray());
    case FieldType::Variant:
      return value;
  }
  return value;
}

QVariant fromStored(const FieldDef& field, const QVariant& stored) {
  if (!stored.isValid() || stored.isNull()) return QVariant();
  // Store gives a cell as LongLong or QString according to how SQLite holds it, so the variant's
  // type shows the stored form.
  const bool whole = stored.typeId() == QMetaType::LongLong;
  const bool text = stored.typeId() == QMetaType::QString;
  switch (field.type) {
    case FieldType::String:
    case FieldType::Memo:
      // Bytes another writer left in a text field stay bytes: decoding them would lose them.
      return text || stored.typeId() == QMetaType::QByteArray ? stored : QVariant(stored.toString());
    case FieldType::Boolean:
      if (whole && (stored.toLongLong() == 0 || stored.toLongLong() == 1)) return stored.toLongLong() == 1;
      return stored;
    case FieldType::AutoInc:
    case FieldType::Integer:
    case FieldType::SmallInt:
    case FieldType::LargeInt: {
      if (!whole) return stored;
      const qint64 n = stored.toLongLong();
      const common::FieldRule rule = fieldRule(field);
      // For SmallInt, 40000 is above 32767 and comes back as stored, while 123 becomes the int
      // 123. Past this test the cast to int loses nothing, as the types other than LargeInt have
      // 32-bit bounds or narrower.
      if (n < rule.min || n > rule.max) return stored;
      return field.type == FieldType::LargeInt ? stored : QVariant(int(n));
    }
    case FieldType::Date: {
      // Only the form toStored writes is a date; "2020-13-45" or "2020-1-2" is shown as it is.
      if (!text) return stored;
      const QDate d = QDate::fromString(stored.toString(), Qt::ISODate);
      return d.isValid() && d.toString(Qt::ISODate) == stored.toString() ? QVariant(d) : stored;
    }
    case FieldType::DateTime: {
      // A text that does not read back as itself (a time the clock skips, a zone it does not
      // keep) is shown as stored; seconds without milliseconds are the same moment.
      if (!text) return stored;
      const QString t = stored.toString();
      const QDateTime dt = QDateTime::fromString(t, Qt::ISODateWithMs);
      // The length is tested before t[10] is read, since a date alone has just 10 characters.
      // 2020-01-05T10:30:00 has 19.
      if (!dt.isValid() || t.size() < 19 || t[10] != u'T') return stored;
      const QString back = dt.toString(Qt::ISODateWithMs);
      // 2020-01-05T10:30:00 reads back with .000 added and is accepted; the same time ending in .5
      // reads back as .500 and stays text.
      const bool same = back == t || (t.size() == 19 && back == t + QLatin1String(".000"));
      return same ? QVariant(dt) : stored;
    }
    case FieldType::Float:  // a whole number stays whole: past 2^53 a double is not the stored one
    case FieldType::Blob:
    case FieldType::Graphic:
    case FieldType::Variant:
      return stored;
  }
  return stored;
}

}  // namespace cds
