#pragma once
#include <QAbstractTableModel>
#include <QHash>
#include <QMap>
#include <QVariant>
#include <QVector>
#include <functional>

#include "platform/db/Column.h"
#include "platform/dbf/Table.h"

namespace db {

// One row as a source reads it: the identity it is written back by (a rowid, a database key,
// a record number) and its values in column order.
struct Row {
  QVariant key;
  QVector<QVariant> values;
  // The cells held by their head, as a dBase memo's (see Table::kCellHeadBytes), by column, with
  // the whole value's size in bytes. Only sources that markCutCells() fill it.
  QHash<int, qint64> cut;
};

// One table of a source, as a grid model. Rows are read lazily a page at a time around what is
// asked for, and only a bounded number of pages is kept, so a table of millions of rows costs
// the memory of a few screenfuls. An edit goes straight to the source by the row's key.
class Table : public QAbstractTableModel {
  Q_OBJECT
  // For views that tell a refused edit later: the reason as it stood when the edit was refused.
  Q_PROPERTY(QString errorString READ errorString)
 public:
  static constexpr int kPageRows = 128;
  static constexpr int kMaxPages = 32;
  static constexpr qint64 kMaxHeldValues = 4 << 20;
  // What the held pages may take together, in bytes of their values.
  static constexpr qint64 kMaxHeldBytes = qint64(64) << 20;
  // A long text or blob is held in a page by its first bytes, as a dBase memo is: one rule for
  // every grid, so a page stays small whatever its rows hold. Its whole value is read only for a
  // memo panel or an editor, and past kMaxEditedBytes it is shown by its head and never edited.
  static constexpr qint64 kCellHeadBytes = dbf::Table::kMemoHeadBytes;
  static constexpr qint64 kMaxEditedBytes = dbf::Table::kMaxEditedMemoBytes;

  explicit Table(QString name, QObject* parent = nullptr);

  QString name() const { return name_; }
  const Columns& columns() const { return columns_; }
  int columnIndex(const QString& name) const;  // -1 when missing, names compared ignoring case
  bool isReadOnly() const { return !readOnlyReason_.isEmpty(); }
  QString readOnlyReason() const { return readOnlyReason_; }
  QString errorString() const { return error_; }
  // Why reading stopped for good (a view that takes too long); empty while it reads.
  QString stopReason() const { return stopReason_; }

  int count() const { return count_; }
  // False while a long table is still being counted in the background: count() is then the
  // rows known so far, and the model is reset to the full count when it arrives
  // (countFinished).
  bool isCountFinal() const { return countFinal_; }
  // The value of a cell (null when it cannot be read; errorString() says why). A long memo gives
  // its head only, as a grid shows it (ending in "…" when cut).
  QVariant value(int row, int column) const;
  // The whole value of a cell, read from the source now: for a memo panel or an edit. A memo
  // too long for a window to hold (dbf::Table::kMaxEditedMemoBytes) gives its head, and *cut
  // says so: such a value is shown, never edited. A value that cannot be read (a damaged memo)
  // is null, and errorString() then says why.
  QVariant fullValue(int row, int column, bool* cut = nullptr) const;
  QVariant key(int row) const;
  // Whether the cell holds only the head of a longer value (for sources that mark their heads).
  bool isCut(int row, int column) const;
  // Why a cell is not edited though its table is: its column's values are computed by the file,
  // or its value is too long to hold whole (empty for a cell that can be edited or a table that
  // is read-only, which says so itself).
  QString cellNotEditedReason(int row, int column) const;
  // Why the source would refuse a value for a column, known before it is written (a workbook
  // cell's text longer than a cell holds): editors ask as the value is typed. "" when it fits.
  virtual QString valueRefusal(int column, const QVariant& value) const {
    Q_UNUSED(column);
    Q_UNUSED(value);
    return QString();
  }
  // Writes one value back; false with errorString() when the source refuses it.
  bool setValue(int row, int column, const QVariant& value);
  // Record commands by a row's key (what key() gives), for views that keep their own row order.
  // Each goes straight to the source; false with errorString() when it refuses (read-only
  // sources refuse with their reason). values are by column index.
  bool setValuesByKey(const QVariant& key, const QMap<int, QVariant>& values);
  // Appends a record; *key gets the new record's key.
  bool appendRow(const QMap<int, QVariant>& values, QVariant* key = nullptr);
  bool deleteByKey(const QVariant& key);
  // The row of a key among the rows read so far or in the table (-1 when it has none).
  int rowOfKey(const QVariant& key) const;
  // Reads the count again and forgets every page (after changes made elsewhere).
  void refresh();
  // Hands every row to visit in order (its key and its values), for a copy of the whole table;
  // a count still running is waited for, and no page is kept. False with errorString() when a
  // row cannot be read; visit returns false to stop (then also false).
  using RowVisitor = std::function<bool(const QVariant& key, const QVector<QVariant>& values)>;
  virtual bool readAll(const RowVisitor& visit);
  // Waits for a count running in the background (the model then has its full count at once).
  virtual void waitForCount() {}
  // How many pages are held now (memory stays bounded whatever was scrolled).
  int pagesHeld() const { return int(pages_.size()); }

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 signals:
  void countFinished(int count);
  // Reading stopped for good (a view that takes too long): the message says why. Sent while a
  // view asks for data, so windows take it queued.
  void readStopped(const QString& message);

 protected:
  // Sources fill these once their table is open.
  void setColumns(const Columns& columns) { columns_ = columns; }
  void setReadOnly(const QString& reason) { readOnlyReason_ = reason; }
  bool fail(const QString& message) const;
  // The source marks the cells its pages hold by their head (Row::cut): any other cell is whole.
  void markCutCells() { marksCuts_ = true; }
  // Stops reading for good with a message (readStopped the first time); false, as fail.
  bool stopReading(const QString& message);
  // Reads the number of rows; -1 on failure.
  virtual int readCount() = 0;
  // Reads rows first..first+count-1 (fewer at the end). previous is the key of the row before
  // first when known (sources that can seek by key use it; null otherwise).
  virtual bool readRows(int first, int count, const QVariant& previous, QVector<Row>* rows) = 0;
  // Sources whose pages hold only a value's head read the whole value here; false when the
  // page's value is already whole.
  virtual bool readFullValue(const QVariant& key, int column, QVariant* out, bool* cut) const {
    return false;
  }
  // Writes one value of the row with the key.
  virtual bool writeValue(const QVariant& key, int column, const QVariant& value);
  // Several values of one row at once (default: one writeValue each).
  virtual bool writeValues(const QVariant& key, const QMap<int, QVariant>& values);
  // Sources that can add and remove records override these (default: refused).
  virtual bool appendValues(const QMap<int, QVariant>& values, QVariant* key);
  virtual bool removeKey(const QVariant& key);
  // Called by the source once its columns are known.
  void start();
  // A source whose readCount() gave a provisional number calls these.
  void setCountPending() { countFinal_ = false; }
  void finishCount(int count);

 private:
  struct Page {
    QVector<Row> rows;
    quint64 used = 0;
    qint64 bytes = 0;
  };
  const Row* rowAt(int row) const;

  QString name_;
  Columns columns_;
  QString readOnlyReason_;
  QString stopReason_;
  mutable QString error_;
  int count_ = 0;
  bool countFinal_ = true;
  bool marksCuts_ = false;
  mutable QHash<int, Page> pages_;
  mutable quint64 clock_ = 0;
};

}  // namespace db
