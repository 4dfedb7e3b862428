#include "platform/db/SqlSource.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThread>
#include <QTimer>
#include <QRegularExpression>
#include <QUrl>
#include <atomic>
#include <memory>
#include <optional>
#include <unistd.h>

#include "platform/db/SqlSourceCells.h"
#include "platform/db/SqlSourceRefusals.h"
#include "platform/db/SqlSourceColumns.h"
#include "platform/db/SqliteBind.h"
#include "platform/db/SqliteDeadline.h"
#include "platform/db/ViewCursor.h"
#include "platform/foreign/Reader.h"

namespace db {

namespace {

QString nextConnectionName() {
  static QAtomicInt counter;
  return QStringLiteral("db-source-%1").arg(counter.fetchAndAddRelaxed(1));
}

// The embedded engine keeps its lock files in a folder every local user may share; ours is
// private unless the environment already chose one.
void ensurePrivateLockFolder() {
  if (qEnvironmentVariableIsSet("FIREBIRD_LOCK")) return;
  const QString folder = QDir::temp().filePath(QStringLiteral("brontel-fblock-%1").arg(getuid()));
  QDir().mkpath(folder);
  QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  qputenv("FIREBIRD_LOCK", QFile::encodeName(folder));
}

bool isLoginRefusal(const QSqlError& e) {
  const QString t = e.text().toLower();
  return t.contains(QLatin1String("password")) || t.contains(QLatin1String("login")) ||
         t.contains(QLatin1String("user name"));
}

// Only hexadecimal digits survive: the key is ours, but it still goes into the SQL text.
QString hexOnly(const QString& text) {
  QString out;
  for (QChar ch : text)
    if (ch.isDigit() || (ch.toLower() >= QLatin1Char('a') && ch.toLower() <= QLatin1Char('f'))) out += ch;
  return out;
}

QString sqliteName(const QString& path, bool writable) {
  return QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded) +
         (writable ? QStringLiteral("?mode=rw") : QStringLiteral("?mode=ro"));
}

const QString kSqliteReadOnly = QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_OPEN_READONLY");

// An edit follows the file's foreign keys as SQLite does with them on: a cascade reaches the
// rows that refer to the key, a change they forbid is refused. SQLite leaves them off on every
// new connection, and they cannot be turned on inside a transaction: so, at every open.
void followForeignKeys(const QSqlDatabase& db) {
  QSqlQuery on(db);
  on.exec(QStringLiteral("PRAGMA foreign_keys = ON"));
}

// A SQLite file is opened read-only and reopened for writing at the first edit: a read-write
// connection that closes last checkpoints the file's write-ahead log into it and deletes the log,
// so merely looking at a database would rewrite it.
bool ensureWritable(const QString& connection, const QString& path, QSqlError* error) {
  QSqlDatabase db = QSqlDatabase::database(connection, false);
  if (db.connectOptions() != kSqliteReadOnly) return true;
  db.close();
  db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI"));
  db.setDatabaseName(sqliteName(path, true));
  if (db.open()) {
    followForeignKeys(db);
    return true;
  }
  *error = db.lastError();
  // Back to reading, so the view goes on.
  db.setConnectOptions(kSqliteReadOnly);
  db.setDatabaseName(sqliteName(path, false));
  if (db.open()) followForeignKeys(db);
  return false;
}

bool onWindowThread() {
  QCoreApplication* app = QCoreApplication::instance();
  return app && QThread::currentThread() == app->thread();
}

// What a read on a worker thread hands back: the number or the rows, or why there are none.
struct ApartResult {
  int count = -1;
  QVector<Row> rows;
  bool ok = false;
  bool expired = false;  // the worker's time limit, or a stop asked for, ended it
};

QString nextApartName() {
  static QAtomicInt counter;  // one for every kind of work: names must never meet
  return QStringLiteral("db-apart-%1").arg(counter.fetchAndAddRelaxed(1));
}

// Runs work on a read-only connection of its own, made and dropped on the calling (worker)
// thread, under the worker's time limit; cancel stops it at once.
template <typename Work>
ApartResult onOwnConnection(const QString& path, const std::shared_ptr<std::atomic<bool>>& cancel, Work work) {
  const QString name = nextApartName();
  ApartResult r;
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    db.setConnectOptions(kSqliteReadOnly);
    db.setDatabaseName(sqliteName(path, false));
    if (db.open()) {
      // A view that never ends must not hold a worker for good.
      SqliteDeadline deadline(db, SqliteDeadline::kBackgroundMs, cancel.get());
      r.ok = work(db, &r, &deadline);
      r.expired = deadline.expired();
    }
    db.close();
  }
  QSqlDatabase::removeDatabase(name);
  return r;
}

