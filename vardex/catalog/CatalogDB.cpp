/*
 * Stores catalogs as SQLite files: it creates them, recognises them by their application id, and
 * reads, adds, changes and deletes their rows. The column tables drive the schema and the SQL
 * column lists, while bindRow() and readRow() follow the same order by hand, so a column change
 * must touch all of them. Bulk rows pass from addRow() through a kept statement into a transaction
 * that finish() commits, and close() finishes one still open. Names that must stand in the SQL
 * text, such as sort orders and key columns, are first checked against fixed lists. Failed calls
 * leave their reason in shared error fields, to be read before a later call replaces it.
 */
#include "vardex/catalog/CatalogDB.h"

#include <sqlite3.h>


#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>

#include <array>
#include <cerrno>

#include "common/paths.h"
#include "platform/archive/SafeName.h"
#include "platform/safefile/Replace.h"
#include "platform/sqlitefile/OpenExisting.h"

namespace vardex::catalog {

namespace {

// Marks a file as one of our catalogs ("VXCT"), so a stray SQLite file is not taken for one.
constexpr int kApplicationId = 0x56584354;

QString quoted(const char* name) { return u'"' + QString::fromLatin1(name) + u'"'; }

// Turns one column into its SQL by the special widths first: {"FileExt", 5} gives "FileExt"
// VARCHAR(5) NOT NULL DEFAULT ''. SQLite does not enforce that length, so longer texts are stored
// whole. INTEGER PRIMARY KEY makes "ID" the table's own row number, which is why saveRow() can
// take it from sqlite3_last_insert_rowid().
QString columnSql(const ColumnDef& c) {
  if (c.width == -2) return quoted(c.name) + QStringLiteral(" INTEGER PRIMARY KEY");
  if (c.width == -1) return quoted(c.name) + QStringLiteral(" BOOLEAN NOT NULL DEFAULT 0");
  if (c.width == 0) return quoted(c.name) + QStringLiteral(" TEXT NOT NULL DEFAULT ''");
  return quoted(c.name) + QStringLiteral(" VARCHAR(%1) NOT NULL DEFAULT ''").arg(c.width);
}

QString tableSql(const char* table, const std::vector<ColumnDef>& columns) {
  QStringList parts;
  for (const ColumnDef& c : columns) parts << columnSql(c);
  // The table names are plain words, written bare so that the schema reads as it was made.
  return QStringLiteral("CREATE TABLE %1 (%2)")
      .arg(QString::fromLatin1(table), parts.join(QStringLiteral(", ")));
}

// The insert and select lists, from the same table, without the row number.
QString columnList(const std::vector<ColumnDef>& columns) {
  // Leaving out the row number gives 14 names for the 15 file columns and 6 for the 7 header
  // columns. The placeholder counts in writeHeader(), addRow() and saveRow() must match these.
  QStringList names;
  for (const ColumnDef& c : columns)
    if (c.width != -2) names << quoted(c.name);
  return names.join(QStringLiteral(", "));
}

// Holds a prepared statement for one scope. A failed prepare leaves s null, which the bool test
// shows and sqlite3_finalize() accepts. The scope must end before the connection is closed, since
// sqlite3_close() refuses while a statement is alive.
struct Statement {
  sqlite3_stmt* s = nullptr;
  Statement(sqlite3* db, const QString& sql) {
    sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &s, nullptr);
  }
  ~Statement() { sqlite3_finalize(s); }
  explicit operator bool() const { return s != nullptr; }
};

// SQLITE_TRANSIENT makes SQLite take its own copy, needed because utf8 is gone when this returns.
void bindText(sqlite3_stmt* s, int at, const QString& value) {
  const QByteArray utf8 = value.toUtf8();
  sqlite3_bind_text(s, at, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
}

// The text is asked for before its size, so that the byte count is that of the UTF-8 form. A NULL
// column gives a null QString.
QString columnText(sqlite3_stmt* s, int at) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, at));
  return text ? QString::fromUtf8(text, sqlite3_column_bytes(s, at)) : QString();
}

