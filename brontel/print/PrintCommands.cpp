#include "brontel/print/PrintCommands.h"

#include <QHeaderView>
#include <QTableWidget>

#include "brontel/app/TTamsel1.h"
#include "brontel/browse/FoldersTab.h"
#include "brontel/catalog/CatalogTab.h"
#include "brontel/organizer/OrganizeTab.h"
#include "brontel/print/FilePrints.h"
#include "brontel/print/PrintStart.h"
#include "brontel/print/ReportDialogs.h"
#include "brontel/print/TPrintFle1.h"
#include "brontel/viewers/DatabaseTab.h"
#include "brontel/viewers/DocumentsTab.h"
#include "brontel/viewers/PhotosTab.h"
#include "brontel/viewers/TRastel1.h"
#include "platform/ui/Prompter.h"

namespace brontel {

PrintCommands::PrintCommands(TTamsel1& main) : QObject(&main), main_(main) {}

void PrintCommands::createDialogs() {
  printFle1_ = new TPrintFle1(main_, &main_);
  orgnPrnt1_ = new TOrgnPrnt1(main_, &main_);
  catlPrnt1_ = new TCatlPrnt1(main_, &main_);
  connect(main_.photos(), &PhotosTab::printRequested, this, &PrintCommands::mnuPrntFileClick);
  connect(main_.documents(), &DocumentsTab::printRequested, this, &PrintCommands::showPrintFiles);
  connect(main_.catalog(), &CatalogTab::printRequested, this, &PrintCommands::mnuPrntCatlClick);
  if (TRastel1* workbook = main_.database()->Rastel1())
    connect(workbook, &TRastel1::printRequested, this,
            [this, workbook](const QString& title) { printWorkbookGrid(*workbook, title); });
}

void PrintCommands::mnuPrntFileClick() {
  QWidget* tab = main_.activeTab();
  if (tab == main_.folders() || tab == main_.photos() || tab == main_.documents() || tab == main_.database())
    showPrintFiles();
  else if (tab == main_.organize())
    mnuPrntOrgClick();
  else if (tab == main_.catalog())
    mnuPrntCatlClick();
}

void PrintCommands::showPrintFiles() {
  if (!printFle1_) return;
  printFle1_->FormShow();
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
  if (gridRun_) {
    main_.showStatus(QStringLiteral("A print of the grid is still running"));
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
  GridPrint r;
  r.title = title;
  r.factor = main_.MULTPLYFONT;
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
  QPointer<TRastel1> alive(&window);
  connect(run, &print::PrintRun::finished, this, [this, alive](const print::Outcome& outcome) {
    const QString text = reportOutcome(alive ? static_cast<QWidget*>(alive.data()) : &main_,
                                       QStringLiteral("Print"), outcome);
    main_.showStatus(text);
  });
  run->start();
}

}  // namespace brontel
