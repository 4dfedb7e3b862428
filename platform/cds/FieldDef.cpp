#include "platform/cds/FieldDef.h"

#include <QDate>
#include <QDateTime>

namespace cds {

namespace {

struct TypeName {
  FieldType type;
  const char* name;
};

constexpr TypeName kTypeNames[] = {
    {FieldType::AutoInc, "AutoInc"},   {FieldType::String, "String"},
    {FieldType::Memo, "Memo"},         {FieldType::Boolean, "Boolean"},
    {FieldType::SmallInt, "SmallInt"}, {FieldType::Integer, "Integer"},
    {FieldType::LargeInt, "LargeInt"}, {FieldType::Float, "Float"},
    {FieldType::Date, "Date"},         {FieldType::DateTime, "DateTime"},
    {FieldType::Blob, "Blob"},         {FieldType::Variant, "Variant"},
    {FieldType::Graphic, "Graphic"},
};

}  // namespace

QString typeName(FieldType type) {
  for (const auto& t : kTypeNames)
    if (t.type == type) return QString::fromLatin1(t.name);
  return QString();
}

bool typeFromName(const QString& name, FieldType* type) {
  for (const auto& t : kTypeNames) {
    if (name == QLatin1String(t.name)) {
      *type = t.type;
      return true;
    }
  }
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
      return QVariant(qlonglong(value.toBool() ? 1 : 0));
    case FieldType::AutoInc:
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::LargeInt:
      return QVariant(value.toLongLong());
    case FieldType::Float:
      return QVariant(value.toDouble());
    case FieldType::Date:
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
  switch (field.type) {
    case FieldType::String:
    case FieldType::Memo:
      return stored.toString();
    case FieldType::Boolean:
      return stored.toLongLong() != 0;
    case FieldType::AutoInc:
    case FieldType::Integer:
      return int(stored.toLongLong());
    case FieldType::SmallInt:
      return int(qint16(stored.toLongLong()));
    case FieldType::LargeInt:
      return stored.toLongLong();
    case FieldType::Float:
      return stored.toDouble();
    case FieldType::Date:
      return QDate::fromString(stored.toString(), Qt::ISODate);
    case FieldType::DateTime:
      return QDateTime::fromString(stored.toString(), Qt::ISODateWithMs);
    case FieldType::Blob:
    case FieldType::Graphic:
      return stored.toByteArray();
    case FieldType::Variant:
      return stored;
  }
  return stored;
}

}  // namespace cds