// Binds a row's texts as UTF-8 (the file's own encoding, so SQLite converts nothing), all
// encoded into one buffer that is kept from row to row: adding rows in bulk then allocates
// nothing per row. The buffer must stay untouched until the statement has run.
void bindRow(sqlite3_stmt* s, const CatalogRow& r, QByteArray& buffer) {
  // The order is that of fileColumns() without "ID" and "UseDescription"; a swap here would store
  // texts in the wrong columns without any error.
  const std::array<const QString*, 13> texts = {
      &r.FileName, &r.FileLocation, &r.FileDescription, &r.FileIcon, &r.FileKeyword,
      &r.FilePriority, &r.FileExt, &r.FileType, &r.FileSize, &r.Comments,
      &r.Date, &r.Time, &r.DateTimeCreated};
  QStringEncoder utf8(QStringEncoder::Utf8);
  // requiredSpace() gives an upper bound for each text, so the buffer is sized once for the whole
  // row. It only grows, and it must not be resized after the pointers into it are taken.
  qsizetype room = 0;
  for (const QString* v : texts) room += utf8.requiredSpace(v->size());
  if (buffer.size() < room) buffer.resize(room);
  char* const start = buffer.data();
  char* at = start;
  // Text i lies between ends[i] and ends[i + 1]: the texts "ab" and "c" give the ends 0, 2 and 3.
  // Offsets take the place of terminators, so an empty text simply has length 0.
  std::array<qsizetype, 14> ends{};
  for (std::size_t i = 0; i < texts.size(); ++i) {
    at = utf8.appendToBuffer(at, *texts[i]);
    ends[i + 1] = at - start;
  }
  // UseDescription, the one column that is no text, comes between Comments and Date.
  int param = 1;
  // Parameters count from 1, so FileName to Comments take 1 to 10. At i = 10 param is 11: the flag
  // takes 11 and Date moves on to 12, leaving 14 for DateTimeCreated.
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (param == 11) sqlite3_bind_int(s, param++, r.UseDescription ? 1 : 0);
    // SQLITE_STATIC makes no copy: SQLite reads straight from the buffer when the statement runs.
    sqlite3_bind_text(s, param++, start + ends[i], int(ends[i + 1] - ends[i]), SQLITE_STATIC);
  }
}

// Expects the columns of selectRows(): "ID" at 0, ten texts at 1 to 10, the flag at 11 and the
// last three texts at 12 to 14. The lists of pointers below must keep that order.
CatalogRow readRow(sqlite3_stmt* s) {
  CatalogRow r;
  r.id = sqlite3_column_int64(s, 0);
  int i = 1;
  for (QString* v : {&r.FileName, &r.FileLocation, &r.FileDescription, &r.FileIcon,
                     &r.FileKeyword, &r.FilePriority, &r.FileExt, &r.FileType, &r.FileSize,
                     &r.Comments})
    *v = columnText(s, i++);
  r.UseDescription = sqlite3_column_int(s, i++) != 0;
  for (QString* v : {&r.Date, &r.Time, &r.DateTimeCreated}) *v = columnText(s, i++);
  return r;
}

QString selectRows() {
  return QStringLiteral("SELECT \"ID\", %1 FROM \"FileTable\"").arg(columnList(fileColumns()));
}

}  // namespace

// The order after "ID" is the one in which writeHeader() binds and readHeader() reads the fields.
const std::vector<ColumnDef>& headerColumns() {
  static const std::vector<ColumnDef> columns = {
      {"ID", -2},           {"Catalog Name", 50}, {"Catalog Description", 255},
      {"Filter", 255},      {"Date", 10},         {"Time", 12},
      {"DateTimeCreated", 22}};
  return columns;
}

const std::vector<ColumnDef>& fileColumns() {
  static const std::vector<ColumnDef> columns = {
      {"ID", -2},           {"FileName", 50},     {"FileLocation", 200}, {"FileDescription", 150},
      {"FileIcon", 150},    {"FileKeyword", 50},  {"FilePriority", 25},  {"FileExt", 5},
      {"FileType", 25},     {"FileSize", 20},     {"Comments", 0},       {"UseDescription", -1},
      {"Date", 10},         {"Time", 12},         {"DateTimeCreated", 22}};
  return columns;
}