// Counts the rows of a table or view; false with *error. SQLite counts a table through its
// smallest index, which it cannot open when the index is ordered by a collation that only the
// file's writer had: the table itself is counted then.
bool countRows(const QSqlDatabase& db, const QString& table, int* count, QString* error) {
  QSqlQuery q(db);
  if (q.exec(QStringLiteral("SELECT COUNT(*) FROM %1").arg(quoted(table))) && q.next()) {
    *count = q.value(0).toInt();
    return true;
  }
  *error = q.lastError().text();
  if (unknownCollation(q.lastError().databaseText()).isEmpty()) return false;
  QSqlQuery whole(db);
  if (!whole.exec(QStringLiteral("SELECT COUNT(*) FROM %1 NOT INDEXED").arg(quoted(table))) || !whole.next())
    return false;
  *count = whole.value(0).toInt();
  return true;
}

// Counts a table's rows off the window's thread.
ApartResult countInBackground(const QString& path, const QString& table, std::shared_ptr<std::atomic<bool>> cancel) {
  return onOwnConnection(path, cancel, [&](QSqlDatabase& db, ApartResult* r, SqliteDeadline*) {
    QString ignored;
    return countRows(db, table, &r->count, &ignored);
  });
}

ApartResult pageInBackground(const QString& path, const QString& table, const RowIdentity& id, const QStringList& columns,
                             int first, int count, const QVariant& previous,
                             std::shared_ptr<std::atomic<bool>> cancel) {
  return onOwnConnection(path, cancel, [&](QSqlDatabase& db, ApartResult* r, SqliteDeadline* deadline) {
    QString ignored;
    return selectSqlitePage(db, table, id, columns, first, count, previous, &r->rows, &ignored, deadline);
  });
}

// A view's page off the window's thread, from the view's cursor where it stopped last.
ApartResult viewPageInBackground(std::shared_ptr<ViewCursor> cursor, int first, int count,
                                 std::shared_ptr<std::atomic<bool>> cancel) {
  ApartResult r;
  const ViewCursor::Read read = cursor->read(first, count, &r.rows, SqliteDeadline::kBackgroundMs, cancel.get());
  r.ok = read.ok;
  r.expired = read.expired;
  return r;
}

// Whether SQLite must read a view whole before it can give its first row: its plan sorts or
// groups the whole result in a temporary tree first.
bool readWholeFirst(const QSqlDatabase& db, const QString& view) {
  QSqlQuery plan(db);
  if (!plan.exec(QStringLiteral("EXPLAIN QUERY PLAN SELECT * FROM %1").arg(quoted(view)))) return false;
  while (plan.next()) {
    const QString step = plan.value(3).toString();
    // "RIGHT PART OF ORDER BY" and "LAST TERM OF ORDER BY" sort only runs of rows.
    if (step.startsWith(QLatin1String("USE TEMP B-TREE FOR ")) && !step.contains(QLatin1String(" PART ")) &&
        !step.contains(QLatin1String(" TERM ")))
      return true;
  }
  return false;
}

class SqlTable : public Table {
 public:
  SqlTable(const QString& connection, SqlConnection::Engine engine, const QString& name,
           const QString& path)
      : Table(name), connection_(connection), engine_(engine), path_(path) {
    QObject::connect(&counting_, &QFutureWatcher<ApartResult>::finished, this, [this] { countArrived(); });
    QObject::connect(&reading_, &QFutureWatcher<ApartResult>::finished, this, [this] { pageArrived(); });
    waitLater_.setSingleShot(true);
    QObject::connect(&waitLater_, &QTimer::timeout, this, [this] { showWait(); });
    cursorIdle_.setSingleShot(true);
    QObject::connect(&cursorIdle_, &QTimer::timeout, this, [this] {
      if (cursor_) cursor_->release();
    });
  }
  ~SqlTable() override {
    counting_.disconnect();
    reading_.disconnect();
    // Work still running stops rather than holding a worker after the table is gone.
    cancelCount_->store(true);
    cancelRead_->store(true);
  }

