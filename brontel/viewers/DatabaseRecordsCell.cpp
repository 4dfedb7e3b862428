#include "brontel/viewers/DatabaseRecordsCell.h"

#include <QMetaProperty>

namespace brontel {

namespace {

QByteArray valueProperty(const QWidget* editor) {
  const QMetaProperty p = editor->metaObject()->userProperty();
  return p.isValid() ? QByteArray(p.name()) : QByteArray();
}

}  // namespace

void TableCellDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
  const QByteArray property = valueProperty(editor);
  if (keptAt_.isValid() && keptAt_ == index && !property.isEmpty()) {
    editor->setProperty(property.constData(), kept_);
    keptAt_ = QPersistentModelIndex();
    kept_.clear();
    return;
  }
  QStyledItemDelegate::setEditorData(editor, index);
}

void TableCellDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
  const QByteArray property = valueProperty(editor);
  if (property.isEmpty()) {
    QStyledItemDelegate::setModelData(editor, model, index);
    return;
  }
  const QVariant typed = editor->property(property.constData());
  if (model->setData(index, typed, Qt::EditRole)) return;
  keptAt_ = index;
  kept_ = typed;
  // After the editor has closed: the tab answers with a box, and the box must not come up in the
  // middle of the view's own handling of the editor.
  QMetaObject::invokeMethod(
      const_cast<TableCellDelegate*>(this), [self = const_cast<TableCellDelegate*>(this), at = keptAt_] {
        if (at.isValid()) emit self->refused(at);
      },
      Qt::QueuedConnection);
}

}  // namespace brontel