// Each order ends in FileLocation, so rows that are equal in the other columns come in the order
// of their paths.
const QStringList& sortOrders() {
  static const QStringList orders = {
      QStringLiteral("FileName;FileLocation"),      QStringLiteral("FileType;FileName;FileLocation"),
      QStringLiteral("FileType;FileLocation"),      QStringLiteral("FileExt;FileName;FileLocation"),
      QStringLiteral("FileExt;FileLocation"),       QStringLiteral("FileSize;FileLocation"),
      QStringLiteral("FileKeyword;FileLocation"),   QStringLiteral("FilePriority;FileLocation"),
      QStringLiteral("Date;Time;FileLocation"),     QStringLiteral("FileLocation")};
  return orders;
}

bool isSortOrder(const QString& order) { return sortOrders().contains(order); }

// Column names cannot be bound as parameters, so the text is put into SQL only after it matches a
// whole entry of the list. "Date;Time;FileLocation" becomes "Date", "Time", "FileLocation", each
// in double quotes.
QString orderByOf(const QString& order) {
  if (!isSortOrder(order)) return QString();
  QStringList columns;
  for (const QString& c : order.split(u';')) columns << u'"' + c + u'"';
  return columns.join(QStringLiteral(", "));
}

// forEachKey() puts the column name into its SQL text, and this list limits what can get there.
// The match is exact, including case.
bool isKeyColumn(const QString& column) {
  static const QStringList keys = {QStringLiteral("FileName"),    QStringLiteral("FileType"),
                                   QStringLiteral("FileExt"),     QStringLiteral("FileSize"),
                                   QStringLiteral("FileKeyword"), QStringLiteral("FilePriority"),
                                   QStringLiteral("Date")};
  return keys.contains(column);
}

QString catalogsFolder(const QString& root) {
  return common::joinPath(root, QStringLiteral("Catalogs"));
}

QString catalogFilePath(const QString& root, const QString& name) {
  // A leading "." would make a hidden file that no catalog list shows.
  if (name.isEmpty() || name.startsWith(u'.') || !archive::isSafeFileName(name)) return QString();
  QString path;
  if (!archive::safeChildPath(catalogsFolder(root), name + QLatin1String(kCatalogExtension), false,
                              &path))
    return QString();
  return path;
}

// Unlike catalogFilePath(), this takes a name that already has its extension and appends nothing.
QString catalogFileOfName(const QString& root, const QString& fileName) {
  if (fileName.isEmpty() || fileName.startsWith(u'.') || !archive::isSafeFileName(fileName))
    return QString();
  QString path;
  if (!archive::safeChildPath(catalogsFolder(root), fileName, false, &path)) return QString();
  return path;
}

// Picks the most telling cause first: a full disk by SQLite's code, then the system's error
// number, then SQLite's code alone. The mask cuts an extended code down to its basic one: 778 &
// 0xff is 10, SQLITE_IOERR.
QString sqliteWriteReason(int code, int systemError) {
  if ((code & 0xff) == SQLITE_FULL) return safefile::writeFailureReason(ENOSPC);
  if (systemError != 0) return safefile::writeFailureReason(systemError);
  switch (code & 0xff) {
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH: return QStringLiteral("the file may not be written");
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return QStringLiteral("another program is writing to it");
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB: return QStringLiteral("the file is damaged");
    case SQLITE_CANTOPEN: return QStringLiteral("the file could not be opened");
    default: return QStringLiteral("it could not be written to the disk");
  }
}

TCatalogDB::~TCatalogDB() { close(); }

bool TCatalogDB::create(const QString& path, QString* error) {
  safefile::StagedFile staged(path);
  if (!staged.isValid()) {
    if (error) *error = staged.failure();
    return false;
  }
  if (!createIn(staged.path(), path, error)) return false;
  if (staged.commit()) return true;
  if (error) *error = staged.failure();
  return false;
}

