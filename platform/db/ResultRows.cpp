/*
 * Runs one statement through SQLite's own interface and packs its rows into a single buffer, each
 * cell as a tag byte followed by its bytes. rows_ is the index to it all: an entry of 0 or more is
 * an offset into data_, a negative one points into changed_, where edited and added rows are held
 * whole. Reading a packed cell means walking the cells before it, since their lengths vary. Edits
 * never touch the buffer or the database.
 */
#include "platform/db/ResultRows.h"

#include <QCoreApplication>
#include <QScopeGuard>
#include <QSqlDriver>
#include <cstring>
#include <sqlite3.h>

#include "platform/db/SqlSourceCells.h"
#include "platform/db/SqliteBind.h"

namespace db {

namespace {

QString tr(const char* text) { return QCoreApplication::translate("db", text); }

template <typename T>
T take(const char* p) {
  // Numbers follow one-byte tags and so lie at unaligned addresses; they must be copied out, not
  // read through a cast pointer.
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

}  // namespace

// Everything is gathered in local variables and moved to the members only after the last step
// succeeded, which is what keeps the earlier rows on failure.
bool ResultRows::run(const QSqlDatabase& database, const QString& statement, const QVariantList& values,
                     QString* error) {
  sqlite3* db = sqliteHandle(database);
  if (!db) {
    *error = tr("The database is not open.");
    return false;
  }
  const QByteArray sql = statement.toUtf8();
  sqlite3_stmt* stmt = nullptr;
  const char* tail = nullptr;
  if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &stmt, &tail) != SQLITE_OK) {
    *error = QString::fromUtf8(sqlite3_errmsg(db));
    sqlite3_finalize(stmt);
    return false;
  }
  const auto done = qScopeGuard([&] { sqlite3_finalize(stmt); });
  // stmt is null when the text holds no statement, as with blanks only. "SELECT 1; " passes, since
  // the rest is blank; "SELECT 1; SELECT 2" is refused before anything runs.
  if (!stmt || (tail && !QByteArray(tail).trimmed().isEmpty())) {
    *error = tr("Only one statement can be run at a time.");
    return false;
  }
  // SQLite numbers parameters from 1, the list from 0.
  for (int i = 0; i < values.size(); ++i) bindLikeQt(stmt, i + 1, values[i]);

  const int columns = sqlite3_column_count(stmt);
  QStringList names;
  for (int c = 0; c < columns; ++c) names << QString::fromUtf8(sqlite3_column_name(stmt, c)).remove(QLatin1Char('"'));
  QByteArray data;
  QVector<qsizetype> rows;
  QVector<int> types(columns), sizes(columns);
  int step;
  while ((step = sqlite3_step(stmt)) == SQLITE_ROW) {
    // The row's size first, then one copy into room made once: appending value by value costs
    // more than the query itself on a result of tens of thousands of rows.
    qsizetype need = 0;
    // A number takes 9 bytes (tag and 8), a NULL 1, text or a blob 5 (tag and length) plus its
    // bytes. The row 7, NULL, "abc" needs 9 + 1 + 8 = 18.
    for (int c = 0; c < columns; ++c) {
      types[c] = sqlite3_column_type(stmt, c);
      switch (types[c]) {
        case SQLITE_INTEGER:
        case SQLITE_FLOAT: need += 9; break;
        case SQLITE_NULL: need += 1; break;
        case SQLITE_BLOB:
          sizes[c] = sqlite3_column_bytes(stmt, c);
          need += 5 + sizes[c];
          break;
        default:
          sqlite3_column_text(stmt, c);  // the text as UTF-8 first, so its size is the UTF-8 one
          sizes[c] = sqlite3_column_bytes(stmt, c);
          need += 5 + sizes[c];
      }
    }
    const qsizetype at = data.size();
    // Room at least doubles when it runs out, so the rows already packed are seldom copied again.
    if (data.capacity() < at + need) data.reserve(qMax(2 * data.capacity(), at + need));
    data.resize(at + need);
    char* p = data.data() + at;
    // An offset is kept, not a pointer, because the buffer moves when it grows.
    rows << at;
    for (int c = 0; c < columns; ++c) {
      switch (types[c]) {
        case SQLITE_INTEGER: {
          *p++ = Integer;
          const qint64 v = sqlite3_column_int64(stmt, c);
          std::memcpy(p, &v, 8);
          p += 8;
          break;
        }
        case SQLITE_FLOAT: {
          *p++ = Float;
          const double v = sqlite3_column_double(stmt, c);
          std::memcpy(p, &v, 8);
          p += 8;
          break;
        }
        case SQLITE_NULL: *p++ = Null; break;
        default: {
          const bool blob = types[c] == SQLITE_BLOB;
          *p++ = blob ? Blob : Text;
          const qint32 size = sizes[c];
          std::memcpy(p, &size, 4);
          p += 4;
          const void* bytes = blob ? sqlite3_column_blob(stmt, c) : sqlite3_column_text(stmt, c);
          // SQLite gives a null pointer for an empty blob, which memcpy must not get even for zero
          // bytes.
          if (size > 0) std::memcpy(p, bytes, size);
          p += size;
        }
      }
    }
  }
  if (step != SQLITE_DONE) {
    *error = QString::fromUtf8(sqlite3_errmsg(db));
    return false;
  }
  names_ = names;
  precision_ = database.numericalPrecisionPolicy();
  data_ = std::move(data);
  rows_ = std::move(rows);
  changed_.clear();
  return true;
}

