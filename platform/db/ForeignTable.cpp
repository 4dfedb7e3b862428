/*
 * Shows a table from a foreign file through an SQLite copy. load runs a job that writes the copy
 * into the table's temporary folder, then takes the columns and table facts from two description
 * tables in it. readCount and readRows answer from that copy over a connection of the table's own.
 * A write goes to the file first through writeBack and reaches the copy only if that succeeds.
 * reload drops the copy's connection and repeats load with the remembered arguments.
 */
#include "platform/db/ForeignTable.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QSqlQuery>
#include <QSqlRecord>

#include "platform/db/Stage.h"
#include "platform/foreign/Formats.h"
#include "platform/foreign/Reader.h"

namespace db {

ForeignTable::~ForeignTable() { closeStaged(); }

void ForeignTable::closeStaged() {
  {
    // The inner block ends this handle's life before removeDatabase, which Qt requires: a
    // connection must not be removed while a QSqlDatabase still refers to it. The false keeps the
    // lookup from opening it.
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    if (db.isValid()) db.close();
  }
  if (!connection_.isEmpty()) QSqlDatabase::removeDatabase(connection_);
  connection_.clear();
}

bool ForeignTable::reload(QString* error) {
  // The new copy gets the same file name in dir_, so the old connection has to be closed before
  // the job writes there.
  closeStaged();
  // Called from record commands that a grid may send from inside its own event handling,
  // which must not be re-entered.
  reloading_ = true;
  const bool ok = load(command_, file_, kind_, error);
  reloading_ = false;
  return ok;
}

bool ForeignTable::load(const QStringList& command, const QString& file, const QString& kind, QString* error) {
  static QAtomicInt counter;
  // On a reload these parameters refer to the members themselves, so each assignment is a harmless
  // self-assignment.
  file_ = file;
  command_ = command;
  kind_ = kind;
  if (!dir_.isValid()) {
    *error = QCoreApplication::translate("db", "No temporary folder can be made.");
    return false;
  }
  const QString staged = dir_.filePath(QStringLiteral("staged.sqlite"));
  foreign::Job job;
  job.arguments = command;
  job.arguments << staged;
  job.waitText = QCoreApplication::translate("db", "Reading \"%1\"...").arg(file);
  job.insideHandler = reloading_;
  const foreign::Outcome outcome = foreign::run(job);
  if (!outcome.ok()) {
    *error = foreign::failureMessage(outcome, file, kind);
    return false;
  }
  // Qt finds connections by name across the process, so the counter gives every load its own:
  // "db-foreign-0", then "db-foreign-1".
  connection_ = QStringLiteral("db-foreign-%1").arg(counter.fetchAndAddRelaxed(1));
  QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection_);
  db.setDatabaseName(staged);
  QSqlQuery q(db);
  // The job itself succeeded by now, so its outcome holds no reason; a default one is passed for
  // the message. connection_ stays set, and closeStaged removes it later.
  const auto damaged = [&] {
    *error = foreign::failureMessage(foreign::Outcome{}, file, kind);
    return false;
  };
  if (!db.open() ||
      !q.exec(QStringLiteral("SELECT name, kind, size FROM %1 ORDER BY position")
                  .arg(quoted(QString::fromLatin1(foreign::kColumnsTable)))))
    return damaged();
  Columns cols;
  while (q.next()) {
    Column c;
    c.name = q.value(0).toString();
    // The stored number is the position in Kind, so reordering that enum changes what a copy
    // means. Numbers outside it are clamped: -1 becomes Text and 9 becomes Graphic.
    c.kind = Kind(qBound(0, q.value(1).toInt(), int(Kind::Graphic)));
    c.size = q.value(2).toInt();
    cols << c;
  }
  if (!q.exec(QStringLiteral("SELECT name, value FROM %1").arg(quoted(QString::fromLatin1(foreign::kAboutTable)))))
    return damaged();
  QString readOnly;
  while (q.next()) {
    const QString name = q.value(0).toString();
    if (name == QLatin1String(foreign::kAboutTableName)) table_ = q.value(1).toString();
    if (name == QLatin1String(foreign::kAboutReadOnly)) readOnly = q.value(1).toString();
    if (name == QLatin1String(foreign::kAboutKeyFields)) keyFields_ = q.value(1).toInt();
  }
  if (table_.isEmpty() || cols.isEmpty()) return damaged();
  setColumns(cols);
  setReadOnly(readOnly);
  // Comes last because reading rows relies on the connection, table_ and the columns set above.
  start();
  return true;
}

