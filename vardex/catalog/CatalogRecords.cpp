/*
 * Steps through one catalog's rows by row number and edits them on two copies: current_ holds the
 * row as stored, pending_ the row as shown. open() has to succeed first, and it loads no row. A
 * move saves what is pending, then neighbour() looks for the next row number from current_.id and
 * moveTo() puts that row into both copies. remove() uses the same two steps but drops pending
 * changes unsaved.
 */
#include "vardex/catalog/CatalogRecords.h"

#include <sqlite3.h>

#include <limits>

namespace vardex::catalog {

namespace {

bool sameValues(const CatalogRow& a, const CatalogRow& b) {
  return a.FileName == b.FileName && a.FileLocation == b.FileLocation &&
         a.FileDescription == b.FileDescription && a.FileIcon == b.FileIcon &&
         a.FileKeyword == b.FileKeyword && a.FilePriority == b.FilePriority &&
         a.FileExt == b.FileExt && a.FileType == b.FileType && a.FileSize == b.FileSize &&
         a.Comments == b.Comments && a.UseDescription == b.UseDescription && a.Date == b.Date &&
         a.Time == b.Time && a.DateTimeCreated == b.DateTimeCreated;
}

}  // namespace

// The leading blank makes the one-digit texts as wide as those with 10, so in plain text order "
// 9" comes before "10".
const QStringList& priorityTexts() {
  static const QStringList texts = {
      QStringLiteral("10 - Extremely Valuable"), QStringLiteral(" 9 - Highly Valuable"),
      QStringLiteral(" 8 -Very Valuable"),       QStringLiteral(" 7 - Valuable"),
      QStringLiteral(" 6 - Not so Valuable"),    QStringLiteral(" 5 - Of Little Value"),
      QStringLiteral(" 4 - Keep"),               QStringLiteral(" 3 - Keep, but Seldom Use"),
      QStringLiteral(" 2 - Delete Smeday"),      QStringLiteral(" 1 - Must Delete")};
  return texts;
}

bool CatalogRecords::open(const QString& path) {
  // Closing first means that a failed open leaves no catalog open, not the earlier one.
  close();
  if (!db_.open(path)) {
    error_ = db_.lastError();
    return false;
  }
  path_ = path;
  state_ = State::Browse;
  return true;
}

void CatalogRecords::close() {
  db_.close();
  state_ = State::Closed;
  current_ = pending_ = CatalogRow{};
  path_.clear();
}

void CatalogRecords::setPending(const CatalogRow& values) {
  if (state_ == State::Closed) return;
  // The row number is kept from the shown row, so typed values cannot send save() to another one.
  const qint64 id = pending_.id;
  pending_ = values;
  pending_.id = id;
  if (state_ == State::Browse && hasRow()) state_ = State::Edit;
}

bool CatalogRecords::dirty() const {
  // A new row counts as changed even when nothing was typed, so a move away from it saves it.
  if (state_ == State::Insert) return true;
  return state_ == State::Edit && !sameValues(current_, pending_);
}

// Both arguments are pasted into the SQL, so they must be fixed text; the row number is bound.
// With rows 3, 7 and 9 and current 7, ">" with "ASC" gives 9 and "<" with "DESC" gives 3.
std::optional<CatalogRow> CatalogRecords::neighbour(const char* comparison, const char* direction) {
  sqlite3* db = db_.handle();
  if (!db) return std::nullopt;
  const QByteArray sql = QByteArray("SELECT \"ID\" FROM \"FileTable\" WHERE \"ID\" ") + comparison +
                         " ? ORDER BY \"ID\" " + direction + " LIMIT 1";
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v2(db, sql.constData(), -1, &s, nullptr) != SQLITE_OK) return std::nullopt;
  sqlite3_bind_int64(s, 1, current_.id);
  qint64 id = 0;
  if (sqlite3_step(s) == SQLITE_ROW) id = sqlite3_column_int64(s, 0);
  sqlite3_finalize(s);
  return id > 0 ? db_.rowById(id) : std::nullopt;
}

bool CatalogRecords::saveIfNeeded() {
  failure_.clear();
  return !dirty() || save();
}

bool CatalogRecords::moveTo(std::optional<CatalogRow> row) {
  if (!row) return false;
  current_ = pending_ = *row;
  state_ = State::Edit;
  return true;
}

bool CatalogRecords::first() {
  if (!saveIfNeeded()) return false;
  // Read after the save, which may have changed current_. Row number 0 then serves as the bound
  // for neighbour(), and the old number comes back when no row is found.
  const qint64 keep = current_.id;
  current_.id = 0;
  const bool moved = moveTo(neighbour(">", "ASC"));
  if (!moved) current_.id = keep;
  return moved;
}

bool CatalogRecords::last() {
  if (!saveIfNeeded()) return false;
  const qint64 keep = current_.id;
  current_.id = std::numeric_limits<qint64>::max();
  const bool moved = moveTo(neighbour("<", "DESC"));
  if (!moved) current_.id = keep;
  return moved;
}

bool CatalogRecords::next() { return saveIfNeeded() && moveTo(neighbour(">", "ASC")); }
bool CatalogRecords::prior() { return saveIfNeeded() && moveTo(neighbour("<", "DESC")); }

bool CatalogRecords::locate(const QString& location) {
  if (!saveIfNeeded()) return false;
  return moveTo(db_.locate(location));
}

void CatalogRecords::edit() {
  if (state_ == State::Closed) return;
  if (!hasRow()) {
    insert();
    return;
  }
  if (state_ == State::Browse) state_ = State::Edit;
}

void CatalogRecords::insert() {
  if (state_ == State::Closed || !saveIfNeeded()) return;
  pending_ = CatalogRow{};
  state_ = State::Insert;
}

bool CatalogRecords::save() {
  failure_.clear();
  if (state_ != State::Edit && state_ != State::Insert) return false;
  if (beforeSave && !beforeSave(pending_)) return false;
  // Saving works on a copy, so after a failed write pending_ and the state are as before and the
  // save can be repeated.
  CatalogRow row = pending_;
  if (state_ == State::Insert) row.id = 0;
  if (!db_.saveRow(row)) {
    error_ = db_.lastError();
    failure_ = db_.lastReason();
    return false;
  }
  current_ = pending_ = row;
  state_ = State::Edit;
  return true;
}

void CatalogRecords::cancel() {
  if (state_ == State::Insert) {
    // The state changes before hasRow() is asked, because hasRow() is true for every insert.
    // current_ still holds the row from before insert().
    state_ = State::Edit;
    pending_ = current_;
    if (!hasRow()) state_ = State::Browse;
    return;
  }
  pending_ = current_;
}

bool CatalogRecords::remove() {
  if (state_ == State::Insert) {
    cancel();
    return true;
  }
  failure_.clear();
  if (current_.id <= 0) return false;
  if (!db_.deleteById(current_.id)) {
    if (!db_.lastError().isEmpty()) failure_ = db_.lastReason();
    return false;
  }
  // current_.id still holds the deleted number and is the point to search from. With rows 3, 7 and
  // 9, deleting 7 moves to 9, and deleting 9 after that moves to 3.
  std::optional<CatalogRow> after = neighbour(">", "ASC");
  if (!after) after = neighbour("<", "DESC");
  if (!moveTo(after)) {
    current_ = pending_ = CatalogRow{};
    state_ = State::Browse;
  }
  return true;
}

}  // namespace vardex::catalog
