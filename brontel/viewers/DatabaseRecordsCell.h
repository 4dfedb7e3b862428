#pragma once
#include <QPersistentModelIndex>
#include <QStyledItemDelegate>
#include <QVariant>

namespace brontel {

// The cells of the Database tab's table grid (Grid1). A value the file refuses is not dropped:
// refused() tells the tab (queued, once the editor has closed), and the editor opened next on
// that cell starts from what was typed, so the user can try again.
class TableCellDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void setEditorData(QWidget* editor, const QModelIndex& index) const override;
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

 signals:
  void refused(const QModelIndex& index);

 private:
  mutable QPersistentModelIndex keptAt_;
  mutable QVariant kept_;
};

}  // namespace brontel
