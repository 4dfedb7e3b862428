#pragma once
#include <QMainWindow>
#include <QStringList>

#include "platform/dbf/Table.h"
#include "rasteldbf/DbNavigator.h"

class QLabel;
class QPushButton;
class QStatusBar;
class QTimer;
class QWidget;

namespace dbf {
class TableModel;
}

namespace rasteldbf {

class DbGrid;
class THelpWin1;

// The table viewer's one window: a top bar with Open, the record navigator, Return and Help,
// the grid over the open table, and a status bar with the table (panel 0), the clock (panel 1)
// and notices such as a read-only table or an unreadable memo (panel 2).
class TRastel1 : public QMainWindow {
  Q_OBJECT
 public:
  // arguments: the command line without the program name.
  explicit TRastel1(const QStringList& arguments = {}, QWidget* parent = nullptr);
  ~TRastel1() override;

  const QString& parmFile() const { return PARM_FILE; }
  const QString& tablePath() const { return DATABSE; }
  const QString& tableName() const { return DBFTABLE_NAME; }
  dbf::TableModel* model() const { return model_; }
  // The help window once Help was pressed (nullptr before).
  THelpWin1* helpWindow() const { return HelpWin1; }
  // The clock of the table's header date (tests fix it).
  void setOpenOptions(const dbf::OpenOptions& options) { openOptions_ = options; }

 public slots:
  void FormShow();
  void TOpenBtnClick();
  void Timer1Timer();
  void HelpBtnClick();
  void ReturnBtnClick();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void buildTopBar();
  void buildStatusBar();
  bool openTable(const QString& folder, const QString& name);
  // Writes what is being typed; false (after telling the user why) when it cannot be written.
  bool postPending();
  // Before a step that ends the pending edit (closing, another table, reading the table again):
  // asks whether to save it (Yes writes it, No drops it, Cancel keeps it and the step does not
  // happen). `when` names the step in the question. False when the step is not to happen.
  bool settlePending(const QString& when);
  void navigate(DbNavigator::Button button);
  void goToRow(int row);
  void updateNavigator();
  void onCurrentRowChanged(int row);
  void showNotice(const QString& text);
  // Panel 0, with the whole text in its tooltip where the panel elides it.
  void setTablePanel(const QString& text);
  void widenColumns();

  QStringList arguments_;
  QString PARM_FILE;
  QString DATABSE;
  QString DBFTABLE_NAME;
  bool shown_ = false;
  bool movingBack_ = false;
  QString notice_;  // the last notice, shown after the encoding
  dbf::OpenOptions openOptions_;

  QWidget* TMSFNCToolBarButton1;
  QPushButton* TOpenBtn;
  DbNavigator* DBNavigator1;
  QPushButton* ReturnBtn;
  QPushButton* HelpBtn;
  DbGrid* DBGrid1;
  QStatusBar* StatusBar1;
  QLabel* panels_[3];
  QTimer* Timer1;
  dbf::TableModel* model_;
  THelpWin1* HelpWin1 = nullptr;  // made when Help is first pressed
};

}  // namespace rasteldbf