// Only for rows still in data_, with column in range. In the row 7, NULL, "abc", column 2 is found
// by skipping 9 and 1 bytes; the result points at the tag.
const char* ResultRows::cell(int row, int column) const {
  const char* p = data_.constData() + rows_[row];
  for (int c = 0; c < column; ++c) {
    switch (Tag(*p++)) {
      case Integer:
      case Float: p += 8; break;
      case Text:
      case Blob: p += 4 + take<qint32>(p); break;
      case Null: break;
    }
  }
  return p;
}

QVariant ResultRows::value(int row, int column) const {
  if (row < 0 || row >= rows_.size() || column < 0 || column >= columnCount()) return QVariant();
  // Entry -1 is index 0 in changed_, -2 is index 1.
  if (rows_[row] < 0) return changed_[-1 - rows_[row]].value(column);
  const char* p = cell(row, column);
  switch (Tag(*p++)) {
    case Integer: return QVariant(qlonglong(take<qint64>(p)));
    case Float: {
      const double d = take<double>(p);
      switch (precision_) {
        case QSql::LowPrecisionInt32: return QVariant(int(d));
        case QSql::LowPrecisionInt64: return QVariant(qlonglong(d));
        default: return QVariant(d);
      }
    }
    case Text: return QString::fromUtf8(p + 4, take<qint32>(p));
    case Blob: return QByteArray(p + 4, take<qint32>(p));
    case Null: break;
  }
  // The Qt SQLite driver gives every NULL as a null string, whatever the column.
  return QVariant(QMetaType::fromType<QString>());
}

QVector<QVariant> ResultRows::row(int row) const {
  QVector<QVariant> out(columnCount());
  for (int c = 0; c < out.size(); ++c) out[c] = value(row, c);
  return out;
}

void ResultRows::setValue(int row, int column, const QVariant& value) {
  if (row < 0 || row >= rows_.size() || column < 0 || column >= columnCount()) return;
  if (rows_[row] >= 0) {
    // The row is copied out before its entry is replaced, since row() still reads through the old
    // one. Later changes to it find the copy.
    changed_ << this->row(row);
    rows_[row] = -qsizetype(changed_.size());
  }
  changed_[-1 - rows_[row]][column] = value;
}

void ResultRows::append(const QVector<QVariant>& values) {
  QVector<QVariant> row = values;
  // Short rows are filled with null values and long ones cut, so value() can rely on the width.
  row.resize(columnCount());
  changed_ << row;
  rows_ << -qsizetype(changed_.size());
}

void ResultRows::remove(int row) {
  // Only the entry goes. The row's data stays in data_ or changed_, so the other entries remain
  // valid.
  if (row >= 0 && row < rows_.size()) rows_.remove(row);
}

}  // namespace db
