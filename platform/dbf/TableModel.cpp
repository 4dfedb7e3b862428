/*
 * Shows the live records of a dBase table as grid rows and holds at most one pending row, whose
 * typed values sit in a buffer until they are written or dropped. The row map supplies record
 * numbers from its scan, and the model reveals them in batches, so the view may know fewer rows
 * than have been found. Cells are read from the pending buffer first, then from a small block
 * cache over the file. Whatever writes to the file must empty that cache afterwards, and moving to
 * another row first posts or drops the pending one.
 */
#include "platform/dbf/TableModel.h"

namespace dbf {

namespace {
constexpr int kBatch = 1000;           // rows shown per fetchMore
constexpr quint32 kCacheRecords = 64;  // records read from the file at once for the grid
}  // namespace

TableModel::TableModel(QObject* parent) : QAbstractTableModel(parent) {
  connect(&rows_, &RowMap::grown, this, &TableModel::onRowsGrown);
  connect(&rows_, &RowMap::completed, this, &TableModel::onScanCompleted);
}

TableModel::~TableModel() = default;

bool TableModel::fail(const QString& why) {
  error_ = why;
  return false;
}

bool TableModel::open(const QString& path, const OpenOptions& options) {
  beginResetModel();
  forget();
  // Kept so that refresh() can reopen the table in the same way.
  options_ = options;
  const bool ok = table_.open(path, options);
  if (ok) {
    rows_.start(table_);
    // Set inside the model reset, so these first rows need no insert signals; later ones come
    // through fetchMore().
    shown_ = qMin(rows_.size(), kBatch);
    if (rows_.textFinding()) table_.settleCodePage(*rows_.textFinding());
  } else {
    error_ = table_.errorString();
  }
  endResetModel();
  emit stateChanged();
  return ok;
}

void TableModel::forget() {
  rows_.clear();
  table_.close();
  shown_ = 0;
  buffer_.clear();
  state_ = State::Browse;
  editRow_ = -1;
  // Memo problems are reported once per opening, so a reopened table may report them again.
  warned_.clear();
  invalidateCache();
}

void TableModel::close() {
  beginResetModel();
  forget();
  endResetModel();
  emit stateChanged();
}

int TableModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid()) return 0;
  // The row being inserted has no record yet and is counted on top of shown_, which makes its
  // index equal to shown_.
  return shown_ + (state_ == State::Insert ? 1 : 0);
}

int TableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(table_.fields().size());
}

qint64 TableModel::recordAt(int row) const {
  if (row < 0 || row >= shown_) return -1;
  return rows_.records()[size_t(row)];
}

// The pointer leads into cache_ and holds only until the next call that loads another block, so
// callers use it at once. Null means the read failed.
const char* TableModel::cachedRecord(quint32 record) const {
  if (cacheCount_ == 0 || record < cacheFirst_ || record >= cacheFirst_ + cacheCount_) {
    // Blocks start at multiples of 64: record 130 loads from 128, and the count is cut at the
    // table's end, so a table of 150 records gives 22.
    const quint32 first = record - record % kCacheRecords;
    const quint32 count = qMin(kCacheRecords, table_.recordCount() - first);
    // Emptied before the read, so a failure cannot leave old bounds over changed bytes.
    cacheCount_ = 0;
    if (!table_.readRecords(first, count, &cache_)) return nullptr;
    cacheFirst_ = first;
    cacheCount_ = count;
  }
  return cache_.constData() + qsizetype(record - cacheFirst_) * table_.header().recordLength;
}

QVariant TableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole)) return QVariant();
  const int column = index.column();
  if (index.row() == editRow_ && state_ != State::Browse) {
    // Typed values cover the stored ones cell by cell. An untouched cell of an edited row falls
    // through to the file, while one of an inserted row is blank.
    auto it = buffer_.find(column);
    if (it != buffer_.end()) return it.value().toString();
    if (state_ == State::Insert) return QString();
  }
  const qint64 record = recordAt(index.row());
  if (record < 0) return QVariant();
  const char* raw = cachedRecord(quint32(record));
  if (!raw) return QVariant();
  QString warning;
  // A cell shows a memo's head; the whole memo is read only for an edit.
  const QString text = role == Qt::DisplayRole ? table_.cellText(raw, column, &warning)
                                               : table_.text(raw, column, &warning);
  if (!warning.isEmpty()) {
    // Record and column share one key, the column in the low 16 bits: record 5, column 3 gives
    // 327683.
    const quint64 key = (quint64(record) << 16) | quint64(column);
    if (!warned_.contains(key)) {
      warned_.insert(key);
      // Said after painting, not from inside it.
      QMetaObject::invokeMethod(
          const_cast<TableModel*>(this),
          [this, record, warning] {
            emit const_cast<TableModel*>(this)->notice(
                QStringLiteral("Record %1: %2").arg(record + 1).arg(warning));
          },
          Qt::QueuedConnection);
    }
  }
  return text;
}

