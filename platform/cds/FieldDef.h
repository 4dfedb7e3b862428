#pragma once
#include <QList>
#include <QString>
#include <QVariant>

#include "common/fieldrule.h"

namespace cds {

enum class FieldType {
  AutoInc,   // assigned when a new record is posted, never reused
  String,    // text cut to `size` characters
  Memo,      // text of any length
  Boolean,
  SmallInt,
  Integer,
  LargeInt,
  Float,
  Date,      // QDate
  DateTime,  // QDateTime
  Blob,      // bytes (pictures too)
  Variant,   // whatever was stored
  Graphic,   // bytes of a picture (stored like Blob)
};

struct FieldDef {
  QString name;
  FieldType type = FieldType::String;
  int size = 0;  // characters, for String only
  bool operator==(const FieldDef&) const = default;
};

using FieldDefs = QList<FieldDef>;

QString typeName(FieldType type);
bool typeFromName(const QString& name, FieldType* type);

bool isTextType(FieldType type);

// What a field holds: the range of its type, a String's size.
common::FieldRule fieldRule(const FieldDef& field);
// A value given for a field (typed into a grid) as the field's type; false with *why, naming the
// field and what it holds, when the value is outside it. Nothing is rounded, cut or wrapped.
// cutText takes a String longer than its size (to be cut by toStored, as the program's own
// files are written) where a typed one is refused.
bool fitField(const FieldDef& field, const QVariant& value, QVariant* fitted, QString* why,
              bool cutText = false);

// The value as it is stored for a field: strings cut to size, "" becomes null, booleans and
// numbers normalised, dates as ISO text.
QVariant toStored(const FieldDef& field, const QVariant& value);

// A stored value read back as the field's type (null stays null). A value the type cannot hold,
// or one in a form this program does not write (another writer's), is given as stored: never
// wrapped, cut, rounded or emptied.
QVariant fromStored(const FieldDef& field, const QVariant& stored);

}  // namespace cds
