/*
 * Lets the user put together a select statement for one database window's table and hands it to
 * that window to run. OpenFor shows the dialog, which resets the choices, then fills the field
 * list and records the target window. The button handlers edit the lists, and BuildQueryStatement
 * turns what the lists hold at that moment into a request for database::buildQueryStatement. OK
 * keeps the result in built_, raises Globals1.DBQUERY_FLG and brings the target forward. The
 * target clears the flag and reads the statement back through statement(), so built_ has to be set
 * before the flag.
 */
#include "vardex/database/TDBQuery1.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/db/Stage.h"
#include "platform/ui/Prompter.h"
#include "vardex/app/AppTitle.h"
#include "vardex/app/ButtonPictures.h"
#include "vardex/app/Globals.h"
#include "vardex/app/FrameHost.h"
#include "vardex/database/TMDIChild4.h"
#include "vardex/settings/SchemeColoring.h"
#include "vardex/settings/WindowColoring.h"

namespace vardex {

namespace {

// Item data of a condition line: the parts it was made from.
enum Role { FieldRole = Qt::UserRole, OperatorRole, ValueRole, AndRole };

// Built on the first call and kept from then on. The names are the object names that named() gives
// the widgets, so a renamed widget has to be renamed in both lists here. ListBox5 is in neither,
// as it stays hidden.
const colors::WindowColoring& coloring() {
  static const colors::WindowColoring table{
      colors::Row::SelectWindow,
      true,
      {{colors::Kind::Panel, {"Frame1"}},
       {colors::Kind::GradientLabel, {"Label1"}},
       {colors::Kind::PlainLabel, {"Label2", "Label3", "Label4"}},
       {colors::Kind::Entry, {"Text1", "Text2"}},
       {colors::Kind::List, {"ListBox1", "ListBox2", "ListBox3", "ListBox4", "CMBOPER", "Memo1"}},
       {colors::Kind::GlowButton,
        {"AddLineBtn", "DeleteLineBtn", "ClearLineBtn", "AndOrBtn", "SelectBtn", "DeleteFieldBtn",
         "UpFieldBtn", "DownFieldBtn", "AddOrder", "DeleteOrder", "OrderAscDec", "OKBtn1",
         "CancelBtn", "HelpBtn"}}},
      {"Label1", "Label2", "Label3", "Label4", "Text1", "Text2", "ListBox1", "ListBox2", "ListBox3",
       "ListBox4", "CMBOPER", "Memo1", "OKBtn1", "CancelBtn", "HelpBtn"}};
  return table;
}

// The parent owns the widget and deletes it, so the dialog keeps plain pointers and frees none of
// them.
template <typename T>
T* named(QWidget* parent, const char* name) {
  auto* w = new T(parent);
  w->setObjectName(QString::fromLatin1(name));
  return w;
}

// Gives the first top-level window that is also a FrameHost, or null when there is none, so the
// caller has to test the result.
FrameHost* frameHost() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* host = dynamic_cast<FrameHost*>(w)) return host;
  return nullptr;
}

}  // namespace

