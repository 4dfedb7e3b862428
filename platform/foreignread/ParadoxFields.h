#pragma once
// The fields of a Paradox record: what the bytes of each kind of field show as, and what a
// typed value is written as, each field by itself so that an edit changes the bytes of the
// fields it names and no others.
#include <QByteArray>
#include <QString>
#include <QVariant>

#include "platform/foreignread/ParadoxDoc.h"

namespace foreignread {

// The value of field i of a record (its bytes in record) as the table shows it: a text in the
// table's code page, a number, a date, a time of day as "hh:mm:ss[.zzz]", a date and time as
// "yyyy-mm-ddThh:mm:ss[.zzz]"; null for an empty field.
QVariant readField(ParadoxDoc& doc, int i, const QByteArray& record);

// A typed value fitted to its field: the value in the form its rule holds, and for a text its
// bytes in the table's code page.
struct FittedField {
  QVariant value;
  QByteArray text;
};

// Fits a typed value to field i; false with *why (naming the field) when the field cannot
// hold it as it was typed, or is a kind not written here.
bool fitField(const ParadoxDoc& doc, int i, const QVariant& typed, FittedField* out, QString* why);

// Puts a fitted value into the bytes of field i of a record, leaving every other byte.
void writeField(ParadoxDoc& doc, int i, const FittedField& value, QByteArray* record);

// Puts a fitted value into a value of pxlib's form (a record to add); false when out of memory.
bool putField(ParadoxDoc& doc, int i, const FittedField& value, pxval_t* v);

}  // namespace foreignread
