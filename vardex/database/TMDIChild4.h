#pragma once
#include <QDateTime>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <memory>

#include "vardex/app/ChildWindow.h"
#include "vardex/database/DatabaseFile.h"

class QAction;
class QColorDialog;
class QFontDialog;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QMenuBar;
class QTableView;
class QTextEdit;
class QToolButton;
class QFrame;

namespace db {
class Connection;
class StagedTable;
class Table;
}

namespace vardex {

class FrameHost;
class TDBQuery1;
namespace database {
class RecordGrid;
}

// "Display Database Files": one database file (dBase, Paradox, Access, workbook) with its
// tables, fields and records, a memo and picture panel, text search, ordering by a field and
// the query builder's result. Queries and orderings run on a SQLite copy of the open table in
// the data folder's Temp, made on first need and removed with the window.
class TMDIChild4 : public QWidget, public ShownFile, public UnsavedWork {
  Q_OBJECT
 public:
  explicit TMDIChild4(FrameHost& host, QWidget* parent = nullptr);
  ~TMDIChild4() override;

  // The file opened, whatever the caption adds to its path.
  QString shownFile() const override { return file_; }
  // A record being changed: a value typed into a cell or the memo view and not yet saved, or a
  // cell editor still open.
  bool hasUnsavedWork() const override;
  bool settleUnsavedWork() override;

  // Controls, by their documented names.
  QMenuBar* MainMenu1 = nullptr;
  QMenu* PopupMenu1 = nullptr;
  QTableView* DBGrid1 = nullptr;
  QFrame *Panel1 = nullptr, *Panel2 = nullptr;
  QListWidget *ListBox1 = nullptr, *ListBox2 = nullptr;
  QTextEdit* DBRichEdit1 = nullptr;
  QLabel* Image1 = nullptr;
  QLineEdit* Text1 = nullptr;  // hidden: the clipboard buffer
  QFontDialog* FontDialog1 = nullptr;  // made on first use (Set Font)
  QColorDialog* ColorDialog1 = nullptr;  // made on first use, after the font
  QToolButton *ViewTBtn = nullptr, *ViewIndxBtn = nullptr, *ViewQryBtn = nullptr,
              *TEditBtn = nullptr, *NewCnctBtn = nullptr, *FindBtn = nullptr,
              *AddOrgnBtn = nullptr, *TFirstBtn = nullptr, *TPreviousBtn = nullptr,
              *TNextBtn = nullptr, *TLastBtn = nullptr, *TAddBtn = nullptr,
              *TDeleteBtn = nullptr, *EditSelectModeBtn = nullptr, *TSaveBtn = nullptr,
              *TCancelBtn = nullptr, *HelpBtn = nullptr, *ExitBtn = nullptr;
  QAction *ViewTables1 = nullptr, *ViewIndexes1 = nullptr;

  // Window state.
  qint64 fileSize() const { return fileSize_; }
  QString tableName() const { return tableName_; }
  bool connectionBuilt() const { return connectionBuilt_; }
  bool editMode() const { return editMode_; }
  bool queryMode() const { return queryMode_; }
  bool accessFile() const { return accessFile_; }
  bool excelFile() const { return excelFile_; }
  int searchStartRow() const { return searchPos_; }
  int pictureColumn() const { return pictureColumn_; }
  db::Table* table() const { return table_.get(); }
  database::RecordGrid* grid() const { return grid_; }
  // Why the open table cannot be changed ("" when it can).
  QString readOnlyReason() const;
  // Whether a staged copy exists now (made on first need).
  bool hasStagedCopy() const { return staged_ != nullptr; }
  QString stagedCopyPath() const;
  // The file the window reads and its changes go to (for an ".xls" workbook, the ".xlsx"
  // beside it once changes were saved there).
  QString sourceFile() const { return source_; }

  // Runs a statement from the query builder on the staged copy and shows its result (query
  // mode). An error is shown; the grid then keeps what it showed. Returns success.
  bool runQuery(const QString& statement, const QVariantList& values, const QStringList& columns);
  // Stages the open table now (also done by the first query or ordering).
  bool ensureStagedCopy(QString* error);
  // Runs the builder's waiting statement when it names this window (activation does it too).
  void takeWaitingQuery();

 public slots:
  void FormShow();
  void FormActivate();
  void InitColors();
  void SetPanels();
  void SetGridFont();
  void SetEditMode();
  void GetTables();
  void GetIndexes();
  bool ChkPassword();
  void FindText(int start, const QString& text);

