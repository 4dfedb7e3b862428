#include "platform/cds/Binding.h"

#include <sqlite3.h>

#include "common/displayname.h"

namespace cds {

void bindValue(sqlite3_stmt* stmt, int index, const QVariant& v) {
  if (!v.isValid() || v.isNull()) {
    sqlite3_bind_null(stmt, index);
    return;
  }
  switch (v.metaType().id()) {
    case QMetaType::QByteArray: {
      const QByteArray b = v.toByteArray();
      sqlite3_bind_blob64(stmt, index, b.constData(), sqlite3_uint64(b.size()), SQLITE_TRANSIENT);
      return;
    }
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
      sqlite3_bind_int64(stmt, index, v.toLongLong());
      return;
    case QMetaType::Double:
    case QMetaType::Float:
      sqlite3_bind_double(stmt, index, v.toDouble());
      return;
    default: {
      // Handed over as UTF-16: SQLite converts it into its own copy in one step.
      const QString t = v.toString();
      sqlite3_bind_text16(stmt, index, t.utf16(), int(t.size() * sizeof(char16_t)), SQLITE_TRANSIENT);
    }
  }
}

bool takesText(FieldType type) {
  return type == FieldType::AutoInc || isTextType(type) || type == FieldType::Date ||
         type == FieldType::DateTime;
}

// Binds a text cell as toStored and bindValue would store QString::fromUtf8(text): a text field
// cut to its size in UTF-16 units, "" as null, other fields' text as it stands. The bytes go in
// as they are, since SQLite keeps UTF-8 as given; the few cells the UTF-16 route would change
// take that route instead: bytes that are not UTF-8 (replaced), a leading byte-order mark
// (which SQLite drops from UTF-16) and a cut through a surrogate pair (whose first half stays).
void bindStoredText(sqlite3_stmt* stmt, int index, const FieldDef& field, QByteArrayView text) {
  if (!isTextType(field.type)) {
    sqlite3_bind_text64(stmt, index, text.isNull() ? "" : text.data(), sqlite3_uint64(text.size()),
                        SQLITE_STATIC, SQLITE_UTF8);
    return;
  }
  if (text.isEmpty()) {
    sqlite3_bind_null(stmt, index);
    return;
  }
  const qsizetype limit = field.type == FieldType::String && field.size > 0 ? field.size : -1;
  bool viaUtf16 = text.startsWith("\xEF\xBB\xBF");
  qsizetype units = 0, at = 0;
  while (!viaUtf16 && at < text.size()) {
    int len = 1, width = 1;
    if (static_cast<unsigned char>(text[at]) >= 0x80) {
      len = common::utf8SequenceAt(text, at);
      if (len == 0) {
        viaUtf16 = true;
        break;
      }
      width = len == 4 ? 2 : 1;
    }
    if (limit >= 0 && units + width > limit) {
      viaUtf16 = units < limit;
      break;
    }
    units += width;
    at += len;
  }
  if (viaUtf16) {
    bindValue(stmt, index, toStored(field, QString::fromUtf8(text)));
    return;
  }
  sqlite3_bind_text64(stmt, index, text.data(), sqlite3_uint64(at), SQLITE_STATIC, SQLITE_UTF8);
}

}  // namespace cds
