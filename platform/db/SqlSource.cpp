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
#include <QRegularExpression>
#include <QUrl>
#include <atomic>
#include <memory>
#include <optional>
#include <unistd.h>

#include "platform/db/SqliteDeadline.h"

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

// Counts a table's rows on a read-only connection made and dropped on the worker thread.
int countInBackground(const QString& path, const QString& table, std::shared_ptr<std::atomic<bool>> cancel) {
  static QAtomicInt counter;
  const QString name = QStringLiteral("db-count-%1").arg(counter.fetchAndAddRelaxed(1));
  int n = -1;
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_OPEN_READONLY"));
    db.setDatabaseName(QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded) + QStringLiteral("?mode=ro"));
    if (db.open()) {
      // A view that never ends must not hold a worker for good.
      const SqliteDeadline deadline(db, SqliteDeadline::kBackgroundMs, cancel.get());
      QSqlQuery q(db);
      if (q.exec(QStringLiteral("SELECT COUNT(*) FROM %1").arg(quoted(table))) && q.next())
        n = q.value(0).toInt();
    }
    db.close();
  }
  QSqlDatabase::removeDatabase(name);
  return n;
}

class SqlTable : public Table {
 public:
  SqlTable(const QString& connection, SqlConnection::Engine engine, const QString& name,
           const QString& path)
      : Table(name), connection_(connection), engine_(engine), path_(path) {
    QObject::connect(&counting_, &QFutureWatcher<int>::finished, this, [this] {
      const int n = counting_.result();
      if (n >= 0) finishCount(n);
    });
  }
  ~SqlTable() override {
    counting_.disconnect();
    // A count still running stops rather than holding a worker after the table is gone.
    cancelCount_->store(true);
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
      if (kind.value(0).toString() != QLatin1String("table"))
        setReadOnly(QCoreApplication::translate("db", "A view cannot be changed."));
      else if (kind.value(1).toString().contains(QLatin1String("WITHOUT ROWID"), Qt::CaseInsensitive))
        setReadOnly(QCoreApplication::translate("db", "The table has no row identity to write by."));
      QSqlQuery info(db);
      if (!info.exec(QStringLiteral("PRAGMA table_info(%1)").arg(quoted(name())))) {
        *error = info.lastError().text();
        return false;
      }
      while (info.next()) {
        Column c;
        c.name = info.value(1).toString();
        c.kind = kindFromDeclaredType(info.value(2).toString(), &c.size);
        cols << c;
      }
      rowKey_ = QStringLiteral("rowid");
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
      rowKey_ = QStringLiteral("RDB$DB_KEY");
    }
    setColumns(cols);
    start();
    return true;
  }

 protected:
  int readCount() override {
    if (!stopReason().isEmpty()) return fail(stopReason()) ? 0 : -1;
    std::optional<SqliteDeadline> deadline;
    if (engine_ == SqlConnection::Engine::Sqlite) {
      deadline.emplace(QSqlDatabase::database(connection_, false), SqliteDeadline::kWindowMs);
      // A long table shows its first rows at once and is counted on a connection of its own.
      QSqlQuery probe(QSqlDatabase::database(connection_, false));
      if (probe.exec(QStringLiteral("SELECT COUNT(*) FROM (SELECT 1 FROM %1 LIMIT %2)")
                         .arg(quoted(name()))
                         .arg(kQuickCount + 1)) &&
          probe.next() && probe.value(0).toInt() > kQuickCount) {
        setCountPending();
        if (!counting_.isRunning()) counting_.setFuture(QtConcurrent::run(countInBackground, path_, name(), cancelCount_));
        return kQuickCount;
      }
    }
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    if (!q.exec(QStringLiteral("SELECT COUNT(*) FROM %1").arg(quoted(name()))) || !q.next()) {
      if (deadline && deadline->expired()) stop();
      else fail(q.lastError().text());
      return -1;
    }
    return q.value(0).toInt();
  }

  bool readRows(int first, int count, const QVariant& previous, QVector<Row>* rows) override {
    // Once stopped, the table reads nothing more until it is opened again: every page would
    // cost the window the whole limit once more.
    if (!stopReason().isEmpty()) return fail(stopReason());
    std::optional<SqliteDeadline> deadline;
    if (engine_ == SqlConnection::Engine::Sqlite)
      deadline.emplace(QSqlDatabase::database(connection_, false), SqliteDeadline::kWindowMs);
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    q.setForwardOnly(true);
    const QString table = quoted(name());
    if (engine_ == SqlConnection::Engine::Sqlite) {
      // Seeking by the last rowid of the page before is as quick at the end of a long table as
      // at its start; a jump into the middle counts rows once.
      if (previous.isValid()) {
        q.prepare(QStringLiteral("SELECT rowid, * FROM %1 WHERE rowid > ? ORDER BY rowid LIMIT ?").arg(table));
        q.addBindValue(previous);
        q.addBindValue(count);
      } else {
        q.prepare(QStringLiteral("SELECT rowid, * FROM %1 ORDER BY rowid LIMIT ? OFFSET ?").arg(table));
        q.addBindValue(count);
        q.addBindValue(first);
      }
    } else {
      // The driver hands the 8 key bytes over as text in the connection's character set;
      // as hexadecimal digits they come back whole.
      q.prepare(QStringLiteral("SELECT UUID_TO_CHAR(CAST(t.RDB$DB_KEY || x'0000000000000000' AS "
                               "CHAR(16) CHARACTER SET OCTETS)), t.* FROM %1 t ROWS %2 TO %3")
                    .arg(table).arg(first + 1).arg(first + count));
    }
    if (!q.exec()) return deadline && deadline->expired() ? stop() : fail(q.lastError().text());
    const int n = int(columns().size());
    while (q.next()) {
      Row r;
      r.key = engine_ == SqlConnection::Engine::Sqlite
                  ? q.value(0)
                  : QVariant(q.value(0).toString().remove(QLatin1Char('-')).left(16));
      r.values.resize(n);
      for (int i = 0; i < n; ++i) r.values[i] = q.value(i + 1);
      rows->append(std::move(r));
    }
    if (deadline && deadline->expired()) {
      rows->clear();
      return stop();
    }
    return true;
  }

  bool writeValue(const QVariant& key, int column, const QVariant& value) override {
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    // Firebird's key is 8 bytes of our own reading, written as a binary literal (the driver
    // cannot bind octets); SQLite's rowid is bound.
    const bool byLiteral = engine_ == SqlConnection::Engine::Firebird;
    q.prepare(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = %4")
                  .arg(quoted(name()), quoted(columns()[column].name), rowKey_,
                       byLiteral ? QStringLiteral("x'%1'").arg(hexOnly(key.toString()))
                                 : QStringLiteral("?")));
    q.addBindValue(value.typeId() == QMetaType::QString && value.toString().isEmpty() &&
                           columns()[column].kind != Kind::Text && columns()[column].kind != Kind::Memo
                       ? QVariant()
                       : value);
    if (!byLiteral) q.addBindValue(key);
    if (!q.exec()) return fail(q.lastError().text());
    if (q.numRowsAffected() == 0)
      return fail(QCoreApplication::translate("db", "The row was changed or removed by someone else."));
    return true;
  }

 private:
  QString stoppedMessage() const {
    const QString text = isView_ ? QCoreApplication::translate("db", "The view \"%1\" takes too long to read: "
                                                                   "it was stopped after %2 second(s).")
                                 : QCoreApplication::translate("db", "The table \"%1\" takes too long to read: "
                                                                   "it was stopped after %2 second(s).");
    return text.arg(name()).arg(SqliteDeadline::kWindowMs / 1000);
  }
  bool stop() { return stopReading(stoppedMessage()); }

  static constexpr int kQuickCount = 4096;
  bool isView_ = false;
  QString connection_;
  SqlConnection::Engine engine_;
  QString path_;
  QString rowKey_;
  QFutureWatcher<int> counting_;
  std::shared_ptr<std::atomic<bool>> cancelCount_ = std::make_shared<std::atomic<bool>>(false);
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
  QSqlDatabase db =
      QSqlDatabase::addDatabase(sqlite ? QStringLiteral("QSQLITE") : QStringLiteral("QIBASE"), c->name_);
  if (!db.isValid()) {
    why->message = QCoreApplication::translate("db", "The database driver is missing.");
    return nullptr;
  }
  if (sqlite) {
    // mode=rw: a missing file is refused, never created.
    if (!QFileInfo(c->path_).isFile()) {
      why->message = QCoreApplication::translate("db", "The file \"%1\" does not exist.").arg(c->path_);
      return nullptr;
    }
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI"));
    db.setDatabaseName(QUrl::fromLocalFile(c->path_).toString(QUrl::FullyEncoded) +
                       QStringLiteral("?mode=rw"));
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
    why->message = e.text();
    return nullptr;
  }
  if (sqlite) {
    // A file that is no SQLite database opens lazily; ask it something now.
    QSqlQuery probe(db);
    if (!probe.exec(QStringLiteral("SELECT COUNT(*) FROM sqlite_master"))) {
      why->message = probe.lastError().text();
      return nullptr;
    }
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