  // A reader of the whole table needs its whole count: the one counting apart is waited for.
  void waitForCount() override {
    if (isCountFinal()) return;
    counting_.waitForFinished();
    countArrived();
    if (!isCountFinal() && stopReason().isEmpty()) {
      const ApartResult r = counting_.result();
      fail(r.expired ? stoppedMessage(SqliteDeadline::kBackgroundMs)
                     : isView_ ? QCoreApplication::translate("db", "The rows of the view \"%1\" could not be counted.").arg(name())
                               : QCoreApplication::translate("db", "The rows of the table \"%1\" could not be counted.").arg(name()));
    }
  }

  // Every row, page after page until the table ends, on this thread whichever it is: a copy or
  // a report needs no count, and no page is kept.
  bool readAll(const RowVisitor& visit) override {
    if (engine_ != SqlConnection::Engine::Sqlite) return Table::readAll(visit);
    if (!stopReason().isEmpty()) return fail(stopReason());
    constexpr int kRows = 1024;
    const QSqlDatabase db = QSqlDatabase::database(connection_, false);
    QVariant previous;
    for (int first = 0;; first += kRows) {
      QVector<Row> rows;
      bool ok = false, expired = false;
      QString error;
      if (cursor_) {
        const ViewCursor::Read r = cursor_->read(first, kRows, &rows, SqliteDeadline::kBackgroundMs);
        ok = r.ok;
        expired = r.expired;
        error = r.error;
      } else {
        SqliteDeadline deadline(db, SqliteDeadline::kBackgroundMs);
        ok = selectSqlitePage(db, name(), identity_, selected_, first, kRows, previous, &rows, &error,
                              &deadline);
        expired = deadline.expired();
      }
      if (!ok) return expired ? fail(stoppedMessage(SqliteDeadline::kBackgroundMs)) : fail(error);
      for (Row& r : rows) {
        // A copy takes every value whole.
        for (auto c = r.cut.constBegin(); c != r.cut.constEnd(); ++c) {
          bool cut = false;
          if (!readFullValue(r.key, c.key(), &r.values[c.key()], &cut)) return false;
        }
        if (!visit(r.key, r.values)) return false;
      }
      if (rows.size() < kRows) return true;
      previous = rows.last().key;
    }
  }

  bool prepare(QString* error) {
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    Columns cols;
    if (engine_ == SqlConnection::Engine::Sqlite) {
      QSqlQuery kind(db);
      kind.prepare(QStringLiteral("SELECT type, sql FROM sqlite_master WHERE name = ?"));
      kind.addBindValue(name());
      if (!kind.exec() || !kind.next()) {
        *error = QCoreApplication::translate("db", "The table \"%1\" does not exist.").arg(name());
        return false;
      }
      isView_ = kind.value(0).toString() == QLatin1String("view");
      if (isView_) wholeFirst_ = readWholeFirst(db, name());
      if (!isView_ && kind.value(0).toString() != QLatin1String("table"))
        setReadOnly(QCoreApplication::translate("db", "A view cannot be changed."));
      if (!sqliteIdentity(db, name(), isView_, &identity_, error)) return false;
      if (!identity_.readOnly.isEmpty()) setReadOnly(identity_.readOnly);
      // Shown, empty, with its reason, so the file's other tables can still be chosen.
      if (!identity_.unreadable.isEmpty()) stopReading(identity_.unreadable);
      markCutCells();
      if (!readSqliteColumns(db, name(), &cols, &affinities_, error)) return false;
      for (const Column& c : cols) selected_ << quoted(c.name);
      // A view's columns may share a name; its rows are read as the view gives them.
      if (isView_) selected_ = QStringList{QStringLiteral("*")};
      // Rows that cannot be named (a view's) are read in their own order by a cursor of their own.
      if (identity_.by == RowIdentity::By::Position)
        cursor_ = std::make_shared<ViewCursor>(path_, name(), int(cols.size()), selected_.join(QStringLiteral(", ")));
    } else {
      QSqlQuery info(db);
      info.prepare(QStringLiteral(
          "SELECT TRIM(rf.RDB$FIELD_NAME), f.RDB$FIELD_TYPE, f.RDB$FIELD_SUB_TYPE, "
          "f.RDB$CHARACTER_LENGTH, TRIM(rf.RDB$FIELD_SOURCE) "
          "FROM RDB$RELATION_FIELDS rf JOIN RDB$FIELDS f ON f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE "
          "WHERE rf.RDB$RELATION_NAME = ? ORDER BY rf.RDB$FIELD_POSITION"));
      info.addBindValue(name());
      if (!info.exec()) {
        *error = info.lastError().text();
        return false;
      }
      while (info.next()) {
        Column c;
        c.name = info.value(0).toString();
        const int type = info.value(1).toInt();
        const QString domain = info.value(4).toString();
        if (type == 261)
          c.kind = info.value(2).toInt() == 1 ? Kind::Memo : Kind::Blob;
        else if (type == 14 || type == 37) {
          c.kind = Kind::Text;
          c.size = info.value(3).toInt();
        } else if (type == 12 || type == 13 || type == 35)
          c.kind = Kind::Date;
        else if (type == 23)
          c.kind = Kind::Boolean;
        else
          c.kind = Kind::Number;
        // A domain named for pictures marks a picture blob.
        if (c.kind == Kind::Blob && !domain.startsWith(QLatin1String("RDB$")) &&
            kindFromDeclaredType(domain) == Kind::Graphic)
          c.kind = Kind::Graphic;
        cols << c;
      }
      if (cols.isEmpty()) {
        *error = QCoreApplication::translate("db", "The table \"%1\" does not exist.").arg(name());
        return false;
      }
    }
    setColumns(cols);
    start();
    return true;
  }

