/*
 * Copies a table into a SQLite file in a temporary folder and hands it out as an open Qt
 * connection. Rows flow from the source's readAll through storable and bindLikeQt into one
 * prepared insert, on a raw SQLite connection held by Writer. That connection must commit and
 * close before the Qt connection opens the same file. StagedTable owns both folder and connection,
 * so a failure at any step cleans up by dropping the object. bindLikeQt also serves statements
 * other than the copy's own.
 */
#include "platform/db/Stage.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>
#include <QFile>
#include <sqlite3.h>

#include "platform/db/SqliteBind.h"

namespace db {

namespace {

// The declared type sets how SQLite converts what is stored. BOOLEAN and DATE both get numeric
// affinity, which leaves ISO text such as 2024-01-31 alone because it does not read as a number.
QString sqlType(Kind kind) {
  switch (kind) {
    case Kind::Number: return QStringLiteral("NUMERIC");
    case Kind::Boolean: return QStringLiteral("BOOLEAN");
    case Kind::Blob: case Kind::Graphic: return QStringLiteral("BLOB");
    case Kind::Date: return QStringLiteral("DATE");
    default: return QStringLiteral("TEXT");
  }
}

// The copy's writer: one connection of its own and one prepared insert. Values are bound as the
// Qt SQLite driver binds them, so the copy holds what a query through the driver would have
// written.
class Writer {
 public:
  explicit Writer(const QString& path) {
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db_,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
      error_ = db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QStringLiteral("out of memory");
  }
  ~Writer() {
    // The statement goes first: sqlite3_close refuses to close a connection that still has an
    // unfinalized one. Both calls accept null, so a Writer that failed early is destroyed the same
    // way.
    sqlite3_finalize(insert_);
    sqlite3_close(db_);
  }
  // error_ is set only by a failed open. Later failures are read from the connection itself, so
  // ask before another call on it replaces the message.
  QString error() const { return error_.isEmpty() && db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : error_; }
  bool exec(const QString& sql) {
    return error_.isEmpty() && sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
  }
  bool prepare(const QString& sql) {
    const QByteArray utf8 = sql.toUtf8();
    return error_.isEmpty() &&
           sqlite3_prepare_v2(db_, utf8.constData(), int(utf8.size()), &insert_, nullptr) == SQLITE_OK;
  }
  void bind(int i, const QVariant& v) { bindLikeQt(insert_, i, v); }
  bool step() {
    const bool ok = sqlite3_step(insert_) == SQLITE_DONE;
    // Without the reset the next row's binds would be refused. A reset keeps the old bindings, so
    // the caller has to bind each parameter again for every row.
    sqlite3_reset(insert_);
    return ok;
  }

