/*
 * Opens the print dialog that matches the active tab, and prints a workbook window's grid without
 * a dialog of its own. The three dialogs are made once by createDialogs and reused, so each
 * opening calls FormShow before the dialog appears; until createDialogs has run, the open methods
 * return without effect. The grid print copies the sheet into a GridPrint, hands that to a run and
 * puts the outcome in the status line.
 */
#include "brontel/print/PrintCommands.h"

#include <QHeaderView>
#include <QTableWidget>

#include "brontel/app/SharedState.h"
#include "brontel/app/TabHost.h"
#include "brontel/print/FilePrints.h"
#include "brontel/print/PrintStart.h"
#include "brontel/print/ReportDialogs.h"
#include "brontel/print/TPrintFle1.h"
#include "brontel/viewers/TRastel1.h"
#include "platform/ui/Prompter.h"

namespace brontel {

PrintCommands::PrintCommands(TabHost& host) : QObject(&host.dialogParent()), host_(host), state_(host.state()) {}

void PrintCommands::createDialogs() {
  printFle1_ = new TPrintFle1(host_, &host_.dialogParent());
  orgnPrnt1_ = new TOrgnPrnt1(host_, &host_.dialogParent());
  catlPrnt1_ = new TCatlPrnt1(host_, &host_.dialogParent());
}

void PrintCommands::mnuPrntFileClick() {
  using Tab = TabHost::Tab;
  const Tab tab = host_.currentTab();
  if (tab == Tab::Folders || tab == Tab::Photos || tab == Tab::Documents || tab == Tab::Database)
    showPrintFiles();
  else if (tab == Tab::Organize)
    mnuPrntOrgClick();
  else if (tab == Tab::Catalog)
    mnuPrntCatlClick();
}

void PrintCommands::showPrintFiles() {
  if (!printFle1_) return;
  printFle1_->FormShow();
  // Shown without exec, so the dialog may already be open behind another window; raise and
  // activateWindow then bring it forward.
  printFle1_->show();
  printFle1_->raise();
  printFle1_->activateWindow();
}

void PrintCommands::mnuPrntOrgClick() {
  if (!orgnPrnt1_) return;
  orgnPrnt1_->FormShow();
  ui::prompter().exec(orgnPrnt1_);
}

void PrintCommands::mnuPrntCatlClick() {
  if (!catlPrnt1_) return;
  catlPrnt1_->FormShow();
  ui::prompter().exec(catlPrnt1_);
}

void PrintCommands::printWorkbookGrid(TRastel1& window, const QString& title) {
  // The run deletes itself after finishing and gridRun_ is a QPointer, so it turns null again
  // without being reset here.
  if (gridRun_) {
    host_.showStatus(QStringLiteral("A print of the grid is still running"));
    return;
  }
  const SheetModel& grid = *window.sheetModel();
  if (grid.area() > db::Sheet::kMaxCells) {
    ui::critical(&window, QStringLiteral("Print"),
                 QStringLiteral("The sheet reaches row %1 and column %2: too large to print.")
                     .arg(grid.rowCount())
                     .arg(grid.columnCount()));
    return;
  }
  // The cells are copied now and the body captures the copy, so later edits to the sheet don't
  // reach the print.
  GridPrint r;
  r.title = title;
  r.factor = state_.MULTPLYFONT;
  for (int c = 0; c < grid.columnCount(); ++c)
    r.columns << grid.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
  for (int row = 0; row < grid.rowCount(); ++row) {
    QStringList cells;
    for (int c = 0; c < grid.columnCount(); ++c) cells << grid.sheet().cell(row, c);
    r.rows << cells;
  }
  print::PrintRun* run =
      startPrint(&window, [r](print::PrintJob& job, print::RunContext& c) { return printGrid(job, c, r); });
  if (!run) return;
  gridRun_ = run;
  // The window may be closed before the run ends; the message then goes to the main dialog parent.
  QPointer<TRastel1> alive(&window);
  connect(run, &print::PrintRun::finished, this, [this, alive](const print::Outcome& outcome) {
    const QString text = reportOutcome(alive ? static_cast<QWidget*>(alive.data()) : &host_.dialogParent(),
                                       QStringLiteral("Print"), outcome);
    host_.showStatus(text);
  });
  run->start();
}

}  // namespace brontel