 protected:
  int readCount() override {
    if (!stopReason().isEmpty()) return fail(stopReason()) ? 0 : -1;
    std::optional<SqliteDeadline> deadline;
    const int limitMs = onWindowThread() ? SqliteDeadline::kWindowMs : SqliteDeadline::kBackgroundMs;
    // Counted again: the rows are read again from the start of what the file holds now.
    if (cursor_) cursor_->release();
    if (engine_ == SqlConnection::Engine::Sqlite) {
      deadline.emplace(QSqlDatabase::database(connection_, false), limitMs);
      // A long table shows its first rows at once and is counted on a connection of its own.
      QSqlQuery probe(QSqlDatabase::database(connection_, false));
      if (probe.exec(QStringLiteral("SELECT COUNT(*) FROM (SELECT 1 FROM %1 LIMIT %2)")
                         .arg(quoted(name()))
                         .arg(kQuickCount + 1)) &&
          probe.next()) {
        const int quick = probe.value(0).toInt();
        // Up to the probe's limit its count is the count: a view counted a second time would make
        // every row whole (SQLite sorts a sorted view for COUNT(*) too) before showing any.
        if (quick <= kQuickCount) return quick;
        setCountPending();
        if (!counting_.isRunning()) counting_.setFuture(QtConcurrent::run(countInBackground, path_, name(), cancelCount_));
        return kQuickCount;
      }
      if (deadline->expired() && onWindowThread()) {
        // Too slow to count here: counted apart, with the wait window, until it is known.
        slow_ = true;
        waitedCount_ = true;
        setCountPending();
        if (!counting_.isRunning()) counting_.setFuture(QtConcurrent::run(countInBackground, path_, name(), cancelCount_));
        waitLater_.start(0);
        return 0;
      }
    }
    int count = 0;
    QString error;
    if (!countRows(QSqlDatabase::database(connection_, false), name(), &count, &error)) {
      if (deadline && deadline->expired()) stop(limitMs);
      else fail(error);
      return -1;
    }
    return count;
  }

  bool readRows(int first, int count, const QVariant& previous, QVector<Row>* rows) override {
    // Once stopped, the table reads nothing more until it is opened again.
    if (!stopReason().isEmpty()) return fail(stopReason());
    if (engine_ == SqlConnection::Engine::Sqlite) return readSqliteRows(first, count, previous, rows);
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    q.setForwardOnly(true);
    // The driver hands the 8 key bytes over as text in the connection's character set; as
    // hexadecimal digits they come back whole.
    q.prepare(QStringLiteral("SELECT UUID_TO_CHAR(CAST(t.RDB$DB_KEY || x'0000000000000000' AS "
                             "CHAR(16) CHARACTER SET OCTETS)), t.* FROM %1 t ROWS %2 TO %3")
                  .arg(quoted(name()))
                  .arg(first + 1)
                  .arg(first + count));
    if (!q.exec()) return fail(q.lastError().text());
    const int n = int(columns().size());
    while (q.next()) {
      Row r;
      r.key = QVariant(q.value(0).toString().remove(QLatin1Char('-')).left(16));
      r.values.resize(n);
      for (int i = 0; i < n; ++i) r.values[i] = q.value(i + 1);
      rows->append(std::move(r));
    }
    return true;
  }

