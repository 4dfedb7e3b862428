#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QWidget>
#include <memory>

#include "brontel/viewers/FieldDesigner.h"

class QAbstractItemDelegate;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSplitter;
class QTableView;
class QTableWidget;

namespace cds {
class Dataset;
class TableModel;
}
namespace db {
class Connection;
class Table;
}

namespace brontel {

struct SharedState;
class TabHost;
class TableCellDelegate;
class TDbMemo1;
class TRastel1;

// How another program of the suite is started: the program beside this one, its arguments
// handed over one by one (never through a shell).
struct ProgramCall {
  QString program;
  QStringList arguments;
};
// The table viewer for a dBase file.
ProgramCall rastelCall(const QString& programFolder, const QString& tablePath);

// The "Database" tab. It has three shapes: empty; a record file (Grid2 over ClientDataSet3
// with the field list beside it and the record buttons on); a table of a database (Grid1 over
// FDTable1, edited in the grid). The designer of new record files shares the field list.
class DatabaseTab : public QWidget {
  Q_OBJECT
 public:
  explicit DatabaseTab(TabHost& host, QWidget* parent = nullptr);
  ~DatabaseTab() override;

  // Opens a database file by its kind. False when it could not be opened; lastError() says why
  // (empty when the user cancelled the sign-on or nothing needs saying).
  bool OpenDatabaseFile(const QString& path);
  QString lastError() const { return lastError_; }
  // For the user after OpenDatabaseFile(path) failed: the file and why; empty when the user
  // gave up (a cancelled sign-on).
  QString failureText(const QString& path) const;
  // After OpenDatabaseFile(path) failed: the status line says failureText, and a box says it
  // too unless the window that refused the file has said it already.
  void reportFailure(const QString& path);
  // Closes the open table and record file (their changes are written).
  void closeTable();
  // Closing the main window, for a value typed into a cell of a grid and not yet
  // confirmed: while held, the editor keeps it unwritten though a question takes the keyboard
  // from it. settleTypedCell asks about it: Yes writes it now (false when the file refuses it), No
  // lets it go with the window, Cancel (false) keeps it in its editor.
  void holdTypedCell(bool on);
  bool settleTypedCell(const QString& when);

  cds::Dataset* ClientDataSet3() const { return ClientDataSet3_.get(); }
  db::Table* FDTable1() const { return FDTable1_.get(); }
  TDbMemo1* DbMemo1() const { return DbMemo1_; }
  TRastel1* Rastel1() const { return Rastel1_; }
  QTableWidget* Grid3() const { return Grid3_; }
  // Shows Grid3 (a sheet loaded from the workbook window) and makes the tab active; the tab's
  // file becomes that workbook. Grid3 is a copy to look at: edits belong in the workbook window.
  void showSheetGrid(const QString& workbook, const QString& sheet);
  bool isDesigning() const { return designing_; }
  // The status text for an opened file: its path, and why it is read-only when it is.
  QString statusFor(const QString& path) const;

 signals:
  // The database file to send to the chosen peer on the local network.
  void sendRequested(const QString& path);

