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
  QList<QAbstractItemDelegate*> out{Grid1_->itemDelegate()};
  if (QAbstractItemDelegate* d = Grid1_->itemDelegateForIndex(Grid1_->currentIndex()); d && !out.contains(d)) out << d;
  const int columns = Grid1_->model() ? Grid1_->model()->columnCount() : 0;
  for (int c = 0; c < columns; ++c)
    if (QAbstractItemDelegate* d = Grid1_->itemDelegateForColumn(c); d && !out.contains(d)) out << d;
  return out;
}

QWidget* DatabaseTab::typedCellEditor() const {
  if (!FDTable1_ || Grid1_->model() != FDTable1_.get()) return nullptr;
  const QModelIndex at = Grid1_->currentIndex();
  QWidget* editor = at.isValid() ? Grid1_->indexWidget(at) : nullptr;
  if (!editor || !typedInto(editor)) return nullptr;
  // Typed back to what the file holds: nothing to write.
  const QVariant typed = editorValue(editor);
  if (typed.isValid() && typed.toString() == at.data(Qt::EditRole).toString()) return nullptr;
  return editor;
}

void DatabaseTab::holdTypedCell(bool on) {
  // An editor writes its value when it loses the keyboard, and a question box takes it: while
  // the close asks, the grid's editors keep what was typed unwritten.
  for (QAbstractItemDelegate* d : cellDelegates()) d->blockSignals(on);
}

bool DatabaseTab::settleTypedCell(const QString& when) {
  QWidget* editor = typedCellEditor();
  if (!editor) return true;
  const QModelIndex at = Grid1_->currentIndex();
  const QString column = FDTable1_->headerData(at.column(), Qt::Horizontal, Qt::DisplayRole).toString();
  const QString file = FDConnection1_ ? FDConnection1_->database() : state_.DATABASE_FILE;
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
  QAbstractItemDelegate* cells = Grid1_->itemDelegateForIndex(at);
  const bool held = cells->signalsBlocked();
  cells->blockSignals(false);
  bool written = false;
  const QMetaObject::Connection watch = connect(
      FDTable1_.get(), &QAbstractItemModel::dataChanged, this,
      [&written, at](const QModelIndex& from, const QModelIndex& to) {
        written = written || (at.row() >= from.row() && at.row() <= to.row() && at.column() >= from.column() &&
                              at.column() <= to.column());
      });
  emit cells->commitData(editor);
  disconnect(watch);
  if (written) emit cells->closeEditor(editor, QAbstractItemDelegate::NoHint);
  cells->blockSignals(held);
  return written;
}

}  // namespace brontel
