// What the database window keeps of what the file holds and of what the user typed: a date-time's
// milliseconds through an edit of its day, stored values its field's type cannot read shown as
// stored, a record edit not saved yet asked about before Refresh reads the table again, and the
// workbook save question naming the formulas saved empty. Files are read back with dbfread,
// openpyxl and byte for byte.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QTableView>
#include <QToolButton>

#include "tests/support/Waits.h"
#include "tests/vardex/database/DatabaseFixtures.h"
#include "vardex/app/TTamsel1.h"
#include "vardex/database/RecordGrid.h"

using namespace testing_support;
using vardex::TMDIChild4;

namespace {

QString shown(TMDIChild4* w, int row, int column) { return w->grid()->data(w->grid()->index(row, column)).toString(); }

// A Visual FoxPro table: NAME C(10), STAMP T holding 2001-02-03 04:05:06.789.
QString writeStamps(const QString& folder) {
  using namespace dbf_testing;
  TableSpec s;
  s.version = 0x30;
  s.language = 0x03;
  s.fields = {{"NAME", 'C', 10}, {"STAMP", 'T', 8}};
  const QByteArray stamp = le32Bytes(quint32(QDate(2001, 2, 3).toJulianDay())) + le32Bytes(((4 * 60 + 5) * 60 + 6) * 1000 + 789);
  s.records = {record(s, {"a", stamp})};
  QDir().mkpath(folder);
  const QString path = QDir(folder).filePath("STAMPS.DBF");
  writeFile(path, buildTable(s));
  return path;
}

// Its cell's editor opened, the day's last digit typed anew as `digit`, Enter.
void retypeTheDay(TMDIChild4* w, int row, int column, const QString& editorText, const QString& digit) {
  clickCell(w, row, column);
  ASSERT_EQ(QApplication::focusWidget(), w->DBGrid1);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
  auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  ASSERT_TRUE(editor);
  EXPECT_EQ(editor->text(), editorText);
  QTest::keyClick(editor, Qt::Key_Home);
  for (int i = 0; i < 10; ++i) QTest::keyClick(editor, Qt::Key_Right);
  QTest::keyClick(editor, Qt::Key_Backspace);
  QTest::keyClicks(editor, digit);
  QTest::keyClick(editor, Qt::Key_Return);
  ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == w->DBGrid1; }, kPatientMs))
      << "awaited: the editor closed";
}

}  // namespace

// A date-time holding milliseconds shows them, and its editor holds them: the day changed alone
// keeps them, in a Visual FoxPro T field (dbfread) and in a workbook cell openpyxl wrote
// (openpyxl reads the ".xlsx" the change is saved to).
TEST(DatabaseHeld, ADateTimesMillisecondsSurviveAnEditOfItsDay) {
  struct Case {
    const char* what;
    QString shownBefore, editorText, shownAfter;
    const char* readBack;  // repr of what the trusted reader reads
  };
  const Case cases[] = {
      {"FoxPro T", "2001-02-03 04:05:06.789", "2001-02-03 04:05:06.789", "2001-02-04 04:05:06.789",
       "datetime.datetime(2001, 2, 4, 4, 5, 6, 789000)"},
      {"workbook", "2020-05-01 12:30:15.500", "2020-05-01 12:30:15.500", "2020-05-02 12:30:15.500",
       "datetime.datetime(2020, 5, 2, 12, 30, 15, 500000)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    VardexSession session;
    session.start();
    const bool fox = QByteArray(c.what) == "FoxPro T";
    QString file = fox ? writeStamps(session.path("data")) : session.path("data/LOG.XLS");
    if (!fox) {
      QDir().mkpath(session.path("data"));
      runPython(R"(
import sys, datetime, openpyxl
wb = openpyxl.Workbook()
s = wb.active
s.title = 'Log'
s.append(['Name', 'When'])
s.append(['a', datetime.datetime(2020, 5, 1, 12, 30, 15, 500000)])
s['B2'].number_format = 'yyyy-mm-dd hh:mm:ss'
wb.save(sys.argv[1])
)",
                {file});
    }
    TMDIChild4* w = openDatabase(session, file);
    ASSERT_TRUE(w);
    bringForward(session, w);
    EXPECT_EQ(shown(w, 0, 1), c.shownBefore);
    w->EditSelectModeBtn->click();
    retypeTheDay(w, 0, 1, c.editorText, fox ? "4" : "2");
    session.prompter.answers = {QMessageBox::Yes};  // the workbook's save question
    w->TSaveBtn->click();
    EXPECT_FALSE(w->grid()->hasChanges());
    EXPECT_EQ(shown(w, 0, 1), c.shownAfter);
    const QString read =
        fox ? runPython("import sys, dbfread; print(repr(list(dbfread.DBF(sys.argv[1]))[0]['STAMP']))", {file})
            : runPython("import sys, openpyxl; print(repr(openpyxl.load_workbook(sys.argv[1])['Log']['B2'].value))",
                        {session.path("data/LOG.xlsx")});
    EXPECT_EQ(read.toStdString(), c.readBack);
  }
}

