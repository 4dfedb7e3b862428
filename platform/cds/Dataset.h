#pragma once
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>
#include <stdexcept>

#include "platform/cds/FieldDef.h"
#include "platform/cds/Store.h"
#include "platform/cds/TextRows.h"

namespace cds {

// A read or write through a field position or name the dataset does not have.
class FieldError : public std::out_of_range {
 public:
  using std::out_of_range::out_of_range;
};

// A record file opened as a client dataset: a cursor over its records in the active sort order,
// with browse, edit and insert states. Every post and delete is committed at once unless a
// batch is open.
class Dataset {
 public:
  enum class State { Inactive, Browse, Edit, Insert };

  explicit Dataset(FieldDefs fields = {});
  ~Dataset();
  Dataset(const Dataset&) = delete;
  Dataset& operator=(const Dataset&) = delete;

  // The fields a missing file is created with.
  void setFieldDefs(const FieldDefs& fields) { defs_ = fields; }

  // Opens path; a missing file is created empty from the field definitions (not when read-only).
  bool open(const QString& path, bool readOnly = false);
  // Posts a changed record (cancels an unchanged one) and closes.
  void close();
  bool isOpen() const { return store_.isOpen(); }
  bool isReadOnly() const { return store_.isReadOnly(); }
  QString path() const { return store_.path(); }
  QString errorString() const { return error_; }

  const FieldDefs& fields() const { return store_.isOpen() ? store_.fields() : defs_; }
  int fieldCount() const { return int(fields().size()); }
  int fieldIndex(const QString& name) const;  // -1 when missing

  // Navigation (over the filtered records while a filter is on).
  int recordCount();
  bool isEmpty() { return recordCount() == 0; }
  void first();
  void last();
  void next();
  void prior();
  bool moveTo(int index);
  bool eof() const { return eof_; }
  bool bof() const { return bof_; }
  int recNo() const { return index_; }  // 0-based, -1 when there is no current record

  // Editing.
  State state() const { return state_; }
  void append();
  bool edit();
  bool post();
  void cancel();
  bool remove();
  bool isModified() const { return modified_; }

  // Values of the current record. A position or name past the fields throws FieldError. A
  // stored value the field's type cannot hold (another writer's) is given as stored.
  QVariant value(int pos) const;
  QVariant value(const QString& name) const { return value(requireIndex(name)); }
  // Sets a field of the current record (starting an edit). A value the field cannot hold is
  // never wrapped, rounded or emptied: it is refused (false, errorString() names the field and
  // what it holds), the field keeps its value, and post() refuses the record with that reason
  // until the field is given a value it holds or the edit is cancelled. A String longer than
  // its size is cut to it.
  bool setValue(int pos, const QVariant& v);
  bool setValue(const QString& name, const QVariant& v) { return setValue(requireIndex(name), v); }
  // A value given by a user (typed into a grid): set only when the field can hold it as it
  // stands, a String's length included, else false and errorString() names the field and what
  // it holds; the record is left as it was.
  bool setGivenValue(int pos, const QVariant& v);
  bool isNull(int pos) const { return value(pos).isNull(); }
  QString asString(int pos) const;
  qint64 asInteger(int pos) const { return value(pos).toLongLong(); }
  double asFloat(int pos) const { return value(pos).toDouble(); }
  bool asBoolean(int pos) const { return value(pos).toBool(); }

  // A value of any record by its index in the current order, without moving the cursor.
  QVariant valueAt(int index, int pos);

  // Appends and posts many records at once (values by field position, typed; AutoInc fields are
  // assigned). All or nothing: a value its field cannot hold refuses the whole call, as
  // setValue would refuse it. The cursor stays where it was.
  bool appendRows(const QList<QVector<QVariant>>& rows);
  // The same for rows given as their stored text (see TextRows), bound without a conversion
  // per cell: bulk builds that make their rows from bytes they already have. A Date or DateTime
  // cell that is not a date in stored form refuses the call.
  bool appendText(const TextRows& rows);

  // Reads the named fields of every record in the order of `indexNames` (as for
  // setIndexFieldNames; "" is insertion order) with one query, without moving the cursor and
  // without a look-up per record; values typed, or as stored when `stored` (dates as ISO text:
  // cheaper when few of them are ever shown). visit returns false to stop early.
  bool readOrdered(const QString& indexNames, const QStringList& fieldNames,
                   const std::function<bool(const QVector<QVariant>& values)>& visit,
                   bool stored = false);

  // As readOrdered with stored values, each row handed over as the file holds it (text as
  // UTF-8, unconverted; valid only during the visit).
  bool readStored(const QString& indexNames, const QStringList& fieldNames,
                  const std::function<bool(const StoredRow& row)>& visit);

  // Sort by field names separated by ";" ("Group;GroupName"); "" is insertion order.
  bool setIndexFieldNames(const QString& names);
  QString indexFieldNames() const { return indexNames_; }

  // Moves to the first record (in the current order) whose fields equal the values exactly.
  bool locate(const QStringList& fieldNames, const QVariantList& values);

  // Structured filter: every named field equals its value. Stays on until cleared.
  bool setFilter(const QStringList& fieldNames, const QVariantList& values);
  void clearFilter();
  bool isFiltered() const { return !filter_.isEmpty(); }

  // Groups many posts in one transaction (bulk builds).
  bool beginBatch();
  bool endBatch();

  // Writes a complete copy of the file to target (see cds::copyFile).
  bool saveCopy(const QString& target);

 private:
  int requireIndex(const QString& name) const;
  void checkPos(int pos) const;
  bool settle();  // before a move: post a changed record, cancel an unchanged one
  bool ensureOrder();
  void loadCurrent();
  bool fail(const QString& message);
  QList<Condition> conditions(const QStringList& names, const QVariantList& values, bool* ok);

  FieldDefs defs_;
  Store store_;
  QString error_;
  State state_ = State::Inactive;

  QString indexNames_;
  QList<int> sort_;
  QList<Condition> filter_;

  QList<qint64> order_;
  bool orderDirty_ = true;
  int index_ = -1;
  qint64 rowid_ = -1;
  bool eof_ = true;
  bool bof_ = true;

  void beginChange();  // starts an edit of the current record; throws where none can start
  void assign(int pos, const QVariant& fitted);
  void forgetChanges();

  QVector<QVariant> current_;  // typed values of the current record
  bool modified_ = false;
  // The fields an edit changed: a post writes these and leaves every other stored byte.
  QVector<bool> changed_;
  QMap<int, QString> refused_;  // fields given a value they cannot hold, with the reason

  int cachedIndex_ = -1;  // valueAt's last row
  QVector<QVariant> cachedRow_;
};

}  // namespace cds