TDBQuery1::TDBQuery1(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TDBQuery1"));
  setWindowTitle(QStringLiteral("Query Database"));
  setWindowFlag(Qt::WindowStaysOnTopHint);

  auto* outer = new QVBoxLayout(this);
  Frame1 = named<QFrame>(this, "Frame1");
  Frame1->setFrameShape(QFrame::StyledPanel);
  outer->addWidget(Frame1);
  auto* grid = new QGridLayout(Frame1);
  Label1 = named<QLabel>(Frame1, "Label1");
  Label1->setText(QStringLiteral("Fields Included in Query"));
  ListBox1 = named<QListWidget>(Frame1, "ListBox1");
  ListBox1->setToolTip(QStringLiteral("Fields from Table"));
  // Holds one type code per table field, as text and in the table's own order. It is a store for
  // BuildQueryStatement, not something the user picks from.
  ListBox5 = named<QListWidget>(Frame1, "ListBox5");
  ListBox5->hide();
  Label2 = named<QLabel>(Frame1, "Label2");
  Label2->setText(QStringLiteral("Field from Table to Compare"));
  Text1 = named<QLineEdit>(Frame1, "Text1");
  Text1->setToolTip(QStringLiteral("Field from Table to Compare"));
  CMBOPER = named<QComboBox>(Frame1, "CMBOPER");
  CMBOPER->addItems(database::operatorCodes());
  // addItems selects the first entry by itself. Index -1 undoes that, so AddLineBtnClick can tell
  // that no operation was chosen yet.
  CMBOPER->setCurrentIndex(-1);
  CMBOPER->setToolTip(QStringLiteral("Select Compare Operation"));
  Label3 = named<QLabel>(Frame1, "Label3");
  Label3->setText(QStringLiteral("Value, numbers or Letters to Compare"));
  Text2 = named<QLineEdit>(Frame1, "Text2");
  Text2->setToolTip(QStringLiteral("Value, numbers or Letters to Compare"));
  ListBox2 = named<QListWidget>(Frame1, "ListBox2");
  Label4 = named<QLabel>(Frame1, "Label4");
  Label4->setText(QStringLiteral("Display Data in Order by these Fields"));
  ListBox3 = named<QListWidget>(Frame1, "ListBox3");
  ListBox3->setToolTip(QStringLiteral("Display Data in Order by these Fields"));
  ListBox4 = named<QListWidget>(Frame1, "ListBox4");
  ListBox4->setToolTip(QStringLiteral("Field usied to Sort Ascending or Decending"));
  ListBox4->setMaximumWidth(40);
  Memo1 = named<QPlainTextEdit>(Frame1, "Memo1");
  Memo1->setReadOnly(true);
  Memo1->setToolTip(QStringLiteral("View Query Statement"));
  Memo1->setMaximumHeight(80);

  // One row per button. field points at the dialog's own member, which the loop below fills, so
  // the loop has to run before the layout code that uses SelectBtn and the others.
  struct Button {
    QToolButton** field;
    const char* name;
    const char* text;
    const char* hint;
    void (TDBQuery1::*handler)();
  } const buttons[] = {
      {&SelectBtn, "SelectBtn", "Select", "Select Highlighted Field for Field Comparison Condition",
       &TDBQuery1::SelectBtnClick},
      {&DeleteFieldBtn, "DeleteFieldBtn", "Delete", "Delete Field from Query", &TDBQuery1::DeleteFieldBtnClick},
      {&UpFieldBtn, "UpFieldBtn", "Up", "Move Field up one position on fields to display", &TDBQuery1::UpFieldBtnClick},
      {&DownFieldBtn, "DownFieldBtn", "Down", "Move Field down one position on fields to display",
       &TDBQuery1::DownFieldBtnClick},
      {&AddLineBtn, "AddLineBtn", "Add", "Add Adboe Condition to Select Records", &TDBQuery1::AddLineBtnClick},
      {&DeleteLineBtn, "DeleteLineBtn", "Delete", "Delete Condition to Select Records", &TDBQuery1::DeleteLineBtnClick},
      {&ClearLineBtn, "ClearLineBtn", "Clear", "Delete All Conditions to Select Records", &TDBQuery1::ClearLineBtnClick},
      {&AndOrBtn, "AndOrBtn", "And / Or", "And / Or Condition between Selection Operation Conditions",
       &TDBQuery1::AndOrBtnClick},
      {&AddOrder, "AddOrder", "Add", "Add Highlighted Field to Sort Order", &TDBQuery1::AddOrderClick},
      {&DeleteOrder, "DeleteOrder", "Delete", "Delete Highlighted Field in Sort List", &TDBQuery1::DeleteOrderClick},
      {&OrderAscDec, "OrderAscDec", "Asc / Desc", "Next Sort Field or Order by Field is Acending or Decending",
       &TDBQuery1::OrderAscDecClick},
      {&OKBtn1, "OKBtn1", "OK", "Set Query to Current Table", &TDBQuery1::OKBtn1Click},
      {&CancelBtn, "CancelBtn", "Cancel", "Close Query on Database", &TDBQuery1::CancelBtnClick},
      {&HelpBtn, "HelpBtn", "Help", "Help with Querying Databases", &TDBQuery1::HelpBtnClick},
  };
  for (const Button& b : buttons) {
    auto* button = named<QToolButton>(Frame1, b.name);
    button->setText(QString::fromLatin1(b.text));
    button->setToolTip(QString::fromLatin1(b.hint));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    connect(button, &QToolButton::clicked, this, b.handler);
    *b.field = button;
  }
  // activated comes only from the user's choice, also when the same entry is chosen again, so
  // setting the index in code does not move the focus.
  connect(CMBOPER, &QComboBox::activated, this, &TDBQuery1::CMBOPERClick);

  grid->addWidget(Label1, 0, 0, 1, 2);
  grid->addWidget(ListBox1, 1, 0, 4, 1);
  grid->addWidget(SelectBtn, 1, 1);
  grid->addWidget(DeleteFieldBtn, 2, 1);
  grid->addWidget(UpFieldBtn, 3, 1);
  grid->addWidget(DownFieldBtn, 4, 1);
  auto* compare = new QHBoxLayout;
  compare->addWidget(Text1);
  compare->addWidget(CMBOPER);
  compare->addWidget(Text2);
  grid->addWidget(Label2, 0, 2);
  grid->addWidget(Label3, 0, 3);
  grid->addLayout(compare, 1, 2, 1, 3);
  grid->addWidget(ListBox2, 2, 2, 3, 2);
  auto* lineButtons = new QVBoxLayout;
  for (QToolButton* b : {AddLineBtn, DeleteLineBtn, ClearLineBtn, AndOrBtn}) lineButtons->addWidget(b);
  grid->addLayout(lineButtons, 2, 4, 3, 1);
  grid->addWidget(Label4, 5, 0, 1, 2);
  auto* sort = new QHBoxLayout;
  sort->addWidget(ListBox3);
  sort->addWidget(ListBox4);
  auto* sortButtons = new QVBoxLayout;
  for (QToolButton* b : {AddOrder, DeleteOrder, OrderAscDec}) sortButtons->addWidget(b);
  sort->addLayout(sortButtons);
  grid->addLayout(sort, 6, 0, 1, 2);
  grid->addWidget(Memo1, 6, 2, 1, 3);
  auto* bottom = new QHBoxLayout;
  bottom->addStretch();
  for (QToolButton* b : {OKBtn1, CancelBtn, HelpBtn}) bottom->addWidget(b);
  outer->addLayout(bottom);
  resize(720, 460);
}