bool TableModel::canOpenEditor(const QModelIndex& index) {
  const qint64 record = recordAt(index.row());
  // A row without a record, such as the one being inserted, has no stored memo that could be too
  // long.
  if (record < 0 || !index.isValid() || index.column() >= table_.fields().size()) return true;
  const char* raw = cachedRecord(quint32(record));
  if (!raw || !table_.memoTooLongToEdit(raw, index.column())) return true;
  emit notice(QStringLiteral("Record %1: %2")
                  .arg(record + 1)
                  .arg(Table::memoTooLongReason(table_.fields()[index.column()].name)));
  return false;
}

bool TableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || role != Qt::EditRole) return false;
  if (!(flags(index) & Qt::ItemIsEditable)) return false;
  // A cell left as it was changes nothing, so an untouched row is not "modified".
  const bool pendingCell = index.row() == editRow_ && buffer_.contains(index.column());
  // A cell already in the buffer skips this comparison, so typing the earlier text again still
  // replaces the buffered value.
  if (!pendingCell && data(index, Qt::EditRole).toString() == value.toString()) return true;
  // This may first post another row's changes; if that fails, the new value is not taken.
  if (!edit(index.row())) return false;
  buffer_[index.column()] = value.toString();
  emit dataChanged(index, index);
  emit stateChanged();
  return true;
}

QVariant TableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return QVariant();
  if (orientation == Qt::Horizontal && section >= 0 && section < table_.fields().size())
    return table_.fields()[section].name;
  if (orientation == Qt::Vertical)
    return (state_ == State::Insert && section == shown_) ? QVariant(QStringLiteral("*"))
                                                          : QVariant(section + 1);
  return QVariant();
}

Qt::ItemFlags TableModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags f = QAbstractTableModel::flags(index);
  if (index.isValid() && !table_.isReadOnly() && table_.fields()[index.column()].isWritable() &&
      !table_.fields()[index.column()].isBinaryMemo())
    f |= Qt::ItemIsEditable;
  return f;
}

bool TableModel::canFetchMore(const QModelIndex& parent) const {
  return !parent.isValid() && shown_ < rows_.size();
}

void TableModel::fetchMore(const QModelIndex& parent) {
  if (parent.isValid() || shown_ >= rows_.size()) return;
  const int more = qMin(kBatch, rows_.size() - shown_);
  // The row being inserted stays last.
  const int at = shown_;
  beginInsertRows(QModelIndex(), at, at + more - 1);
  // The insert row sits just after the shown rows, so its index moves by as many rows as are added
  // before it.
  if (state_ == State::Insert) editRow_ += more;
  shown_ += more;
  endInsertRows();
}

void TableModel::onRowsGrown(int size) {
  // Only the first batch is filled unasked. With 300 rows shown and 5000 found, this adds 1000 and
  // shows 1300; after that the view has to ask.
  if (shown_ < kBatch) fetchMore(QModelIndex());
  if (shown_ < size) emit moreRowsFound();
}

void TableModel::onScanCompleted() {
  if (rows_.textFinding()) table_.settleCodePage(*rows_.textFinding());
  if (table_.isCodePageSettled()) emit codePageSettled();
}

void TableModel::fetchAll() {
  // Blocks until the scan has ended, so the size used below is final.
  rows_.waitForComplete();
  if (shown_ < rows_.size()) {
    const int at = shown_;
    beginInsertRows(QModelIndex(), at, rows_.size() - 1);
    if (state_ == State::Insert) editRow_ += rows_.size() - shown_;
    shown_ = rows_.size();
    endInsertRows();
  }
}

void TableModel::setState(State s, int row) {
  state_ = s;
  editRow_ = s == State::Browse ? -1 : row;
  emit stateChanged();
}

