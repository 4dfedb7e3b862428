// The query builder driven as the user does, its statements run by the database window on the
// window's copy of the table, compared with sqlite3 on the same copy.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTableView>
#include <QToolButton>

#include "platform/db/Table.h"
#include "tests/vardex/database/DatabaseFixtures.h"
#include "vardex/app/Globals.h"
#include "vardex/app/TTamsel1.h"
#include "vardex/app/ToolWindows.h"
#include "vardex/database/RecordGrid.h"
#include "vardex/database/TDBQuery1.h"
#include "tests/support/Waits.h"

using namespace testing_support;
using vardex::Globals1;
using vardex::TDBQuery1;
using vardex::TMDIChild4;

namespace {

TDBQuery1* builderOf(VardexSession& s) { return qobject_cast<TDBQuery1*>(s.window->tools().DBQuery1); }

void activate(vardex::TTamsel1& main, TMDIChild4* w) {
  main.mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(w->parentWidget()));
}

// Adds a condition through the dialog's boxes and buttons.
void addCondition(TDBQuery1* q, const QString& field, const QString& op, const QString& value, bool andNext) {
  if (q->andMode() != andNext) q->AndOrBtn->click();
  q->Text1->setText(field);
  q->CMBOPER->setCurrentIndex(q->CMBOPER->findText(op));
  q->Text2->setText(value);
  q->AddLineBtn->click();
}

void addOrder(TDBQuery1* q, const QString& field, bool ascending) {
  if (q->ascending() != ascending) q->OrderAscDec->click();
  for (int i = 0; i < q->ListBox1->count(); ++i)
    if (q->ListBox1->item(i)->text() == field) q->ListBox1->setCurrentRow(i);
  q->AddOrder->click();
}

QStringList column(TMDIChild4* w, int c) {
  QStringList out;
  for (int r = 0; r < w->grid()->rowCount(); ++r) out << w->grid()->fieldValue(r, c).toString();
  return out;
}

QStringList sqlite3(const QString& db, const QString& sql) {
  QByteArray out, err;
  EXPECT_EQ(runProgram("/usr/bin/sqlite3", {db, sql}, &out, &err), 0) << err.toStdString();
  return QString::fromUtf8(out).split('\n', Qt::SkipEmptyParts);
}

}  // namespace