  bool writeValue(const QVariant& key, int column, const QVariant& value) override {
    if (engine_ == SqlConnection::Engine::Sqlite) return writeValues(key, {{column, value}});
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    // Firebird's key is 8 bytes of our own reading, written as a binary literal (the driver
    // cannot bind octets).
    q.prepare(QStringLiteral("UPDATE %1 SET %2 = ? WHERE RDB$DB_KEY = x'%3'")
                  .arg(quoted(name()), quoted(columns()[column].name), hexOnly(key.toString())));
    q.addBindValue(storedValue(column, value));
    if (!q.exec()) return fail(q.lastError().text());
    if (q.numRowsAffected() == 0)
      return fail(QCoreApplication::translate("db", "The row was changed or removed by someone else."));
    return true;
  }

  // The values of one SQLite row in one statement, which must change that row and no other.
  bool writeValues(const QVariant& key, const QMap<int, QVariant>& values) override {
    if (engine_ != SqlConnection::Engine::Sqlite) return Table::writeValues(key, values);
    QSqlError why;
    if (!ensureWritable(connection_, path_, &why))
      return fail(sqliteWriteRefusal(why.nativeErrorCode().toInt(), why.databaseText()));
    QMap<QString, QVariant> named;
    for (auto it = values.begin(); it != values.end(); ++it) {
      if (const QString why = valueRefusal(it.key(), it.value()); !why.isEmpty()) return fail(why);
      QVariant stored;
      if (!keptBytes(key, it.key(), it.value(), &stored)) return false;
      named.insert(columns()[it.key()].name, stored);
    }
    int code = 0;
    QString error;
    const int changed =
        updateSqliteRow(QSqlDatabase::database(connection_, false), name(), identity_, key, named, &code, &error);
    if (changed == 1) return true;
    if (changed == 0)
      return fail(QCoreApplication::translate("db", "The row was changed or removed by someone else."));
    if (changed > 1)
      return fail(QCoreApplication::translate("db", "The change was not written: it would have changed %1 rows, "
                                                    "not one.")
                      .arg(changed));
    QString refusal = sqliteWriteRefusal(code, error);
    // SQLite names no foreign key: the file's own declarations say which.
    if (code == 19 && error.startsWith(QLatin1String("FOREIGN KEY"))) {
      const QSqlDatabase db = QSqlDatabase::database(connection_, false);
      QMap<QString, QVariant> old;
      for (const QString& column : named.keys()) {
        QString unread;
        selectSqliteValue(db, name(), identity_, key, column, &old[column], &unread);
      }
      const QString which = foreignKeyRefusal(db, name(), old);
      if (!which.isEmpty()) refusal += QStringLiteral(" (%1)").arg(which);
    }
    return fail(refusal);
  }

  QString valueRefusal(int column, const QVariant& value) const override {
    if (engine_ != SqlConnection::Engine::Sqlite || column < 0 || column >= affinities_.size()) return QString();
    return sqliteNumberRefusal(columns()[column].name, affinities_[column], value);
  }

  // The whole value of a cell whose page holds its head, read now by the row's identity (a
  // view's row by its position).
  bool readFullValue(const QVariant& key, int column, QVariant* out, bool* cut) const override {
    if (engine_ != SqlConnection::Engine::Sqlite) return false;
    *cut = false;
    const QSqlDatabase db = QSqlDatabase::database(connection_, false);
    const SqliteDeadline deadline(db, onWindowThread() ? SqliteDeadline::kWindowMs : SqliteDeadline::kBackgroundMs);
    QString error;
    if (!selectSqliteValue(db, name(), identity_, key, columns()[column].name, out, &error)) {
      // The head stands, marked cut, so nothing can be edited from it.
      fail(deadline.expired() ? stoppedMessage(deadline.limitMs())
                              : QCoreApplication::translate("db", "The whole value could not be read."));
      *cut = true;
      return false;
    }
    return true;
  }