 public slots:
  void DBOpenBtnClick();
  // Hands the open database file over for sending, when there is one on disk.
  void DBSendBtnClick();
  void DBPrintBtnClick();
  void DBNewBtnClick();
  void DBEditBtnClick();
  void DBSaveBtnClick();
  void DBDeleteBtnClick();
  void DBAddBtnClick();
  void DBPriorBtnClick();
  void DBNextBtnClick();
  void CMBDATATBLChange();
  void Grid1SelChanged();
  void Grid2SelChanged();
  void Image6DblClick();
  // The designer.
  void DBSave2BtnClick();
  void DBDelt2BtnClick();
  void DBClearBtnClick();
  void StringGrid1Click();
  void CMBFIELDTYPChange();
  void Edit5DblClick();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildDesigner();
  void setRecordButtons(bool on);
  void hideGrids();
  void closeSources();
  bool openRecordFile(const QString& path);
  // Has the workbook window show the workbook at path; false (the tab's file as it was) when
  // it could not.
  bool showWorkbook(const QString& path);
  bool openConnected(const QString& path, const QString& ext);
  bool openTable(const QString& name);
  void setColumnWidths();
  void setDesignerEditable(bool on);
  // The field list as rows, and back.
  QVector<DesignRow> designRows() const;
  void setDesignRows(const QVector<DesignRow>& rows);
  void createDesignedFile();
  // Writes a picture chosen for a row of Grid1 once the row is left.
  void storePendingPicture();
  bool fail(const QString& why);
  static QString missingFile(const QString& path);
  void readStopped(const QString& why);
  // A value typed into a grid that the file refused (why is empty when the file's own error
  // says it): said, and the editor opened again with it; when the user had left the cell with
  // it, asked about once (settleLeftValue).
  void cellRefused(const QModelIndex& at, const QString& why, const QString& modelSaid);
  // Yes writes it again (a refusal then is said and the editor comes back), No lets it go and
  // the user stays where they went, Cancel takes them back to its editor.
  void settleLeftValue(QTableView* grid, TableCellDelegate* cells, const QModelIndex& at, const QString& why);
  QTableView* gridOf(const QModelIndex& at) const;
  // A refusal in the words the user reads, naming the file.
  QString refusalText(const QModelIndex& at, const QString& reason, const QString& modelSaid) const;
  // Brings up the memo window beside the grid; the keyboard stays where it was.
  void showMemoBeside();
  // The memo window again from the current cell of the grid showing, after its row changed.
  void refreshMemo();
  void fillMemoFromTable(const QModelIndex& at);
  // The whole picture of a cell of Grid1's table (its page holds the head only).
  void showWholePicture(int row, int column);
  QString writeFailure(const QString& reason) const;
  // The grid showing (Grid1 or Grid2) when its current cell's editor holds typed keys, or null.
  QTableView* typedGrid() const;
  // The file of the open table (a Paradox connection is made for the table's folder).
  QString tableFile() const;
  QList<QAbstractItemDelegate*> cellDelegates() const;

  TabHost& host_;

  SharedState& state_;
  QPushButton *DBOpenBtn_, *DBPrintBtn_, *DBNewBtn_, *DBEditBtn_, *DBSaveBtn_, *DBDeleteBtn_,
      *DBAddBtn_, *DBPriorBtn_, *DBNextBtn_, *DBHelpBtn_, *DBViewBtn_, *DBSendBtn_;
  QComboBox* CMBDATATBL_;
  QLineEdit* Edit5_;
  QSplitter* Splitter2_;
  QWidget* grids_;
  QTableView* Grid1_;
  QTableView* Grid2_;
  QTableWidget* Grid3_;
  QWidget* Panel2_ = nullptr;
  QSplitter* Splitter3_ = nullptr;
  QTableWidget* StringGrid1_ = nullptr;
  QWidget* Panel3_ = nullptr;
  QLineEdit* Edit6_ = nullptr;
  QComboBox* CMBFIELDTYP_ = nullptr;
  QLineEdit* Edit7_ = nullptr;
  QPushButton *DBSave2Btn_ = nullptr, *DBDelt2Btn_ = nullptr, *DBClearBtn_ = nullptr;
  TDbMemo1* DbMemo1_;
  TRastel1* Rastel1_;

  std::unique_ptr<cds::Dataset> ClientDataSet3_;
  cds::TableModel* cdsModel_ = nullptr;
  std::unique_ptr<db::Connection> FDConnection1_;
  std::unique_ptr<db::Table> FDTable1_;
  bool designing_ = false;
  QString lastError_;
  bool failureTold_ = false;  // the workbook window has shown lastError_ in its own box
  QString readOnlyNote_;
  struct PendingPicture {
    int row = -1;
    int column = -1;
    QByteArray bytes;
  } pending_;
  int grid1Row_ = -1;
  int grid2Column_ = 0;  // the column of the memo window's field, kept across a grid reset
};

}  // namespace brontel
