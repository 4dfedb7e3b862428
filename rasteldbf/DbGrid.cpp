#include "rasteldbf/DbGrid.h"

#include <QHeaderView>
#include <QPlainTextEdit>

#include "platform/dbf/TableModel.h"

namespace rasteldbf {

namespace {

bool isMemoColumn(const QModelIndex& index) {
  const auto* model = qobject_cast<const dbf::TableModel*>(index.model());
  return model && index.column() < model->table().fields().size() &&
         model->table().fields()[index.column()].isMemo();
}

// Memo text is stored with CR LF line ends; the editor works with LF.
QString toEditor(QString text) {
  return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}
QString fromEditor(QString text) {
  return text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
}

}  // namespace

QWidget* DbCellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                      const QModelIndex& index) const {
  QWidget* editor = nullptr;
  if (isMemoColumn(index)) {
    auto* memo = new QPlainTextEdit(parent);
    memo->setObjectName(QStringLiteral("MemoEditor"));
    memo->setMinimumHeight(120);
    editor = memo;
  } else {
    editor = QStyledItemDelegate::createEditor(parent, option, index);
  }
  open_ = editor;
  emit editorOpened(index);
  return editor;
}

void DbCellDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
  if (auto* memo = qobject_cast<QPlainTextEdit*>(editor)) {
    memo->setPlainText(toEditor(index.data(Qt::EditRole).toString()));
    return;
  }
  QStyledItemDelegate::setEditorData(editor, index);
}

void DbCellDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                  const QModelIndex& index) const {
  if (auto* memo = qobject_cast<QPlainTextEdit*>(editor)) {
    const QString before = index.data(Qt::EditRole).toString();
    if (memo->toPlainText() != toEditor(before))
      model->setData(index, fromEditor(memo->toPlainText()), Qt::EditRole);
    return;
  }
  QStyledItemDelegate::setModelData(editor, model, index);
}

bool DbCellDelegate::commitOpenEditor() {
  if (!open_) return false;
  QWidget* editor = open_;
  open_ = nullptr;
  emit commitData(editor);
  emit closeEditor(editor, QAbstractItemDelegate::NoHint);
  return true;
}

void DbCellDelegate::discardOpenEditor() {
  if (!open_) return;
  QWidget* editor = open_;
  open_ = nullptr;
  emit closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
}

DbGrid::DbGrid(QWidget* parent) : QTableView(parent), delegate_(new DbCellDelegate(this)) {
  setObjectName(QStringLiteral("DBGrid1"));
  setItemDelegate(delegate_);
  setSelectionBehavior(QAbstractItemView::SelectItems);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                  QAbstractItemView::AnyKeyPressed);
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  // Grey background, black text, as the viewer has always looked.
  QPalette p = palette();
  p.setColor(QPalette::Base, p.color(QPalette::Disabled, QPalette::Text));
  p.setColor(QPalette::Text, Qt::black);
  setPalette(p);
  QPalette hp = horizontalHeader()->palette();
  hp.setColor(QPalette::ButtonText, Qt::black);
  horizontalHeader()->setPalette(hp);
}

}  // namespace rasteldbf
