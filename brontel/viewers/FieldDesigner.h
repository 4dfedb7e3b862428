#pragma once
#include <QString>
#include <QStringList>
#include <QVector>

#include "platform/cds/FieldDef.h"

namespace brontel {

// One row of the designer's field list: what the user typed, as text.
struct DesignRow {
  QString name, type, size;
  bool operator==(const DesignRow&) const = default;
};

// The rules of the new-file designer, apart from its controls. The list always ends with the
// empty entry row, which is never a field.
class FieldDesigner {
 public:
  // The type names offered, in the list's order, and the field type each stands for.
  static const QStringList& typeNames();
  static cds::FieldType typeAt(int position);
  static constexpr int kStringPosition = 11;

  // Position of the first type name equal to text; -1 when none is.
  static int FieldTypeIndex(const QString& text);
  // The field type of a name (both trimmed); false when none matches.
  static bool FieldTypeOfName(const QString& text, cds::FieldType* type);
  // The type name of a field type ("" when the list has none for it).
  static QString nameOfType(cds::FieldType type);

  // True when any row's name (the entry row included) equals name, ignoring case.
  static bool FieldNameExists(const QVector<DesignRow>& rows, const QString& name);

  enum class Added { Yes, NameExists, BadSize, NoType };
  // Adds the typed field into the entry row and appends a new entry row. A type other than
  // String empties *size (the input); a String without size gets "10".
  static Added addField(QVector<DesignRow>* rows, const QString& name, int typePosition,
                        QString* size);

  // The field definitions of every row but the blank entry rows at the end. False with *error
  // when a row cannot be a field (no type, a name used twice, a name left empty).
  static bool fieldDefs(const QVector<DesignRow>& rows, cds::FieldDefs* defs, QString* error);

  // The rows shown for an opened file's fields, plus the two empty rows the list ends with.
  static QVector<DesignRow> rowsOf(const cds::FieldDefs& fields);

  // The messages the designer shows, as the program words them.
  static QString nameExistsText();
  static QString badSizeText();
  static QString noTypeText();
  static QString noFileNameText();
};

}  // namespace brontel