 private:
  // An empty text typed into a column that holds no text stands for no value.
  QVariant storedValue(int column, const QVariant& value) const {
    const Kind kind = columns()[column].kind;
    return value.typeId() == QMetaType::QString && value.toString().isEmpty() && kind != Kind::Text &&
                   kind != Kind::Memo
               ? QVariant()
               : value;
  }

  // What is written for a value typed into a cell: a text typed over a stored text that is no
  // UTF-8 keeps the bytes of every character the user did not type (the cell showed each stray
  // byte as a replacement character, which written back would replace it for good).
  bool keptBytes(const QVariant& key, int column, const QVariant& value, QVariant* stored) const {
    *stored = storedValue(column, value);
    if (stored->typeId() != QMetaType::QString || stored->toString().isNull()) return true;
    QByteArray bytes;
    bool isText = false;
    QString error;
    if (!selectSqliteText(QSqlDatabase::database(connection_, false), name(), identity_, key, columns()[column].name,
                          &bytes, &isText, &error))
      return fail(error);
    if (isText && !isUtf8(bytes))
      *stored = QVariant::fromValue(SqliteTextBytes{textTypedOver(bytes, stored->toString())});
    return true;
  }

  QString stoppedMessage(int limitMs) const {
    const QString text = isView_ ? QCoreApplication::translate("db", "The view \"%1\" takes too long to read: "
                                                                   "it was stopped after %2 second(s).")
                                 : QCoreApplication::translate("db", "The table \"%1\" takes too long to read: "
                                                                   "it was stopped after %2 second(s).");
    return text.arg(name()).arg(limitMs / 1000);
  }
  bool stop(int limitMs) { return stopReading(stoppedMessage(limitMs)); }

  // A page of a SQLite table. On the window's thread a read gets a moment; one that needs longer
  // goes on off the thread with the wait window, and its rows are handed over when they come.
  bool readSqliteRows(int first, int count, const QVariant& previous, QVector<Row>* rows) {
    const auto ready = arrived_.find(first);
    if (ready != arrived_.end()) {
      *rows = std::move(*ready);
      arrived_.erase(ready);
      return true;
    }
    if (cursor_) return readViewRows(first, count, rows);
    const QSqlDatabase db = QSqlDatabase::database(connection_, false);
    QString error;
    if (!onWindowThread()) {
      SqliteDeadline deadline(db, SqliteDeadline::kBackgroundMs);
      if (selectSqlitePage(db, name(), identity_, selected_, first, count, previous, rows, &error,
                           &deadline))
        return true;
      return deadline.expired() ? stop(SqliteDeadline::kBackgroundMs) : fail(error);
    }
    // One read apart at a time: the view asks again for what it still lacks when that one ends.
    if (reading_.isRunning() || waitedCount_) return fail(readingMessage());
    const bool tookTheMoment = !slow_;
    if (!slow_) {
      SqliteDeadline deadline(db, SqliteDeadline::kWindowMs);
      if (selectSqlitePage(db, name(), identity_, selected_, first, count, previous, rows, &error,
                           &deadline))
        return true;
      rows->clear();
      if (!deadline.expired()) return fail(error);
      slow_ = true;  // the next pages go apart at once
    }
    readingFirst_ = first;
    reading_.setFuture(QtConcurrent::run(pageInBackground, path_, name(), identity_, selected_, first,
                                         count, previous, cancelRead_));
    // A page that already took the window's moment shows the wait window at once, later ones
    // after a second; never from inside the paint that asked for the rows.
    if (!waitScreen_) waitLater_.start(tookTheMoment ? 0 : 1000);
    return fail(readingMessage());
  }

  // A page of a view, as readSqliteRows: from the view's cursor, the moment on the window's
  // thread and apart from it when that is not enough.
  bool readViewRows(int first, int count, QVector<Row>* rows) {
    if (!onWindowThread()) {
      const ViewCursor::Read r = cursor_->read(first, count, rows, SqliteDeadline::kBackgroundMs);
      if (r.ok) return true;
      return r.expired ? stop(SqliteDeadline::kBackgroundMs) : fail(r.error);
    }
    if (reading_.isRunning() || waitedCount_) return fail(readingMessage());
    const bool tookTheMoment = !slow_;
    if (!slow_) {
      const ViewCursor::Read r = cursor_->read(first, count, rows, SqliteDeadline::kWindowMs);
      if (r.ok) {
        cursorIdle_.start(kCursorIdleMs);
        return true;
      }
      rows->clear();
      if (!r.expired) return fail(r.error);
      slow_ = true;
    }
    readingFirst_ = first;
    cursorIdle_.stop();
    reading_.setFuture(QtConcurrent::run(viewPageInBackground, cursor_, first, count, cancelRead_));
    if (!waitScreen_) waitLater_.start(tookTheMoment ? 0 : 1000);
    return fail(readingMessage());
  }

