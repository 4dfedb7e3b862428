// A value typed into a cell of the table grid and not yet confirmed, when the main window closes.
#include <QAbstractItemDelegate>
#include <QCoreApplication>
#include <QTableView>

#include "brontel/app/SharedState.h"
#include "brontel/app/TabHost.h"
#include "brontel/viewers/DatabaseRecordsCell.h"
#include "brontel/viewers/DatabaseTab.h"
#include "brontel/viewers/TRastel1.h"
#include "platform/cds/Dataset.h"
#include "platform/cds/TableModel.h"
#include "platform/db/Connection.h"
#include "platform/ui/Prompter.h"

namespace brontel {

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
  return grid && TableCellDelegate::typedEditor(grid) ? grid : nullptr;
}

void DatabaseTab::holdTypedCell(bool on) {
  // An editor writes its value when it loses the keyboard, and a question box takes it: while
  // the close asks, the grids' editors keep what was typed unwritten.
  for (QAbstractItemDelegate* d : cellDelegates()) d->blockSignals(on);
  Rastel1_->holdTypedCell(on);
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
  auto* cells = qobject_cast<TableCellDelegate*>(grid->itemDelegateForIndex(at));
  return cells && cells->commitTyped(editor);
}

}  // namespace brontel
