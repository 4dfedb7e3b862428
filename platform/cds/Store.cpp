/*
 * Keeps the records of a dataset in an SQLite file with three tables: the field definitions, one
 * row holding the next AutoInc number, and the records, whose columns c0, c1 and so on follow
 * field position. Opening checks the file's identity and exact schema first, so later queries can
 * rely on those columns. Inserts run in their own transaction unless the caller has begun one,
 * which the caller then has to commit. New files and copies are built under a temporary name and
 * renamed into place. A process-wide list of open files, shared by all stores, keeps a copy from
 * replacing one in use.
 */
#include "platform/cds/Store.h"

#include <sqlite3.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cerrno>
#include <cstdio>
#include <mutex>
#include <utility>

#include "platform/cds/Binding.h"
#include "platform/cds/TextRows.h"
#include "platform/safefile/Replace.h"
#include "platform/sqlitefile/OpenExisting.h"

namespace cds {

namespace {

// validate refuses a file whose application_id or user_version differs, so changing either number
// shuts out existing files.
constexpr int kApplicationId = 0x42524344;  // "BRCD"
constexpr int kUserVersion = 1;
constexpr int kBusyTimeoutMs = 5000;

// Files this process has open, so that a copy never lands on one of them.
struct OpenFiles {
  // Held for each read or change of ids.
  std::mutex mutex;
  // Device and inode pairs instead of paths, so another spelling of a path or a link to the file
  // is still recognised. A file opened by two stores is listed twice and each close removes one
  // entry, so it stays listed until the last one closes.
  QList<std::pair<quint64, quint64>> ids;
};
OpenFiles& openFiles() {
  static OpenFiles files;
  return files;
}

// stat follows symbolic links, so a link gives the identity of the file it points to. On failure,
// as for a missing file, the outputs are left untouched.
bool fileId(const QString& path, quint64* dev, quint64* ino) {
  struct stat st {};
  if (::stat(QFile::encodeName(path).constData(), &st) != 0) return false;
  *dev = st.st_dev;
  *ino = st.st_ino;
  return true;
}

// Here and in the two functions below the text matters to the last space: validate compares it
// with the SQL that SQLite keeps in sqlite_schema, so a change in wording makes existing files
// unreadable.
QString metaSql() { return QStringLiteral("CREATE TABLE cds_meta(next_autoinc INTEGER NOT NULL)"); }
QString fieldsSql() {
  return QStringLiteral(
      "CREATE TABLE cds_fields(pos INTEGER PRIMARY KEY, name TEXT NOT NULL, type TEXT NOT NULL, "
      "size INTEGER NOT NULL)");
}
// Three fields give CREATE TABLE cds_rows(c0, c1, c2). The columns declare no type, so SQLite
// keeps each value in the form it was bound, without converting it.
QString rowsSql(int fieldCount) {
  QStringList cols;
  for (int i = 0; i < fieldCount; ++i) cols << QStringLiteral("c%1").arg(i);
  if (cols.isEmpty()) cols << QStringLiteral("c0");
  return QStringLiteral("CREATE TABLE cds_rows(%1)").arg(cols.join(QStringLiteral(", ")));
}

// Keeps the schema inside a file from running code of its own through triggers or views. These
// settings belong to the connection and not to the file, so both create and open have to apply
// them.
void hardenConnection(sqlite3* db) {
  int ignored = 0;
  sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, &ignored);
  sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, &ignored);
  sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, &ignored);
  sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_VIEW, 0, &ignored);
  sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, &ignored);
  sqlite3_busy_timeout(db, kBusyTimeoutMs);
}

// Goes by the type of the cell, not of the field, since an undeclared column can hold another kind
// of value in each row. The type is asked first because it is no longer defined once a column call
// has converted the cell.
QVariant columnValue(sqlite3_stmt* stmt, int i) {
  switch (sqlite3_column_type(stmt, i)) {
    case SQLITE_INTEGER:
      return QVariant(qlonglong(sqlite3_column_int64(stmt, i)));
    case SQLITE_FLOAT:
      return QVariant(sqlite3_column_double(stmt, i));
    case SQLITE_TEXT:
      return QVariant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, i)),
                                        sqlite3_column_bytes(stmt, i)));
    case SQLITE_BLOB: {
      const void* data = sqlite3_column_blob(stmt, i);
      // The bytes are copied, as SQLite's pointer lasts only until the statement is stepped, reset
      // or finalized.
      return QVariant(QByteArray(static_cast<const char*>(data), sqlite3_column_bytes(stmt, i)));
    }
    default:
      return QVariant();
  }
}

