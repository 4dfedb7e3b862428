#pragma once
#include <QAbstractTableModel>
#include <QSet>

#include "platform/dbf/RowMap.h"
#include "platform/dbf/Table.h"

// A grid's view of a dBase table: one row per live record, one column per field, with the
// edit buffer of a data set: typing into a row puts it in edit state, post writes the row,
// cancel drops it; insert adds a blank row at the end that post appends to the file.
// Rows come from a RowMap, so they grow as the background scan goes on (fetchMore).
namespace dbf {

class TableModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  enum class State { Browse, Edit, Insert };

  explicit TableModel(QObject* parent = nullptr);
  ~TableModel() override;

  bool open(const QString& path, const OpenOptions& options = {});
  void close();
  bool isOpen() const { return table_.isOpen(); }
  const Table& table() const { return table_; }
  QString errorString() const { return error_; }

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool canFetchMore(const QModelIndex& parent) const override;
  void fetchMore(const QModelIndex& parent) override;

  // Every live record found so far is shown once the scan has ended (for "last").
  void fetchAll();
  bool isScanComplete() const { return rows_.isComplete(); }
  // The record number behind a row (-1 for the row being inserted).
  qint64 recordAt(int row) const;

  State state() const { return state_; }
  int editRow() const { return editRow_; }
  bool isModified() const { return !buffer_.isEmpty(); }
  // Whether the cell may open an editor: false, with a notice saying why, for a memo longer
  // than the window edits (Table::kMaxEditedMemoBytes).
  bool canOpenEditor(const QModelIndex& index);
  // Puts a row in edit state (posting another row's pending edit first).
  bool edit(int row);
  // Writes the pending row (edit or insert); false with errorString() when it cannot be
  // written, and the row stays pending.
  bool post();
  // Drops the pending edit, or the row being inserted.
  void cancel();
  // Leaving a pending row: posts it when something was typed, drops it otherwise (so an
  // insert the user walked away from adds no blank record).
  bool checkBrowseMode();
  // Adds a blank row at the end in insert state; returns its row, -1 on failure.
  int insertRow();
  // Marks the row's record deleted and hides it.
  bool deleteRow(int row);
  // Opens the table again and starts a new scan (sees changes made elsewhere).
  bool refresh();

 signals:
  void stateChanged();
  // Something the status bar should say (a memo that cannot be read).
  void notice(const QString& text);
  // The scan found rows the view has not asked for yet.
  void moreRowsFound();
  // The table's code page is known now without a look at the whole file (table().codePage()).
  void codePageSettled();

 private:
  bool fail(const QString& why);
  // Closes the table and drops rows, edit buffer and cache (inside a model reset).
  void forget();
  const char* cachedRecord(quint32 record) const;
  void invalidateCache() const { cacheCount_ = 0; }
  void setState(State s, int row);
  void onRowsGrown(int size);
  void onScanCompleted();

  Table table_;
  OpenOptions options_;
  RowMap rows_;
  int shown_ = 0;
  State state_ = State::Browse;
  int editRow_ = -1;
  Changes buffer_;
  QString error_;
  mutable QByteArray cache_;
  mutable quint32 cacheFirst_ = 0;
  mutable quint32 cacheCount_ = 0;
  mutable QSet<quint64> warned_;  // (record, field) memo problems already reported
};

}  // namespace dbf
