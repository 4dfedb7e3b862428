#pragma once
#include <QDialog>
#include <QPointer>

#include "vardex/database/QueryStatement.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QToolButton;
class QFrame;

namespace vardex {

class TMDIChild4;

// "Query Database": builds a select statement for the table of one database window: the
// fields shown and their order, conditions joined by AND or OR, and a sort order. OK hands
// the statement to that window, which runs it on its copy of the table.
class TDBQuery1 : public QDialog {
  Q_OBJECT
 public:
  explicit TDBQuery1(QWidget* parent = nullptr);

  QFrame* Frame1 = nullptr;
  QLabel *Label1 = nullptr, *Label2 = nullptr, *Label3 = nullptr, *Label4 = nullptr;
  QListWidget *ListBox1 = nullptr, *ListBox2 = nullptr, *ListBox3 = nullptr, *ListBox4 = nullptr,
              *ListBox5 = nullptr;
  QLineEdit *Text1 = nullptr, *Text2 = nullptr;
  QComboBox* CMBOPER = nullptr;
  QPlainTextEdit* Memo1 = nullptr;
  QToolButton *SelectBtn = nullptr, *DeleteFieldBtn = nullptr, *UpFieldBtn = nullptr,
              *DownFieldBtn = nullptr, *AddLineBtn = nullptr, *DeleteLineBtn = nullptr,
              *ClearLineBtn = nullptr, *AndOrBtn = nullptr, *AddOrder = nullptr,
              *DeleteOrder = nullptr, *OrderAscDec = nullptr, *OKBtn1 = nullptr,
              *CancelBtn = nullptr, *HelpBtn = nullptr;

  // Shown for a database window (its showing resets the dialog): its fields, kinds, caption,
  // table name and file kind. aliased: dBase and Paradox tables are named with an alias.
  void OpenFor(TMDIChild4* window, const QString& caption, const QString& tableName, bool access,
               bool excel, bool aliased, const QStringList& fields, const QList<db::Kind>& kinds);
  // The window the statement is for (null when it was closed).
  TMDIChild4* target() const;
  bool andMode() const { return and_; }
  bool ascending() const { return ascending_; }
  // The statement built by the last OK.
  const database::BuiltQuery& statement() const { return built_; }
  // Builds the statement from the lists as they are now.
  database::BuiltQuery BuildQueryStatement() const;
  // The window chose another table: the builder forgets this one.
  void ResetForOtherTable();

 public slots:
  void FormShow();
  void InitColors();
  void SelectBtnClick();
  void DeleteFieldBtnClick();
  void UpFieldBtnClick();
  void DownFieldBtnClick();
  void CMBOPERClick();
  void AddLineBtnClick();
  void DeleteLineBtnClick();
  void ClearLineBtnClick();
  void AndOrBtnClick();
  void AddOrderClick();
  void DeleteOrderClick();
  void OrderAscDecClick();
  void OKBtn1Click();
  void CancelBtnClick();
  void HelpBtnClick();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void say(const QString& text);
  QPointer<TMDIChild4> target_;
  QString targetCaption_, tableName_;
  bool access_ = false, excel_ = false, aliased_ = false;
  QStringList fields_;
  bool and_ = true, ascending_ = true;
  database::BuiltQuery built_;
};

}  // namespace vardex