TMDIChild4* TDBQuery1::target() const { return target_.data(); }

// Every showing goes through FormShow, so conditions and sort fields from an earlier query do not
// carry over to the next one.
void TDBQuery1::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormShow();
}

// Returns the switches to And and Ascending and drops a statement still waiting to be taken.
// ListBox1 and ListBox5 are left alone, because OpenFor fills them after the reset.
void TDBQuery1::FormShow() {
  InitColors();
  and_ = ascending_ = true;
  pictures::setPicture(AndOrBtn, QStringLiteral("Led2on.bmp"));
  pictures::setPicture(OrderAscDec, QStringLiteral("Led2on.bmp"));
  Globals1.DBQUERY_FLG = false;
  ListBox2->clear();
  ListBox3->clear();
  ListBox4->clear();
}

void TDBQuery1::InitColors() { colors::applySchemeColoring(this, coloring(), Globals1); }

void TDBQuery1::OpenFor(TMDIChild4* window, const QString& caption, const QString& tableName,
                        bool access, bool excel, bool aliased, const QStringList& fields,
                        const QList<db::Kind>& kinds) {
  if (isVisible()) FormShow();  // showing again resets as a first showing does
  show();
  raise();
  // FormShow does not empty the two field lists, so it is done here; otherwise the fields of the
  // previous table would stay above the new ones.
  ListBox1->clear();
  ListBox5->clear();
  setWindowTitle(QStringLiteral("Query - ") + caption);
  ListBox1->addItems(fields);
  // The kinds must come in the order of fields: entry i of ListBox5 describes fields_[i], whatever
  // the user later does to ListBox1.
  for (db::Kind kind : kinds) ListBox5->addItem(QString::number(database::typeCode(kind)));
  target_ = window;
  targetCaption_ = caption;
  tableName_ = tableName;
  access_ = access;
  excel_ = excel;
  aliased_ = aliased;
  fields_ = fields;
}