// Owns a prepared statement for the length of a scope. The constructor reports no error, so
// callers test ok() and then read the connection's message; finalizing a null statement does
// nothing.
class Statement {
 public:
  Statement(sqlite3* db, const QString& sql) {
    const QByteArray utf8 = sql.toUtf8();
    if (sqlite3_prepare_v2(db, utf8.constData(), int(utf8.size()), &stmt_, nullptr) != SQLITE_OK)
      stmt_ = nullptr;
  }
  ~Statement() { sqlite3_finalize(stmt_); }
  bool ok() const { return stmt_ != nullptr; }
  sqlite3_stmt* get() const { return stmt_; }

  void bind(int index, const QVariant& v) { bindValue(stmt_, index, v); }

  QVariant column(int i) const { return columnValue(stmt_, i); }

 private:
  sqlite3_stmt* stmt_ = nullptr;
};

// A write the disk refused, in plain words naming the file; empty for any other SQLite error.
// SQLite reports a full disk as SQLITE_FULL without the system's error, other refusals as I/O
// errors with it.
QString diskFailure(sqlite3* db, const QString& path) {
  if (!db) return {};
  // The low byte is the primary code. SQLITE_IOERR_WRITE is 778, and 778 & 0xFF is 10,
  // SQLITE_IOERR.
  const int code = sqlite3_errcode(db) & 0xFF;
  const int system = sqlite3_system_errno(db);
  if (code == SQLITE_FULL) return safefile::couldNotWrite(path, system != 0 ? system : ENOSPC);
  if ((code == SQLITE_IOERR || code == SQLITE_CANTOPEN) && system != 0)
    return safefile::couldNotWrite(path, system);
  return {};
}

// A unique, empty file in folder for SQLite to fill, mode 0600.
QString reserveTemporary(const QString& folder, const QString& baseName, QString* error) {
  // The temporary file sits in the target's own folder because a rename is a single step only
  // within one file system.
  QTemporaryFile temp(QDir(folder).filePath(QStringLiteral(".%1.XXXXXX.tmp").arg(baseName)));
  // The file has to outlive this object, so from here on the caller must rename or remove it.
  temp.setAutoRemove(false);
  if (!temp.open()) {
    if (error) *error = QStringLiteral("Cannot write in %1: %2").arg(folder, temp.errorString());
    // An empty name tells the caller that nothing was reserved.
    return QString();
  }
  temp.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
  return temp.fileName();
}

}  // namespace

Store::~Store() { close(); }

// Describes the last call made on the connection, so it has to be read before another statement
// runs.
QString Store::lastError() const {
  if (const QString disk = diskFailure(db_, path_); !disk.isEmpty()) return disk;
  return db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QStringLiteral("not open");
}

bool Store::exec(const char* sql, QString* error) {
  // sqlite3_exec allocates this message and the caller frees it; on success it stays null, which
  // sqlite3_free accepts.
  char* msg = nullptr;
  if (sqlite3_exec(db_, sql, nullptr, nullptr, &msg) != SQLITE_OK) {
    const QString disk = diskFailure(db_, path_);
    if (error) *error = !disk.isEmpty() ? disk : QString::fromUtf8(msg ? msg : "SQLite error");
    sqlite3_free(msg);
    return false;
  }
  return true;
}

