#pragma once
#include <QFont>
#include <QHash>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTableView>

namespace dbf {
class TableModel;
}
namespace ui {
class CellCopy;
}

namespace rasteldbf {

// Cells of a dBase table: memo fields edit in a multi-line box, and the open editor can be
// committed on demand so a button press never loses what is being typed.
class DbCellDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override;
  void setEditorData(QWidget* editor, const QModelIndex& index) const override;
  void setModelData(QWidget* editor, QAbstractItemModel* model,
                    const QModelIndex& index) const override;
  // Fitting the columns to their contents asks for a thousand cells at once, and the model
  // gives a cell its text and nothing else: equal texts under the same option measure the
  // same, so each is measured once.
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  // Hands the open editor's text to the model and closes it; false when none is open.
  bool commitOpenEditor();
  // Closes the open editor and forgets what it holds.
  void discardOpenEditor();
  // Forgets the measured sizes (the grid's font or style changed).
  void forgetMeasures() const { measured_.clear(); }

 signals:
  // An editor opened on a cell: typing has begun on that row.
  void editorOpened(const QModelIndex& index) const;

 private:
  mutable QPointer<QWidget> open_;
  // Measured sizes by text, for the option they were measured under.
  mutable QStyleOptionViewItem measuredUnder_;
  mutable const QStyle* measuredStyle_ = nullptr;
  mutable QHash<QString, QSize> measured_;
};

class DbGrid : public QTableView {
  Q_OBJECT
 public:
  explicit DbGrid(QWidget* parent = nullptr);
  void commitOpenEditor() { delegate_->commitOpenEditor(); }
  void discardOpenEditor() { delegate_->discardOpenEditor(); }
  DbCellDelegate* cellDelegate() const { return delegate_; }
  // Ctrl+C: the cell's whole value, or nothing and why (a memo too long to be held whole).
  ui::CellCopy* cellCopy() const { return copy_; }

 protected:
  void changeEvent(QEvent* event) override;

 private:
  DbCellDelegate* delegate_;
  ui::CellCopy* copy_;
};

}  // namespace rasteldbf