// With fields_ empty no typed name matches a field, so AddLineBtnClick adds nothing until OpenFor
// supplies fields again.
void TDBQuery1::ResetForOtherTable() {
  for (QListWidget* list : {ListBox1, ListBox2, ListBox3, ListBox4, ListBox5}) list->clear();
  Text1->clear();
  Text2->clear();
  Memo1->clear();
  fields_.clear();
  setWindowTitle(QStringLiteral("Query Database"));
}

void TDBQuery1::say(const QString& text) { ui::information(this, applicationTitle(), text); }

void TDBQuery1::SelectBtnClick() {
  if (!ListBox1->currentItem()) return;
  Text1->setText(ListBox1->currentItem()->text());
  Text1->setFocus();
}

// takeItem hands the item over to the caller, hence the delete. Only the list of shown fields
// shrinks; fields_ keeps the name, so it can still be used in a condition.
void TDBQuery1::DeleteFieldBtnClick() {
  if (ListBox1->currentRow() >= 0) delete ListBox1->takeItem(ListBox1->currentRow());
}

// The item is taken out before it is put back one place higher. With A, B, C and row 2 current, C
// is taken and inserted at 1, giving A, C, B. The first row and no selection (-1) do nothing.
void TDBQuery1::UpFieldBtnClick() {
  const int i = ListBox1->currentRow();
  if (i <= 0) return;
  ListBox1->insertItem(i - 1, ListBox1->takeItem(i));
  ListBox1->setCurrentRow(i - 1);
}

// After the item is taken, the one below slides into its place, so i + 1 lands behind it: with A,
// B, C and row 0 current, B, C remain and A goes in at 1, giving B, A, C.
void TDBQuery1::DownFieldBtnClick() {
  const int i = ListBox1->currentRow();
  if (i < 0 || i + 1 >= ListBox1->count()) return;
  ListBox1->insertItem(i + 1, ListBox1->takeItem(i));
  ListBox1->setCurrentRow(i + 1);
}

void TDBQuery1::CMBOPERClick() { Text2->setFocus(); }

// Needs an operation and a known field name. The name is compared without regard to case or outer
// blanks, while the value is taken exactly as typed.
void TDBQuery1::AddLineBtnClick() {
  if (CMBOPER->currentIndex() < 0) {
    say(QStringLiteral("Choose a compare operation (EQ, LE, GE, LT or GT) first."));
    return;
  }
  // Only a field of the table becomes a condition, under the table's own spelling.
  QString field;
  for (const QString& f : fields_)
    if (f.compare(Text1->text().trimmed(), Qt::CaseInsensitive) == 0) field = f;
  if (field.isEmpty()) return;
  database::Condition c{field, CMBOPER->currentText(), Text2->text(), and_};
  // The line's text is for reading only. The four parts go along as item data, so
  // BuildQueryStatement never has to take the text apart again.
  auto* item = new QListWidgetItem(database::conditionLine(c));
  item->setData(FieldRole, c.field);
  item->setData(OperatorRole, c.op);
  item->setData(ValueRole, c.value);
  item->setData(AndRole, c.andNext);
  ListBox2->addItem(item);
}

void TDBQuery1::DeleteLineBtnClick() {
  if (ListBox2->currentRow() >= 0) delete ListBox2->takeItem(ListBox2->currentRow());
}

void TDBQuery1::ClearLineBtnClick() { ListBox2->clear(); }

// Affects only conditions added from now on: each line stores the value and_ had when it was
// added.
void TDBQuery1::AndOrBtnClick() {
  and_ = !and_;
  pictures::setPicture(AndOrBtn, and_ ? QStringLiteral("Led2on.bmp") : QStringLiteral("Led2off.bmp"));
}

// Sets the direction for the next field added. Letters already in ListBox4 stay as they are.
void TDBQuery1::OrderAscDecClick() {
  ascending_ = !ascending_;
  pictures::setPicture(OrderAscDec, ascending_ ? QStringLiteral("Led2on.bmp") : QStringLiteral("Led2off.bmp"));
}