// Numbers and days another program stored that their field's type cannot read ("****", " 0x1",
// "20240230") show as stored, not as empty cells; an edit of the record's name leaves their
// bytes as they were.
TEST(DatabaseHeld, StoredValuesTheFieldCannotReadShowAsStored) {
  using namespace dbf_testing;
  VardexSession session;
  session.start();
  TableSpec s;
  s.fields = {{"NAME", 'C', 10}, {"QTY", 'N', 5}, {"DAY", 'D', 8}};
  s.records = {record(s, {"a", "****", "20240230"}), record(s, {"b", " 0x1", "20240229"})};
  QDir().mkpath(session.path("data"));
  const QString file = session.path("data/ODD.DBF");
  writeFile(file, buildTable(s));
  TMDIChild4* w = openDatabase(session, file);
  ASSERT_TRUE(w);
  bringForward(session, w);
  EXPECT_EQ(shown(w, 0, 1), "****");
  EXPECT_EQ(shown(w, 0, 2), "20240230");
  EXPECT_EQ(shown(w, 1, 1).trimmed(), "0x1");
  EXPECT_EQ(shown(w, 1, 2), "2024-02-29");
  w->EditSelectModeBtn->click();
  clickCell(w, 0, 0);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
  QTest::keyClicks(QApplication::focusWidget(), "z");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == w->DBGrid1; }, kPatientMs));
  w->TSaveBtn->click();
  EXPECT_TRUE(session.prompter.messages.isEmpty()) << session.prompter.texts().join('|').toStdString();
  QByteArray expected = buildTable(s);
  const QByteArray written = readFile(file);
  ASSERT_EQ(written.size(), expected.size());
  expected.replace(expected.indexOf("a         ****"), 14, "az        ****");
  // The header's date of last change is the one other difference.
  EXPECT_EQ(written.mid(4), expected.mid(4));
}

// A record edit held and not saved, then Refresh: asked as the close passes ask. Cancel keeps the
// edit and reads nothing; No drops it and the table shows the file; Yes writes it (dbfread).
TEST(DatabaseHeld, RefreshAsksAboutARecordEditNotSaved) {
  VardexSession session;
  session.start();
  const QString file = writePeople(session.path("data"));
  const QByteArray before = readFile(file);
  TMDIChild4* w = openDatabase(session, file);
  ASSERT_TRUE(w);
  bringForward(session, w);
  w->EditSelectModeBtn->click();
  const QString question = "The record 1 of " + file + " has changes that are not saved. Do You want to Save them?";
  const auto typeCity = [&] {
    clickCell(w, 0, 1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), "Bergen");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == w->DBGrid1; }, kPatientMs));
    ASSERT_TRUE(w->grid()->hasChanges());
  };
  typeCity();
  const struct {
    QMessageBox::StandardButton answer;
    bool held;
    const char* city;  // shown after
    const char* read;  // as dbfread reads the file
  } steps[] = {{QMessageBox::Cancel, true, "Bergen", "Oslo"},
               {QMessageBox::No, false, "Oslo", "Oslo"},
               {QMessageBox::Yes, false, "Bergen", "Bergen"}};
  for (const auto& step : steps) {
    SCOPED_TRACE(step.answer);
    if (!w->grid()->hasChanges()) typeCity();
    session.prompter.messages.clear();
    session.prompter.answers = {step.answer};
    w->NewCnctBtn->click();
    EXPECT_EQ(session.prompter.texts(), QStringList{question});
    EXPECT_EQ(w->grid()->hasChanges(), step.held);
    EXPECT_EQ(w->grid()->fieldValue(0, 1).toString().trimmed(), step.city);
    EXPECT_EQ(dbf_testing::dbfread(file)["live"].toArray()[0].toObject()["CITY"].toString(), step.read);
    if (step.answer != QMessageBox::Yes) EXPECT_EQ(readFile(file), before);
  }
}

// Formulas as openpyxl writes them carry no last value: the save question names their cells,
// says they are saved empty, and No is the answer Enter gives (nothing is written).
TEST(DatabaseHeld, TheSaveQuestionNamesFormulasWithoutAValueToKeep) {
  VardexSession session;
  session.start();
  QDir().mkpath(session.path("data"));
  const QString file = session.path("data/SUMS.XLS");
  runPython(R"(
import sys, openpyxl
wb = openpyxl.Workbook()
s = wb.active
s.title = 'Sums'
s.append(['Name', 'Sum', 'Text'])
s.append(['b', '=1+1', '=A2&"z"'])
s.append(['c', 5, 'x'])
wb.save(sys.argv[1])
)",
            {file});
  TMDIChild4* w = openDatabase(session, file);
  ASSERT_TRUE(w);
  bringForward(session, w);
  w->EditSelectModeBtn->click();
  clickCell(w, 1, 0);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
  QTest::keyClicks(QApplication::focusWidget(), "d");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == w->DBGrid1; }, kPatientMs));
  w->TSaveBtn->click();  // no answer given: the default one
  ASSERT_EQ(session.prompter.messages.size(), 1);
  EXPECT_TRUE(session.prompter.messages[0].text.contains(
      "\n\nThe formulas of the cells B2 and C2 of the sheet \"Sums\" have no last value stored in the workbook: "
      "those cells are saved empty. Save the changes?"))
      << session.prompter.messages[0].text.toStdString();
  EXPECT_FALSE(QFile::exists(session.path("data/SUMS.xlsx")));
  EXPECT_TRUE(w->grid()->hasChanges());
}
