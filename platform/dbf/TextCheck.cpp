#include "platform/dbf/TextCheck.h"

#include "common/displayname.h"
#include "platform/dbf/CodePage.h"

namespace dbf {

namespace {

// Bytes with no character in Windows-1252. A DOS program writes them for "ü", "É", "æ", "¥"
// and the like (code pages 437 and 850 agree on these); a Windows program never writes them.
bool holdsDosOnlyByte(const char* bytes, int length) {
  for (int i = 0; i < length; ++i) {
    switch (quint8(bytes[i])) {
      case 0x81: case 0x8D: case 0x8F: case 0x90: case 0x9D: return true;
      default: break;
    }
  }
  return false;
}

}  // namespace

TextCheck::TextCheck(const QList<Field>& fields, int recordLength) : recordLength_(recordLength) {
  for (const Field& f : fields)
    if (f.type == 'C') character_.append({f.offset, f.length});
}

bool TextCheck::look(const char* records, quint32 count) {
  if ((!utf8_ && sawDos_) || character_.isEmpty()) return false;
  // Most tables are plain ASCII throughout: a chunk without a single high byte needs no look at
  // its fields.
  if (CodePage::isAscii(records, qsizetype(count) * recordLength_)) return true;
  for (quint32 r = 0; r < count; ++r) {
    const char* raw = records + qsizetype(r) * recordLength_;
    for (const Span& f : std::as_const(character_)) {
      if (CodePage::isAscii(raw + f.offset, f.length)) continue;
      sawNonAscii_ = true;
      if (utf8_ && !common::isValidUtf8(QByteArray::fromRawData(raw + f.offset, f.length)))
        utf8_ = false;
      if (!sawDos_ && holdsDosOnlyByte(raw + f.offset, f.length)) sawDos_ = true;
      if (!utf8_ && sawDos_) return false;
    }
  }
  return true;
}

TextGuess TextCheck::guess() const {
  if (utf8_ && sawNonAscii_) return TextGuess::Utf8;
  return sawDos_ ? TextGuess::Dos : TextGuess::Windows1252;
}

}  // namespace dbf