TEST(QueryBuilder, ConditionsJoinAsAddedValuesAreBoundAndSortsMatchSqlite) {
  VardexSession session;
  session.start();
  const QString dbf = writePeople(session.path("data"));
  TMDIChild4* w = openDatabase(session, dbf);
  ASSERT_TRUE(w);
  activate(*session.window, w);
  w->QueryTable1Click();
  TDBQuery1* q = builderOf(session);
  ASSERT_TRUE(q);
  EXPECT_TRUE(q->isVisible());
  EXPECT_EQ(q->windowTitle(), "Query - " + dbf);
  EXPECT_EQ(q->ListBox5->count(), 7);
  EXPECT_EQ(q->ListBox5->item(0)->text(), "1");  // text

  // AND, OR, AND: first AND second OR third; the last line's connector joins nothing.
  addCondition(q, "city", "EQ", "OSLO", true);  // names and text compare ignoring case
  addCondition(q, "QTY", "GT", "50000", false);
  addCondition(q, "NAME", "EQ", "brown", true);
  EXPECT_EQ(q->ListBox2->item(0)->text(), "[CITY]  EQ OSLO [AND]");
  EXPECT_EQ(q->ListBox2->item(1)->text(), "[QTY]  GT 50000 [OR]");
  addCondition(q, "NOFIELD", "EQ", "x", true);  // not a field: not added
  EXPECT_EQ(q->ListBox2->count(), 3);
  addOrder(q, "NAME", true);
  EXPECT_EQ(q->ListBox4->item(0)->text(), "A");
  q->OKBtn1->click();
  EXPECT_FALSE(Globals1.DBQUERY_FLG);
  ASSERT_TRUE(w->queryMode());
  EXPECT_EQ(column(w, 0), (QStringList{"Adams", "brown", "Smith"}));
  EXPECT_EQ(session.window->StatusPanels[3]->text(), "Record Count - 3");
  EXPECT_FALSE(q->isVisible());

  // A value is only ever a value: the literal is found, the copy keeps its table.
  q->show();
  EXPECT_EQ(q->ListBox2->count(), 0);  // showing empties the conditions and sort lists
  addCondition(q, "NAME", "EQ", "O'Brien; DROP TABLE t", true);
  q->OKBtn1->click();
  EXPECT_EQ(column(w, 0), (QStringList{"O'Brien; DROP TABLE t"}));
  ASSERT_TRUE(w->hasStagedCopy());
  EXPECT_EQ(sqlite3(w->stagedCopyPath(), R"(SELECT COUNT(*) FROM "PEOPLE.DBF")"), (QStringList{"5"}));

  // A value its field cannot hold: the message, and nothing runs.
  q->show();
  addCondition(q, "QTY", "GT", "abc", true);
  session.prompter.messages.clear();
  q->OKBtn1->click();
  ASSERT_EQ(session.prompter.messages.size(), 1);
  EXPECT_EQ(session.prompter.messages[0].text, "Value 'abc' is not valid for field QTY");
  EXPECT_EQ(column(w, 0), (QStringList{"O'Brien; DROP TABLE t"}));
  EXPECT_TRUE(q->isVisible());

  // Sorts: A then D, in the order sqlite3 gives on the same copy.
  q->ClearLineBtn->click();
  addOrder(q, "CITY", true);
  addOrder(q, "QTY", false);
  EXPECT_EQ(q->ListBox4->item(1)->text(), "D");
  q->OKBtn1->click();
  EXPECT_EQ(column(w, 0), sqlite3(w->stagedCopyPath(),
                                  R"(SELECT "NAME" FROM "PEOPLE.DBF" ORDER BY "CITY" ASC, "QTY" DESC)"));

  // The statements shown never hold a value.
  const QString memo = q->Memo1->toPlainText();
  EXPECT_EQ(memo.count('\n'), 2);  // three statements
  for (const char* value : {"OSLO", "50000", "brown", "O'Brien", "abc"})
    EXPECT_FALSE(memo.contains(value)) << value;
  EXPECT_TRUE(memo.contains(R"(FROM "PEOPLE.DBF" AS "PEOPLE")"));

  // An edit in query mode reaches the file, and the next query sees it on the same copy.
  const QString copy = w->stagedCopyPath();
  w->EditSelectModeBtnClick();
  const int adams = column(w, 0).indexOf("Adams");
  w->DBGrid1->setCurrentIndex(w->grid()->index(adams, 1));
  w->grid()->setData(w->grid()->index(adams, 1), "Tromso");
  w->TSaveBtnClick();
  const QJsonArray live = dbf_testing::dbfread(dbf)["live"].toArray();
  EXPECT_EQ(live[4].toObject()["CITY"].toString(), "Tromso");
  q->show();
  addCondition(q, "CITY", "EQ", "tromso", true);
  q->OKBtn1->click();
  EXPECT_EQ(column(w, 0), (QStringList{"Adams"}));
  EXPECT_EQ(w->stagedCopyPath(), copy);
  EXPECT_TRUE(copy.startsWith(Globals1.ROOTPATH + "/Temp/"));

  // A change made elsewhere is seen: the copy is made again.
  QFile::remove(dbf);
  writePeople(session.path("data"));
  q->show();
  addCondition(q, "CITY", "EQ", "tromso", true);
  q->OKBtn1->click();
  EXPECT_TRUE(column(w, 0).isEmpty());
  EXPECT_EQ(session.window->StatusPanels[3]->text(), "Record Count - 0");

  // The copy goes with the window.
  const QString last = w->stagedCopyPath();
  qobject_cast<QMdiSubWindow*>(w->parentWidget())->close();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !QFileInfo::exists(last); }, testing_support::kPatientMs)) << "awaited: !QFileInfo::exists(last)";
}

TEST(QueryBuilder, WorkbookSheetsAreQueriedByTheirColumnNames) {
  VardexSession session;
  session.start();
  const QString xls = writeWorkbook(session.path("data"));
  TMDIChild4* w = openDatabase(session, xls);
  ASSERT_TRUE(w);
  activate(*session.window, w);
  w->QueryTable1Click();
  TDBQuery1* q = builderOf(session);
  // Shown: a"b and Name, in that order.
  q->ListBox1->setCurrentRow(1);
  q->UpFieldBtn->click();
  q->ListBox1->setCurrentRow(0);
  q->UpFieldBtn->click();  // the first stays first
  EXPECT_EQ(q->ListBox1->currentRow(), 0);
  q->ListBox1->setCurrentRow(2);
  q->DeleteFieldBtn->click();
  addCondition(q, "Qty", "GE", "3", true);
  addCondition(q, "Qty", "LT", "12", true);
  addOrder(q, "Name", false);
  q->OKBtn1->click();
  ASSERT_TRUE(w->queryMode()) << session.prompter.texts().join('|').toStdString();
  EXPECT_EQ(w->grid()->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), "a\"b");
  EXPECT_EQ(w->grid()->rowCount(), 2);
  EXPECT_EQ(QStringList({column(w, 1)[0].toLower(), column(w, 1)[1].toLower()}), (QStringList{"bolt", "bolt"}));
  EXPECT_TRUE(q->Memo1->toPlainText().contains(R"(SELECT "a""b", "Name" FROM "My Sheet")"));

  // A query with a number that is no number for Qty runs nothing.
  q->show();
  addCondition(q, "Qty", "EQ", "abc", true);
  session.prompter.messages.clear();
  q->OKBtn1->click();
  EXPECT_EQ(session.prompter.texts(), (QStringList{"Value 'abc' is not valid for field Qty"}));

  // Another table ends query mode and empties the builder.
  q->hide();
  w->ListBox1->setCurrentRow(1);
  w->ListBox1DblClick();
  EXPECT_FALSE(w->queryMode());
  EXPECT_EQ(w->tableName(), "Other");
  EXPECT_EQ(w->grid()->rowCount(), 1);
  EXPECT_EQ(q->ListBox1->count(), 0);
  EXPECT_TRUE(q->Memo1->toPlainText().isEmpty());
  EXPECT_TRUE(q->Text1->text().isEmpty());
  EXPECT_EQ(q->windowTitle(), "Query Database");
}

