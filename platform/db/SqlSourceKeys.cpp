#include "platform/db/SqlSourceKeys.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <cstring>
#include <functional>
#include <sqlite3.h>

#include "platform/db/Column.h"
#include "platform/db/SqlSourceCells.h"
#include "platform/db/SqliteBind.h"

namespace db {

namespace {

QString keyWords(const char* text) { return QCoreApplication::translate("db", text); }

// A key part as stored: a tag, then 8 bytes of a number or 4 bytes of length and the bytes of a
// text or blob. One byte array for the whole key, so it compares equal only to the same key and
// comes back unchanged from a staged copy, which holds it as a blob.
constexpr char kKeyNull = 'N', kKeyInteger = 'I', kKeyFloat = 'F', kKeyText = 'T', kKeyBlob = 'B';

void appendPart(QByteArray* key, sqlite3_stmt* s, int i) {
  switch (sqlite3_column_type(s, i)) {
    case SQLITE_INTEGER: {
      const qint64 v = sqlite3_column_int64(s, i);
      key->append(kKeyInteger).append(reinterpret_cast<const char*>(&v), 8);
      return;
    }
    case SQLITE_FLOAT: {
      const double v = sqlite3_column_double(s, i);
      key->append(kKeyFloat).append(reinterpret_cast<const char*>(&v), 8);
      return;
    }
    case SQLITE_NULL: key->append(kKeyNull); return;
    default: {
      const bool blob = sqlite3_column_type(s, i) == SQLITE_BLOB;
      // The bytes as stored: a text is never turned into a string and back.
      const void* bytes = blob ? sqlite3_column_blob(s, i) : sqlite3_column_text(s, i);
      const qint32 size = sqlite3_column_bytes(s, i);
      key->append(blob ? kKeyBlob : kKeyText).append(reinterpret_cast<const char*>(&size), 4);
      if (size > 0) key->append(static_cast<const char*>(bytes), size);
    }
  }
}

// Binds the parts of an encoded key from `at` on; the next free parameter, or 0 when key is no
// key of `parts` parts.
int bindParts(sqlite3_stmt* s, int at, const QByteArray& key, int parts) {
  const char* p = key.constData();
  const char* end = p + key.size();
  for (int i = 0; i < parts; ++i, ++at) {
    if (p >= end) return 0;
    const char tag = *p++;
    if (tag == kKeyNull) {
      sqlite3_bind_null(s, at);
    } else if (tag == kKeyInteger || tag == kKeyFloat) {
      if (end - p < 8) return 0;
      if (tag == kKeyInteger) {
        qint64 v;
        std::memcpy(&v, p, 8);
        sqlite3_bind_int64(s, at, v);
      } else {
        double v;
        std::memcpy(&v, p, 8);
        sqlite3_bind_double(s, at, v);
      }
      p += 8;
    } else if (tag == kKeyText || tag == kKeyBlob) {
      qint32 size;
      if (end - p < 4) return 0;
      std::memcpy(&size, p, 4);
      p += 4;
      if (size < 0 || end - p < size) return 0;
      // An empty blob is bound as one, never as NULL.
      if (tag == kKeyBlob) sqlite3_bind_blob(s, at, size ? p : "", size, SQLITE_TRANSIENT);
      else sqlite3_bind_text(s, at, size ? p : "", size, SQLITE_TRANSIENT);
      p += size;
    } else {
      return 0;
    }
  }
  return p == end ? at : 0;
}

bool isIntegerKey(const QVariant& v) {
  const int t = v.typeId();
  return t == QMetaType::LongLong || t == QMetaType::Int || t == QMetaType::UInt;
}

// Whether this connection can compare by the collation.
bool knowsCollation(const QSqlDatabase& db, const QString& collation) {
  QSqlQuery probe(db);
  return probe.prepare(QStringLiteral("SELECT '' = '' COLLATE %1").arg(quoted(collation)));
}

// Runs a statement without results on the connection; false with *code and *error.
bool runQuietly(sqlite3* h, const char* sql, int* code, QString* error) {
  const int rc = sqlite3_exec(h, sql, nullptr, nullptr, nullptr);
  if (rc == SQLITE_OK) return true;
  if (code) *code = rc & 0xff;
  if (error) *error = QString::fromUtf8(sqlite3_errmsg(h));
  return false;
}

}  // namespace

QString unknownCollation(const QString& sqliteMessage) {
  static const QRegularExpression words(QStringLiteral("^no such collation sequence: (.*)$"));
  const QRegularExpressionMatch m = words.match(sqliteMessage);
  return m.hasMatch() ? m.captured(1) : QString();
}

QString foreignKeyRefusal(const QSqlDatabase& db, const QString& table, const QMap<QString, QVariant>& old) {
  QSet<QString> edited;
  QHash<QString, QVariant> was;
  for (auto it = old.begin(); it != old.end(); ++it) {
    edited.insert(it.key().toLower());
    was.insert(it.key().toLower(), it.value());
  }
  QStringList parents, children;
  QSqlQuery own(db);
  if (own.exec(QStringLiteral("PRAGMA foreign_key_list(%1)").arg(quoted(table))))
    while (own.next())
      if (edited.contains(own.value(3).toString().toLower()) && !parents.contains(own.value(2).toString()))
        parents << own.value(2).toString();
  // A key named without its columns refers to the parent's primary key.
  QSet<QString> primary;
  QSqlQuery info(db);
  if (info.exec(QStringLiteral("PRAGMA table_info(%1)").arg(quoted(table))))
    while (info.next())
      if (info.value(5).toInt() > 0) primary.insert(info.value(1).toString().toLower());
  QSqlQuery others(db);
  if (others.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'")))
    while (others.next()) {
      const QString child = others.value(0).toString();
      QSqlQuery keys(db);
      if (!keys.exec(QStringLiteral("PRAGMA foreign_key_list(%1)").arg(quoted(child)))) continue;
      while (keys.next()) {
        if (keys.value(2).toString().compare(table, Qt::CaseInsensitive) != 0) continue;
        QString to = keys.value(4).toString().toLower();
        if (keys.value(4).isNull() || to.isEmpty()) to = primary.size() == 1 ? *primary.begin() : QString();
        if (!edited.contains(to) || children.contains(child)) continue;
        // Only a table whose rows hold the old value kept it from changing.
        QSqlQuery holds(db);
        holds.prepare(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ? LIMIT 1")
                          .arg(quoted(child), quoted(keys.value(3).toString())));
        holds.addBindValue(was.value(to));
        if (holds.exec() && holds.next()) children << child;
      }
    }
  const auto names = [](const QStringList& tables) {
    QStringList quotedNames;
    for (const QString& t : tables) quotedNames << QStringLiteral("\"%1\"").arg(t);
    return quotedNames.join(QStringLiteral(", "));
  };
  QStringList said;
  if (!parents.isEmpty())
    said << keyWords("the new value must name a row of %1").arg(names(parents));
  if (!children.isEmpty())
    said << keyWords("rows of %1 refer to the old value").arg(names(children));
  return said.join(keyWords(", or "));
}

bool sqliteIdentity(const QSqlDatabase& db, const QString& table, bool view, RowIdentity* id, QString* error) {
  *id = RowIdentity();
  if (view) {
    id->readOnly = keyWords("A view cannot be changed.");
    return true;
  }
  // Every column, hidden and generated ones too: any of them may hide a name of the row number.
  QSet<QString> names;
  QSet<QString> notNull;
  QStringList primary;
  QString primaryType;
  QSqlQuery columns(db);
  if (columns.exec(QStringLiteral("PRAGMA table_xinfo(%1)").arg(quoted(table))))
    while (columns.next()) {
      const QString name = columns.value(1).toString();
      names.insert(name.toLower());
      if (columns.value(3).toInt() != 0) notNull.insert(name);
      if (columns.value(5).toInt() > 0) {
        primary << name;
        primaryType = columns.value(2).toString();
      }
    }
  QString index;
  QSqlQuery list(db);
  if (list.exec(QStringLiteral("PRAGMA index_list(%1)").arg(quoted(table))))
    while (list.next())
      if (list.value(3).toString() == QLatin1String("pk")) index = list.value(1).toString();
  // The primary key's columns with their direction and collation; an index of a table with
  // rowid ends in the rowid (column -1), one without rowid never does.
  struct Part {
    QString column, collation;
    bool descending;
  };
  QVector<Part> key;
  bool withoutRowid = false;
  if (!index.isEmpty()) {
    QSqlQuery info(db);
    withoutRowid = info.exec(QStringLiteral("PRAGMA index_xinfo(%1)").arg(quoted(index)));
    while (info.next()) {
      if (info.value(1).toInt() < 0) withoutRowid = false;
      else if (info.value(5).toInt() == 1)
        key.append({info.value(2).toString(), info.value(4).toString(), info.value(3).toInt() != 0});
    }
  }
  if (!withoutRowid) {
    for (const char* name : {"rowid", "_rowid_", "oid"})
      if (!names.contains(QLatin1String(name))) {
        const QString n = QString::fromLatin1(name);
        *id = {RowIdentity::By::Rowid, {n}, n, n + QStringLiteral(" > ?"), n + QStringLiteral(" = ?"), {}};
        return true;
      }
    // Every name is a column's. A column declared INTEGER PRIMARY KEY is the row number itself.
    if (index.isEmpty() && primary.size() == 1 && primaryType.compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0) {
      const QString n = quoted(primary.first());
      *id = {RowIdentity::By::Rowid, {n}, n, n + QStringLiteral(" > ?"), n + QStringLiteral(" = ?"), {}};
      return true;
    }
    // Otherwise only a primary key that holds no NULL names one row.
    bool named = !key.isEmpty();
    for (const Part& p : key) named = named && notNull.contains(p.column);
    if (!named) {
      id->readOnly = keyWords("Shown read-only: its columns rowid, _rowid_ and oid hide SQLite's row numbers, and "
                              "no key tells its rows apart.");
      return true;
    }
  }
  if (key.isEmpty()) {
    *error = keyWords("The key of the table \"%1\" cannot be read.").arg(table);
    return false;
  }
  QStringList terms, compared, matched;
  QSet<bool> directions;
  for (const Part& p : key) {
    if (!knowsCollation(db, p.collation)) {
      *id = RowIdentity();
      if (withoutRowid) {
        id->unreadable = keyWords("The table \"%1\" cannot be read: its rows are kept in the order of the collation "
                                  "\"%2\", which only the program that made the file has.")
                             .arg(table, p.collation);
        id->readOnly = id->unreadable;
        return true;
      }
      id->readOnly = keyWords("Shown read-only: its key needs the collation \"%1\", which only the program that "
                              "made the file has.")
                         .arg(p.collation);
      return true;
    }
    // The key's own collation, written out even when it is BINARY: a bare column compares by
    // the column's collation, which may differ from the key's.
    const QString collated = quoted(p.column) + QStringLiteral(" COLLATE ") + quoted(p.collation);
    id->keys << quoted(p.column);
    terms << collated + (p.descending ? QStringLiteral(" DESC") : QString());
    compared << collated;
    matched << collated + QStringLiteral(" = ?");
    directions.insert(p.descending);
  }
  id->by = RowIdentity::By::Key;
  id->order = terms.join(QStringLiteral(", "));
  id->match = matched.join(QStringLiteral(" AND "));
  // Seeking needs one direction for the whole key; a key of mixed directions pages by OFFSET.
  if (directions.size() == 1) {
    const QString op = *directions.begin() ? QStringLiteral(" < ") : QStringLiteral(" > ");
    QStringList marks;
    for (int i = 0; i < id->keys.size(); ++i) marks << QStringLiteral("?");
    id->after = id->keys.size() == 1 ? compared.first() + op + QStringLiteral("?")
                                     : QStringLiteral("(%1)%2(%3)").arg(compared.join(QStringLiteral(", ")), op,
                                                                        marks.join(QStringLiteral(", ")));
  }
  return true;
}

QVariant keyOf(sqlite3_stmt* statement, const RowIdentity& id) {
  if (id.by != RowIdentity::By::Key) return QVariant(qlonglong(sqlite3_column_int64(statement, 0)));
  QByteArray key;
  for (int i = 0; i < id.keys.size(); ++i) appendPart(&key, statement, i);
  return key;
}

int bindKey(sqlite3_stmt* statement, int at, const RowIdentity& id, const QVariant& key) {
  if (id.by == RowIdentity::By::Key)
    return key.typeId() == QMetaType::QByteArray ? bindParts(statement, at, key.toByteArray(), int(id.keys.size()))
                                                 : 0;
  if (!isIntegerKey(key)) return 0;
  sqlite3_bind_int64(statement, at, key.toLongLong());
  return at + 1;
}

int updateSqliteRow(const QSqlDatabase& db, const QString& table, const RowIdentity& id, const QVariant& key,
                    const QMap<QString, QVariant>& values, int* code, QString* error) {
  *code = SQLITE_ERROR;
  sqlite3* h = sqliteHandle(db);
  if (!h || id.match.isEmpty() || values.isEmpty()) {
    *error = keyWords("The row cannot be named.");
    return -1;
  }
  QStringList sets;
  for (auto it = values.begin(); it != values.end(); ++it) sets << quoted(it.key()) + QStringLiteral(" = ?");
  // OR ABORT: a key column's own "ON CONFLICT REPLACE" would remove another row to make room.
  const QByteArray sql = QStringLiteral("UPDATE OR ABORT %1 SET %2 WHERE %3")
                             .arg(quoted(table), sets.join(QStringLiteral(", ")), id.match)
                             .toUtf8();
  const bool wasAutocommit = sqlite3_get_autocommit(h) != 0;
  if (!runQuietly(h, "SAVEPOINT row_edit", code, error)) return -1;
  sqlite3_stmt* s = nullptr;
  int changed = -1;
  if (sqlite3_prepare_v2(h, sql.constData(), int(sql.size()), &s, nullptr) != SQLITE_OK) {
    *code = sqlite3_errcode(h) & 0xff;
    *error = QString::fromUtf8(sqlite3_errmsg(h));
  } else {
    int at = 1;
    for (const QVariant& v : values) bindStored(s, at++, v);
    if (!bindKey(s, at, id, key)) {
      *error = keyWords("The row cannot be named.");
    } else {
      const int rc = sqlite3_step(s);
      if (rc == SQLITE_DONE) {
        changed = sqlite3_changes(h);
      } else {
        *code = rc & 0xff;
        *error = QString::fromUtf8(sqlite3_errmsg(h));
      }
    }
  }
  sqlite3_finalize(s);
  if (changed != 1) {
    // Anything but the one row is taken back whole.
    runQuietly(h, "ROLLBACK TO row_edit", nullptr, nullptr);
    runQuietly(h, "RELEASE row_edit", nullptr, nullptr);
    return changed;
  }
  if (!runQuietly(h, "RELEASE row_edit", code, error)) {
    // The commit failed (a full disk, a lock): nothing of it stays.
    if (wasAutocommit) runQuietly(h, "ROLLBACK", nullptr, nullptr);
    return -1;
  }
  return 1;
}

namespace {

// Runs `SELECT column` for the one row of key and hands the statement on that row to take.
bool selectOneCell(const QSqlDatabase& db, const QString& table, const RowIdentity& id, const QVariant& key,
                   const QString& column, const std::function<void(sqlite3_stmt*)>& take, QString* error) {
  sqlite3* h = sqliteHandle(db);
  if (!h) {
    *error = keyWords("The database is not open.");
    return false;
  }
  const QString where = id.by == RowIdentity::By::Position ? QStringLiteral("LIMIT 1 OFFSET ?")
                                                            : QStringLiteral("WHERE ") + id.match;
  const QByteArray sql = QStringLiteral("SELECT %1 FROM %2 %3").arg(quoted(column), quoted(table), where).toUtf8();
  sqlite3_stmt* s = nullptr;
  bool ok = false;
  if (sqlite3_prepare_v2(h, sql.constData(), int(sql.size()), &s, nullptr) == SQLITE_OK) {
    if (!bindKey(s, 1, id, key)) {
      *error = keyWords("The row cannot be named.");
    } else if (sqlite3_step(s) == SQLITE_ROW) {
      take(s);
      ok = true;
    } else {
      *error = sqlite3_errcode(h) == SQLITE_DONE || sqlite3_errcode(h) == SQLITE_OK
                   ? keyWords("The row was changed or removed by someone else.")
                   : QString::fromUtf8(sqlite3_errmsg(h));
    }
  } else {
    *error = QString::fromUtf8(sqlite3_errmsg(h));
  }
  sqlite3_finalize(s);
  return ok;
}

}  // namespace

bool selectSqliteValue(const QSqlDatabase& db, const QString& table, const RowIdentity& id, const QVariant& key,
                       const QString& column, QVariant* out, QString* error) {
  return selectOneCell(db, table, id, key, column, [out](sqlite3_stmt* s) { *out = sqliteCell(s, 0); }, error);
}

bool selectSqliteText(const QSqlDatabase& db, const QString& table, const RowIdentity& id, const QVariant& key,
                      const QString& column, QByteArray* bytes, bool* isText, QString* error) {
  return selectOneCell(
      db, table, id, key, column,
      [&](sqlite3_stmt* s) {
        *isText = sqlite3_column_type(s, 0) == SQLITE_TEXT;
        if (*isText)
          *bytes = QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)), sqlite3_column_bytes(s, 0));
      },
      error);
}

void bindStored(sqlite3_stmt* statement, int index, const QVariant& value) {
  if (value.metaType() != QMetaType::fromType<SqliteTextBytes>()) return bindLikeQt(statement, index, value);
  const QByteArray& bytes = static_cast<const SqliteTextBytes*>(value.constData())->bytes;
  sqlite3_bind_text(statement, index, bytes.isEmpty() ? "" : bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
}

}  // namespace db