 private:
  sqlite3* db_ = nullptr;
  sqlite3_stmt* insert_ = nullptr;
  QString error_;
};

}  // namespace

void bindLikeQt(sqlite3_stmt* statement, int i, const QVariant& v) {
  const int type = v.typeId();
  // QVariant::isNull does not look inside the value, so a null string or byte array is tested for
  // by itself. An empty one that is not null goes on and is stored as empty text or an empty blob.
  if (v.isNull() || (type == QMetaType::QString && static_cast<const QString*>(v.constData())->isNull()) ||
      (type == QMetaType::QByteArray && static_cast<const QByteArray*>(v.constData())->isNull())) {
    sqlite3_bind_null(statement, i);
    return;
  }
  switch (type) {
    case QMetaType::QByteArray: {
      const auto* b = static_cast<const QByteArray*>(v.constData());
      // SQLITE_TRANSIENT makes SQLite take its own copy. The text cases below depend on it, since
      // their UTF-8 buffer is gone before the statement runs.
      sqlite3_bind_blob(statement, i, b->constData(), int(b->size()), SQLITE_TRANSIENT);
      return;
    }
    case QMetaType::Int:
    case QMetaType::Bool:
      sqlite3_bind_int(statement, i, v.toInt());
      return;
    case QMetaType::Double:
      sqlite3_bind_double(statement, i, v.toDouble());
      return;
    case QMetaType::UInt:
    case QMetaType::LongLong:
      // Unsigned ints take the 64-bit path because 3000000000, for one, does not fit a signed int.
      sqlite3_bind_int64(statement, i, v.toLongLong());
      return;
    case QMetaType::QString: {
      const QByteArray utf8 = static_cast<const QString*>(v.constData())->toUtf8();
      sqlite3_bind_text(statement, i, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
      return;
    }
    default: {
      const QByteArray utf8 = v.toString().toUtf8();
      sqlite3_bind_text(statement, i, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    }
  }
}

QVariant storable(const QVariant& v) {
  // Gives an int rather than a bool, so the value has the same type as one read back from the
  // copy.
  if (v.typeId() == QMetaType::Bool) return v.toBool() ? 1 : 0;
  if (v.typeId() == QMetaType::QDate) return v.toDate().toString(Qt::ISODate);
  if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().toString(Qt::ISODate);
  return v;
}

StagedTable::~StagedTable() {
  {
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    // The inner scope ends this handle before removeDatabase, which needs the connection to be out
    // of use. The folder is removed after this body, when dir_ is destroyed, so the file is closed
    // by then. A copy that failed before its connection was added finds none here.
    if (db.isValid()) db.close();
  }
  if (!connection_.isEmpty()) QSqlDatabase::removeDatabase(connection_);
}

QSqlDatabase StagedTable::database() const { return QSqlDatabase::database(connection_, false); }

QString StagedTable::path() const { return dir_.filePath(QStringLiteral("staged.sqlite")); }

std::unique_ptr<StagedTable> stageToSqlite(const Table& table, QString* error) {
  return stageToSqlite(table, StageOptions{QString(), false, false}, error);
}

std::unique_ptr<StagedTable> stageToSqlite(const Table& table, const StageOptions& options,
                                           QString* error) {
  // Qt connection names are shared by the whole program. The atomic counter gives each copy its
  // own, even when two threads stage at once.
  static QAtomicInt counter;
  std::unique_ptr<StagedTable> s(new StagedTable(options.folder));
  if (!s->dir_.isValid()) {
    *error = QCoreApplication::translate("db", "No temporary folder can be made.");
    return nullptr;
  }
  s->connection_ = QStringLiteral("db-staged-%1").arg(counter.fetchAndAddRelaxed(1));
  s->table_ = table.name();
  QStringList defs, marks;
  for (const Column& c : table.columns()) {
    QString def = quoted(c.name) + QLatin1Char(' ') + sqlType(c.kind);
    if (options.noCaseText && (c.kind == Kind::Text || c.kind == Kind::Memo))
      def += QStringLiteral(" COLLATE NOCASE");
    defs << def;
    marks << QStringLiteral("?");
  }
  const int columns = int(defs.size());
  if (options.keys && columns > 0) {
    // Declared without a type, so SQLite converts nothing: a text key 007 stays text, where a
    // numeric column would turn it into 7. With no source columns the key is left out too, so that
    // the check for an empty table below still holds.
    defs << quoted(QString::fromLatin1(kKeyColumn));
    marks << QStringLiteral("?");
  }
  if (defs.isEmpty()) {
    *error = QCoreApplication::translate("db", "The table has no columns.");
    return nullptr;
  }
  // Written through SQLite itself with one prepared statement; the copy is opened for queries
  // only once it is complete.
  {
    // Declared after s and in a scope of its own, so the file is closed before Qt opens it and, on
    // an early return, before the folder is deleted.
    Writer w(s->path());
    // A copy that is thrown away with its folder needs no journal and no waiting for the disk.
    if (!w.exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(quoted(s->table_), defs.join(QStringLiteral(", ")))) ||
        !w.exec(QStringLiteral("PRAGMA journal_mode=OFF")) || !w.exec(QStringLiteral("PRAGMA synchronous=OFF")) ||
        !w.exec(QStringLiteral("BEGIN")) ||
        !w.prepare(QStringLiteral("INSERT INTO %1 VALUES (%2)").arg(quoted(s->table_), marks.join(QLatin1Char(','))))) {
      *error = w.error();
      return nullptr;
    }
    QString failed;
    // readAll returns false both when the source fails and when the visitor stops it. A filled
    // failed tells the two apart and decides whose message is reported.
    const bool read = const_cast<Table&>(table).readAll([&](const QVariant& key, const QVector<QVariant>& values) {
      // A row shorter than the column list is padded with NULL, which also keeps the previous
      // row's value from staying bound.
      for (int c = 0; c < columns; ++c) w.bind(c + 1, storable(c < values.size() ? values[c] : QVariant()));
      if (options.keys) w.bind(columns + 1, key);
      if (w.step()) return true;
      failed = w.error();
      return false;
    });
    if (!failed.isEmpty() || !read) {
      *error = failed.isEmpty() ? table.errorString() : failed;
      return nullptr;
    }
    if (!w.exec(QStringLiteral("COMMIT"))) {
      *error = w.error();
      return nullptr;
    }
  }
  QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), s->connection_);
  db.setDatabaseName(s->path());
  if (!db.open()) {
    *error = db.lastError().text();
    return nullptr;
  }
  return s;
}

}  // namespace db