// Runs the script on a connection of its own and stops at the first failure. A failed open skips
// the whole script, since rc is tested before each statement. If a statement fails after BEGIN,
// closing the connection rolls the tables back.
bool TCatalogDB::createIn(const QString& file, const QString& shownPath, QString* error) {
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(QFile::encodeName(file).constData(), &db,
                           SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  // The journal mode comes before BEGIN because it cannot be changed inside a transaction. The
  // application id is what open() later knows the file by.
  const QStringList script = {
      QStringLiteral("PRAGMA journal_mode=DELETE"),
      QStringLiteral("PRAGMA application_id=%1").arg(kApplicationId),
      QStringLiteral("BEGIN"),
      tableSql("Catalog", headerColumns()),
      tableSql("FileTable", fileColumns()),
      QStringLiteral("CREATE INDEX FileLocationIndex ON FileTable (\"FileLocation\")"),
      QStringLiteral("COMMIT")};
  for (const QString& sql : script) {
    if (rc != SQLITE_OK) break;
    rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr);
  }
  // The error number must be read while the connection still exists. The close follows even after
  // a failed open, which can still hand back a connection to free.
  const int systemError = db ? sqlite3_system_errno(db) : 0;
  if (sqlite3_close(db) != SQLITE_OK && rc == SQLITE_OK) rc = SQLITE_IOERR;
  if (rc == SQLITE_OK) return true;
  if (error)
    *error = QStringLiteral("%1 could not be written: %2.")
                 .arg(shownPath, sqliteWriteReason(rc, systemError));
  return false;
}

// Any catalog already open is closed first, committing its pending rows, and the old error is
// dropped. The connection is kept only when the application id matches; otherwise the object ends
// up closed, with openProblem_ telling why.
bool TCatalogDB::open(const QString& path) {
  close();
  error_.clear();
  openProblem_ = OpenProblem::None;
  const sqlitefile::Opened opened = sqlitefile::openExisting(path, false, 5000);
  if (!opened.db) {
    error_ = opened.error;
    openProblem_ = opened.interrupted ? OpenProblem::Interrupted : OpenProblem::Unreadable;
    return false;
  }
  db_ = opened.db;
  bool read = false;
  {
    Statement check(db_, QStringLiteral("PRAGMA application_id"));
    read = check && sqlite3_step(check.s) == SQLITE_ROW;
    if (read && sqlite3_column_int(check.s, 0) == kApplicationId) return true;
  }
  close();
  // SQLite's own header with pages that cannot be read: a catalog (or other database) that
  // was damaged, rather than a file of another kind.
  QFile file(path);
  // The header is 15 characters and a zero byte, so the length 16 is given explicitly to keep that
  // zero in the comparison.
  const bool sqliteHeader = file.open(QIODevice::ReadOnly) &&
                            file.read(16) == QByteArray("SQLite format 3\0", 16);
  // A readable file with another id is another program's database, hence no catalog. An unreadable
  // one counts as damaged only if it starts as SQLite files do.
  if (!read && sqliteHeader) {
    error_ = QStringLiteral("the file is damaged");
    openProblem_ = OpenProblem::Damaged;
  } else {
    error_ = QStringLiteral("not a catalog");
    openProblem_ = OpenProblem::NotACatalog;
  }
  return false;
}

// The order matters: open rows are committed while the connection works, then both kept statements
// are finalized, and only then can the connection close. Calling it again does nothing.
void TCatalogDB::close() {
  if (!db_) return;
  if (inTransaction_) finish();
  sqlite3_finalize(insert_);
  insert_ = nullptr;
  sqlite3_finalize(byId_);
  byId_ = nullptr;
  sqlite3_close(db_);
  db_ = nullptr;
}

// Returns false so that callers can write "return fail()". It must run before any other call on
// the connection, which could replace SQLite's message and codes.
bool TCatalogDB::fail() {
  error_ = db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QStringLiteral("no database");
  if (db_) noteFailure();
  else errorCode_ = SQLITE_CANTOPEN;
  return false;
}

void TCatalogDB::noteFailure() {
  errorCode_ = sqlite3_extended_errcode(db_);
  systemError_ = sqlite3_system_errno(db_);
}

QString TCatalogDB::lastReason() const { return sqliteWriteReason(errorCode_, systemError_); }

// Without a connection it returns false and leaves the error fields as they were.
bool TCatalogDB::exec(const char* sql) {
  if (!db_) return false;
  if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
    error_ = QString::fromUtf8(sqlite3_errmsg(db_));
    noteFailure();
    return false;
  }
  return true;
}