int ForeignTable::readCount() {
  QSqlQuery q(QSqlDatabase::database(connection_, false));
  // -1 marks a failed count, as 0 is a proper answer for an empty table.
  if (!q.exec(QStringLiteral("SELECT count(*) FROM %1").arg(quoted(table_))) || !q.next()) return -1;
  return q.value(0).toInt();
}

QVariant ForeignTable::fromStaged(int column, const QVariant& stored) const {
  if (stored.isNull()) return QVariant();
  switch (columns()[column].kind) {
    case Kind::Date: {
      const QString text = stored.toString();
      // An ISO date alone has 10 characters, as in "2024-03-05"; "2024-03-05T14:30:00" has 19 and
      // keeps its time.
      if (text.size() <= 10) return QDate::fromString(text, Qt::ISODate);
      return QDateTime::fromString(text, Qt::ISODate);
    }
    case Kind::Boolean: return stored.toInt() != 0;
    case Kind::Text: case Kind::Memo: return stored.toString();
    default: return stored;
  }
}

bool ForeignTable::readRows(int first, int count, const QVariant&, QVector<Row>* rows) {
  QSqlQuery q(QSqlDatabase::database(connection_, false));
  q.setForwardOnly(true);
  QStringList names;
  for (const Column& c : columns()) names << quoted(c.name);
  // The key is selected after the columns, so it sits at index n below and never shows up among
  // the row's values.
  names << quoted(QString::fromLatin1(kKeyColumn));
  // The fixed order makes the blocks fit together: first 200 with count 100 skips 200 rows and
  // returns the next 100, or fewer at the end of the table.
  q.prepare(QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid LIMIT ? OFFSET ?")
                .arg(names.join(QStringLiteral(", ")), quoted(table_)));
  q.addBindValue(count);
  q.addBindValue(first);
  if (!q.exec()) return fail(QCoreApplication::translate("db", "The rows of \"%1\" cannot be read.").arg(file_));
  const int n = int(columns().size());
  while (q.next()) {
    Row row;
    for (int c = 0; c < n; ++c) row.values << fromStaged(c, q.value(c));
    row.key = q.value(n);
    rows->append(row);
  }
  return true;
}

bool ForeignTable::writeValue(const QVariant& key, int column, const QVariant& value) {
  return writeValues(key, {{column, value}});
}

bool ForeignTable::writeValues(const QVariant& key, const QMap<int, QVariant>& values) {
  QString error;
  if (!writeBack(key, values, &error)) return fail(error);
  // The file has it now; the copy follows so the grid shows what the file holds.
  QStringList sets;
  for (auto it = values.begin(); it != values.end(); ++it) sets << quoted(columns()[it.key()].name) + QStringLiteral(" = ?");
  QSqlQuery q(QSqlDatabase::database(connection_, false));
  q.prepare(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                .arg(quoted(table_), sets.join(QStringLiteral(", ")), quoted(QString::fromLatin1(kKeyColumn))));
  // Walks the map in the same ascending order as the SET list, so each value meets its own
  // placeholder; the key fills the last one, in WHERE.
  for (auto it = values.begin(); it != values.end(); ++it) q.addBindValue(storable(it.value()));
  q.addBindValue(key);
  q.exec();
  return true;
}

// Refuses the write with the table's read-only reason, or a general one if there is none;
// writeValues then leaves the copy untouched.
bool ForeignTable::writeBack(const QVariant&, const QMap<int, QVariant>&, QString* error) {
  *error = readOnlyReason().isEmpty() ? QCoreApplication::translate("db", "The table cannot be changed.")
                                      : readOnlyReason();
  return false;
}

}  // namespace db