  QString readingMessage() const {
    if (waitedCount_)
      return isView_ ? QCoreApplication::translate("db", "Counting the rows of the view \"%1\"...").arg(name())
                     : QCoreApplication::translate("db", "Counting the rows of the table \"%1\"...").arg(name());
    // Said, since the wait can be long: a sorted or grouped view gives no row before the last.
    if (wholeFirst_)
      return QCoreApplication::translate("db", "Reading the view \"%1\": it is sorted or grouped as a whole, so "
                                               "every row is read before the first one shows...")
          .arg(name());
    return isView_ ? QCoreApplication::translate("db", "Reading the view \"%1\"...").arg(name())
                   : QCoreApplication::translate("db", "Reading the table \"%1\"...").arg(name());
  }
  QString stoppedByUserMessage() const {
    return isView_ ? QCoreApplication::translate("db", "Reading the view \"%1\" was stopped.").arg(name())
                   : QCoreApplication::translate("db", "Reading the table \"%1\" was stopped.").arg(name());
  }

  void showWait() {
    if (waitScreen_ || !(reading_.isRunning() || counting_.isRunning())) return;
    waitScreen_ = foreign::makeWaitScreen();
    if (!waitScreen_) return;
    waitScreen_->show(readingMessage(), [this] {
      stoppedByUser_ = true;
      cancelRead_->store(true);
      cancelCount_->store(true);
    }, true);
  }
  void endWait() {
    waitLater_.stop();
    waitScreen_.reset();
  }

  // Why work apart ended without a result: the user's Stop, the worker's limit, or the source.
  void stopApart(const ApartResult& r) {
    if (stoppedByUser_) stopReading(stoppedByUserMessage());
    else if (r.expired) stop(SqliteDeadline::kBackgroundMs);
    else
      stopReading(isView_ ? QCoreApplication::translate("db", "The view \"%1\" could not be read.").arg(name())
                          : QCoreApplication::translate("db", "The table \"%1\" could not be read.").arg(name()));
  }

  void countArrived() {
    // Taken already by waitForCount.
    if (isCountFinal()) return;
    const ApartResult r = counting_.result();
    if (!waitedCount_) {
      if (r.ok) finishCount(r.count);
      return;
    }
    waitedCount_ = false;
    endWait();
    if (!r.ok) {
      stopApart(r);
      return;
    }
    finishCount(r.count);
  }

  void pageArrived() {
    endWait();
    ApartResult r = reading_.result();
    if (!r.ok) {
      stopApart(r);
      return;
    }
    arrived_.insert(readingFirst_, std::move(r.rows));
    if (cursor_) cursorIdle_.start(kCursorIdleMs);
    // Every row: the view asks again for the rows of this page and for those it was refused
    // while this one was read.
    if (rowCount() > 0 && columnCount() > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
  }

  static constexpr int kQuickCount = 4096;
  // A view's cursor holds the file's read lock while it runs; left alone this long, it ends.
  static constexpr int kCursorIdleMs = 2000;
  bool isView_ = false;
  bool wholeFirst_ = false;  // the view is sorted or grouped as a whole before its first row
  std::shared_ptr<ViewCursor> cursor_;  // views only
  QTimer cursorIdle_;
  QString connection_;
  SqlConnection::Engine engine_;
  QString path_;
  RowIdentity identity_;  // SQLite tables
  QVector<Affinity> affinities_;  // SQLite: by column
  QStringList selected_;  // SQLite: the columns as a page selects them (quoted names; "*" for a view)
  QFutureWatcher<ApartResult> counting_;
  std::shared_ptr<std::atomic<bool>> cancelCount_ = std::make_shared<std::atomic<bool>>(false);
  // Pages read apart from the window's thread.
  bool slow_ = false;         // a read took longer than the window's moment
  bool waitedCount_ = false;  // the count runs apart and the view waits for it
  QFutureWatcher<ApartResult> reading_;
  int readingFirst_ = -1;
  QHash<int, QVector<Row>> arrived_;  // by first row, until the model takes them
  std::shared_ptr<std::atomic<bool>> cancelRead_ = std::make_shared<std::atomic<bool>>(false);
  std::unique_ptr<foreign::WaitScreen> waitScreen_;
  QTimer waitLater_;
  bool stoppedByUser_ = false;
};

}  // namespace

