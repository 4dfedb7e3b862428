#pragma once
#include <QByteArrayView>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <QVector>

#include <functional>

#include "platform/cds/FieldDef.h"

struct sqlite3;
struct sqlite3_stmt;

namespace cds {

class TextRows;

// One condition of a structured filter: the field at `pos` equals `value` (stored form).
struct Condition {
  int pos = 0;
  QVariant value;
};

// One row of an ordered read as the file holds it, valid only while it is visited: text comes
// as UTF-8, unconverted, for readers that keep many rows and convert only what they show.
class StoredRow {
 public:
  bool isNull(int i) const;
  QByteArrayView text(int i) const;  // empty for null; a number as its text
  qint64 integer(int i) const;
  QVariant value(int i) const;       // stored form, as Store::read gives it

 private:
  friend class Store;
  explicit StoredRow(sqlite3_stmt* stmt) : stmt_(stmt) {}
  sqlite3_stmt* stmt_;
};

// The SQLite file behind one dataset: layout, validation and row storage. Rows are addressed by
// their rowid; values go in and come out in stored form (see toStored/fromStored).
class Store {
 public:
  Store() = default;
  ~Store();
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;

  // Creates an empty file with these fields: built under a temporary name in the target's folder,
  // mode 0600, then renamed into place. Fails when the target already exists.
  static bool create(const QString& path, const FieldDefs& fields, QString* error);

  // Opens and validates an existing file; anything but our own layout is refused.
  bool open(const QString& path, bool readOnly, QString* error);
  void close();
  bool isOpen() const { return db_ != nullptr; }
  bool isReadOnly() const { return readOnly_; }
  const FieldDefs& fields() const { return fields_; }
  const QString& path() const { return path_; }

  QList<qint64> rowids(const QList<int>& sort, const QList<Condition>& filter, QString* error);
  qint64 count(const QList<Condition>& filter, QString* error);
  qint64 locate(const QList<int>& sort, const QList<Condition>& filter, QString* error);
  bool read(qint64 rowid, QVector<QVariant>* stored, QString* error);
  // Reads the given columns of every row in one ordered query (stored form), handing each row
  // to visit; visit returns false to stop early. False (with *error) when the query fails.
  bool readOrdered(const QList<int>& sort, const QList<int>& columns,
                   const std::function<bool(const QVector<QVariant>& row)>& visit, QString* error);
  // The same read, each row handed over as the file holds it.
  bool readStored(const QList<int>& sort, const QList<int>& columns,
                  const std::function<bool(const StoredRow& row)>& visit, QString* error);
  // Inserts a row; AutoInc fields get the next value, written back into `stored`.
  qint64 insert(QVector<QVariant>* stored, QString* error);
  // Inserts many rows with one prepared statement, in the open transaction or in one of its
  // own; AutoInc fields are numbered as single inserts would number them. All or nothing.
  bool insertMany(QList<QVector<QVariant>>* stored, QString* error);
  // The same for rows given as text (see TextRows): each cell stored as insertMany would store
  // the QString of its bytes in stored form, without a conversion on the way where none is due.
  bool insertText(const TextRows& rows, QString* error);
  // Writes the given fields of a row (stored form, by position); every other field keeps the
  // bytes it has.
  bool update(qint64 rowid, const QList<int>& columns, const QVector<QVariant>& stored, QString* error);
  bool remove(qint64 rowid, QString* error);

  bool begin(QString* error);
  bool commit(QString* error);
  bool rollback();
  bool inTransaction() const { return inTransaction_; }

  // Writes a complete copy of this file to target (temporary file renamed over it, mode 0600).
  bool backupTo(const QString& target, QString* error);

 private:
  // Binds one row's cells but the AutoInc ones (number is the one it gets).
  using RowBinder = std::function<void(sqlite3_stmt* st, qsizetype row, qint64 number)>;
  // What every bulk insert shares: the transaction (the caller's or one of its own), a savepoint
  // that keeps it all or nothing, AutoInc numbering and one prepared statement.
  bool insertEach(qsizetype count, const RowBinder& bindRow, QString* error);
  bool exec(const char* sql, QString* error);
  bool validate(QString* error);
  QString whereClause(const QList<Condition>& filter) const;
  QString orderClause(const QList<int>& sort) const;
  QString lastError() const;

  sqlite3* db_ = nullptr;
  bool readOnly_ = false;
  bool inTransaction_ = false;
  QString path_;
  FieldDefs fields_;
  quint64 device_ = 0;
  quint64 inode_ = 0;
};

// Copies a record file to target through SQLite's backup, never by its bytes. A target that a
// dataset of this process has open is left untouched (and the call fails).
bool copyFile(const QString& source, const QString& target, QString* error);

// True when a dataset of this process has the file at path open (same device and inode).
bool isOpenInProcess(const QString& path);

}  // namespace cds
