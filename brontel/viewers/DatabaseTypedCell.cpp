// A value typed into a cell of the table grid and not yet confirmed, when the main window closes.
#include <QAbstractItemDelegate>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMetaProperty>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTextEdit>

#include "brontel/app/SharedState.h"
#include "brontel/app/TabHost.h"
#include "brontel/viewers/DatabaseTab.h"
#include "platform/cds/Dataset.h"
#include "platform/cds/TableModel.h"
#include "platform/db/Connection.h"
#include "platform/ui/Prompter.h"

namespace brontel {

namespace {

// Keys reached the editor: an editor opened and left as it came asks nothing.
bool typedInto(QWidget* editor) {
  QList<QLineEdit*> lines = editor->findChildren<QLineEdit*>();
  if (auto* line = qobject_cast<QLineEdit*>(editor)) lines << line;
  for (const QLineEdit* line : lines)
    if (line->isModified()) return true;
  QList<QTextEdit*> texts = editor->findChildren<QTextEdit*>();
  if (auto* text = qobject_cast<QTextEdit*>(editor)) texts << text;
  for (const QTextEdit* text : texts)
    if (text->document()->isModified()) return true;
  QList<QPlainTextEdit*> plains = editor->findChildren<QPlainTextEdit*>();
  if (auto* plain = qobject_cast<QPlainTextEdit*>(editor)) plains << plain;
  for (const QPlainTextEdit* plain : plains)
    if (plain->document()->isModified()) return true;
  return false;
}

QVariant editorValue(const QWidget* editor) {
  const QMetaProperty p = editor->metaObject()->userProperty();
  return p.isValid() ? p.read(editor) : QVariant();
}

}  // namespace

QList<QAbstractItemDelegate*> DatabaseTab::cellDelegates() const {
  QList<QAbstractItemDelegate*> out;
  for (QTableView* grid : {Grid1_, Grid2_}) {
    if (!out.contains(grid->itemDelegate())) out << grid->itemDelegate();
    if (QAbstractItemDelegate* d = grid->itemDelegateForIndex(grid->currentIndex()); d && !out.contains(d)) out << d;
    const int columns = grid->model() ? grid->model()->columnCount() : 0;
    for (int c = 0; c < columns; ++c)
      if (QAbstractItemDelegate* d = grid->itemDelegateForColumn(c); d && !out.contains(d)) out << d;
  }
  return out;
}

QTableView* DatabaseTab::typedGrid() const {
  // The grid showing: a database's table, or a record file.
  QTableView* grid = nullptr;
  if (FDTable1_ && Grid1_->model() == FDTable1_.get()) grid = Grid1_;
  else if (cdsModel_ && Grid2_->model() == cdsModel_ && ClientDataSet3_ && ClientDataSet3_->isOpen()) grid = Grid2_;
  if (!grid) return nullptr;
  const QModelIndex at = grid->currentIndex();
  QWidget* editor = at.isValid() ? grid->indexWidget(at) : nullptr;
  if (!editor || !typedInto(editor)) return nullptr;
  // Typed back to what the file holds: nothing to write.
  const QVariant typed = editorValue(editor);
  if (typed.isValid() && typed.toString() == at.data(Qt::EditRole).toString()) return nullptr;
  return grid;
}

void DatabaseTab::holdTypedCell(bool on) {
  // An editor writes its value when it loses the keyboard, and a question box takes it: while
  // the close asks, the grids' editors keep what was typed unwritten.
  for (QAbstractItemDelegate* d : cellDelegates()) d->blockSignals(on);
}

bool DatabaseTab::settleTypedCell(const QString& when) {
  QTableView* grid = typedGrid();
  if (!grid) return true;
  const QModelIndex at = grid->currentIndex();
  QWidget* editor = grid->indexWidget(at);
  QAbstractItemModel* model = grid->model();
  const QString column = model->headerData(at.column(), Qt::Horizontal, Qt::DisplayRole).toString();
  const QString file = grid == Grid1_ ? tableFile() : ClientDataSet3_->path();
  // The user sees the cell the question is about.
  host_.showTab(TabHost::Tab::Database);
  const QMessageBox::StandardButton answer = ui::question(
      this, QCoreApplication::applicationName(),
      tr("The value typed into row %1, column \"%2\" of %3 is not saved.\n\nSave it %4?")
          .arg(at.row() + 1)
          .arg(column, file, when),
      QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
  if (answer == QMessageBox::No) return true;  // the editor goes with the window, unwritten
  if (answer != QMessageBox::Yes) return false;
  // Written as Enter writes it; a value the file refuses is said by the grid, and the close waits.
  QAbstractItemDelegate* cells = grid->itemDelegateForIndex(at);
  const bool held = cells->signalsBlocked();
  cells->blockSignals(false);
  bool written = false;
  // A table tells of the changed cell; a record file's grid is read again after a post.
  const QMetaObject::Connection changed = connect(
      model, &QAbstractItemModel::dataChanged, this, [&written, at](const QModelIndex& from, const QModelIndex& to) {
        written = written || (at.row() >= from.row() && at.row() <= to.row() && at.column() >= from.column() &&
                              at.column() <= to.column());
      });
  const QMetaObject::Connection reset =
      grid == Grid2_ ? connect(model, &QAbstractItemModel::modelReset, this, [&written] { written = true; })
                     : QMetaObject::Connection();
  emit cells->commitData(editor);
  disconnect(changed);
  disconnect(reset);
  if (written) emit cells->closeEditor(editor, QAbstractItemDelegate::NoHint);
  cells->blockSignals(held);
  return written;
}

}  // namespace brontel
