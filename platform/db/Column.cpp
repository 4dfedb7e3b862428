/*
 * Sorts declared SQL types into the kinds the views work with, by looking for known words in the
 * upper-cased declaration, and quotes names for use in SQL text.
 */
#include "platform/db/Column.h"

#include <QRegularExpression>

namespace db {

Kind kindFromDeclaredType(const QString& declared, int* size) {
  const QString t = declared.trimmed().toUpper();
  static const QRegularExpression lengthRe(QStringLiteral("\\(\\s*(\\d+)"));
  const auto m = lengthRe.match(t);
  const int length = m.hasMatch() ? m.captured(1).toInt() : 0;
  if (size) *size = 0;
  const auto has = [&](const char* word) { return t.contains(QLatin1String(word)); };
  if (has("IMAGE") || has("GRAPHIC") || has("PICTURE") || has("PHOTO")) return Kind::Graphic;
  // The order of the tests decides, since the words overlap: "BLOB SUB_TYPE TEXT" has to meet this
  // test before the one for BLOB.
  if (has("BLOB SUB_TYPE 1") || has("BLOB SUB_TYPE TEXT") || has("MEMO") || has("CLOB") ||
      has("LONGTEXT") || has("NTEXT"))
    return Kind::Memo;
  if (has("BOOL")) return Kind::Boolean;
  if (has("BLOB") || has("BINARY") || has("BYTEA") || has("OLE") || has("VARBINARY")) return Kind::Blob;
  if (has("DATE") || has("TIME")) return Kind::Date;
  // "VARCHAR(20)" gives Text with size 20. "VARCHAR" alone gives Memo, and so does a length too
  // large for an int, which toInt() turns into 0.
  if (has("CHAR") || has("TEXT") || has("STRING")) {
    // A text type without a length holds text of any length: a memo.
    if (length == 0) return Kind::Memo;
    if (size) *size = length;
    return Kind::Text;
  }
  if (has("INT") || has("NUM") || has("DEC") || has("REAL") || has("FLOA") || has("DOUB") ||
      has("MONEY") || has("CURRENCY"))
    return Kind::Number;
  if (t.isEmpty()) return Kind::Text;  // SQLite's untyped columns hold anything
  return Kind::Text;
}

bool isBinary(Kind kind) { return kind == Kind::Blob || kind == Kind::Graphic; }

QString quoted(const QString& identifier) {
  QString s = identifier;
  s.replace(QLatin1Char('"'), QLatin1String("\"\""));
  return QLatin1Char('"') + s + QLatin1Char('"');
}

}  // namespace db
