#pragma once
#include <QWidget>

#include "brontel/viewers/WorkbookSession.h"

class QComboBox;
class QLabel;
class QTableWidget;

namespace brontel {

class TTamsel1;
class DatabaseTab;

// The workbook window: one sheet at a time in an editable grid, saved back, written as an HTML
// page or loaded into the Database tab. A window of its own (no parent), reused for every
// workbook.
class TRastel1 : public QWidget {
  Q_OBJECT
 public:
  TRastel1(TTamsel1& main, DatabaseTab& tab);

  WorkbookSession& session() { return session_; }
  QString lastError() const { return lastError_; }
  QTableWidget* TMSGrid1() const { return TMSGrid1_; }

  // Loads a workbook: a work file per sheet, the last sheet shown and selected.
  bool LoadWorkbook(const QString& path);

 public slots:
  void FormShow();
  void TOpenBtnClick();
  void CMBDATATBLChange();
  void TAddBtnClick();
  void TDeleteBtnClick();
  void TSaveBtnClick();
  void TPrintBtnClick();
  void TCrtHTMLBtnClick();
  void TExitBtnClick();
  void THelpBtnClick();

 signals:
  // The grid to print, with its title; unconnected until printing is built.
  void printRequested(const QString& title);

 private:
  void showSheet(const db::Sheet& sheet);
  db::Sheet gridSheet() const;
  void failWith(const QString& why);

  TTamsel1& main_;
  DatabaseTab& tab_;
  WorkbookSession session_;
  QComboBox* CMBDATATBL_;
  QTableWidget* TMSGrid1_;
  QLabel* Label1_;
  QString lastError_;
};

}  // namespace brontel
