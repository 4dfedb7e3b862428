/*
 * Presents the records of a store as a table with one current record that can be moved, edited,
 * posted and removed. The visible rows are a list of row ids, sorted and filtered, which is marked
 * stale by changes and rebuilt when a position is next needed. Changes gather in a buffer of typed
 * values and reach the store on post. Moving, sorting, filtering and bulk work first settle a
 * pending edit, posting it if something changed and cancelling it otherwise. Most failures return
 * false and leave their text in the shared error message.
 */
#include "platform/cds/Dataset.h"

#include <QFileInfo>

namespace cds {

Dataset::Dataset(FieldDefs fields) : defs_(std::move(fields)) {}

// Going through close means a pending change is posted and an open batch committed on destruction.
Dataset::~Dataset() { close(); }

bool Dataset::fail(const QString& message) {
  error_ = message;
  return false;
}

// A missing file is created only when writing is allowed and field definitions were given.
// Whatever was open before is closed first, with its pending edit settled.
bool Dataset::open(const QString& path, bool readOnly) {
  close();
  error_.clear();
  if (!QFileInfo::exists(path)) {
    if (readOnly) return fail(QStringLiteral("%1 does not exist").arg(path));
    if (defs_.isEmpty()) return fail(QStringLiteral("%1 does not exist").arg(path));
    QString why;
    // A failed create is no error if the file exists by now, for instance because another process
    // made it in between; that file is then opened.
    if (!Store::create(path, defs_, &why) && !QFileInfo::exists(path)) return fail(why);
  }
  QString why;
  if (!store_.open(path, readOnly, &why)) return fail(why);
  state_ = State::Browse;
  sort_.clear();
  indexNames_.clear();
  filter_.clear();
  // Must be set before first, which would otherwise keep using the old list of row ids.
  orderDirty_ = true;
  first();
  return true;
}

void Dataset::close() {
  if (!store_.isOpen()) return;
  // Settling needs the store still open, and comes before the commit so that a record posted here
  // is part of the batch.
  settle();
  if (store_.inTransaction()) store_.commit(nullptr);
  store_.close();
  state_ = State::Inactive;
  order_.clear();
  current_.clear();
  index_ = -1;
  rowid_ = -1;
  eof_ = bof_ = true;
  cachedIndex_ = -1;
}

// Names are compared exactly, including case; -1 means there is no such field.
int Dataset::fieldIndex(const QString& name) const {
  const FieldDefs& f = fields();
  for (int i = 0; i < f.size(); ++i)
    if (f[i].name == name) return i;
  return -1;
}

// For callers that cannot go on without the field: throws where fieldIndex returns -1.
int Dataset::requireIndex(const QString& name) const {
  const int i = fieldIndex(name);
  if (i < 0) throw FieldError("no field named " + name.toStdString());
  return i;
}

void Dataset::checkPos(int pos) const {
  if (pos < 0 || pos >= fieldCount())
    throw FieldError("field position " + std::to_string(pos) + " is past the last field");
}

// Rebuilds the row list if it is stale and finds the current record again by its row id. If the
// list changes from 4, 7, 9 to 9, 4, 7 while record 7 is current, index_ goes from 1 to 2. A
// record the filter now hides gives -1.
bool Dataset::ensureOrder() {
  if (!orderDirty_) return true;
  QString why;
  order_ = store_.rowids(sort_, filter_, &why);
  orderDirty_ = false;
  // The cached row is known by its position, which may mean another record in the new list.
  cachedIndex_ = -1;
  index_ = rowid_ >= 0 ? int(order_.indexOf(rowid_)) : -1;
  if (!why.isEmpty()) return fail(why);
  return true;
}

// changed_ gets one entry per field here, which assign relies on when it marks a position.
void Dataset::forgetChanges() {
  modified_ = false;
  changed_ = QVector<bool>(fieldCount(), false);
  refused_.clear();
}

// Fills the buffer from the record at index_ and drops unposted changes. An index outside the list
// gives a buffer of nulls and no row id; a failed read also leaves nulls, with the reason in
// error_.
void Dataset::loadCurrent() {
  forgetChanges();
  current_ = QVector<QVariant>(fieldCount());
  if (index_ < 0 || index_ >= order_.size()) {
    rowid_ = -1;
    return;
  }
  rowid_ = order_[index_];
  QVector<QVariant> stored;
  if (!store_.read(rowid_, &stored, &error_)) return;
  for (int i = 0; i < fieldCount(); ++i) current_[i] = fromStored(fields()[i], stored[i]);
}

// Callers settle before ensureOrder, because a post in here marks the row list stale.
bool Dataset::settle() {
  if (state_ == State::Edit || state_ == State::Insert) {
    if (modified_) return post();
    cancel();
  }
  return true;
}

int Dataset::recordCount() {
  if (!isOpen()) return 0;
  // With the list stale, Browse asks the store for a count under the same filter. During an edit
  // or insert the list is rebuilt instead.
  if (orderDirty_) {
    // A bulk append keeps the order stale; counting needs no full rebuild.
    if (state_ == State::Browse) return int(store_.count(filter_, &error_));
    ensureOrder();
  }
  return int(order_.size());
}

void Dataset::first() {
  if (!isOpen()) return;
  settle();
  ensureOrder();
  index_ = order_.isEmpty() ? -1 : 0;
  loadCurrent();
  bof_ = true;
  // On an empty table both ends are true at once, so a loop that runs until eof_ does not start.
  eof_ = order_.isEmpty();
}

void Dataset::last() {
  if (!isOpen()) return;
  settle();
  ensureOrder();
  index_ = int(order_.size()) - 1;
  loadCurrent();
  eof_ = true;
  bof_ = order_.isEmpty();
}

void Dataset::next() {
  if (!isOpen()) return;
  settle();
  ensureOrder();
  bof_ = false;
  // At the last record the position stays and only eof_ is set: with three records, index 2
  // remains 2. An index of -1, left when the record dropped out of the list, moves to the first
  // record.
  if (index_ + 1 < order_.size()) {
    ++index_;
    loadCurrent();
    eof_ = false;
  } else {
    eof_ = true;
  }
}

void Dataset::prior() {
  if (!isOpen()) return;
  settle();
  ensureOrder();
  eof_ = false;
  // At the first record the position stays and only bof_ is set, the mirror of next.
  if (index_ > 0) {
    --index_;
    loadCurrent();
    bof_ = false;
  } else {
    bof_ = true;
  }
}

// An index outside the list returns false and loads nothing, but a pending edit has been settled
// by then.
bool Dataset::moveTo(int index) {
  if (!isOpen()) return false;
  settle();
  ensureOrder();
  if (index < 0 || index >= order_.size()) return false;
  index_ = index;
  loadCurrent();
  eof_ = bof_ = false;
  return true;
}

void Dataset::append() {
  if (!isOpen()) return;
  settle();
  if (isReadOnly()) {
    fail(QStringLiteral("%1 is open read-only").arg(path()));
    return;
  }
  state_ = State::Insert;
  // index_ and rowid_ keep pointing at the previous record, so cancel can load it again.
  current_ = QVector<QVariant>(fieldCount());
  forgetChanges();
}

bool Dataset::edit() {
  if (!isOpen()) return false;
  // Calling edit during an edit or insert changes nothing, so values already set are kept.
  if (state_ == State::Edit || state_ == State::Insert) return true;
  if (isReadOnly()) return fail(QStringLiteral("%1 is open read-only").arg(path()));
  if (rowid_ < 0) return fail(QStringLiteral("there is no current record"));
  state_ = State::Edit;
  return true;
}

// Writes the buffer to the store. With no edit under way it succeeds without doing anything. On
// failure the state and the buffer stay as they are, so the caller can correct a value and post
// again.
bool Dataset::post() {
  if (state_ != State::Edit && state_ != State::Insert) return true;
  if (!refused_.isEmpty()) return fail(refused_.first());
  // A new record is written whole; an edited one only in the fields that were changed, so a
  // value another writer left in any other field keeps its bytes.
  QList<int> written;
  for (int i = 0; i < fieldCount(); ++i)
    if (state_ == State::Insert || changed_.value(i)) written << i;
  QVector<QVariant> stored(fieldCount());
  // Fields that are not written stay null in stored; update gets the list of positions that count.
  for (int i : written) stored[i] = toStored(fields()[i], current_[i]);
  QString why;
  if (state_ == State::Insert) {
    const qint64 rowid = store_.insert(&stored, &why);
    if (rowid < 0) return fail(why);
    rowid_ = rowid;
  } else if (!store_.update(rowid_, written, stored, &why)) {
    return fail(why);
  }
  // Taken back from stored so that the buffer holds what a fresh load would give, including
  // anything insert changed through the pointer.
  for (int i : written) current_[i] = fromStored(fields()[i], stored[i]);
  state_ = State::Browse;
  forgetChanges();
  // The new values may move the record in the sort or out of the filter. The rebuild waits until a
  // position is needed, so a run of append and post does not rebuild the list for each record.
  orderDirty_ = true;
  cachedIndex_ = -1;
  eof_ = bof_ = false;
  return true;
}

// Returns to the record at index_, which after an append is the one that was current before it.
void Dataset::cancel() {
  if (state_ != State::Edit && state_ != State::Insert) return;
  state_ = State::Browse;
  ensureOrder();
  loadCurrent();
}

bool Dataset::remove() {
  if (!isOpen()) return false;
  // A record not yet posted has no row in the store, so removing it means cancelling it.
  if (state_ == State::Insert) {
    cancel();
    return true;
  }
  if (isReadOnly()) return fail(QStringLiteral("%1 is open read-only").arg(path()));
  // Pending changes are dropped and not posted, since their record is about to go.
  state_ = State::Browse;
  ensureOrder();
  if (rowid_ < 0) return fail(QStringLiteral("there is no current record"));
  QString why;
  if (!store_.remove(rowid_, &why)) return fail(why);
  const int at = index_;
  order_.removeAt(at);
  cachedIndex_ = -1;
  // The following record takes the place of the removed one, or the new last one if none follows:
  // removing index 2 of three records leaves index 1.
  index_ = order_.isEmpty() ? -1 : qMin(at, int(order_.size()) - 1);
  loadCurrent();
  eof_ = order_.isEmpty();
  bof_ = order_.isEmpty();
  return true;
}

QVariant Dataset::value(int pos) const {
  checkPos(pos);
  return pos < current_.size() ? current_[pos] : QVariant();
}

QString Dataset::asString(int pos) const {
  const QVariant v = value(pos);
  return v.isNull() ? QString() : v.toString();
}

// Setting a value while browsing starts an edit by itself. If that is refused, for instance on a
// read-only file, it throws with the reason from edit.
void Dataset::beginChange() {
  if (state_ == State::Browse && !edit()) throw std::runtime_error(error_.toStdString());
  if (state_ != State::Edit && state_ != State::Insert)
    throw std::runtime_error("the dataset is not open");
}

void Dataset::assign(int pos, const QVariant& fitted) {
  // An accepted value lifts an earlier refusal of this field, which would block post.
  refused_.remove(pos);
  // Stored and typed forms are compared, so "" and null count as the same value.
  const QVariant typed = fromStored(fields()[pos], toStored(fields()[pos], fitted));
  if (typed != current_[pos]) {
    current_[pos] = typed;
    changed_[pos] = true;
    modified_ = true;
  }
}

// A value the field cannot hold returns false and is remembered; a bad position, or a dataset that
// cannot be edited, throws.
bool Dataset::setValue(int pos, const QVariant& v) {
  checkPos(pos);
  beginChange();
  QVariant fitted;
  QString why;
  if (fitField(fields()[pos], v, &fitted, &why, true)) {
    assign(pos, fitted);
    return true;
  }
  // Kept until the field gets a value it holds: a caller that goes on to post is told too.
  refused_.insert(pos, why);
  return fail(why);
}

// Unlike setValue, it fits the value before starting an edit: a refused value leaves the state
// alone and does not block a later post. A refused edit returns false here and does not throw.
bool Dataset::setGivenValue(int pos, const QVariant& v) {
  checkPos(pos);
  QVariant fitted;
  QString why;
  if (!fitField(fields()[pos], v, &fitted, &why)) return fail(why);
  if (state_ == State::Browse && !edit()) return false;
  beginChange();
  assign(pos, fitted);
  return true;
}

QVariant Dataset::valueAt(int index, int pos) {
  checkPos(pos);
  ensureOrder();
  if (index < 0 || index >= order_.size()) return QVariant();
  // The current row comes from the buffer, so unposted changes show. During an insert the buffer
  // holds the new record, so the row at index_ is read from the store.
  if (index == index_ && state_ != State::Insert) return current_.value(pos);
  // One row is kept, so reading several fields of the same row costs a single read.
  if (cachedIndex_ != index) {
    QVector<QVariant> stored;
    if (!store_.read(order_[index], &stored, &error_)) return QVariant();
    cachedRow_.resize(fieldCount());
    for (int i = 0; i < fieldCount(); ++i) cachedRow_[i] = fromStored(fields()[i], stored[i]);
    cachedIndex_ = index;
  }
  return cachedRow_[pos];
}

// All rows are converted before the first is inserted, so a value that does not fit means none is
// added. A short row leaves its remaining fields null, and surplus values are ignored. The current
// record does not move.
bool Dataset::appendRows(const QList<QVector<QVariant>>& rows) {
  if (!isOpen()) return fail(QStringLiteral("the dataset is not open"));
  if (isReadOnly()) return fail(QStringLiteral("%1 is open read-only").arg(path()));
  settle();
  QList<QVector<QVariant>> stored;
  stored.reserve(rows.size());
  const FieldDefs& f = fields();
  // Bulk rows often share their dates (the time of writing); converting a date is dear, so the
  // last conversion of each date field is kept.
  QVector<QVariant> lastTyped(f.size()), lastStored(f.size());
  QVariant fitted;
  QString why;
  for (const QVector<QVariant>& row : rows) {
    QVector<QVariant> s(f.size());
    for (int i = 0; i < f.size() && i < row.size(); ++i) {
      // AutoInc fields are numbered by the file, whatever was given.
      if (f[i].type == FieldType::AutoInc) continue;
      const bool date = f[i].type == FieldType::Date || f[i].type == FieldType::DateTime;
      if (date && !lastTyped[i].isNull() && row[i] == lastTyped[i]) {
        s[i] = lastStored[i];
        continue;
      }
      // stored holds the rows already converted, so a fault in the third row is reported as record
      // 3.
      if (!fitField(f[i], row[i], &fitted, &why, true))
        return fail(QStringLiteral("%1 (record %2 of those added)").arg(why).arg(stored.size() + 1));
      s[i] = toStored(f[i], fitted);
      if (date) {
        lastTyped[i] = row[i];
        lastStored[i] = s[i];
      }
    }
    stored.append(std::move(s));
  }
  if (!store_.insertMany(&stored, &why)) return fail(why);
  orderDirty_ = true;
  cachedIndex_ = -1;
  return true;
}

// Checks the date texts of all rows before settling or inserting, so a bad one returns with
// nothing added. Null and empty cells pass unchecked.
bool Dataset::appendText(const TextRows& rows) {
  if (!isOpen()) return fail(QStringLiteral("the dataset is not open"));
  if (isReadOnly()) return fail(QStringLiteral("%1 is open read-only").arg(path()));
  // Dates go in as their text: a text that does not read back as a date of its field would be
  // a value no other write path lets in. Rows of one build share their dates, so each field's
  // last text checked is not checked again.
  const FieldDefs& f = fields();
  for (int i = 0; i < f.size() && i < rows.fieldCount(); ++i) {
    if (f[i].type != FieldType::Date && f[i].type != FieldType::DateTime) continue;
    QByteArray last;
    for (qsizetype r = 0; r < rows.rowCount(); ++r) {
      if (rows.isNull(r, i) || rows.text(r, i).isEmpty() || rows.text(r, i) == last) continue;
      last = rows.text(r, i).toByteArray();
      const QVariant read = fromStored(f[i], QString::fromUtf8(last));
      // A date text that cannot be read comes back from fromStored still as a string, which marks
      // it as bad.
      if (read.typeId() == QMetaType::QString)
        return fail(QStringLiteral("%1 (record %2 of those added)")
                        .arg(common::ruleText(f[i].name, fieldRule(f[i])))
                        .arg(r + 1));
    }
  }
  settle();
  QString why;
  if (!store_.insertText(rows, &why)) return fail(why);
  orderDirty_ = true;
  cachedIndex_ = -1;
  return true;
}

bool Dataset::readOrdered(const QString& indexNames, const QStringList& fieldNames,
                          const std::function<bool(const QVector<QVariant>&)>& visit,
                          bool stored) {
  QList<int> columns;
  // An unknown name gives -1 here, but readStored looks up the same names and fails before the
  // visitor could use it.
  for (const QString& name : fieldNames) columns.append(fieldIndex(name));
  const FieldDefs& f = fields();
  // The same row object is refilled for each record, so visit must copy what it wants to keep.
  QVector<QVariant> row(fieldNames.size());
  return readStored(indexNames, fieldNames, [&](const StoredRow& r) {
    for (int i = 0; i < columns.size(); ++i)
      row[i] = stored ? r.value(i) : fromStored(f[columns[i]], r.value(i));
    return visit(row);
  });
}

// Reads the named fields in an order of its own, given as names separated by ";". The filter is
// not applied, and the dataset's sort and row list are not used.
bool Dataset::readStored(const QString& indexNames, const QStringList& fieldNames,
                         const std::function<bool(const StoredRow&)>& visit) {
  if (!isOpen()) return fail(QStringLiteral("the dataset is not open"));
  QList<int> sort;
  for (const QString& name : indexNames.split(u';', Qt::SkipEmptyParts)) {
    const int i = fieldIndex(name.trimmed());
    if (i < 0) return fail(QStringLiteral("no field named %1").arg(name));
    sort.append(i);
  }
  QList<int> columns;
  for (const QString& name : fieldNames) {
    const int i = fieldIndex(name);
    if (i < 0) return fail(QStringLiteral("no field named %1").arg(name));
    columns.append(i);
  }
  // Pending changes must be in the store before it is read, or the visitor would see the old
  // values.
  settle();
  QString why;
  return store_.readStored(sort, columns, visit, &why) || fail(why);
}

// All names are looked up before sort_ is replaced, so an unknown one leaves the old order in
// force. An empty text removes the sorting. The current record stays current if it is still
// listed, otherwise the first one is loaded.
bool Dataset::setIndexFieldNames(const QString& names) {
  QList<int> sort;
  for (const QString& name : names.split(u';', Qt::SkipEmptyParts)) {
    const int i = fieldIndex(name.trimmed());
    if (i < 0) return fail(QStringLiteral("no field named %1").arg(name));
    sort.append(i);
  }
  settle();
  sort_ = sort;
  indexNames_ = names;
  orderDirty_ = true;
  ensureOrder();
  if (index_ < 0 && !order_.isEmpty()) {
    index_ = 0;
    loadCurrent();
  }
  return true;
}

// Pairs names with values for the store, with the values in stored form because that is what the
// file holds. If ok comes back false the list may be incomplete and must not be used.
QList<Condition> Dataset::conditions(const QStringList& names, const QVariantList& values,
                                     bool* ok) {
  QList<Condition> out;
  *ok = names.size() == values.size();
  for (int i = 0; *ok && i < names.size(); ++i) {
    const int pos = fieldIndex(names[i]);
    if (pos < 0) {
      *ok = fail(QStringLiteral("no field named %1").arg(names[i]));
      break;
    }
    out.append({pos, toStored(fields()[pos], values[i])});
  }
  return out;
}

bool Dataset::locate(const QStringList& fieldNames, const QVariantList& values) {
  if (!isOpen()) return false;
  bool ok = false;
  QList<Condition> conds = conditions(fieldNames, values, &ok);
  if (!ok) return false;
  settle();
  QString why;
  // The filter is joined to the search, so a record it hides is not found. With no match, the
  // position does not move.
  const qint64 rowid = store_.locate(sort_, filter_ + conds, &why);
  if (rowid < 0) return false;
  ensureOrder();
  const int at = int(order_.indexOf(rowid));
  if (at < 0) return false;
  index_ = at;
  loadCurrent();
  eof_ = bof_ = false;
  return true;
}

// Replaces the previous filter and does not add to it, then goes to the first record that matches.
bool Dataset::setFilter(const QStringList& fieldNames, const QVariantList& values) {
  bool ok = false;
  QList<Condition> conds = conditions(fieldNames, values, &ok);
  if (!ok) return false;
  settle();
  filter_ = conds;
  orderDirty_ = true;
  first();
  return true;
}

void Dataset::clearFilter() {
  if (filter_.isEmpty()) return;
  settle();
  filter_.clear();
  orderDirty_ = true;
  ensureOrder();
  // The current record stays current after the filter goes; the first is loaded only when there
  // was none in the list.
  if (index_ < 0) first();
}

bool Dataset::beginBatch() {
  QString why;
  return store_.begin(&why) || fail(why);
}

bool Dataset::endBatch() {
  // A pending edit is settled before the commit so that it belongs to the batch.
  settle();
  QString why;
  return store_.commit(&why) || fail(why);
}

bool Dataset::saveCopy(const QString& target) {
  if (!isOpen()) return fail(QStringLiteral("the dataset is not open"));
  settle();
  QString why;
  // An open batch is committed so that the copy contains it. No new one is begun, so the caller
  // must call beginBatch again to go on batching.
  if (store_.inTransaction() && !store_.commit(&why)) return fail(why);
  return store_.backupTo(target, &why) || fail(why);
}

}  // namespace cds