// Leaves the new file closed; opening it is a separate step. A run cut off midway can leave a
// temporary file behind, but no half-built file under the target name.
bool Store::create(const QString& path, const FieldDefs& fields, QString* error) {
  const QFileInfo target(path);
  if (target.exists()) {
    if (error) *error = QStringLiteral("%1 already exists").arg(path);
    return false;
  }
  const QString temp = reserveTemporary(target.absolutePath(), target.fileName(), error);
  if (temp.isEmpty()) return false;

  sqlite3* db = nullptr;
  bool ok = sqlite3_open_v2(QFile::encodeName(temp).constData(), &db, SQLITE_OPEN_READWRITE,
                            nullptr) == SQLITE_OK;
  QString why;
  // After the first failure each further call returns at once, so the steps below need no checks
  // between them and why keeps the first message.
  auto run = [&](const QString& sql) {
    if (!ok) return;
    char* msg = nullptr;
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &msg) != SQLITE_OK) {
      why = QString::fromUtf8(msg ? msg : "SQLite error");
      ok = false;
    }
    sqlite3_free(msg);
  };
  if (ok) hardenConnection(db);
  // Journal mode and synchronous come before BEGIN, since SQLite does not change them inside a
  // transaction.
  run(QStringLiteral("PRAGMA journal_mode=DELETE"));
  run(QStringLiteral("PRAGMA synchronous=FULL"));
  run(QStringLiteral("PRAGMA application_id=%1").arg(kApplicationId));
  run(QStringLiteral("PRAGMA user_version=%1").arg(kUserVersion));
  run(QStringLiteral("BEGIN"));
  run(metaSql());
  run(QStringLiteral("INSERT INTO cds_meta(next_autoinc) VALUES (1)"));
  run(fieldsSql());
  run(rowsSql(int(fields.size())));
  if (ok) {
    // Scoped to this block so that it is finalized before sqlite3_close, which refuses to close a
    // connection with live statements.
    Statement insert(db, QStringLiteral("INSERT INTO cds_fields VALUES (?, ?, ?, ?)"));
    for (int i = 0; ok && i < fields.size(); ++i) {
      // Positions are written from 0 without gaps, as validate demands.
      insert.bind(1, i);
      insert.bind(2, fields[i].name);
      insert.bind(3, typeName(fields[i].type));
      insert.bind(4, fields[i].size);
      ok = insert.ok() && sqlite3_step(insert.get()) == SQLITE_DONE;
      sqlite3_reset(insert.get());
    }
    if (!ok && why.isEmpty()) why = QString::fromUtf8(sqlite3_errmsg(db));
  }
  // Skipped after a failure; closing the connection then drops the unfinished transaction.
  run(QStringLiteral("COMMIT"));
  if (!ok && why.isEmpty() && db) why = QString::fromUtf8(sqlite3_errmsg(db));
  // Taken before the close, while the connection still holds its error. It names the requested
  // path, not the temporary one.
  const QString disk = ok ? QString() : diskFailure(db, path);
  sqlite3_close(db);

  // QFile::rename never replaces an existing file: a file that appeared meanwhile wins.
  if (ok && !QFile::rename(temp, path)) {
    why = QStringLiteral("cannot rename into place");
    ok = false;
  }
  if (!ok) {
    QFile::remove(temp);
    // SQLite names its rollback journal after the database file, so a failed write can leave one
    // beside the temporary file.
    QFile::remove(temp + QStringLiteral("-journal"));
    if (error) *error = !disk.isEmpty() ? disk : QStringLiteral("Cannot create %1: %2").arg(path, why);
  }
  return ok;
}

bool Store::open(const QString& path, bool readOnly, QString* error) {
  // The former file is closed even if the new one then fails to open, so after a failure the store
  // is closed.
  close();
  const sqlitefile::Opened opened = sqlitefile::openExisting(path, readOnly, kBusyTimeoutMs);
  if (!opened.db) {
    // A cut-off save is the user's own file: it is never called foreign.
    if (error)
      *error = opened.interrupted ? opened.error
                                  : QStringLiteral("Cannot open %1: %2").arg(path, opened.error);
    return false;
  }
  db_ = opened.db;
  // Comes before validate, which already runs queries over a schema not yet known to be ours.
  hardenConnection(db_);
  path_ = path;
  readOnly_ = readOnly;
  QString why;
  if (!validate(&why)) {
    if (error) *error = QStringLiteral("%1 is not a record file of this program: %2").arg(path, why);
    close();
    return false;
  }
  // synchronous lasts only as long as the connection, so it is set at each open. A file found in
  // WAL mode is asked to go back to a rollback journal.
  if (!readOnly) {
    exec("PRAGMA journal_mode=DELETE", nullptr);
    exec("PRAGMA synchronous=FULL", nullptr);
  }
  // Registered only after validation, so a refused file is not listed. close reads a device and
  // inode of 0 as not registered.
  if (fileId(path, &device_, &inode_)) {
    std::lock_guard lock(openFiles().mutex);
    openFiles().ids.append({device_, inode_});
  }
  return true;
}

