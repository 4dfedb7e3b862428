/*
 * A Qt table model over a source that delivers rows in batches and names each by a key. start
 * counts the rows; rowAt then loads pages on demand into a bounded cache, and value, key, data and
 * flags all read through it. Changes go to the source by key, after which the pages concerned are
 * dropped and read again. readAll goes past the cache for bulk copies. Failures are kept in error_
 * through fail, even from const methods, so a caller reads the message after a false or empty
 * result.
 */
#include "platform/db/Table.h"

#include <QDate>
#include <QDateTime>

namespace db {

namespace {

// What a held value costs, roughly: its text or bytes and the variant around them.
qint64 heldBytes(const QVariant& v) {
  switch (v.typeId()) {
    // QString takes two bytes a character, so a text of 100 characters counts as 32 + 200 = 232.
    case QMetaType::QString: return 32 + 2 * qint64(v.toString().size());
    case QMetaType::QByteArray: return 32 + qint64(v.toByteArray().size());
    default: return 32;
  }
}

}  // namespace

Table::Table(QString name, QObject* parent) : QAbstractTableModel(parent), name_(std::move(name)) {}

// Ignores case; of two columns whose names differ only in case the first is found. Gives -1 when
// there is none.
int Table::columnIndex(const QString& name) const {
  for (int i = 0; i < columns_.size(); ++i)
    if (columns_[i].name.compare(name, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

// Returns false so that callers can record the message and give up in one statement.
bool Table::fail(const QString& message) const {
  error_ = message;
  return false;
}

// The signal goes out only for the first reason, so a source that fails again on later pages does
// not notify its listeners each time. The message itself is replaced by the latest one.
bool Table::stopReading(const QString& message) {
  const bool first = stopReason_.isEmpty();
  stopReason_ = message;
  fail(message);
  if (first) emit readStopped(message);
  return false;
}

void Table::start() {
  beginResetModel();
  pages_.clear();
  // Set before readCount runs, so that whatever readCount does to the flag stands.
  countFinal_ = true;
  const int n = readCount();
  // A failed count shows as an empty table, since the model cannot report a negative number of
  // rows.
  count_ = n < 0 ? 0 : n;
  endResetModel();
}

void Table::refresh() { start(); }

// Visits the rows in batches: 2500 rows are asked for as 1024, 1024 and 452. Each request carries
// the last key of the batch before, so a source can continue from it instead of counting its way
// there. A visitor that returns false ends the run with false and sets no error, so the caller has
// to remember why it stopped. An empty batch ends the run as a success.
bool Table::readAll(const RowVisitor& visit) {
  constexpr int kRows = 1024;
  // A count still running would end the copy at the rows known so far.
  waitForCount();
  if (!isCountFinal()) return fail(error_.isEmpty() ? tr("The rows of the table could not be counted.") : error_);
  QVariant previous;
  for (int first = 0; first < count_; first += kRows) {
    QVector<Row> rows;
    if (!readRows(first, std::min(kRows, count_ - first), previous, &rows)) return false;
    for (const Row& r : rows)
      if (!visit(r.key, r.values)) return false;
    if (rows.isEmpty()) break;
    previous = rows.last().key;
  }
  return true;
}

void Table::finishCount(int count) {
  // A reset rather than an insert of the missing rows: views then keep their uniform row
  // heights, where an insert of a million rows would make every later scroll slow.
  beginResetModel();
  // With fewer rows than assumed, held pages may contain rows past the new end. With more, what
  // they hold still stands.
  if (count < count_) pages_.clear();
  count_ = count;
  countFinal_ = true;
  endResetModel();
  emit countFinished(count_);
}

// The pointer leads into the page cache: it holds only until another page is loaded or the pages
// are dropped, so copy what is needed before asking for a different row. Null means the row is out
// of range, could not be read, or is missing from a page that came back short.
const Row* Table::rowAt(int row) const {
  if (row < 0 || row >= count_) return nullptr;
  const int page = row / kPageRows;
  auto it = pages_.find(page);
  if (it == pages_.end()) {
    // Wide tables hold fewer pages: what is kept is bounded in values and bytes, not only in
    // pages.
    auto over = [this] {
      qint64 values = 0, bytes = 0;
      for (const Page& p : pages_) {
        bytes += p.bytes;
        for (const Row& r : p.rows) values += r.values.size();
      }
      return values > kMaxHeldValues || bytes > kMaxHeldBytes;
    };
    // Drops the least recently used page until both limits are met. This happens before the new
    // page is read, so the cache can exceed the value and byte limits by that one page.
    while (!pages_.isEmpty() && (pages_.size() >= kMaxPages || over())) {
      auto oldest = pages_.begin();
      for (auto p = pages_.begin(); p != pages_.end(); ++p)
        if (p->used < oldest->used) oldest = p;
      pages_.erase(oldest);
    }
    QVariant previous;
    const auto before = pages_.constFind(page - 1);
    // Only a full page ends directly before this one, so only then is its last key the right place
    // to continue from. Otherwise previous stays null and the source has just the row number to go
    // by.
    if (before != pages_.constEnd() && before->rows.size() == kPageRows)
      previous = before->rows.last().key;
    Page fresh;
    auto* self = const_cast<Table*>(this);
    // Nothing is cached on failure, so the next request for the row tries again.
    if (!self->readRows(page * kPageRows, kPageRows, previous, &fresh.rows)) return nullptr;
    for (const Row& r : fresh.rows)
      for (const QVariant& v : r.values) fresh.bytes += heldBytes(v);
    it = pages_.insert(page, std::move(fresh));
  }
  it->used = ++clock_;
  // With pages of 100 rows, say, row 250 is in page 2 at index 50.
  const int at = row - page * kPageRows;
  return at < it->rows.size() ? &it->rows[at] : nullptr;
}

QVariant Table::value(int row, int column) const {
  const Row* r = rowAt(row);
  if (!r || column < 0 || column >= r->values.size()) return QVariant();
  return r->values[column];
}

bool Table::isCut(int row, int column) const {
  // A source that marks no cuts is answered without loading a page.
  const Row* r = marksCuts_ ? rowAt(row) : nullptr;
  return r && r->cut.contains(column);
}

// An empty answer does not mean the cell can be edited: a read-only table and a column out of
// range give one too.
QString Table::cellNotEditedReason(int row, int column) const {
  if (isReadOnly() || column < 0 || column >= columns_.size()) return QString();
  if (!columns_[column].notEdited.isEmpty()) return columns_[column].notEdited;
  const Row* r = marksCuts_ ? rowAt(row) : nullptr;
  // cut maps a column to the full size of its shortened value. A column that is not listed counts
  // as 0 and passes.
  if (!r || r->cut.value(column, 0) <= kMaxEditedBytes) return QString();
  return QStringLiteral("The value of %1 is longer than %2 MB: it is shown by its head only and "
                        "cannot be edited here.")
      .arg(columns_[column].name)
      .arg(kMaxEditedBytes >> 20);
}

// Takes the cheapest way to the whole value. Where the source marks its cuts, an unmarked cell is
// already whole in the page; one above the limit gives its head with *cut set. Whatever is left is
// fetched by key through readFullValue. r is used again after that call, so readFullValue must
// leave the pages alone.
QVariant Table::fullValue(int row, int column, bool* cut) const {
  bool shortened = false;
  if (cut) *cut = false;
  error_.clear();  // so that errorString() afterwards speaks of this value
  const Row* r = rowAt(row);
  if (!r || column < 0 || column >= r->values.size()) return QVariant();
  if (marksCuts_) {
    const auto held = r->cut.constFind(column);
    if (held == r->cut.constEnd()) return r->values[column];
    // Too long for a window to hold: its head stands, and says it is cut.
    if (*held > kMaxEditedBytes) {
      if (cut) *cut = true;
      return r->values[column];
    }
  }
  QVariant whole;
  const bool read = readFullValue(r->key, column, &whole, &shortened);
  // A source that could not read the whole value gives the head, still marked cut.
  if (cut) *cut = shortened;
  return read ? whole : r->values[column];
}

QVariant Table::key(int row) const {
  const Row* r = rowAt(row);
  return r ? r->key : QVariant();
}

// Refuses every write, so with this body setValue fails even on a table that is not read-only.
bool Table::writeValue(const QVariant&, int, const QVariant&) {
  return fail(readOnlyReason_.isEmpty() ? tr("The table cannot be changed.") : readOnlyReason_);
}

bool Table::setValue(int row, int column, const QVariant& value) {
  if (isReadOnly()) return fail(readOnlyReason_);
  if (column < 0 || column >= columns_.size()) return fail(tr("There is no such column."));
  if (!columns_[column].notEdited.isEmpty()) return fail(columns_[column].notEdited);
  const Row* r = rowAt(row);
  if (!r) return fail(error_.isEmpty() ? tr("The row cannot be read.") : error_);
  if (!writeValue(r->key, column, value)) return false;
  // The source may have normalised the value; read the page again.
  pages_.remove(row / kPageRows);
  emit dataChanged(index(row, column), index(row, column));
  return true;
}

// Writes column by column in ascending order and stops at the first refusal, with the earlier
// columns already written.
bool Table::writeValues(const QVariant& key, const QMap<int, QVariant>& values) {
  for (auto it = values.begin(); it != values.end(); ++it)
    if (!writeValue(key, it.key(), it.value())) return false;
  return true;
}

bool Table::appendValues(const QMap<int, QVariant>&, QVariant*) {
  return fail(readOnlyReason_.isEmpty() ? tr("Records cannot be added to this table.") : readOnlyReason_);
}

bool Table::removeKey(const QVariant&) {
  return fail(readOnlyReason_.isEmpty() ? tr("Records cannot be deleted from this table.") : readOnlyReason_);
}

bool Table::setValuesByKey(const QVariant& key, const QMap<int, QVariant>& values) {
  if (isReadOnly()) return fail(readOnlyReason_);
  // Every column is checked before the first write, so a wrong one cannot leave the row half
  // changed.
  for (auto it = values.begin(); it != values.end(); ++it) {
    if (it.key() < 0 || it.key() >= columns_.size()) return fail(tr("There is no such column."));
    if (!columns_[it.key()].notEdited.isEmpty()) return fail(columns_[it.key()].notEdited);
  }
  const bool ok = writeValues(key, values);
  // Even a refused write may have written part: every page is read again.
  beginResetModel();
  // The count is kept, as a change of values adds or removes no row; appendRow and deleteByKey
  // call start to count again.
  pages_.clear();
  endResetModel();
  return ok;
}

bool Table::appendRow(const QMap<int, QVariant>& values, QVariant* key) {
  if (isReadOnly()) return fail(readOnlyReason_);
  QVariant added;
  if (!appendValues(values, &added)) return false;
  if (key) *key = added;
  start();
  return true;
}

bool Table::deleteByKey(const QVariant& key) {
  if (isReadOnly()) return fail(readOnlyReason_);
  if (!removeKey(key)) return false;
  // Rows behind the deleted one move up, so every held page after it would be off by one.
  start();
  return true;
}

// Searches the held pages first, which reads nothing: index 7 of page 3, at 100 rows a page, is
// row 307. Failing that it walks the table from the top, which may read every page and push out
// those held. Gives -1 when no row has the key.
int Table::rowOfKey(const QVariant& key) const {
  for (auto it = pages_.constBegin(); it != pages_.constEnd(); ++it)
    for (int i = 0; i < it->rows.size(); ++i)
      if (it->rows[i].key == key) return it.key() * kPageRows + i;
  for (int r = 0; r < count_; ++r)
    if (this->key(r) == key) return r;
  return -1;
}

// Rows have no children, so a valid parent gives 0 here and in columnCount, as Qt expects of a
// flat table.
int Table::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count_; }

int Table::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(columns_.size());
}

// Display works from the page alone and may show just the head of a long value; editing asks for
// the whole one, which can mean another read from the source.
QVariant Table::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole)) return QVariant();
  if (role == Qt::EditRole) {
    // A memo too long to edit gives no edit text, so no editor can write its head back.
    bool cut = false;
    const QVariant whole = fullValue(index.row(), index.column(), &cut);
    return cut ? QVariant() : whole;
  }
  const QVariant v = value(index.row(), index.column());
  const Kind kind = columns_[index.column()].kind;
  if (kind == Kind::Graphic) return v.isNull() ? QString() : QStringLiteral("(GRAPHIC)");
  if (kind == Kind::Blob) return v.isNull() ? QString() : QStringLiteral("(BLOB)");
  // Bytes can also turn up in a column of another kind, and they are not shown as text there
  // either.
  if (v.typeId() == QMetaType::QByteArray) return QStringLiteral("(BLOB)");
  if (v.typeId() == QMetaType::QDate) return v.toDate().toString(Qt::ISODate);
  if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().toString(Qt::ISODate);
  return v;
}

bool Table::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || role != Qt::EditRole) return false;
  // setValue sends dataChanged itself, so nothing is emitted here.
  return setValue(index.row(), index.column(), value);
}

QVariant Table::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return QVariant();
  if (orientation == Qt::Horizontal)
    return section >= 0 && section < columns_.size() ? QVariant(columns_[section].name) : QVariant();
  return section + 1;
}

Qt::ItemFlags Table::flags(const QModelIndex& index) const {
  Qt::ItemFlags f = QAbstractTableModel::flags(index);
  // The tests that need no row come first; the one below may load a page just to answer for a
  // single cell.
  if (!index.isValid() || isReadOnly() || isBinary(columns_[index.column()].kind) ||
      !columns_[index.column()].notEdited.isEmpty())
    return f;
  // A head too long to read whole is shown, never edited: no editor could write it back.
  if (marksCuts_) {
    const Row* r = rowAt(index.row());
    if (r && r->cut.value(index.column(), 0) > kMaxEditedBytes) return f;
  }
  return f | Qt::ItemIsEditable;
}

}  // namespace db
