#include "platform/db/Stage.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>

namespace db {

namespace {

QString sqlType(Kind kind) {
  switch (kind) {
    case Kind::Number: return QStringLiteral("NUMERIC");
    case Kind::Boolean: return QStringLiteral("BOOLEAN");
    case Kind::Blob: case Kind::Graphic: return QStringLiteral("BLOB");
    case Kind::Date: return QStringLiteral("DATE");
    default: return QStringLiteral("TEXT");
  }
}

}  // namespace

QVariant storable(const QVariant& v) {
  if (v.typeId() == QMetaType::Bool) return v.toBool() ? 1 : 0;
  if (v.typeId() == QMetaType::QDate) return v.toDate().toString(Qt::ISODate);
  if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().toString(Qt::ISODate);
  return v;
}

StagedTable::~StagedTable() {
  {
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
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
  static QAtomicInt counter;
  std::unique_ptr<StagedTable> s(new StagedTable(options.folder));
  if (!s->dir_.isValid()) {
    *error = QCoreApplication::translate("db", "No temporary folder can be made.");
    return nullptr;
  }
  s->connection_ = QStringLiteral("db-staged-%1").arg(counter.fetchAndAddRelaxed(1));
  s->table_ = table.name();
  QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), s->connection_);
  db.setDatabaseName(s->path());
  if (!db.open()) {
    *error = db.lastError().text();
    return nullptr;
  }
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
    defs << quoted(QString::fromLatin1(kKeyColumn));
    marks << QStringLiteral("?");
  }
  QSqlQuery q(db);
  if (defs.isEmpty() ||
      !q.exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(quoted(s->table_), defs.join(QStringLiteral(", "))))) {
    *error = defs.isEmpty() ? QCoreApplication::translate("db", "The table has no columns.")
                            : q.lastError().text();
    return nullptr;
  }
  // A copy that is thrown away with its folder needs no journal and no waiting for the disk.
  q.exec(QStringLiteral("PRAGMA journal_mode=OFF"));
  q.exec(QStringLiteral("PRAGMA synchronous=OFF"));
  db.transaction();
  QSqlQuery insert(db);
  insert.prepare(QStringLiteral("INSERT INTO %1 VALUES (%2)").arg(quoted(s->table_), marks.join(QLatin1Char(','))));
  for (int r = 0; r < table.count(); ++r) {
    for (int c = 0; c < columns; ++c) insert.bindValue(c, storable(table.value(r, c)));
    if (options.keys) insert.bindValue(columns, table.key(r));
    if (!insert.exec()) {
      *error = insert.lastError().text();
      db.rollback();
      return nullptr;
    }
  }
  if (!db.commit()) {
    *error = db.lastError().text();
    return nullptr;
  }
  return s;
}

}  // namespace db