// Fills fields_ as it checks. A failure can leave the list half filled, and open then calls close,
// which clears it.
bool Store::validate(QString* error) {
  // Fetches the first column of the first row; false when the query cannot be prepared or gives no
  // row.
  auto single = [&](const char* sql, QVariant* out) {
    Statement st(db_, QString::fromLatin1(sql));
    if (!st.ok() || sqlite3_step(st.get()) != SQLITE_ROW) return false;
    *out = st.column(0);
    return true;
  };
  QVariant v;
  // If even this cannot be read, the cause is SQLite's to tell, such as a file that is no
  // database.
  if (!single("PRAGMA application_id", &v)) {
    *error = lastError();
    return false;
  }
  if (v.toLongLong() != kApplicationId) {
    *error = QStringLiteral("unknown file type");
    return false;
  }
  if (!single("PRAGMA user_version", &v) || v.toLongLong() != kUserVersion) {
    *error = QStringLiteral("unsupported version");
    return false;
  }

  // Field definitions first: they say what the row table must look like.
  fields_.clear();
  {
    Statement st(db_, QStringLiteral("SELECT pos, name, type, size FROM cds_fields ORDER BY pos"));
    if (!st.ok()) {
      *error = QStringLiteral("no field table");
      return false;
    }
    while (sqlite3_step(st.get()) == SQLITE_ROW) {
      FieldDef f;
      f.name = st.column(1).toString();
      f.size = int(st.column(3).toLongLong());
      // pos must equal the number of fields read so far. Rows at 0 and 2 fail at the second one,
      // where 2 is compared with 1.
      if (st.column(0).toLongLong() != fields_.size() ||
          !typeFromName(st.column(2).toString(), &f.type) || f.name.isEmpty()) {
        *error = QStringLiteral("damaged field table");
        return false;
      }
      fields_.append(f);
    }
  }

  // Exactly our three tables, with exactly the text we create them with: no triggers, views,
  // indexes or extra columns.
  const QList<std::pair<QString, QString>> expected = {
      {QStringLiteral("cds_meta"), metaSql()},
      {QStringLiteral("cds_fields"), fieldsSql()},
      {QStringLiteral("cds_rows"), rowsSql(int(fields_.size()))}};
  Statement st(db_, QStringLiteral("SELECT type, name, sql FROM sqlite_schema ORDER BY name"));
  int tables = 0;
  while (st.ok() && sqlite3_step(st.get()) == SQLITE_ROW) {
    const QString type = st.column(0).toString();
    const QString name = st.column(1).toString();
    const QString sql = st.column(2).toString();
    bool known = false;
    for (const auto& [n, s] : expected)
      if (type == QLatin1String("table") && name == n && sql == s) known = true;
    if (!known) {
      *error = QStringLiteral("unexpected %1 \"%2\"").arg(type, name);
      return false;
    }
    ++tables;
  }
  // Each row counted matched an expected table, and SQLite allows no two tables of one name, so a
  // count of 3 shows that none is missing.
  if (tables != expected.size()) {
    *error = QStringLiteral("missing tables");
    return false;
  }
  // The AutoInc code reads the first row it gets and updates without a WHERE, so there must be
  // exactly one.
  if (!single("SELECT count(*) FROM cds_meta", &v) || v.toLongLong() != 1) {
    *error = QStringLiteral("damaged metadata");
    return false;
  }
  return true;
}

// May be called again on a closed store. An open transaction is rolled back, so a caller who wants
// its writes kept has to commit first.
void Store::close() {
  if (!db_) return;
  if (inTransaction_) rollback();
  if (device_ || inode_) {
    std::lock_guard lock(openFiles().mutex);
    openFiles().ids.removeOne({device_, inode_});
  }
  sqlite3_close(db_);
  db_ = nullptr;
  device_ = inode_ = 0;
  fields_.clear();
}

// Builds only the text; bindFilter supplies the values and must pass over the same null
// conditions, or marks and values no longer line up. Field 1 equal to 5 and field 2 null give
// WHERE c1 = ? AND c2 IS NULL, with one mark.
QString Store::whereClause(const QList<Condition>& filter) const {
  QStringList parts;
  for (const Condition& c : filter) {
    // In SQL a comparison with NULL by = is not true even for a NULL cell, so nulls need IS NULL.
    if (c.value.isNull() || !c.value.isValid())
      parts << QStringLiteral("c%1 IS NULL").arg(c.pos);
    else
      parts << QStringLiteral("c%1 = ?").arg(c.pos);
  }
  return parts.isEmpty() ? QString() : QStringLiteral(" WHERE ") + parts.join(QStringLiteral(" AND "));
}

// Sorting by fields 2 and 0 gives ORDER BY c2, c0, rowid. SQLite puts NULL first, then numbers,
// then text compared byte by byte.
QString Store::orderClause(const QList<int>& sort) const {
  QStringList parts;
  for (int pos : sort) parts << QStringLiteral("c%1").arg(pos);
  parts << QStringLiteral("rowid");  // ties keep insertion order
  return QStringLiteral(" ORDER BY ") + parts.join(QStringLiteral(", "));
}

// first is the number of the filter's first mark, for a statement with other marks ahead of it.
static void bindFilter(Statement& st, const QList<Condition>& filter, int first = 1) {
  int i = first;
  for (const Condition& c : filter)
    if (c.value.isValid() && !c.value.isNull()) st.bind(i++, c.value);
}

