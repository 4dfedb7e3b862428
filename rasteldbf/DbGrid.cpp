#include "rasteldbf/DbGrid.h"

#include <QHeaderView>
#include <QPlainTextEdit>

#include "common/typedtext.h"
#include "platform/dbf/TableModel.h"
#include "platform/ui/CellCopy.h"

namespace rasteldbf {

namespace {

bool isMemoColumn(const QModelIndex& index) {
  const auto* model = qobject_cast<const dbf::TableModel*>(index.model());
  return model && index.column() < model->table().fields().size() &&
         model->table().fields()[index.column()].isMemo();
}

// Why a cell is not copied: a memo too long for the window is never read whole, and its head
// must not reach the clipboard as if it were the memo.
QString copyRefusal(const QModelIndex& index) {
  const auto* model = qobject_cast<const dbf::TableModel*>(index.model());
  if (!model || !isMemoColumn(index)) return QString();
  const qint64 record = model->recordAt(index.row());
  QByteArray raw;
  if (record < 0 || !model->table().readRecord(quint32(record), &raw)) return QString();
  if (!model->table().memoTooLongToEdit(raw.constData(), index.column())) return QString();
  return QStringLiteral("Not copied: ") +
         dbf::Table::memoTooLongReason(model->table().fields()[index.column()].name);
}

// What a memo box was filled with, and what it gave back then: its own form of line ends and
// no-break spaces is not the memo's, so an edit is the difference from that, applied to the
// memo as stored.
constexpr char kStored[] = "memoStored";
constexpr char kShown[] = "memoShown";

}  // namespace

namespace {

// Everything of a view item's option that its size can depend on, apart from the text.
bool sameMeasure(const QStyleOptionViewItem& a, const QStyleOptionViewItem& b) {
  return a.widget == b.widget && a.rect == b.rect && a.state == b.state &&
         a.features == b.features && a.displayAlignment == b.displayAlignment &&
         a.decorationAlignment == b.decorationAlignment &&
         a.decorationPosition == b.decorationPosition && a.decorationSize == b.decorationSize &&
         a.textElideMode == b.textElideMode && a.direction == b.direction &&
         a.showDecorationSelected == b.showDecorationSelected && a.font == b.font &&
         a.fontMetrics.height() == b.fontMetrics.height();
}

}  // namespace

QSize DbCellDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  if (!qobject_cast<const dbf::TableModel*>(index.model()))
    return QStyledItemDelegate::sizeHint(option, index);
  const QStyle* style = option.widget ? option.widget->style() : nullptr;
  if (style != measuredStyle_ || !sameMeasure(option, measuredUnder_)) {
    measured_.clear();
    measuredUnder_ = option;
    measuredStyle_ = style;
  }
  const QString text = index.data(Qt::DisplayRole).toString();
  auto it = measured_.constFind(text);
  if (it != measured_.constEnd()) return it.value();
  const QSize size = QStyledItemDelegate::sizeHint(option, index);
  if (measured_.size() > 100000) measured_.clear();
  measured_.insert(text, size);
  return size;
}

QWidget* DbCellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                      const QModelIndex& index) const {
  QWidget* editor = nullptr;
  if (isMemoColumn(index)) {
    auto* model = const_cast<dbf::TableModel*>(qobject_cast<const dbf::TableModel*>(index.model()));
    if (!model->canOpenEditor(index)) return nullptr;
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
    const QString stored = index.data(Qt::EditRole).toString();
    memo->setPlainText(stored);
    memo->setProperty(kStored, stored);
    memo->setProperty(kShown, memo->toPlainText());
    return;
  }
  QStyledItemDelegate::setEditorData(editor, index);
}

void DbCellDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                  const QModelIndex& index) const {
  if (auto* memo = qobject_cast<QPlainTextEdit*>(editor)) {
    const QString shown = memo->property(kShown).toString();
    const QString now = memo->toPlainText();
    // Opened and left as it was: the memo is not written again.
    if (now == shown) return;
    // dBase memos end their lines in CR LF unless this one says otherwise.
    const QString stored = memo->property(kStored).toString();
    model->setData(index, common::keepUntyped(stored, shown, now,
                                              common::dominantLineEnd(stored, QStringLiteral("\r\n"))),
                   Qt::EditRole);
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

void DbGrid::changeEvent(QEvent* event) {
  if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
    delegate_->forgetMeasures();
  QTableView::changeEvent(event);
}

DbGrid::DbGrid(QWidget* parent)
    : QTableView(parent), delegate_(new DbCellDelegate(this)), copy_(new ui::CellCopy(this, copyRefusal)) {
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