  void ViewTables1Click();
  void ViewIndexes1Click();
  void QueryTable1Click();
  void TEditBtnClick();
  void NewCnctBtnClick();
  void SearchforTextInTable1Click();
  void AddOrgnBtnClick();
  void TFirstBtnClick();
  void TPreviousBtnClick();
  void TNextBtnClick();
  void TLastBtnClick();
  void TAddBtnClick();
  void TDeleteBtnClick();
  void EditSelectModeBtnClick();
  void TSaveBtnClick();
  void TCancelBtnClick();
  void HelpwithViewingDatabaseFiles1Click();
  void HelpTableofContents1Click();
  void GettingStarted1Click();
  void QuickTips1Click();
  void AboutViewingDatabaseFiles1Click();
  void Copy1Click();
  void Cut1Click();
  void Paste1Click();
  void SetFontandFontColor1Click();
  void AddPicturetoBlobField1Click();
  void DeletePicturefromBlobField1Click();
  void ExitBtnClick();
  void ListBox1DblClick();
  void ListBox2DblClick();
  void DBGrid1ClickCell(int column, int row);
  void ADOTable1AfterScroll();
  void Image1DblClick();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildMenus();
  void buildToolBar(QWidget* bar);
  void buildPanels();
  bool openTable(const QString& name, QString* error);
  // The table's full count arrived: the grid shows every record, the cursor stays.
  void countArrived();
  void watchReads();
  // Waits for the table's full count (before work that needs every record).
  void waitForCount();
  void showTable();
  // Date columns as wide as their dates and times on the first screen of rows: the grid's
  // default width would cut a date-time's time off.
  void fitDateColumns();
  void applyGridOptions(bool editing, bool lines);
  void setRecordPanel(const QString& prefix);
  int currentRow() const;
  void moveTo(int row);
  void report(const QString& reason);
  // True, after saying why, when the grid cell takes no edit (a memo shown by its head).
  bool refuseEdit(const QModelIndex& at);
  // Copies the focused memo's selection or the current cell (a picture as a picture); false,
  // after saying why, when there was nothing it could copy.
  bool copyCell();
  void closeLater(const QString& reason);
  bool stagedCopyIsCurrent() const;
  void forgetStagedCopy();
  // Opens the table again from its file; false with *error (the grid keeps what it showed).
  bool reopenTable(QString* error);
  void showMemoOrPicture(int column);
  // Whether the memo field shown at a grid column can be written (the memo view is editable).
  bool memoWritable(int column) const;
  // The memo view's text changed by the user: it becomes the record's held value.
  void memoEdited();
  void afterOwnWrite();
  // The caption names the file shown: the file opened, and the ".xlsx" it is read from when
  // that holds the changes saved from an ".xls".
  void showCaption();
  bool postHeld();
  // A record edit not saved yet (a held value, or one still in a cell's editor), before a
  // command that ends it: asked about as the close passes ask. Yes writes it, No lets it go
  // (dropOnNo) or leaves it held, Cancel keeps it; false when it stays (Cancel, a refused value
  // or write).
  bool settleHeldRecord(bool dropOnNo);
  // Before the first change written to a workbook: the user agrees to what a save loses.
  bool workbookChangeAgreed();
  TDBQuery1* builder() const;

  FrameHost& host_;
  bool shown_ = false;
  bool closing_ = false;  // the file could not be opened: the window closes once listed
  QString file_;
  QString source_;  // the file read and written: file_, or the ".xlsx" holding its saved changes
  qint64 fileSize_ = 0;
  QString tableName_;
  QStringList tableNames_;  // the table-name list, filled when opening
  database::FileKind kind_ = database::FileKind::DBase;
  bool connectionBuilt_ = false, listsBusy_ = false, editMode_ = false, queryMode_ = false;
  bool accessFile_ = false, excelFile_ = false;
  bool workbookAgreed_ = false;
  int searchPos_ = 1;
  int pictureColumn_ = -1;
  int memoColumn_ = -1;
  bool memoRefusalSaid_ = false;  // why the memo shown cannot be typed into was said once
  // The memo view's text box gives line ends and no-break spaces back in a form of its own: what
  // the memo was when the view was filled, what the view gave back then, and the memo as the
  // user's typing since has made it. Only what is typed changes the stored memo.
  QString memoStored_, memoShown_, memoHeld_;
  bool memoFilled_ = false;
  std::unique_ptr<db::Connection> connection_;
  std::unique_ptr<db::Table> table_;
  std::unique_ptr<db::Table> firstTable_;  // the file's table as opening it read it, until shown
  std::unique_ptr<db::StagedTable> staged_;
  qint64 stagedSize_ = -1;
  QDateTime stagedTime_;
  database::RecordGrid* grid_ = nullptr;
  QString failure_;  // why the file did not open
};

}  // namespace vardex