// Each call inserts another row. readHeader() takes the lowest row number, so a second header
// would not replace the first.
bool TCatalogDB::writeHeader(const CatalogHeader& h) {
  if (!db_) return false;
  Statement s(db_, QStringLiteral("INSERT INTO \"Catalog\" (%1) VALUES (?, ?, ?, ?, ?, ?)")
                       .arg(columnList(headerColumns())));
  if (!s) return false;
  int i = 1;
  for (const QString* v : {&h.name, &h.description, &h.filter, &h.date, &h.time,
                           &h.dateTimeCreated})
    bindText(s.s, i++, *v);
  return sqlite3_step(s.s) == SQLITE_DONE || fail();
}

std::optional<CatalogHeader> TCatalogDB::readHeader() {
  if (!db_) return std::nullopt;
  Statement s(db_, QStringLiteral("SELECT %1 FROM \"Catalog\" ORDER BY \"ID\" LIMIT 1")
                       .arg(columnList(headerColumns())));
  if (!s || sqlite3_step(s.s) != SQLITE_ROW) return std::nullopt;
  CatalogHeader h;
  // Columns start at 0 here because the list has no "ID", unlike in readRow().
  int i = 0;
  for (QString* v : {&h.name, &h.description, &h.filter, &h.date, &h.time, &h.dateTimeCreated})
    *v = columnText(s.s, i++);
  return h;
}

// The row count and the clock start with the transaction, so the limits in addRow() measure the
// current block and not the time since the last row.
bool TCatalogDB::beginIfNeeded() {
  if (inTransaction_) return true;
  if (!exec("BEGIN")) return false;
  inTransaction_ = true;
  pending_ = 0;
  sinceCommit_.start();
  return true;
}

// Adds one row to the open transaction, beginning one when needed; the row is not on disk for good
// until finish() has committed. The statement is prepared on the first call and kept until
// close().
bool TCatalogDB::addRow(const CatalogRow& row) {
  if (!db_) return false;
  if (!insert_) {
    // One "?" and 15 - 2 = 13 times ", ?" make the 14 placeholders that bindRow() fills.
    const QString sql =
        QStringLiteral("INSERT INTO \"FileTable\" (%1) VALUES (?%2)")
            .arg(columnList(fileColumns()),
                 QStringLiteral(", ?").repeated(static_cast<int>(fileColumns().size()) - 2));
    if (sqlite3_prepare_v2(db_, sql.toUtf8().constData(), -1, &insert_, nullptr) != SQLITE_OK) {
      error_ = QString::fromUtf8(sqlite3_errmsg(db_));
      insert_ = nullptr;
      return false;
    }
  }
  if (!beginIfNeeded()) return false;
  bindRow(insert_, row, rowText_);
  const bool ok = sqlite3_step(insert_) == SQLITE_DONE;
  // The reset readies the statement for the next row and lets the transaction commit. The bindings
  // are cleared because they point into rowText_, which the next row overwrites.
  sqlite3_reset(insert_);
  sqlite3_clear_bindings(insert_);
  if (!ok) {
    error_ = QString::fromUtf8(sqlite3_errmsg(db_));
    noteFailure();
  } else {
    ++addedOk_;
  }
  // A block that cannot be committed loses its rows: this row among them.
  if (commitInBlocks_ && (++pending_ >= kCommitRows || sinceCommit_.elapsed() >= kCommitMs))
    return finish() && ok;
  return ok;
}

// The state is cleared before the COMMIT, so whatever its result the next addRow() begins a new
// transaction. After a failed commit the rows of that block never reach committedRows_: with 5000
// committed and the next block lost, it stays at 5000.
bool TCatalogDB::finish() {
  if (!inTransaction_) return true;
  inTransaction_ = false;
  pending_ = 0;
  const qint64 added = addedOk_;
  addedOk_ = 0;
  if (exec("COMMIT")) {
    committedRows_ += added;
    // The total runs on over all blocks of this object, and a commit without added rows is not
    // announced.
    if (onCommit && added > 0) onCommit(committedRows_);
    return true;
  }
  // SQLite may have rolled back already; the reason kept is the commit's.
  sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  return false;
}

