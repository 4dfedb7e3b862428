#pragma once
#include <QByteArray>
#include <QString>

#include "platform/dbf/CodePage.h"

// A text typed over a stored one, as bytes of the table's code page. The user typed a part of it;
// every other character keeps the bytes it was stored as. A byte the code page leaves undefined
// reads as U+FFFD and has no way back through the code page, and a character that two byte
// sequences read alike would come back as the other one: re-encoded whole, the text would lose
// what the user never touched.
namespace dbf {

struct TypedOver {
  bool ok = false;
  QByteArray bytes;
  // When not ok: the stored byte that cannot be kept beside what was typed (one the code page
  // does not define where it stands), or -1 when the typed text holds a character the code page
  // cannot store.
  int strayByte = -1;
};

// `text` is the whole new text, `stored` the bytes the old one was read from (without the blanks
// that pad a field).
TypedOver encodeTypedOver(const QString& text, const QByteArray& stored, const CodePage& cp);

// The refusal of an edit that could only be written by losing such a stored byte.
QString strayByteRefusal(const QString& field, int byte, const CodePage& cp);

// A U+FFFD in a text checked before the stored one is at hand: it may stand for a stored byte
// that the edit keeps, which takes one byte; only the write can tell (encodeTypedOver). The text
// with each of them as such a byte, for the checks of what fits.
QString withStrayBytesKept(const QString& text);
inline constexpr char16_t kStrayByteMark = 0xFFFD;

}  // namespace dbf
