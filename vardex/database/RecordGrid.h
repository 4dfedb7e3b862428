#pragma once
#include <QAbstractTableModel>
#include <QStyledItemDelegate>
#include <memory>

#include "vardex/database/RecordSources.h"

namespace vardex::database {

// The grid's model over a record source, with the record being edited held apart until it is
// posted: Edit puts the current record into edit state, typing changes only the held values,
// Save posts them to the source in one write, Cancel forgets them. Add holds a new record at
// the end of the grid until it is posted.
class RecordGrid : public QAbstractTableModel {
  Q_OBJECT
 public:
  enum class State { Browse, Edit, Insert };

  explicit RecordGrid(QObject* parent = nullptr);
  ~RecordGrid() override;

  void setSource(std::unique_ptr<RecordSource> source);
  RecordSource* source() const { return source_.get(); }
  State state() const { return state_; }
  int editRow() const { return editRow_; }  // -1 in browse state

  // Puts a row into edit state (nothing when it is already the one edited).
  bool edit(int row);
  // Adds a blank record at the end in insert state; returns its row.
  int appendBlank();
  // Writes the held values; false with *error when the source refuses (they stay held).
  bool post(QString* error);
  // Whether a post would write anything (a new record, or changed values held).
  bool hasChanges() const { return state_ == State::Insert || (state_ == State::Edit && !held_.isEmpty()); }
  void cancel();
  bool remove(int row, QString* error);
  // The held value of a field when one is held, the source's whole value otherwise.
  // *cut: a memo too long for the window, given by its head (see RecordSource::fullValue).
  QVariant fieldValue(int row, int column, bool* cut = nullptr) const;
  // As fieldValue, but what a cell shows: a long memo's head only.
  QVariant shownValue(int row, int column) const;
  // Why the cell cannot take an edit: a memo too long for the window, shown by its head, whose
  // head must never be written back as the whole memo ("" when it can).
  QString editRefusal(int row, int column) const;
  // Why the table would refuse the value for the column (a workbook cell's text longer than a
  // cell holds): refused as typed or pasted, never held to fail at Save ("" when it fits).
  QString valueRefusal(int column, const QVariant& value) const;
  // Why the table would refuse the text typed into a cell's editor, read as the cell's field
  // reads it ("" when it fits).
  QString typedRefusal(const QModelIndex& at, const QString& text) const;
  // Holds a value for the row (putting it into edit state first); false for a cell that
  // refuses edits (editRefusal) or a value it refuses (valueRefusal). A value equal to the
  // stored one is no change: what was held for the field is let go, and nothing is written.
  bool setFieldValue(int row, int column, const QVariant& value);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  // The source's rows changed in number (a count that ended in the background); a held new
  // record stays last.
  void sourceRowsChanged();

  // Whether typing in the grid may change cells (the window's edit mode).
  void setEditable(bool editable) { editable_ = editable; }

 signals:
  // A value typed into a cell's editor was refused (valueRefusal) and not held.
  void refused(const QString& why);

 private:
  std::unique_ptr<RecordSource> source_;
  State state_ = State::Browse;
  int editRow_ = -1;
  Values held_;
  bool editable_ = false;
};

// Opens no editor on a cell that refuses edits, and says why (refused) instead. A typed value
// the table refuses is said, and the editor stays with what was typed (Enter, Tab); an editor
// closed another way hands what was typed to the cell's next editor.
class RecordCellDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override;
  void setEditorData(QWidget* editor, const QModelIndex& index) const override;
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

 signals:
  void refused(const QString& reason) const;

 protected:
  bool eventFilter(QObject* object, QEvent* event) override;

 private:
  // Why the text in the editor of the cell at is refused ("" when it is not).
  QString refusalOf(QWidget* editor, const QModelIndex& at) const;
  mutable QPersistentModelIndex editing_, keptAt_;
  mutable QString kept_;
};

// What a cell shows for a value of a kind.
QString displayText(db::Kind kind, const QVariant& value);
// The text a cell's editor holds for a value (a logical's editor takes it as it is).
QString editText(const QVariant& value);
// The value a field of a kind takes from its edited text: a date-time when it reads as one
// (keeping the time zone before had), the text itself otherwise.
QVariant editedValue(db::Kind kind, const QVariant& before, const QString& text);

}  // namespace vardex::database
