#include "platform/dbf/Utf8Check.h"

#include "common/displayname.h"
#include "platform/dbf/CodePage.h"

namespace dbf {

Utf8Check::Utf8Check(const QList<Field>& fields, int recordLength) : recordLength_(recordLength) {
  for (const Field& f : fields)
    if (f.type == 'C') character_.append({f.offset, f.length});
}

bool Utf8Check::look(const char* records, quint32 count) {
  if (!valid_ || character_.isEmpty()) return valid_;
  // Most tables are plain ASCII throughout: a chunk without a single high byte needs no look at
  // its fields.
  if (CodePage::isAscii(records, qsizetype(count) * recordLength_)) return true;
  for (quint32 r = 0; r < count; ++r) {
    const char* raw = records + qsizetype(r) * recordLength_;
    for (const Span& f : std::as_const(character_)) {
      if (CodePage::isAscii(raw + f.offset, f.length)) continue;
      if (!common::isValidUtf8(QByteArray::fromRawData(raw + f.offset, f.length))) {
        valid_ = false;
        return false;
      }
      sawNonAscii_ = true;
    }
  }
  return true;
}

}  // namespace dbf