QList<qint64> Store::rowids(const QList<int>& sort, const QList<Condition>& filter,
                            QString* error) {
  QList<qint64> out;
  Statement st(db_, QStringLiteral("SELECT rowid FROM cds_rows") + whereClause(filter) +
                        orderClause(sort));
  if (!st.ok()) {
    if (error) *error = lastError();
    return out;
  }
  bindFilter(st, filter);
  while (sqlite3_step(st.get()) == SQLITE_ROW) out.append(sqlite3_column_int64(st.get(), 0));
  return out;
}

qint64 Store::count(const QList<Condition>& filter, QString* error) {
  Statement st(db_, QStringLiteral("SELECT count(*) FROM cds_rows") + whereClause(filter));
  if (!st.ok()) {
    if (error) *error = lastError();
    return 0;
  }
  bindFilter(st, filter);
  return sqlite3_step(st.get()) == SQLITE_ROW ? sqlite3_column_int64(st.get(), 0) : 0;
}

// Uses the same filter and order as rowids, so it finds the id that rowids would list first. -1
// stands for no match as well as for failure; error is set when the query cannot be prepared.
qint64 Store::locate(const QList<int>& sort, const QList<Condition>& filter, QString* error) {
  Statement st(db_, QStringLiteral("SELECT rowid FROM cds_rows") + whereClause(filter) +
                        orderClause(sort) + QStringLiteral(" LIMIT 1"));
  if (!st.ok()) {
    if (error) *error = lastError();
    return -1;
  }
  bindFilter(st, filter);
  return sqlite3_step(st.get()) == SQLITE_ROW ? sqlite3_column_int64(st.get(), 0) : -1;
}

bool Store::read(qint64 rowid, QVector<QVariant>* stored, QString* error) {
  // SELECT * leaves out the rowid and gives the columns in the order they were created, which
  // validate has checked, so column i is field i.
  Statement st(db_, QStringLiteral("SELECT * FROM cds_rows WHERE rowid = ?"));
  if (!st.ok()) {
    if (error) *error = lastError();
    return false;
  }
  st.bind(1, rowid);
  if (sqlite3_step(st.get()) != SQLITE_ROW) {
    if (error) *error = QStringLiteral("record not found");
    return false;
  }
  stored->resize(fields_.size());
  for (int i = 0; i < fields_.size(); ++i) (*stored)[i] = st.column(i);
  return true;
}

// Ask this before text or integer: for a NULL cell they give an empty view and 0.
bool StoredRow::isNull(int i) const { return sqlite3_column_type(stmt_, i) == SQLITE_NULL; }

QByteArrayView StoredRow::text(int i) const {
  // Fetched before its length, so that the byte count is that of the UTF-8 form. On a numeric cell
  // this call converts to text, so take value first if both are needed.
  const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, i));
  return bytes ? QByteArrayView(bytes, sqlite3_column_bytes(stmt_, i)) : QByteArrayView();
}

qint64 StoredRow::integer(int i) const { return sqlite3_column_int64(stmt_, i); }

QVariant StoredRow::value(int i) const { return columnValue(stmt_, i); }

bool Store::readOrdered(const QList<int>& sort, const QList<int>& columns,
                        const std::function<bool(const QVector<QVariant>&)>& visit,
                        QString* error) {
  // One vector serves all records and is overwritten by the next, so a visitor that keeps values
  // has to copy them.
  QVector<QVariant> row(columns.size());
  return readStored(sort, columns, [&](const StoredRow& stored) {
    for (int i = 0; i < columns.size(); ++i) row[i] = stored.value(i);
    return visit(row);
  }, error);
}

// Columns of the row count by their place in columns, not by field position: with columns 4 and 1,
// text(0) is field 4.
bool Store::readStored(const QList<int>& sort, const QList<int>& columns,
                       const std::function<bool(const StoredRow&)>& visit, QString* error) {
  QStringList cols;
  for (int pos : columns) {
    if (pos < 0 || pos >= fields_.size()) {
      if (error) *error = QStringLiteral("field position %1 is past the last field").arg(pos);
      return false;
    }
    cols << QStringLiteral("c%1").arg(pos);
  }
  // With no columns asked for, visit still runs once per record; rowid just fills the select list.
  if (cols.isEmpty()) cols << QStringLiteral("rowid");
  Statement st(db_, QStringLiteral("SELECT %1 FROM cds_rows").arg(cols.join(u',')) +
                        orderClause(sort));
  if (!st.ok()) {
    if (error) *error = lastError();
    return false;
  }
  const StoredRow row(st.get());
  int rc = SQLITE_ROW;
  while ((rc = sqlite3_step(st.get())) == SQLITE_ROW)
    if (!visit(row)) return true;
  // The loop also ends when a step fails, so the last code decides. Records visited before the
  // failure have already been handed over. Stopping early by the visitor counts as success.
  if (rc != SQLITE_DONE) {
    if (error) *error = lastError();
    return false;
  }
  return true;
}

