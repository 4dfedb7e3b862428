/*
 * Turns rows of typed text into field definitions and back, working on plain data with static
 * functions that keep no state between calls. One constant table links list position, type name
 * and field type, and the type lookups all read it. addField checks a new field and writes it into
 * the last row, fieldDefs converts the whole list or stops at the first row that fails, and rowsOf
 * rebuilds the rows from definitions.
 */
#include "brontel/viewers/FieldDesigner.h"

#include <QSet>

namespace brontel {

namespace {

// An entry's index in kTypes is its position in the list. FieldDesigner::kStringPosition (11) must
// stay the index of "String", so adding or moving entries before it means changing that constant
// too.
struct TypeEntry {
  const char* name;
  cds::FieldType type;
};

// The designer's type table: position, name and field type in one place.
constexpr TypeEntry kTypes[] = {
    {"AutoInc", cds::FieldType::AutoInc},   {"Blob", cds::FieldType::Blob},
    {"Boolean", cds::FieldType::Boolean},   {"Date", cds::FieldType::Date},
    {"DateTime", cds::FieldType::DateTime}, {"Float", cds::FieldType::Float},
    {"Graphic", cds::FieldType::Graphic},   {"Integer", cds::FieldType::Integer},
    {"LargeInt", cds::FieldType::LargeInt}, {"Memo", cds::FieldType::Memo},
    {"SmallInt", cds::FieldType::SmallInt}, {"String", cds::FieldType::String},
    {"Variant", cds::FieldType::Variant},
};

// Spaces count as blank, but a row holding only a size does not: it is treated as a field and must
// then have a name.
bool isBlankRow(const DesignRow& r) {
  return r.name.trimmed().isEmpty() && r.type.trimmed().isEmpty() && r.size.trimmed().isEmpty();
}

}  // namespace

const QStringList& FieldDesigner::typeNames() {
  static const QStringList names = [] {
    QStringList n;
    for (const TypeEntry& e : kTypes) n << QString::fromLatin1(e.name);
    return n;
  }();
  return names;
}

// The position is not checked here, so it must be from 0 to 12; addField does its own range check.
cds::FieldType FieldDesigner::typeAt(int position) { return kTypes[position].type; }

// Compares the text untrimmed and with case: " String" gives -1 here, while FieldTypeOfName finds
// it.
int FieldDesigner::FieldTypeIndex(const QString& text) { return int(typeNames().indexOf(text)); }

bool FieldDesigner::FieldTypeOfName(const QString& text, cds::FieldType* type) {
  const QString t = text.trimmed();
  for (const TypeEntry& e : kTypes)
    if (QLatin1String(e.name) == t) {
      *type = e.type;
      return true;
    }
  return false;
}

QString FieldDesigner::nameOfType(cds::FieldType type) {
  for (const TypeEntry& e : kTypes)
    if (e.type == type) return QString::fromLatin1(e.name);
  return QString();
}

bool FieldDesigner::FieldNameExists(const QVector<DesignRow>& rows, const QString& name) {
  const QString wanted = name.toLower();
  for (const DesignRow& r : rows)
    if (r.name.toLower() == wanted) return true;
  return false;
}

// The name is checked first, then the size, then the type. A bad size is therefore refused even
// for a type that would drop it, and a refused field can still leave a newly appended entry row
// behind.
FieldDesigner::Added FieldDesigner::addField(QVector<DesignRow>* rows, const QString& name,
                                             int typePosition, QString* size) {
  // The entry row may have been deleted: the field then goes into a new one, never over the
  // last field.
  if (rows->isEmpty() || !isBlankRow(rows->last())) rows->append(DesignRow{});
  if (FieldNameExists(*rows, name)) return Added::NameExists;
  if (!size->trimmed().isEmpty()) {
    bool ok = false;
    const int n = size->trimmed().toInt(&ok);
    if (!ok || n < 1 || n > 255) return Added::BadSize;
  }
  if (typePosition < 0 || typePosition >= int(std::size(kTypes))) return Added::NoType;
  if (typePosition != kStringPosition) size->clear();
  // This reference points into the vector, so the append of the next entry row has to come after
  // its last use.
  DesignRow& entry = rows->last();
  entry.name = name;
  entry.type = typeNames()[typePosition];
  entry.size = *size;
  if (typePosition == kStringPosition && entry.size.trimmed().isEmpty())
    entry.size = QStringLiteral("10");
  rows->append(DesignRow{});
  return Added::Yes;
}

bool FieldDesigner::fieldDefs(const QVector<DesignRow>& rows, cds::FieldDefs* defs, QString* error) {
  defs->clear();
  QSet<QString> seen;
  // Blank rows at the end are entry rows (none when the user deleted it); every other row is
  // a field.
  qsizetype fields = rows.size();
  while (fields > 0 && isBlankRow(rows[fields - 1])) --fields;
  // The first bad row ends the conversion; defs then holds the fields of the rows before it.
  for (int i = 0; i < fields; ++i) {
    const DesignRow& r = rows[i];
    const QString name = r.name.trimmed();
    cds::FieldDef f;
    f.name = name;
    if (name.isEmpty()) {
      *error = QStringLiteral("Row %1 has no field name.").arg(i + 1);
      return false;
    }
    // Names are compared trimmed and in lower case, so "City" and " city " collide.
    if (seen.contains(name.toLower())) {
      *error = QStringLiteral("The field name \"%1\" is used twice.").arg(name);
      return false;
    }
    seen.insert(name.toLower());
    if (!FieldTypeOfName(r.type, &f.type)) {
      *error = QStringLiteral("The field \"%1\" has no known type.").arg(name);
      return false;
    }
    bool ok = false;
    const int size = r.size.trimmed().toInt(&ok);
    f.size = ok ? size : 0;
    // Only String sizes are corrected: "300" becomes 255, while "", "0", "-5" and "abc" become 10.
    // Other types keep their number, or 0 when the text is not one.
    if (f.type == cds::FieldType::String && (f.size < 1 || f.size > 255)) f.size = ok && f.size > 255 ? 255 : 10;
    defs->append(f);
  }
  if (defs->isEmpty()) {
    *error = QStringLiteral("The new file has no fields.");
    return false;
  }
  return true;
}

// A type that the table lacks gives an empty type text, which fieldDefs refuses. The two blank
// rows at the end are skipped there, so they add no fields.
QVector<DesignRow> FieldDesigner::rowsOf(const cds::FieldDefs& fields) {
  QVector<DesignRow> rows;
  for (const cds::FieldDef& f : fields)
    rows.append({f.name, nameOfType(f.type), QString::number(f.size)});
  rows.append(DesignRow{});
  rows.append(DesignRow{});
  return rows;
}

QString FieldDesigner::nameExistsText() {
  return QStringLiteral(" Field Name already present in this new Database File.");
}
QString FieldDesigner::badSizeText() {
  return QStringLiteral(" Field Size must be a Number between 1 and 255.");
}
QString FieldDesigner::noTypeText() { return QStringLiteral(" Choose a Field Type for the new Field."); }
QString FieldDesigner::noFileNameText() {
  return QStringLiteral(" You must Enter a File Name to Save the Database File.");
}

}  // namespace brontel
