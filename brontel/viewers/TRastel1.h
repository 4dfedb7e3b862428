#pragma once
#include <QWidget>

#include "brontel/viewers/SheetModel.h"
#include "brontel/viewers/WorkbookSession.h"

class QComboBox;
class QLabel;
class QTableView;

namespace brontel {

struct SharedState;
class TabHost;
class DatabaseTab;
class TableCellDelegate;

// The workbook window: one sheet at a time in an editable grid, saved back, written as an HTML
// page or loaded into the Database tab. A window of its own (no parent), reused for every
// workbook.
class TRastel1 : public QWidget {
  Q_OBJECT
 public:
  TRastel1(TabHost& host, DatabaseTab& tab);

  WorkbookSession& session() { return session_; }
  QString lastError() const { return lastError_; }
  QTableView* TMSGrid1() const { return TMSGrid1_; }
  SheetModel* sheetModel() const { return sheet_; }

  // Loads a workbook: a work file per sheet, the first sheet shown and selected. A workbook
  // that cannot be read leaves the window as it was (its workbook, sheets and grid).
  bool LoadWorkbook(const QString& path);
  // The grid holds typed changes that no save has written yet, a cell's open editor included.
  bool isEdited() const;
  // While held, the grid's cell editor keeps what was typed unwritten though a question takes
  // the keyboard from it (see DatabaseTab::holdTypedCell).
  void holdTypedCell(bool on);
  // Asks before typed changes of the grid are dropped (another sheet, another workbook, the
  // window or the program closing), a value typed into a cell and not yet confirmed among them:
  // true when the caller may go on (saved, or the user let them go). Cancel, or a save that
  // fails, keeps them, the cell's editor with what was typed.
  // when: "before showing the sheet ...", as the question ends.
  bool settleEdits(const QString& when);

 public slots:
  // Shows the workbook named by DATABASE_FILE; false when it is not shown (lastError() says
  // why, or is empty when the user kept the typed changes of the sheet shown).
  bool FormShow();
  void TOpenBtnClick();
  void CMBDATATBLChange();
  void TAddBtnClick();
  void TDeleteBtnClick();
  void TSaveBtnClick();
  void TPrintBtnClick();
  void TCrtHTMLBtnClick();
  void TExitBtnClick();
  void THelpBtnClick();

 protected:
  void closeEvent(QCloseEvent* event) override;

 signals:
  // The grid to print, with its title; unconnected until printing is built.
  void printRequested(const QString& title);

 private:
  void showSheet(const db::Sheet& sheet, int position);
  bool saveWorkbook();
  TableCellDelegate* cells() const;
  db::Sheet gridSheet() const;
  void failWith(const QString& why);
  // False with a message when the grid has more positions than a page, a print or the
  // Database tab's grid can hold.
  bool gridFits(const QString& what);
  // Asks for another workbook to save to; empty when the user gives none.
  QString saveAsTarget(const QString& proposal);

  TabHost& host_;

  SharedState& state_;
  DatabaseTab& tab_;
  WorkbookSession session_;
  QComboBox* CMBDATATBL_;
  QTableView* TMSGrid1_;
  SheetModel* sheet_;
  QLabel* Label1_;
  QLabel* Label2_;  // what the workbook's reading says of it (a damaged ".xls"), beside its path
  QString lastError_;
  int shownPosition_ = -1;  // the entry of CMBDATATBL whose sheet the grid holds
  bool edited_ = false;
};

}  // namespace brontel