// ListBox3 and ListBox4 are one list in two columns: row i of ListBox4 is the direction of the
// field in row i of ListBox3, so both grow together.
void TDBQuery1::AddOrderClick() {
  if (!ListBox1->currentItem()) {
    say(QStringLiteral("Highlight a field in the list of fields first."));
    return;
  }
  ListBox3->addItem(ListBox1->currentItem()->text());
  ListBox4->addItem(ascending_ ? QStringLiteral("A") : QStringLiteral("D"));
}

// Removes the same row from both sort lists; removing it from one only would give every later
// field its neighbour's direction.
void TDBQuery1::DeleteOrderClick() {
  const int i = ListBox3->currentRow();
  if (i < 0) return;
  delete ListBox3->takeItem(i);
  if (i < ListBox4->count()) delete ListBox4->takeItem(i);
}

// Only reads the widgets, so it can be called at any time without changing the dialog or built_.
database::BuiltQuery TDBQuery1::BuildQueryStatement() const {
  database::QueryRequest r;
  r.tableName = tableName_;
  r.aliased = aliased_;
  r.tableFields = fields_;
  // These kinds go with tableFields, the table's full field list, and not with included, which the
  // user may have shortened or reordered.
  for (int i = 0; i < ListBox5->count(); ++i) r.tableKinds << database::kindOfTypeCode(ListBox5->item(i)->text().toInt());
  for (int i = 0; i < ListBox1->count(); ++i) r.included << ListBox1->item(i)->text();
  for (int i = 0; i < ListBox2->count(); ++i) {
    const QListWidgetItem* item = ListBox2->item(i);
    r.conditions << database::Condition{item->data(FieldRole).toString(), item->data(OperatorRole).toString(),
                                        item->data(ValueRole).toString(), item->data(AndRole).toBool()};
  }
  // Each sort field is paired with true for ascending. City and Zip beside A and D give (City,
  // true) and (Zip, false).
  for (int i = 0; i < ListBox3->count(); ++i)
    r.order << qMakePair(ListBox3->item(i)->text(), i < ListBox4->count() && ListBox4->item(i)->text() == u"A");
  // QueryRecords::run wants the key as the last column of the result; by it an edited row finds
  // its record in the table.
  r.keyColumn = QString::fromLatin1(db::kKeyColumn);
  return database::buildQueryStatement(r);
}

// A statement that cannot be built leaves the dialog open and the previous built_ in place. A good
// one is added to Memo1 below the earlier ones.
void TDBQuery1::OKBtn1Click() {
  const database::BuiltQuery built = BuildQueryStatement();
  if (!built.ok()) {
    say(built.error);  // nothing runs
    return;
  }
  built_ = built;
  Memo1->appendPlainText(built.text);
  // target_ is a QPointer, so it reads as null once the window has been destroyed.
  TMDIChild4* window = target_;
  if (!window) {
    Globals1.DBQUERY_FLG = false;
    say(QStringLiteral("The database window of this query is closed; the query was not run."));
    return;
  }
  // Raised before the window is activated, because the activation itself may lead to
  // takeWaitingQuery, which does nothing while the flag is down.
  Globals1.DBQUERY_FLG = true;
  hide();
  // The statement's own window, whatever other window has a caption like it.
  // Brought to the front as it was sized: a maximised window stays maximised, a minimised one
  // comes back to the size it had.
  if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget())) {
    // Clears the minimized bit alone, so a window that was both maximized and minimized comes back
    // maximized.
    if (sub->isMinimized()) sub->setWindowState(sub->windowState() & ~Qt::WindowMinimized);
    sub->show();
    if (QMdiArea* area = sub->mdiArea()) area->setActiveSubWindow(sub);
  }
  // Activation does not fire for the window that is active already.
  if (target_) target_->takeWaitingQuery();
}

// Lowers the flag so that the target does not run a statement the next time it is activated.
void TDBQuery1::CancelBtnClick() {
  Globals1.DBQUERY_FLG = false;
  hide();
}

void TDBQuery1::HelpBtnClick() {
  if (FrameHost* host = frameHost()) host->ShowHelpPage(QStringLiteral("Query_Selection_of_Database.htm"));
}

}  // namespace vardex
