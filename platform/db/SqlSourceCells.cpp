#include "platform/db/SqlSourceCells.h"

#include <QCoreApplication>
#include <QSqlDriver>
#include <QSqlQuery>
#include <algorithm>
#include <sqlite3.h>

#include "common/typedtext.h"
#include "platform/db/SqliteDeadline.h"

namespace db {

namespace {

// The length of the UTF-8 character at p (1 to 4 bytes) and its code point; 0 when the bytes
// there are no character (a stray byte, a cut or overlong sequence, a surrogate).
int utf8Character(const uchar* p, qsizetype left, char32_t* code) {
  const uchar c = p[0];
  if (c < 0x80) {
    *code = c;
    return 1;
  }
  int n = 0;
  char32_t cp = 0, least = 0;
  if (c >= 0xC2 && c <= 0xDF) n = 2, cp = c & 0x1F, least = 0x80;
  else if ((c & 0xF0) == 0xE0) n = 3, cp = c & 0x0F, least = 0x800;
  else if (c >= 0xF0 && c <= 0xF4) n = 4, cp = c & 0x07, least = 0x10000;
  else return 0;
  if (left < n) return 0;
  for (int i = 1; i < n; ++i) {
    if ((p[i] & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (p[i] & 0x3F);
  }
  if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  *code = cp;
  return n;
}

// Stored text as it is shown; `at` (optional) gets, for each character of the result, the
// offset of the bytes it stands for, and the whole size last.
QString decodeStored(const char* bytes, qsizetype size, QVector<qsizetype>* at) {
  QString text;
  text.reserve(size);
  if (at) at->clear();
  const auto* p = reinterpret_cast<const uchar*>(bytes);
  for (qsizetype i = 0; i < size;) {
    char32_t code = 0;
    const int n = utf8Character(p + i, size - i, &code);
    if (n == 0) {
      if (at) at->append(i);
      text += QChar(QChar::ReplacementCharacter);
      ++i;
      continue;
    }
    if (at) at->append(i);
    if (QChar::requiresSurrogates(code)) {
      if (at) at->append(i);  // the low half stands for the same bytes
      text += QChar(QChar::highSurrogate(code));
      text += QChar(QChar::lowSurrogate(code));
    } else {
      text += QChar(char16_t(code));
    }
    i += n;
  }
  if (at) at->append(size);
  return text;
}

// A cell as Qt's SQLite driver makes it; a long text or blob gives its head only, and *whole
// gets its size in bytes (-1 when the value is whole).
QVariant cell(sqlite3_stmt* s, int i, bool headOnly, qint64* whole) {
  *whole = -1;
  switch (sqlite3_column_type(s, i)) {
    case SQLITE_INTEGER: return QVariant(qlonglong(sqlite3_column_int64(s, i)));
    case SQLITE_FLOAT: return QVariant(sqlite3_column_double(s, i));
    // The driver gives every NULL as a null string, whatever the column.
    case SQLITE_NULL: return QVariant(QMetaType::fromType<QString>());
    case SQLITE_BLOB: {
      const auto* bytes = static_cast<const char*>(sqlite3_column_blob(s, i));
      const qint64 size = sqlite3_column_bytes(s, i);
      if (headOnly && size > Table::kCellHeadBytes) {
        *whole = size;
        return QVariant(QByteArray(bytes, Table::kCellHeadBytes));
      }
      return QVariant(QByteArray(bytes, size));
    }
    default: {
      // The bytes as stored, decoded here: one replacement character for each byte that is no
      // part of a UTF-8 character, as the edit that keeps those bytes counts them.
      const auto* utf8 = reinterpret_cast<const char*>(sqlite3_column_text(s, i));
      const qint64 size = sqlite3_column_bytes(s, i);
      if (headOnly && size > Table::kCellHeadBytes) {
        // A long text is never turned into a string whole.
        qint64 end = Table::kCellHeadBytes;
        // Never a character cut in two.
        while (end > 0 && (quint8(utf8[end]) & 0xC0) == 0x80) --end;
        *whole = size;
        return QVariant(decodeStored(utf8, end, nullptr) + QChar(0x2026));
      }
      return QVariant(decodeStored(utf8, size, nullptr));
    }
  }
}

}  // namespace

bool isUtf8(const QByteArray& bytes) {
  const auto* p = reinterpret_cast<const uchar*>(bytes.constData());
  char32_t code = 0;
  for (qsizetype i = 0, n = 0; i < bytes.size(); i += n)
    if ((n = utf8Character(p + i, bytes.size() - i, &code)) == 0) return false;
  return true;
}

QByteArray textTypedOver(const QByteArray& stored, const QString& typed) {
  QVector<qsizetype> at;
  const QString shown = decodeStored(stored.constData(), stored.size(), &at);
  auto [head, tail] = common::typedPart(shown, typed);
  // A character of two halves is kept or typed whole.
  if (head > 0 && shown[head - 1].isHighSurrogate()) --head;
  if (tail > 0 && shown[shown.size() - tail].isLowSurrogate()) --tail;
  return stored.left(at[head]) + typed.mid(head, typed.size() - head - tail).toUtf8() +
         stored.mid(at[shown.size() - tail]);
}

sqlite3* sqliteHandle(const QSqlDatabase& database) {
  const QVariant v = database.isValid() && database.driver() ? database.driver()->handle() : QVariant();
  if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0) return nullptr;
  return *static_cast<sqlite3* const*>(v.constData());
}

QVariant sqliteCell(sqlite3_stmt* statement, int column) {
  qint64 whole = -1;
  return cell(statement, column, false, &whole);
}

Row sqliteRow(sqlite3_stmt* statement, int skip, int columns) {
  Row row;
  qint64 whole = -1;
  const int given = std::min(columns, sqlite3_column_count(statement) - skip);
  row.values.resize(columns);
  for (int c = 0; c < given; ++c) {
    row.values[c] = cell(statement, skip + c, true, &whole);
    if (whole >= 0) row.cut.insert(c, whole);
  }
  return row;
}

namespace {

// A later statement of a page gave other rows than the first (a result code of our own).
constexpr int kRowsMoved = -2;

// One statement of a page: each row's key and the columns from..from+n-1 of `columns`. The
// first statement adds the rows; each later one must give the same rows, key for key, and
// fills in its columns.
bool selectColumns(sqlite3* handle, const QString& name, const RowIdentity& id, const QStringList& columns, int from,
                   int n, int first, int count, const QVariant& previous, QVector<Row>* rows, qsizetype firstRow,
                   QString* error, SqliteDeadline* deadline) {
  const QString table = quoted(name);
  const QString selected = (id.keys + columns.mid(from, n)).join(QStringLiteral(", "));
  // Seeking by the last key of the page before is as quick at the end of a long table as at
  // its start; a jump into the middle counts rows once.
  const bool seek = previous.isValid() && !id.after.isEmpty();
  const QString sql = seek ? QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY %4 LIMIT ?")
                                 .arg(selected, table, id.after, id.order)
                           : QStringLiteral("SELECT %1 FROM %2 ORDER BY %3 LIMIT ? OFFSET ?").arg(selected, table, id.order);
  sqlite3_stmt* statement = nullptr;
  const QByteArray text = sql.toUtf8();
  if (sqlite3_prepare_v2(handle, text.constData(), int(text.size()), &statement, nullptr) != SQLITE_OK) {
    *error = QString::fromUtf8(sqlite3_errmsg(handle));
    sqlite3_finalize(statement);
    return false;
  }
  int at = 1;
  if (seek && !(at = bindKey(statement, at, id, previous))) {
    *error = QCoreApplication::translate("db", "The row cannot be named.");
    sqlite3_finalize(statement);
    return false;
  }
  sqlite3_bind_int(statement, at++, count);
  if (!seek) sqlite3_bind_int(statement, at, first);
  const int skip = int(id.keys.size());
  const bool adds = from == 0;
  qsizetype row = firstRow;
  int rc;
  while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
    if (adds) {
      rows->append(sqliteRow(statement, skip, n));
      rows->last().values.resize(columns.size());
      rows->last().key = keyOf(statement, id);
    } else {
      if (row >= rows->size() || (*rows)[row].key != keyOf(statement, id)) {
        rc = kRowsMoved;
        break;
      }
      const Row part = sqliteRow(statement, skip, n);
      Row& whole = (*rows)[row];
      for (int c = 0; c < n; ++c) whole.values[from + c] = part.values[c];
      for (auto cut = part.cut.constBegin(); cut != part.cut.constEnd(); ++cut) whole.cut.insert(from + cut.key(), *cut);
    }
    ++row;
    if (deadline && deadline->passed()) {
      rc = SQLITE_INTERRUPT;
      break;
    }
  }
  if (rc == SQLITE_DONE && !adds && row != rows->size()) rc = kRowsMoved;
  // A statement stopped part way ends like a failed one.
  if (rc == kRowsMoved)
    *error = QCoreApplication::translate("db", "The rows of the table \"%1\" changed while they were read.").arg(name);
  else if (rc != SQLITE_DONE)
    *error = QString::fromUtf8(sqlite3_errmsg(handle));
  sqlite3_finalize(statement);
  return rc == SQLITE_DONE;
}

}  // namespace

bool selectSqlitePage(const QSqlDatabase& db, const QString& name, const RowIdentity& id, const QStringList& columns,
                      int first, int count, const QVariant& previous, QVector<Row>* rows, QString* error,
                      SqliteDeadline* deadline) {
  sqlite3* handle = sqliteHandle(db);
  if (!handle) {
    *error = QCoreApplication::translate("db", "The database is not open.");
    return false;
  }
  // A result holds as many columns as the library allows (2,000 unless it was built otherwise),
  // the key's among them: a table as wide as that is read by several statements, side by side,
  // within one read of the file so they see the same rows.
  const int room = sqlite3_limit(handle, SQLITE_LIMIT_COLUMN, -1) - int(id.keys.size());
  if (room < 1) {
    *error = QCoreApplication::translate("db", "The key of the table \"%1\" has more columns than SQLite reads at once.")
                 .arg(name);
    return false;
  }
  const int total = int(columns.size());
  if (total <= room)
    return selectColumns(handle, name, id, columns, 0, total, first, count, previous, rows, rows->size(), error,
                         deadline);
  if (sqlite3_exec(handle, "SAVEPOINT page_read", nullptr, nullptr, nullptr) != SQLITE_OK) {
    *error = QString::fromUtf8(sqlite3_errmsg(handle));
    return false;
  }
  const qsizetype firstRow = rows->size();
  bool ok = true;
  for (int from = 0; ok && from < total; from += room)
    ok = selectColumns(handle, name, id, columns, from, std::min(room, total - from), first, count, previous, rows,
                       firstRow, error, deadline);
  sqlite3_exec(handle, "RELEASE page_read", nullptr, nullptr, nullptr);
  if (!ok) rows->resize(firstRow);
  return ok;
}

}  // namespace db