// Runs one prepared INSERT for each row and leaves the values to bindRow, which gets the
// statement, the row's index and its AutoInc number. insertMany and insertText differ in that
// function and in their checks beforehand.
bool Store::insertEach(qsizetype count, const RowBinder& bindRow, QString* error) {
  if (readOnly_) {
    if (error) *error = QStringLiteral("the file is open read-only");
    return false;
  }
  if (count == 0) return true;
  // True when this call starts the transaction and so has to end it; otherwise only the savepoint
  // is its own.
  const bool own = !inTransaction_;
  if (own && !begin(error)) return false;
  // A savepoint keeps the call all or nothing inside a caller's transaction too.
  if (!exec("SAVEPOINT cds_many", error)) {
    if (own) rollback();
    return false;
  }
  QList<int> autoIncs;
  for (int i = 0; i < fields_.size(); ++i)
    if (fields_[i].type == FieldType::AutoInc) autoIncs << i;
  bool ok = true;
  qint64 next = 0;
  // Read inside the transaction, whose write lock keeps another connection from taking the same
  // numbers.
  if (!autoIncs.isEmpty()) {
    Statement read(db_, QStringLiteral("SELECT next_autoinc FROM cds_meta"));
    ok = read.ok() && sqlite3_step(read.get()) == SQLITE_ROW;
    if (ok) next = sqlite3_column_int64(read.get(), 0);
  }
  QStringList marks;
  for (int i = 0; i < fields_.size(); ++i) marks << QStringLiteral("?");
  Statement ins(db_, QStringLiteral("INSERT INTO cds_rows VALUES (%1)").arg(marks.join(u',')));
  ok = ok && ins.ok();
  for (qsizetype row = 0; ok && row < count; ++row) {
    bindRow(ins.get(), row, next);
    // Bound after bindRow, so the assigned number replaces whatever was bound there. Marks count
    // from 1, fields from 0.
    for (int i : autoIncs) sqlite3_bind_int64(ins.get(), i + 1, next);
    // From a stored 7, three records get 7, 8 and 9, and 10 is written back below.
    ++next;
    ok = sqlite3_step(ins.get()) == SQLITE_DONE;
    // A reset keeps the bindings, so bindRow has to bind each mark, nulls included, or the former
    // row's value would be stored again.
    sqlite3_reset(ins.get());
  }
  if (ok && !autoIncs.isEmpty()) {
    Statement bump(db_, QStringLiteral("UPDATE cds_meta SET next_autoinc = ?"));
    bump.bind(1, next);
    ok = bump.ok() && sqlite3_step(bump.get()) == SQLITE_DONE;
  }
  if (!ok) {
    // Read before the rollback statements run, as they replace the connection's last error.
    if (error) *error = lastError();
    exec("ROLLBACK TO cds_many", nullptr);
    // ROLLBACK TO undoes the rows but leaves the savepoint standing; RELEASE takes it away.
    exec("RELEASE cds_many", nullptr);
    if (own) rollback();
    return false;
  }
  if (!exec("RELEASE cds_many", error)) return false;
  return !own || commit(error);
}

// Changes the caller's rows: each is made as long as the field list, missing values becoming null,
// and gets its AutoInc number.
bool Store::insertMany(QList<QVector<QVariant>>* stored, QString* error) {
  QList<int> autoIncs;
  for (int i = 0; i < fields_.size(); ++i)
    if (fields_[i].type == FieldType::AutoInc) autoIncs << i;
  const int fieldCount = int(fields_.size());
  return insertEach(stored->size(), [&](sqlite3_stmt* st, qsizetype index, qint64 number) {
    QVector<QVariant>& row = (*stored)[index];
    row.resize(fieldCount);
    for (int i : autoIncs) row[i] = number;
    for (int i = 0; i < fieldCount; ++i) bindValue(st, i + 1, row.at(i));
  }, error);
}

bool Store::insertText(const TextRows& rows, QString* error) {
  // Cells are bound by position, so a differing field count would put text into the wrong fields.
  if (rows.fieldCount() != fields_.size()) {
    if (error) *error = QStringLiteral("the rows have %1 fields where %2 has %3").arg(rows.fieldCount()).arg(path_).arg(fields_.size());
    return false;
  }
  for (const FieldDef& f : fields_) {
    if (!takesText(f.type)) {
      if (error) *error = QStringLiteral("the field %1 cannot be given as text").arg(f.name);
      return false;
    }
  }
  const int fieldCount = int(fields_.size());
  return insertEach(rows.rowCount(), [&](sqlite3_stmt* st, qsizetype row, qint64) {
    for (int i = 0; i < fieldCount; ++i) {
      const FieldDef& f = fields_[i];
      // insertEach binds the number after this function returns, so text given for the field is
      // ignored.
      if (f.type == FieldType::AutoInc) continue;
      if (rows.isNull(row, i))
        sqlite3_bind_null(st, i + 1);
      else
        bindStoredText(st, i + 1, f, rows.text(row, i));
    }
  }, error);
}

