#pragma once
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "vardex/catalog/CatalogDB.h"

namespace vardex::catalog {

// The ten priority texts, stored as they stand (leading blanks included).
const QStringList& priorityTexts();

// One catalog's rows, one at a time, in row-number order, as the maintenance window edits them:
// a current row with pending changes; a move saves them first; an empty catalog starts a new
// row when editing is asked for. Writes go straight to the file through its own connection.
class CatalogRecords {
 public:
  enum class State { Closed, Browse, Edit, Insert };

  bool open(const QString& path);
  void close();
  QString path() const { return path_; }
  QString lastError() const { return error_; }
  // Why the last write (save or delete) failed, in plain words; "" when it did not fail, or was
  // refused by beforeSave.
  QString writeFailure() const { return failure_; }
  State state() const { return state_; }
  bool hasRow() const { return state_ == State::Insert || current_.id > 0; }
  // The current row as the boxes should show it (the pending values while editing).
  const CatalogRow& current() const { return pending_; }

  // The values typed into the boxes: they become the pending changes (edit state).
  void setPending(const CatalogRow& values);
  bool dirty() const;

  // Checked before each save; a false answer keeps the pending changes and writes nothing.
  std::function<bool(const CatalogRow&)> beforeSave;

  // Moves save the pending changes first; a refused or failed save stays on the row.
  bool first();
  bool prior();
  bool next();
  bool last();
  // The row whose FileLocation equals location exactly (the lowest row number); when there is
  // none the current row stays and the answer is false.
  bool locate(const QString& location);
  // Edit state; an empty catalog gets a new row in insert state.
  void edit();
  // A new empty row in insert state (its row number is given when it is saved).
  void insert();
  // Writes the pending changes (a new row is added); then edit state again.
  bool save();
  // Drops the pending changes.
  void cancel();
  // Deletes the current row; the next one (else the one before) becomes current.
  bool remove();

 private:
  bool moveTo(std::optional<CatalogRow> row);
  bool saveIfNeeded();
  std::optional<CatalogRow> neighbour(const char* comparison, const char* direction);

  TCatalogDB db_;
  QString path_;
  QString error_;
  QString failure_;
  State state_ = State::Closed;
  CatalogRow current_;  // as stored
  CatalogRow pending_;  // as shown
};

}  // namespace vardex::catalog
