#pragma once
#include <QByteArray>
#include <QString>
#include <QVariant>

#include "common/fieldrule.h"
#include "platform/dbf/CodePage.h"
#include "platform/dbf/Format.h"

// One field's bytes as a value and back, with the checks a value passes before it is written.
namespace dbf {

// The text a grid shows and edits: C right-trimmed, N and F as stored without blanks,
// D as yyyy-MM-dd (the stored text when it is no date), L as "T" or "F" ("" when unset).
// Memo fields are not handled here (their bytes are a block number).
QString fieldText(const Field& f, const char* bytes, const CodePage& cp);

// Whether the field's text is read through the code page (character fields and types we only
// show as text); numbers, dates and logicals are ASCII by definition.
inline bool decodesText(const Field& f) {
  return !f.isFoxBinaryNumber() && !f.isDbase7Binary() && f.type != 'N' && f.type != 'F' && f.type != 'D' && f.type != 'L';
}

// The typed value: QString, qlonglong or double, QDate, bool; a null QVariant when blank.
QVariant fieldValue(const Field& f, const char* bytes, const CodePage& cp);
// What fieldValue() does for this field, for a caller that reads a field many times: the
// choice by type is made once.
using ValueReader = QVariant (*)(const Field& f, const char* bytes, const CodePage& cp);
ValueReader valueReaderFor(const Field& f);

// The memo block number a memo field holds; 0 when blank. Ten ASCII digits in dBase and
// FoxPro 2, a four-byte little-endian number in Visual FoxPro's four-byte memo fields.
quint32 memoBlock(const Field& f, const char* bytes);
QByteArray memoBlockBytes(const Field& f, quint32 block);

// What a field of each kind written here holds: the check of a value and the words that
// refuse one. Memos hold any text (the code page decides), numbers what their width and
// decimals lay out, Visual FoxPro's currency ten-thousandths in 64 bits.
common::FieldRule fieldRule(const Field& f);

// The bytes a text field's value is read from: the stored ones without the blanks after them.
QByteArray storedTextBytes(const Field& f, const char* bytes);

// The field's bytes (exactly f.length) for a value given as typed value or as the text the
// grid shows. A null or empty value writes a blank field. Returns false with a message
// naming the field when the value is outside its rule (fieldRule: never rounded, cut or wrapped
// into it) or the code page. A text typed over a stored one (`storedText`: storedTextBytes of
// the record's field) keeps the stored bytes of every character the user did not type.
bool encodeField(const Field& f, const QVariant& value, const CodePage& cp, QByteArray* out,
                 QString* error, const QByteArray* storedText = nullptr);

}  // namespace dbf