// stored needs a value for each field, since it is not resized here as insertMany does. It also
// receives the AutoInc number. Returns the new row id, or -1 on failure.
qint64 Store::insert(QVector<QVariant>* stored, QString* error) {
  if (readOnly_) {
    if (error) *error = QStringLiteral("the file is open read-only");
    return -1;
  }
  const bool own = !inTransaction_;
  if (own && !begin(error)) return -1;
  bool ok = true;
  // Taken where a step fails: finishing any other statement afterwards clears the connection's
  // error, and a full disk would read as "not an error".
  QString why;
  bool hasAutoInc = false;
  for (const FieldDef& f : fields_) hasAutoInc |= f.type == FieldType::AutoInc;
  if (hasAutoInc) {
    Statement next(db_, QStringLiteral("SELECT next_autoinc FROM cds_meta"));
    ok = next.ok() && sqlite3_step(next.get()) == SQLITE_ROW;
    if (!ok) why = lastError();
    const qint64 value = ok ? sqlite3_column_int64(next.get(), 0) : 0;
    for (int i = 0; ok && i < fields_.size(); ++i)
      if (fields_[i].type == FieldType::AutoInc) (*stored)[i] = value;
    if (ok) {
      Statement bump(db_, QStringLiteral("UPDATE cds_meta SET next_autoinc = ?"));
      // The counter moves on with each insert and remove does not turn it back, so the number of a
      // deleted record is not given again.
      bump.bind(1, value + 1);
      ok = bump.ok() && sqlite3_step(bump.get()) == SQLITE_DONE;
      if (!ok) why = lastError();
    }
  }
  qint64 rowid = -1;
  if (ok) {
    QStringList marks;
    for (int i = 0; i < fields_.size(); ++i) marks << QStringLiteral("?");
    Statement ins(db_, QStringLiteral("INSERT INTO cds_rows VALUES (%1)").arg(marks.join(u',')));
    for (int i = 0; i < fields_.size(); ++i) ins.bind(i + 1, stored->at(i));
    ok = ins.ok() && sqlite3_step(ins.get()) == SQLITE_DONE;
    // Taken right after the step, since SQLite remembers just the latest insert on the connection.
    if (ok) rowid = sqlite3_last_insert_rowid(db_);
    else why = lastError();
  }
  if (!ok) {
    if (error) *error = why;
    if (own) rollback();
    return -1;
  }
  if (own && !commit(error)) return -1;
  return rowid;
}

// Writes the named columns and leaves the other cells of the record as stored. stored is indexed
// by field position, not by place in columns.
bool Store::update(qint64 rowid, const QList<int>& columns, const QVector<QVariant>& stored,
                   QString* error) {
  if (readOnly_) {
    if (error) *error = QStringLiteral("the file is open read-only");
    return false;
  }
  // Nothing to change is a success; an empty SET list would not be valid SQL.
  if (columns.isEmpty()) return true;
  QStringList sets;
  for (int i : columns) {
    if (i < 0 || i >= fields_.size() || i >= stored.size()) {
      if (error) *error = QStringLiteral("field position %1 is past the last field").arg(i);
      return false;
    }
    sets << QStringLiteral("c%1 = ?").arg(i);
  }
  Statement st(db_, QStringLiteral("UPDATE cds_rows SET %1 WHERE rowid = ?").arg(sets.join(u',')));
  // Columns 1 and 4 give two marks filled from stored 1 and 4, and the third mark takes the row
  // id.
  int mark = 1;
  for (int i : columns) st.bind(mark++, stored.at(i));
  st.bind(mark, rowid);
  if (!st.ok() || sqlite3_step(st.get()) != SQLITE_DONE) {
    if (error) *error = lastError();
    return false;
  }
  return true;
}

// An id that is not there also succeeds, as DELETE finishes the same way when it matches no row.
// Outside a transaction SQLite commits the statement by itself.
bool Store::remove(qint64 rowid, QString* error) {
  if (readOnly_) {
    if (error) *error = QStringLiteral("the file is open read-only");
    return false;
  }
  Statement st(db_, QStringLiteral("DELETE FROM cds_rows WHERE rowid = ?"));
  st.bind(1, rowid);
  if (!st.ok() || sqlite3_step(st.get()) != SQLITE_DONE) {
    if (error) *error = lastError();
    return false;
  }
  return true;
}

