#pragma once
#include <QByteArrayView>
#include <QVariant>

#include "platform/cds/FieldDef.h"

struct sqlite3_stmt;

// How values reach a record file's statements; inside the record layer only.
namespace cds {

// Binds a value in stored form (see toStored): null, bytes, integer, floating point or text.
void bindValue(sqlite3_stmt* stmt, int index, const QVariant& v);

// True when a field of this type can be given as text (see TextRows).
bool takesText(FieldType type);

// Binds a text cell of a field (UTF-8) so that the file holds what bindValue(toStored(field,
// QString::fromUtf8(text))) would give it. The bytes are bound in place: they must stay as they
// are until the statement is stepped.
void bindStoredText(sqlite3_stmt* stmt, int index, const FieldDef& field, QByteArrayView text);

}  // namespace cds