bool TableModel::edit(int row) {
  if (!table_.isOpen()) return fail(QStringLiteral("No table is open."));
  if (table_.isReadOnly()) return fail(table_.readOnlyReason());
  // Comes before checkBrowseMode(), which would otherwise post or drop the very row being typed
  // into.
  if (state_ != State::Browse && editRow_ == row) return true;
  if (!checkBrowseMode()) return false;
  if (row < 0 || row >= shown_) return fail(QStringLiteral("There is no row %1.").arg(row + 1));
  setState(State::Edit, row);
  return true;
}

// Every failure returns before the buffer is cleared, so the typed values and the state survive
// for another try.
bool TableModel::post() {
  if (state_ == State::Browse) return true;
  const int row = editRow_;
  if (state_ == State::Edit) {
    // An edit with nothing typed writes nothing, whereas an insert appends a record even when the
    // buffer is empty.
    if (!buffer_.isEmpty() && !table_.updateRecord(quint32(recordAt(row)), buffer_))
      return fail(table_.errorString());
  } else {
    quint32 record = 0;
    if (!table_.appendRecord(buffer_, &record)) return fail(table_.errorString());
    // The scan ended before the insert began, so the new record simply goes last.
    rows_.append(record);
    // No insert signal is needed, as the view already counts this row: 10 shown plus the pending
    // one becomes 11 shown and none pending.
    ++shown_;
  }
  invalidateCache();
  // Cleared before setState() signals, so listeners already see isModified() as false.
  buffer_.clear();
  setState(State::Browse, -1);
  emit dataChanged(index(row, 0), index(row, columnCount() - 1));
  emit headerDataChanged(Qt::Vertical, row, row);
  return true;
}

void TableModel::cancel() {
  if (state_ == State::Insert) {
    const int row = editRow_;
    beginRemoveRows(QModelIndex(), row, row);
    buffer_.clear();
    // The state changes between the begin and end calls because rowCount() depends on it;
    // stateChanged waits until the removal is complete.
    state_ = State::Browse;
    editRow_ = -1;
    endRemoveRows();
    emit stateChanged();
    return;
  }
  if (state_ == State::Edit) {
    const int row = editRow_;
    buffer_.clear();
    setState(State::Browse, -1);
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
  }
}

bool TableModel::checkBrowseMode() {
  if (state_ == State::Browse) return true;
  if (isModified()) return post();
  cancel();
  return true;
}

int TableModel::insertRow() {
  // The comma keeps the message from fail() and returns -1 in place of its false.
  if (!table_.isOpen()) return fail(QStringLiteral("No table is open.")), -1;
  if (table_.isReadOnly()) return fail(table_.readOnlyReason()), -1;
  if (!checkBrowseMode()) return -1;
  // New records go at the end of the file, so the row goes after every live record.
  fetchAll();
  beginInsertRows(QModelIndex(), shown_, shown_);
  buffer_.clear();
  state_ = State::Insert;
  editRow_ = shown_;
  endInsertRows();
  emit stateChanged();
  return editRow_;
}

bool TableModel::deleteRow(int row) {
  if (!table_.isOpen()) return fail(QStringLiteral("No table is open."));
  // An inserted row was never written, so dropping it is enough and the file is not touched.
  if (state_ == State::Insert && row == editRow_) {
    cancel();
    return true;
  }
  if (table_.isReadOnly()) return fail(table_.readOnlyReason());
  // Deleting the edited row discards what was typed there; an edit on another row is written
  // first, and a failure there stops the deletion.
  if (state_ == State::Edit) {
    if (row == editRow_)
      cancel();
    else if (!post())
      return false;
  }
  const qint64 record = recordAt(row);
  if (record < 0) return fail(QStringLiteral("There is no row %1.").arg(row + 1));
  // The file is marked before the view changes, so a failed write leaves the row visible.
  if (!table_.deleteRecord(quint32(record))) return fail(table_.errorString());
  invalidateCache();
  beginRemoveRows(QModelIndex(), row, row);
  rows_.removeAt(row);
  --shown_;
  endRemoveRows();
  return true;
}

bool TableModel::refresh() {
  if (!table_.isOpen()) return true;
  if (!checkBrowseMode()) return false;
  // Taken before open(), which closes the table first. If reopening fails, the model is left
  // without rows.
  const QString path = table_.path();
  return open(path, options_);
}

}  // namespace dbf