// Transactions do not nest: a second begin changes nothing, and the first commit ends the whole
// group.
bool Store::begin(QString* error) {
  if (inTransaction_) return true;
  // IMMEDIATE takes the write lock now, so a file locked by someone else fails here after the busy
  // timeout and not halfway through the writes.
  if (!exec("BEGIN IMMEDIATE", error)) return false;
  inTransaction_ = true;
  return true;
}

bool Store::commit(QString* error) {
  if (!inTransaction_) return true;
  // The flag stays set when COMMIT fails, as it can on a busy file with the transaction still
  // open, so commit or rollback can be called again.
  if (!exec("COMMIT", error)) return false;
  inTransaction_ = false;
  return true;
}

bool Store::rollback() {
  if (!inTransaction_) return true;
  // Cleared before the statement runs, because SQLite may have rolled back by itself after an
  // error such as a full disk, and ROLLBACK then fails with nothing left to undo.
  inTransaction_ = false;
  return exec("ROLLBACK", nullptr);
}

bool Store::backupTo(const QString& target, QString* error) {
  const QFileInfo info(target);
  if (isOpenInProcess(target)) {
    if (error) *error = QStringLiteral("%1 is open in this program and was left as it is").arg(target);
    return false;
  }
  const QString temp = reserveTemporary(info.absolutePath(), info.fileName(), error);
  if (temp.isEmpty()) return false;
  sqlite3* dest = nullptr;
  bool ok = sqlite3_open_v2(QFile::encodeName(temp).constData(), &dest, SQLITE_OPEN_READWRITE,
                            nullptr) == SQLITE_OK;
  QString why;
  if (ok) {
    sqlite3_backup* backup = sqlite3_backup_init(dest, "main", db_, "main");
    // -1 copies all pages in one step. Any result but SQLITE_DONE, such as a locked source, counts
    // as failure.
    ok = backup && sqlite3_backup_step(backup, -1) == SQLITE_DONE;
    // Also leaves the error of a failed step on dest, where the message is read below. A null
    // backup is accepted.
    sqlite3_backup_finish(backup);
    if (ok) {
      char* msg = nullptr;
      // The pages are copied with the source's journal mode in the header, so the copy is set to a
      // rollback journal and stands as a single file.
      ok = sqlite3_exec(dest, "PRAGMA journal_mode=DELETE", nullptr, nullptr, &msg) == SQLITE_OK;
      sqlite3_free(msg);
    }
    if (!ok) why = QString::fromUtf8(sqlite3_errmsg(dest));
  } else {
    why = QStringLiteral("cannot open the temporary file");
  }
  QString disk = ok ? QString() : diskFailure(dest, target);
  sqlite3_close(dest);
  if (ok) {
    // The content goes to the disk before the rename; otherwise a power cut could leave the
    // target's name on incomplete data.
    if (int fd = ::open(QFile::encodeName(temp).constData(), O_RDONLY); fd >= 0) {
      if (::fsync(fd) != 0) {
        disk = safefile::couldNotWrite(target, errno);
        ok = false;
      }
      ::close(fd);
    }
  }
  // std::rename replaces an existing target in one step, unlike QFile::rename in create, which
  // refuses to. Other programs find either the old file or the complete new one.
  if (ok) {
    // Checked again just before the replace: the open registry is the guard against losing a
    // file another dataset is writing.
    ok = !isOpenInProcess(target) &&
         std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(target).constData()) == 0;
    if (!ok) why = QStringLiteral("cannot replace the target");
  }
  if (!ok) {
    QFile::remove(temp);
    QFile::remove(temp + QStringLiteral("-journal"));
    if (error) *error = !disk.isEmpty() ? disk : QStringLiteral("Cannot write %1: %2").arg(target, why);
  }
  return ok;
}

// A path that cannot be looked up counts as not open, so a target that does not exist yet passes.
// Stores opened read-only count as well.
bool isOpenInProcess(const QString& path) {
  quint64 dev = 0, ino = 0;
  if (!fileId(path, &dev, &ino)) return false;
  std::lock_guard lock(openFiles().mutex);
  return openFiles().ids.contains(std::pair<quint64, quint64>{dev, ino});
}

// Opening validates the source, so a file that is no record file of this program is refused before
// the target is touched. The local store closes itself on return and leaves the list of open
// files.
bool copyFile(const QString& source, const QString& target, QString* error) {
  Store store;
  if (!store.open(source, true, error)) return false;
  // The source itself is registered now; copying a file onto itself is refused the same way.
  return store.backupTo(target, error);
}

}  // namespace cds
