#pragma once
#include <QByteArray>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

namespace db {

// The rows of one query on a SQLite database (a QSQLITE connection), read at once through SQLite
// itself and held as it gives them, back to back in one buffer: text as its UTF-8 bytes, numbers
// as numbers. A value becomes a QVariant only when it is asked for, and then it is the one
// QSqlQuery would have given for it, so a result of tens of thousands of rows costs one pass
// and one buffer rather than a QVariant per cell. Rows can be changed, added and removed
// afterwards (a grid over the result edits it).
class ResultRows {
 public:
  // Runs statement with values bound in order (as QSqlQuery binds them) and reads every row.
  // False with *error when the database refuses it; the rows held before are kept then.
  bool run(const QSqlDatabase& database, const QString& statement, const QVariantList& values,
           QString* error);

  int count() const { return int(rows_.size()); }
  int columnCount() const { return int(names_.size()); }
  // The result's own column names (as sqlite3_column_name gives them).
  const QStringList& columnNames() const { return names_; }
  QVariant value(int row, int column) const;
  QVector<QVariant> row(int row) const;

  void setValue(int row, int column, const QVariant& value);
  // Adds a row at the end (missing values are null).
  void append(const QVector<QVariant>& values);
  void remove(int row);

 private:
  enum Tag : char { Null, Integer, Float, Text, Blob };
  const char* cell(int row, int column) const;

  QStringList names_;
  QSql::NumericalPrecisionPolicy precision_ = QSql::LowPrecisionDouble;
  QByteArray data_;
  // Each row's start in data_; a row changed or added since the run is held whole in changed_
  // and its entry is -1 - its index there.
  QVector<qsizetype> rows_;
  QVector<QVector<QVariant>> changed_;
};

}  // namespace db