TEST(QueryBuilder, TheStatementRunsOnlyInItsOwnWindow) {
  VardexSession session;
  session.start();
  const QString a = writePeople(session.path("a"));
  const QString b = writePeople(session.path("b"), "people.dbf");
  TMDIChild4* first = openDatabase(session, a);
  TMDIChild4* second = openDatabase(session, b);
  ASSERT_TRUE(first && second);
  TDBQuery1* q = builderOf(session);

  // Built for the first window while the second is active: it runs in the first, which comes
  // to the front; the second keeps its table.
  activate(*session.window, first);
  first->QueryTable1Click();
  activate(*session.window, second);
  addCondition(q, "NAME", "EQ", "Jones", true);
  q->OKBtn1->click();
  EXPECT_TRUE(first->queryMode());
  EXPECT_FALSE(second->queryMode());
  EXPECT_EQ(session.window->mdiArea()->activeSubWindow()->widget(), first);
  EXPECT_EQ(column(first, 0), (QStringList{"Jones"}));

  // With its window active already it runs there too.
  first->QueryTable1Click();
  addCondition(q, "NAME", "EQ", "Smith", true);
  q->OKBtn1->click();
  EXPECT_EQ(column(first, 0), (QStringList{"Smith"}));

  // Its window closed: nothing runs anywhere, the flag is cleared and the builder says so.
  first->QueryTable1Click();
  addCondition(q, "NAME", "EQ", "Adams", true);
  qobject_cast<QMdiSubWindow*>(first->parentWidget())->close();
  ASSERT_TRUE(QTest::qWaitFor([&] { return databaseWindows(*session.window).size() == 1; }, testing_support::kPatientMs)) << "awaited: databaseWindows(*session.window).size() == 1";
  session.prompter.messages.clear();
  q->OKBtn1->click();
  EXPECT_FALSE(Globals1.DBQUERY_FLG);
  EXPECT_FALSE(second->queryMode());
  EXPECT_EQ(session.prompter.messages.size(), 1);

  // Cancel leaves nothing waiting.
  Globals1.DBQUERY_FLG = true;
  q->CancelBtn->click();
  EXPECT_FALSE(Globals1.DBQUERY_FLG);
  EXPECT_FALSE(q->isVisible());
}

// OK brings the statement's window back as the user left it: opened maximised (the option), it
// stays maximised; minimised, it comes back from the minimised state.
TEST(QueryBuilder, OkBringsTheWindowBackAsItWasSized) {
  VardexSession session;
  session.start();
  Globals1.WINMAX_FLG = true;
  TMDIChild4* w = openDatabase(session, writePeople(session.path("a")));
  ASSERT_TRUE(w);
  auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget());
  ASSERT_TRUE(sub->isMaximized());
  TDBQuery1* q = builderOf(session);
  activate(*session.window, w);
  w->ViewQryBtn->click();
  addCondition(q, "NAME", "EQ", "Jones", true);
  q->OKBtn1->click();
  EXPECT_EQ(session.window->mdiArea()->activeSubWindow(), sub);
  EXPECT_TRUE(sub->isMaximized()) << "state " << int(sub->windowState());
  EXPECT_EQ(column(w, 0), (QStringList{"Jones"}));

  w->ViewQryBtn->click();
  sub->showMinimized();  // its title bar's minimise button
  addCondition(q, "NAME", "EQ", "Smith", true);
  q->OKBtn1->click();
  EXPECT_EQ(session.window->mdiArea()->activeSubWindow(), sub);
  EXPECT_FALSE(sub->isMinimized());
  EXPECT_EQ(column(w, 0), (QStringList{"Smith"}));
}

TEST(QueryBuilder, ListCommandsWithoutASelectionSayWhatIsMissing) {
  VardexSession session;
  session.start();
  TMDIChild4* w = openDatabase(session, writePeople(session.path("data")));
  ASSERT_TRUE(w);
  w->QueryTable1Click();
  TDBQuery1* q = builderOf(session);
  q->Text1->setText("NAME");
  q->CMBOPER->setCurrentIndex(-1);
  q->AddLineBtn->click();
  q->ListBox1->setCurrentRow(-1);
  q->ListBox1->clearSelection();
  q->AddOrder->click();
  EXPECT_EQ(session.prompter.messages.size(), 2);
  EXPECT_EQ(q->ListBox2->count(), 0);
  EXPECT_EQ(q->ListBox3->count(), 0);
  q->ListBox1->setCurrentRow(6);
  q->DownFieldBtn->click();  // the last stays last
  EXPECT_EQ(q->ListBox1->item(6)->text(), "PHOTO");
  q->SelectBtn->click();
  EXPECT_EQ(q->Text1->text(), "PHOTO");
}