// A visitor that stops early still gives true; an unknown order gives false before any row is
// read. The statement stays open while visit runs, so the catalog must not be closed from inside
// it.
bool TCatalogDB::forEachRow(const QString& order,
                            const std::function<bool(const CatalogRow&)>& visit) {
  if (!db_) return false;
  QString sql = selectRows();
  if (!order.isEmpty()) {
    if (!isSortOrder(order)) return false;
    sql += QStringLiteral(" ORDER BY ") + orderByOf(order);
  } else {
    sql += QStringLiteral(" ORDER BY \"ID\"");
  }
  Statement s(db_, sql);
  if (!s) return fail();
  int rc;
  while ((rc = sqlite3_step(s.s)) == SQLITE_ROW)
    if (!visit(readRow(s.s))) return true;
  return rc == SQLITE_DONE;
}

std::optional<CatalogRow> TCatalogDB::locate(const QString& location) {
  if (!db_) return std::nullopt;
  Statement s(db_, selectRows() + QStringLiteral(" WHERE \"FileLocation\" = ? ORDER BY \"ID\" LIMIT 1"));
  if (!s) return std::nullopt;
  bindText(s.s, 1, location);
  if (sqlite3_step(s.s) != SQLITE_ROW) return std::nullopt;
  return readRow(s.s);
}

// Only one row goes, even if several share the location: the one with the lowest row number. A
// missing connection needs no test here, as locate() then finds nothing. The change count is
// checked because a DELETE that matches no row also ends in SQLITE_DONE.
bool TCatalogDB::deleteByLocation(const QString& location) {
  const std::optional<CatalogRow> row = locate(location);
  if (!row || row->FileLocation != location) return false;
  Statement s(db_, QStringLiteral("DELETE FROM \"FileTable\" WHERE \"ID\" = ?"));
  if (!s) return false;
  sqlite3_bind_int64(s.s, 1, row->id);
  return sqlite3_step(s.s) == SQLITE_DONE && sqlite3_changes(db_) == 1;
}

QString TCatalogDB::orderIndexName(const QString& order) {
  return QStringLiteral("Order_") + QString(order).replace(u';', u'_');
}

// The index has the same column list as the ORDER BY of that order, which lets SQLite read the
// rows already sorted. An existing index is left alone, so repeated calls are cheap.
bool TCatalogDB::ensureOrderIndex(const QString& order) {
  if (!db_ || !isSortOrder(order)) return false;
  const QString sql = QStringLiteral("CREATE INDEX IF NOT EXISTS \"%1\" ON \"FileTable\" (%2)")
                          .arg(orderIndexName(order), orderByOf(order));
  return exec(sql.toUtf8().constData());
}

bool TCatalogDB::forEachKey(const QString& order, const QString& keyColumn,
                            const KeyVisit& visit) {
  if (!db_ || !isSortOrder(order) || !isKeyColumn(keyColumn)) return false;
  Statement s(db_, QStringLiteral("SELECT \"ID\", \"%1\", \"FileLocation\" FROM \"FileTable\" "
                                  "ORDER BY %2")
                       .arg(keyColumn, orderByOf(order)));
  if (!s) return fail();
  int rc;
  while ((rc = sqlite3_step(s.s)) == SQLITE_ROW) {
    // The pointers belong to SQLite and hold only until the next step, so a visitor must copy what
    // it keeps. A NULL is passed as "" with 0 bytes.
    const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(s.s, 1));
    const int keyBytes = sqlite3_column_bytes(s.s, 1);
    const auto* location = reinterpret_cast<const char*>(sqlite3_column_text(s.s, 2));
    const int locationBytes = sqlite3_column_bytes(s.s, 2);
    if (!visit(sqlite3_column_int64(s.s, 0), key ? key : "", keyBytes, location ? location : "",
               locationBytes))
      return true;
  }
  return rc == SQLITE_DONE || fail();
}

// Prepares the statement on first use and keeps it until close(). Both an unknown row number and a
// failed read give an empty result.
std::optional<CatalogRow> TCatalogDB::rowById(qint64 id) {
  if (!db_) return std::nullopt;
  if (!byId_) {
    const QByteArray sql = (selectRows() + QStringLiteral(" WHERE \"ID\" = ?")).toUtf8();
    if (sqlite3_prepare_v2(db_, sql.constData(), -1, &byId_, nullptr) != SQLITE_OK) {
      byId_ = nullptr;
      return std::nullopt;
    }
  }
  sqlite3_bind_int64(byId_, 1, id);
  std::optional<CatalogRow> out;
  if (sqlite3_step(byId_) == SQLITE_ROW) out = readRow(byId_);
  // The reset comes after readRow() has copied the texts, since it ends their life. Without it the
  // statement would keep its read of the database open between calls.
  sqlite3_reset(byId_);
  return out;
}