SqlConnection::~SqlConnection() {
  {
    QSqlDatabase db = QSqlDatabase::database(name_, false);
    if (db.isValid()) db.close();
  }
  if (!name_.isEmpty()) QSqlDatabase::removeDatabase(name_);
}

std::unique_ptr<SqlConnection> SqlConnection::connect(Engine engine, const Params& params,
                                                      Refusal* why) {
  std::unique_ptr<SqlConnection> c(new SqlConnection);
  c->engine_ = engine;
  c->path_ = params.value(QStringLiteral("Database"));
  c->name_ = nextConnectionName();
  const bool sqlite = engine == Engine::Sqlite;
  // The client library must be in place before the driver is loaded, which needs one.
  if (!sqlite && !useFirebirdClient(params.value(QStringLiteral("VendorLib")), why)) return nullptr;
  QSqlDatabase db =
      QSqlDatabase::addDatabase(sqlite ? QStringLiteral("QSQLITE") : QStringLiteral("QIBASE"), c->name_);
  if (!db.isValid()) {
    why->message = QCoreApplication::translate("db", "The database driver is missing.");
    return nullptr;
  }
  if (sqlite) {
    // A missing file is refused, never created; the file is read-only until the first edit.
    if (!QFileInfo(c->path_).isFile()) {
      why->message = QCoreApplication::translate("db", "The file \"%1\" does not exist.").arg(c->path_);
      return nullptr;
    }
    db.setConnectOptions(kSqliteReadOnly);
    db.setDatabaseName(sqliteName(c->path_, false));
  } else {
    const QString server = params.value(QStringLiteral("Server"));
    if (server.isEmpty()) {
      ensurePrivateLockFolder();
      if (!QFileInfo(c->path_).isFile()) {
        why->message = QCoreApplication::translate("db", "The file \"%1\" does not exist.").arg(c->path_);
        return nullptr;
      }
    } else {
      // "host", "host/port" or "host:port".
      const int sep = int(server.lastIndexOf(QRegularExpression(QStringLiteral("[/:]"))));
      bool portOk = false;
      const int port = sep > 0 ? server.mid(sep + 1).toInt(&portOk) : 0;
      db.setHostName(portOk ? server.left(sep) : server);
      if (portOk) db.setPort(port);
    }
    db.setDatabaseName(c->path_);
    db.setUserName(params.value(QStringLiteral("User_Name")));
    db.setPassword(params.value(QStringLiteral("Password")));
  }
  if (!db.open()) {
    const QSqlError e = db.lastError();
    why->credentialsMayHelp = !sqlite && isLoginRefusal(e);
    // The driver's text names no password; the parameters themselves are never quoted.
    why->message = sqlite ? sqliteRefusal(e) : e.text();
    return nullptr;
  }
  if (sqlite) {
    // A file that is no SQLite database opens lazily; ask it something now.
    QSqlQuery probe(db);
    if (!probe.exec(QStringLiteral("SELECT COUNT(*) FROM sqlite_master"))) {
      why->message = sqliteRefusal(probe.lastError());
      return nullptr;
    }
    followForeignKeys(db);
  }
  return c;
}

QStringList SqlConnection::tables() {
  QSqlDatabase db = QSqlDatabase::database(name_, false);
  if (engine_ == Engine::Sqlite) {
    QStringList names;
    QSqlQuery q(db);
    // Creation order, the order the file keeps them in.
    if (q.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type IN ('table','view') "
                              "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY rowid")))
      while (q.next()) names << q.value(0).toString();
    return names;
  }
  return db.tables(QSql::Tables) + db.tables(QSql::Views);
}

std::unique_ptr<Table> SqlConnection::open(const QString& table, QString* error) {
  auto t = std::make_unique<SqlTable>(name_, engine_, table, path_);
  if (!t->prepare(error)) return nullptr;
  return t;
}

}  // namespace db