// The query names no order, so callers must not count on one, and the visitor has no way to stop
// it.
bool TCatalogDB::forEachLocation(
    const std::function<void(qint64 id, const QString& location)>& visit) {
  if (!db_) return false;
  Statement s(db_, QStringLiteral("SELECT \"ID\", \"FileLocation\" FROM \"FileTable\""));
  if (!s) return fail();
  int rc;
  while ((rc = sqlite3_step(s.s)) == SQLITE_ROW)
    visit(sqlite3_column_int64(s.s, 0), columnText(s.s, 1));
  return rc == SQLITE_DONE;
}

// error_ is emptied first, so that false with an empty lastError() means there was no such row,
// and false with a text means the delete failed.
bool TCatalogDB::deleteById(qint64 id) {
  error_.clear();
  if (!db_) return fail();
  Statement s(db_, QStringLiteral("DELETE FROM \"FileTable\" WHERE \"ID\" = ?"));
  if (!s) return fail();
  sqlite3_bind_int64(s.s, 1, id);
  if (sqlite3_step(s.s) != SQLITE_DONE) return fail();
  return sqlite3_changes(db_) == 1;
}

// Runs inside the addRow() transaction if one is open on this connection, and is then committed or
// lost with it. Otherwise SQLite commits the statement by itself.
bool TCatalogDB::saveRow(CatalogRow& row) {
  error_.clear();
  if (!db_) return fail();
  QString sql;
  if (row.id > 0) {
    QStringList sets;
    for (const ColumnDef& c : fileColumns())
      if (c.width != -2) sets << quoted(c.name) + QStringLiteral(" = ?");
    sql = QStringLiteral("UPDATE \"FileTable\" SET %1 WHERE \"ID\" = ?").arg(sets.join(u", "));
  } else {
    sql = QStringLiteral("INSERT INTO \"FileTable\" (%1) VALUES (?%2)")
              .arg(columnList(fileColumns()),
                   QStringLiteral(", ?").repeated(static_cast<int>(fileColumns().size()) - 2));
  }
  Statement s(db_, sql);
  if (!s) return fail();
  bindRow(s.s, row, rowText_);
  // The update has 14 "= ?" for the columns, filled by bindRow(), and the row number after them as
  // parameter 15, which equals the size of fileColumns().
  if (row.id > 0) sqlite3_bind_int64(s.s, static_cast<int>(fileColumns().size()), row.id);
  if (sqlite3_step(s.s) != SQLITE_DONE) return fail();
  // Set only after the insert has succeeded, so a failed save leaves the id unchanged and can be
  // tried again as an insert.
  if (row.id <= 0) row.id = sqlite3_last_insert_rowid(db_);
  return true;
}

// Row numbers may have gaps, so count limits the rows and not the range: with rows 3, 5 and 8,
// first 4 and count 2 give rows 5 and 8. A failed query gives an empty list, the same as no rows.
QStringList TCatalogDB::locationsFrom(qint64 first, int count) {
  QStringList out;
  if (!db_) return out;
  Statement s(db_, QStringLiteral("SELECT \"FileLocation\" FROM \"FileTable\" WHERE \"ID\" >= ? "
                                  "ORDER BY \"ID\" LIMIT ?"));
  if (!s) return out;
  sqlite3_bind_int64(s.s, 1, first);
  sqlite3_bind_int(s.s, 2, count);
  while (sqlite3_step(s.s) == SQLITE_ROW) out << columnText(s.s, 0);
  return out;
}

// 0 also stands for a closed catalog or a failed query. Rows added in this connection's open
// transaction are counted before they are committed.
qint64 TCatalogDB::rowCount() {
  if (!db_) return 0;
  Statement s(db_, QStringLiteral("SELECT COUNT(*) FROM \"FileTable\""));
  if (!s || sqlite3_step(s.s) != SQLITE_ROW) return 0;
  return sqlite3_column_int64(s.s, 0);
}

}  // namespace vardex::catalog
