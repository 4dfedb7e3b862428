// Edits typed into the database window as a user types them: the memo panel, and a workbook
// whose changes are kept in the ".xlsx" beside it; and what a window that cannot open its file
// leaves on the status bar.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QTableView>
#include <QTextEdit>
#include <QToolButton>

#include "platform/db/Workbook.h"
#include "tests/support/MakeMdb.h"
#include "tests/vardex/database/DatabaseFixtures.h"
#include "vardex/app/TTamsel1.h"
#include "vardex/database/RecordGrid.h"
#include "tests/support/Waits.h"

using namespace testing_support;
using vardex::TMDIChild4;

namespace {


// Keys one at a time to wherever the keyboard focus is then (an editor may open on the first).
void type(const QString& text) {
  for (const QChar c : text) QTest::keyClicks(QApplication::focusWidget(), QString(c));
}

QAction* item(TMDIChild4* w, const char* name) { return w->findChild<QAction*>(QString::fromLatin1(name)); }

// A new value typed into a grid cell: F2 opens its editor, the old text is replaced.
void typeIntoCell(TMDIChild4* w, int row, int column, const QString& text) {
  clickCell(w, row, column);
  ASSERT_EQ(QApplication::focusWidget(), w->DBGrid1);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
  type(text);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  // The editor hands its text over once the key has been handled.
  ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == w->DBGrid1; }, testing_support::kPatientMs));
}

}  // namespace

// The memo panel edits the memo field of a table that can be written: typing, Cut and Paste go
// into the record, and Save writes them. A memo the table cannot write keeps its text and says
// why once when typed into: all of an Access file, and a Paradox table's memo though its other
// fields can be written.
TEST(DatabaseEdits, TheMemoPanelEditsAMemoThatCanBeWritten) {
  VardexSession session;
  session.start();
  const QString dbf = writePeople(session.path("data"));
  const QString access = session.path("data/birds.mdb");
  makeMdb(access, {{"Birds",
                    {{"Name", JetColumn::Text, 30}, {"Notes", JetColumn::Memo}},
                    {{"wren", "small and loud"}}}});
  const QString paradox = session.path("data/birds.db");
  makeParadoxMemo(paradox, {{"wren", "small and loud"}, {"robin", "red"}});
  const struct {
    QString file;
    int column;
    QString before, after;
    QString why;  // what the one message says when the memo cannot be written
  } cases[] = {
      {dbf, 5, "likes tea", "first likes tea and cake", ""},
      {access, 1, "small and loud", "small and loud", "read-only"},
      {paradox, 1, "small and loud", "small and loud", "The memo Notes cannot be written"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file.toStdString());
    TMDIChild4* w = openDatabase(session, c.file);
    ASSERT_TRUE(w);
    const QByteArray bytes = readFile(c.file);
    session.prompter.messages.clear();
    bringForward(session, w);
    clickCell(w, 0, c.column);
    ASSERT_TRUE(w->DBRichEdit1->isVisibleTo(w));
    EXPECT_EQ(w->DBRichEdit1->toPlainText(), c.before);
    // Into the memo, after its text.
    QTest::mouseClick(w->DBRichEdit1->viewport(), Qt::LeftButton, {},
                      w->DBRichEdit1->viewport()->rect().bottomRight() - QPoint(2, 2));
    ASSERT_EQ(QApplication::focusWidget(), w->DBRichEdit1);
    const bool writable = c.before != c.after;
    type(" and cake");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    QApplication::clipboard()->setText("left alone");
    item(w, "Cut1")->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), writable ? c.before + " and cake" : "left alone");
    type("first ");
    item(w, "Paste1")->trigger();
    EXPECT_EQ(w->DBRichEdit1->toPlainText(), c.after);
    EXPECT_EQ(w->grid()->hasChanges(), writable);
    w->TSaveBtn->click();
    QCoreApplication::processEvents();
    if (writable) {
      EXPECT_TRUE(session.prompter.messages.isEmpty()) << session.prompter.texts().join('|').toStdString();
    } else {
      ASSERT_EQ(session.prompter.messages.size(), 1) << session.prompter.texts().join('|').toStdString();
      EXPECT_TRUE(session.prompter.messages[0].text.contains(c.why)) << session.prompter.texts().join('|').toStdString();
      EXPECT_EQ(w->DBRichEdit1->toolTip(), session.prompter.messages[0].text);
    }
    if (!writable) EXPECT_EQ(readFile(c.file), bytes) << "nothing is saved";
    if (c.file == dbf) {
      // dbfread reads a dBase IV memo with 8 bytes of its block's padding behind it.
      const QJsonArray live = dbf_testing::dbfread(dbf)["live"].toArray();
      EXPECT_EQ(live[0].toObject()["NOTES"].toString().remove(QChar(0)), c.after);
      // The record read again shows the memo as written.
      clickCell(w, 1, 0);
      clickCell(w, 0, c.column);
      EXPECT_EQ(w->DBRichEdit1->toPlainText(), c.after);
    }
  }
}

// Changes to an ".XLS" are saved into the ".xlsx" beside it: opening the ".XLS" again shows
// them, and the next change is saved on top of them, never over them from the older file.
TEST(DatabaseEdits, AWorkbookEditSavedBesideItIsSeenAgainAndKept) {
  VardexSession session;
  session.start();
  const QString file = writeWorkbook(session.path("data"));  // STOCK.XLS
  const QString saved = session.path("data/STOCK.xlsx");
  const QByteArray original = readFile(file);
  const struct {
    int row;
    QString value;
  } edits[] = {{0, "99"}, {1, "5"}};
  for (const auto& e : edits) {
    SCOPED_TRACE(e.value.toStdString());
    TMDIChild4* w = openDatabase(session, file);
    ASSERT_TRUE(w);
    bringForward(session, w);
    if (e.row > 0) {
      // What the first window saved is what this one shows, and the status bar says where from.
      EXPECT_EQ(w->grid()->fieldValue(0, 2).toString(), "99");
      EXPECT_EQ(w->sourceFile(), saved);
      EXPECT_EQ(session.window->StatusPanels[4]->text(), "Shows the changes saved in STOCK.xlsx");
    }
    w->EditSelectModeBtn->click();
    typeIntoCell(w, e.row, 2, e.value);
    ASSERT_TRUE(w->grid()->hasChanges()) << w->grid()->fieldValue(e.row, 2).toString().toStdString();
    session.prompter.answers = {QMessageBox::Yes};
    w->TSaveBtn->click();
    ASSERT_EQ(session.prompter.messages.size(), 1);
    EXPECT_EQ(session.prompter.messages[0].text.contains("the file already there is replaced"), false)
        << session.prompter.messages[0].text.toStdString();
    session.prompter.messages.clear();
    qobject_cast<QMdiSubWindow*>(w->parentWidget())->close();
  }
  db::Sheets sheets;
  QString error;
  ASSERT_TRUE(db::readWorkbook(saved, &sheets, &error)) << error.toStdString();
  EXPECT_EQ(sheets[0].row(1), (QStringList{"bolt", "x", "99"}));
  EXPECT_EQ(sheets[0].row(2), (QStringList{"nut", "y", "5"}));
  EXPECT_EQ(sheets[1].row(1), QStringList{"A1"});
  EXPECT_EQ(readFile(file), original);
}

// Another program's "STOCK.xlsx" beside "STOCK.XLS", newer than it, is never shown in its place;
// the save question says plainly that it is not our copy and that saving replaces it. Only the
// copy saved here, marked in its own properties as made from STOCK.XLS, stands in for it, and
// the caption says so.
TEST(DatabaseEdits, OnlyOurOwnCopyStandsInForAnXlsAndTheCaptionSaysWhichIsShown) {
  VardexSession session;
  session.start();
  const QString file = writeWorkbook(session.path("data"));  // STOCK.XLS
  const QString beside = session.path("data/STOCK.xlsx");
  runPython(R"(
import sys, openpyxl
wb = openpyxl.Workbook()
s = wb.active
s.title = 'Budget'
s.append(['Item', 'Cost'])
s.append(['rent', 2])
s.append(['twice', '=B2*2'])
wb.save(sys.argv[1])
)",
         {beside});
  const QDateTime older = QDateTime::currentDateTime().addSecs(-120);
  {
    QFile xls(file);
    ASSERT_TRUE(xls.open(QIODevice::ReadWrite));
    ASSERT_TRUE(xls.setFileTime(older, QFileDevice::FileModificationTime));
  }
  const QByteArray theirs = readFile(beside);

  TMDIChild4* w = openDatabase(session, file);
  ASSERT_TRUE(w);
  bringForward(session, w);
  EXPECT_EQ(w->sourceFile(), file);
  EXPECT_EQ(w->windowTitle(), file);
  EXPECT_EQ(w->grid()->fieldValue(0, 0).toString(), "bolt");
  w->EditSelectModeBtn->click();
  typeIntoCell(w, 0, 2, "99");
  const QString question =
      "Changes to " + file + " are saved as an .xlsx workbook, " + beside +
      ", with the values of its sheets only: formatting, formulas (their last values are kept) "
      "and charts are lost.\n\nSTOCK.xlsx already exists and is not a copy of STOCK.XLS made "
      "here: it is another workbook, and saving replaces it and its formulas. Save the changes?";
  session.prompter.answers = {QMessageBox::No};
  w->TSaveBtn->click();
  EXPECT_EQ(session.prompter.texts(), QStringList{question});
  EXPECT_EQ(readFile(beside), theirs);
  session.prompter.messages.clear();
  session.prompter.answers = {QMessageBox::Yes};
  w->TSaveBtn->click();
  ASSERT_EQ(session.prompter.texts(), QStringList{question});
  const QString shownFrom = file + " - shown from STOCK.xlsx, its copy with the changes saved here";
  EXPECT_EQ(w->windowTitle(), shownFrom);
  // The copy as another program reads it: the values, and the mark in its properties.
  EXPECT_EQ(runPython(R"(
import sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
p = wb.properties
print(p.creator, p.identifier, wb.sheetnames, [c.value for c in wb['My Sheet'][2]], sep='|')
)",
                   {beside}),
            "Vardex|STOCK.XLS|['My Sheet', 'Other']|['bolt', 'x', 99]");
  qobject_cast<QMdiSubWindow*>(w->parentWidget())->close();

  // Opened again: our copy is shown, and the caption and the next question say so.
  w = openDatabase(session, file);
  ASSERT_TRUE(w);
  bringForward(session, w);
  EXPECT_EQ(w->sourceFile(), beside);
  EXPECT_EQ(w->windowTitle(), shownFrom);
  EXPECT_EQ(w->grid()->fieldValue(0, 2).toString(), "99");
  qobject_cast<QMdiSubWindow*>(w->parentWidget())->close();

  // Our copy of STOCK.XLS under the name of another ".xls" is not that file's copy.
  const QString other = session.path("data/OTHER.XLS");
  ASSERT_TRUE(QFile::copy(file, other));
  ASSERT_TRUE(QFile::copy(beside, session.path("data/OTHER.xlsx")));
  {
    QFile xls(other);
    ASSERT_TRUE(xls.open(QIODevice::ReadWrite));
    ASSERT_TRUE(xls.setFileTime(older, QFileDevice::FileModificationTime));
  }
  w = openDatabase(session, other);
  ASSERT_TRUE(w);
  EXPECT_EQ(w->sourceFile(), other);
  EXPECT_EQ(w->windowTitle(), other);
  EXPECT_EQ(w->grid()->fieldValue(0, 2).toString(), "3");
}

// A file that cannot be opened (a read the user stopped, a damaged table) closes its window.
// A read long enough to show the wait window takes the keyboard from the frame; when the wait
// window goes, the new window is activated again just before it closes: the status bar still
// names the file that did not open, and the box said why.
TEST(DatabaseEdits, AWindowActivatedOnItsWayOutLeavesTheReasonShown) {
  VardexSession session;
  session.start();
  const QString bad = session.path("BAD.DB");
  writeFile(bad, QByteArray("this is no Paradox table at all, just some text").repeated(10));
  session.window->ProcessFile(bad);
  const QList<TMDIChild4*> windows = databaseWindows(*session.window);
  ASSERT_EQ(windows.size(), 1);
  const QString why = session.window->StatusPanels[0]->text();
  ASSERT_EQ(why, "Cannot open BAD.DB");
  ASSERT_FALSE(session.prompter.texts().isEmpty());
  EXPECT_TRUE(session.prompter.texts().last().startsWith(bad + " could not be opened: "));
  QMdiArea* area = session.window->mdiArea();
  area->setActiveSubWindow(nullptr);
  area->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(windows[0]->parentWidget()));
  EXPECT_EQ(session.window->StatusPanels[0]->text(), why);
  ASSERT_TRUE(QTest::qWaitFor([&] { return databaseWindows(*session.window).isEmpty(); }, testing_support::kPatientMs))
      << "the window closes";
  EXPECT_EQ(session.window->StatusPanels[0]->text(), why);
}

// A date with its time of day in a workbook under an ".XLS" name, as openpyxl writes one and as
// a real ".xls" (xlwt): the grid and the cell's editor show both; the user changes the day's
// last digit, or types the date-time anew without its seconds, and saves, and the time stays,
// while the date of the next column stays a date. openpyxl reads the ".xlsx" the change was
// saved to.
TEST(DatabaseEdits, ADateTimeShowsDateAndTimeAndAnEditOfTheDayKeepsTheTime) {
  struct Case {
    const char* kind;
    const char* writer;
    const char* typed;  // the editor's whole text typed anew; null: the day's last digit
  };
  const char* kXlsxLog = R"(
import sys, datetime, openpyxl
wb = openpyxl.Workbook()
s = wb.active
s.title = 'Log'
s.append(['Name', 'When', 'Day'])
s.append(['a', datetime.datetime(2000, 1, 1, 12, 30), datetime.datetime(2000, 3, 4)])
s['B2'].number_format = 'yyyy-mm-dd hh:mm'
s['C2'].number_format = 'yyyy-mm-dd'
wb.save(sys.argv[1])
)";
  const char* kXlsLog = R"(
import sys, datetime, xlwt
wb = xlwt.Workbook()
s = wb.add_sheet('Log')
for c, v in enumerate(['Name', 'When', 'Day']):
    s.write(0, c, v)
s.write(1, 0, 'a')
s.write(1, 1, datetime.datetime(2000, 1, 1, 12, 30), xlwt.easyxf(num_format_str='yyyy-mm-dd hh:mm'))
s.write(1, 2, datetime.datetime(2000, 3, 4), xlwt.easyxf(num_format_str='yyyy-mm-dd'))
wb.save(sys.argv[1])
)";
  const Case cases[] = {
      {"xlsx", kXlsxLog, nullptr},
      {"xls", kXlsLog, nullptr},
      {"xlsx, typed without seconds", kXlsxLog, "2000-01-02 12:30"},
      {"xls, typed without seconds", kXlsLog, "2000-01-02 12:30"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    VardexSession session;
    session.start();
    QDir().mkpath(session.path("data"));
    const QString file = session.path("data/LOG.XLS");
    runPython(QString::fromUtf8(c.writer), {file});
    TMDIChild4* w = openDatabase(session, file);
    ASSERT_TRUE(w);
    bringForward(session, w);
    EXPECT_EQ(w->grid()->data(w->grid()->index(0, 1)).toString(), "2000-01-01 12:30:00");
    EXPECT_EQ(w->grid()->data(w->grid()->index(0, 2)).toString(), "2000-03-04");
    w->EditSelectModeBtn->click();
    clickCell(w, 0, 1);
    ASSERT_EQ(QApplication::focusWidget(), w->DBGrid1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->text(), "2000-01-01 12:30:00");
    if (c.typed) {
      QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
      type(c.typed);
    } else {
      // Home, to just past the day, and its last digit typed again.
      QTest::keyClick(editor, Qt::Key_Home);
      for (int i = 0; i < 10; ++i) QTest::keyClick(editor, Qt::Key_Right);
      QTest::keyClick(editor, Qt::Key_Backspace);
      type("2");
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == w->DBGrid1; }, testing_support::kPatientMs))
        << "awaited: the editor closed";
    session.prompter.answers = {QMessageBox::Yes};
    w->TSaveBtn->click();
    ASSERT_EQ(session.prompter.messages.size(), 1) << session.prompter.texts().join('|').toStdString();
    EXPECT_EQ(w->grid()->data(w->grid()->index(0, 1)).toString(), "2000-01-02 12:30:00");
    // The values; and the date-time's format still shows its time (an ".xlsx" keeps its own).
    const QStringList read = runPython(R"(
import sys, openpyxl
s = openpyxl.load_workbook(sys.argv[1])['Log']
print(repr(s['B2'].value), s['B2'].number_format, repr(s['C2'].value), sep='|')
)",
                                       {session.path("data/LOG.xlsx")})
                                 .split('|');
    ASSERT_EQ(read.size(), 3);
    EXPECT_EQ(read[0].toStdString(), "datetime.datetime(2000, 1, 2, 12, 30)");
    EXPECT_EQ(read[2].toStdString(), "datetime.datetime(2000, 3, 4, 0, 0)");
    EXPECT_TRUE(read[1].contains("hh:mm")) << read[1].toStdString();
    if (c.writer == kXlsxLog) EXPECT_EQ(read[1].toStdString(), "yyyy-mm-dd hh:mm");
  }
}

// Every cell's editor opened (F2) and closed (Enter) without a change changes nothing: no record
// is held as changed, Save writes nothing (no workbook question, no copy beside the ".XLS"), and
// the files keep their bytes. The editors hold the whole value: a number at full precision, a
// date with its time, a memo whole. A dBase table of every field kind and a workbook.
TEST(DatabaseEdits, AnEditorClosedUnchangedWritesNothing) {
  struct Case {
    const char* kind;
    QStringList editorTexts;  // row 0, by column; "*" for an editor that is no line of text
  };
  const Case cases[] = {
      {"dbf", {"Anna", "12", "3.25", "2001-02-03", "*", "first memo"}},
      {"workbook", {"a", "3.141592653589793", "12345678901234", "2000-01-01 12:30:00", "2000-03-04", "x y"}},
      {"long memo", {"long", dbf_testing::longMemo(100000)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    VardexSession session;
    session.start();
    QDir().mkpath(session.path("data"));
    QString file;
    if (QByteArray(c.kind) == "dbf") {
      file = dbf_testing::writeSample(session.path("data"), "SAMPLE");
    } else if (QByteArray(c.kind) == "long memo") {
      file = dbf_testing::writeLongMemoTable(session.path("data"), "LONG", 0x30, 100000);
    } else {
      file = session.path("data/BOOK.XLS");
      runPython(R"(
import sys, datetime, openpyxl
wb = openpyxl.Workbook()
s = wb.active
s.append(['Name', 'Pi', 'Big', 'When', 'Day', 'Words'])
s.append(['a', 3.141592653589793, 12345678901234, datetime.datetime(2000, 1, 1, 12, 30),
          datetime.datetime(2000, 3, 4), 'x y'])
s['D2'].number_format = 'yyyy-mm-dd hh:mm'
s['E2'].number_format = 'yyyy-mm-dd'
wb.save(sys.argv[1])
)",
                {file});
    }
    QDir data(session.path("data"));
    QMap<QString, QByteArray> before;
    for (const QString& name : data.entryList(QDir::Files)) before[name] = readFile(data.filePath(name));
    TMDIChild4* w = openDatabase(session, file);
    ASSERT_TRUE(w);
    bringForward(session, w);
    w->EditSelectModeBtn->click();
    for (int column = 0; column < c.editorTexts.size(); ++column) {
      SCOPED_TRACE(column);
      clickCell(w, 0, column);
      ASSERT_EQ(QApplication::focusWidget(), w->DBGrid1);
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
      ASSERT_NE(QApplication::focusWidget(), w->DBGrid1) << "no editor opened";
      if (c.editorTexts[column] != "*") {
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_TRUE(editor) << QApplication::focusWidget()->metaObject()->className();
        EXPECT_EQ(editor->text(), c.editorTexts[column]) << editor->text().size() << " characters";
      }
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
      ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == w->DBGrid1; }, testing_support::kPatientMs))
          << "awaited: the editor closed";
      EXPECT_FALSE(w->grid()->hasChanges()) << w->grid()->fieldValue(0, column).toString().toStdString();
    }
    w->TSaveBtn->click();
    EXPECT_TRUE(session.prompter.messages.isEmpty()) << session.prompter.texts().join('|').toStdString();
    qobject_cast<QMdiSubWindow*>(w->parentWidget())->close();
    QStringList after = data.entryList(QDir::Files);
    after.sort();
    EXPECT_EQ(after, QStringList(before.keys()));
    for (auto it = before.begin(); it != before.end(); ++it)
      EXPECT_EQ(readFile(data.filePath(it.key())), it.value()) << it.key().toStdString() << " changed";
  }
}

// Save As of an ".XLS" the window shows from the ".xlsx" holding the changes saved there: what
// the window shows is written, the copy under the chosen name with its own extension (an
// ".XLS" typed becomes ".xlsx"; the name written is asked about when it exists), and the status
// bar says what was copied. cmp and openpyxl read the file; the ".XLS" keeps its bytes.
TEST(DatabaseEdits, SaveAsOfAnXlsShownFromItsCopyWritesTheCopy) {
  struct Case {
    QString typed;        // in the save dialog, under copies/
    QString written;      // under copies/
    bool existsBefore;    // a file of the written name is there: asked about, Yes
  };
  const Case cases[] = {
      {"OUT.xlsx", "OUT.xlsx", false},
      {"OUT.XLS", "OUT.xlsx", true},
      {"OUT", "OUT.xlsx", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed.toStdString());
    VardexSession session;
    session.start();
    const QString file = writeWorkbook(session.path("data"));  // STOCK.XLS
    const QByteArray original = readFile(file);
    TMDIChild4* w = openDatabase(session, file);
    ASSERT_TRUE(w);
    bringForward(session, w);
    w->EditSelectModeBtn->click();
    typeIntoCell(w, 0, 2, "99");
    session.prompter.answers = {QMessageBox::Yes};
    w->TSaveBtn->click();
    ASSERT_EQ(w->sourceFile(), session.path("data/STOCK.xlsx"));
    session.prompter.messages.clear();

    QDir().mkpath(session.path("copies"));
    const QString written = session.path("copies/" + c.written);
    if (c.existsBefore) writeFile(written, "old");
    session.prompter.files << session.path("copies/" + c.typed);
    session.prompter.answers = {QMessageBox::Yes};
    session.window->findChild<QAction*>("FileSaveItem1")->trigger();
    if (c.existsBefore)
      EXPECT_EQ(session.prompter.texts(), QStringList{"Do You want to Replace File - " + written + "?"});
    else
      EXPECT_TRUE(session.prompter.messages.isEmpty()) << session.prompter.texts().join('|').toStdString();
    EXPECT_EQ(QDir(session.path("copies")).entryList(QDir::Files), QStringList{c.written});
    EXPECT_EQ(runProgram("/usr/bin/cmp", {session.path("data/STOCK.xlsx"), written}), 0);
    EXPECT_EQ(runPython(R"(
import sys, openpyxl
print([c.value for c in openpyxl.load_workbook(sys.argv[1])['My Sheet'][2]])
)",
                        {written})
                  .toStdString(),
              "['bolt', 'x', 99]");
    EXPECT_EQ(session.window->StatusPanels[0]->text(),
              "Saved STOCK.xlsx as " + written + ": the workbook shown, with the changes saved from STOCK.XLS");
    EXPECT_EQ(readFile(file), original);
  }
}

// A workbook cell holds at most 32,767 characters, and a workbook with a longer one is refused
// by every reader, this program's too: typing onto a cell of 32,000 characters, or pasting, past
// the bound is refused with the reason (a typed text stays in its editor until Escape), nothing
// is held and the file keeps its bytes (cmp); exactly the bound is taken and saved, as openpyxl
// reads it.
TEST(DatabaseEdits, AWorkbookCellPastWhatACellHoldsIsRefusedAsTypedOrPasted) {
  VardexSession session;
  session.start();
  QDir().mkpath(session.path("data"));
  const QString file = session.path("data/BIG.XLS");
  const QString saved = session.path("data/BIG.xlsx");
  runPython(R"(
import sys, openpyxl
wb = openpyxl.Workbook()
s = wb.active
s.title = 'Long'
s.append(['Name', 'Words'])
s.append(['a', 'x' * 32000])
wb.save(sys.argv[1])
)",
            {file});
  const QString original = session.path("original.xls");
  ASSERT_TRUE(QFile::copy(file, original));
  TMDIChild4* w = openDatabase(session, file);
  ASSERT_TRUE(w);
  bringForward(session, w);
  w->EditSelectModeBtn->click();
  const QString reason = "A workbook cell holds at most 32,767 characters; this text has 32,768.";
  struct Case {
    const char* how;
    int added;  // characters put after the cell's 32,000
    bool taken;
  };
  const Case cases[] = {{"typed", 768, false}, {"pasted", 768, false}, {"typed", 767, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.how) + " " + std::to_string(c.added));
    session.prompter.messages.clear();
    clickCell(w, 0, 1);
    ASSERT_EQ(QApplication::focusWidget(), w->DBGrid1);
    const QString more(c.added, u'y');
    if (QByteArray(c.how) == "typed") {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
      auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
      ASSERT_TRUE(editor);
      QTest::keyClick(editor, Qt::Key_End);
      QTest::keyClicks(editor, more);
      ASSERT_EQ(editor->text().size(), 32000 + c.added);
      QTest::keyClick(editor, Qt::Key_Return);
      if (!c.taken) {
        // Refused: said, and the editor stays with what was typed; Escape then drops it.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !session.prompter.messages.isEmpty(); }, kPatientMs))
            << "awaited: the reason";
        ASSERT_EQ(QApplication::focusWidget(), editor) << "the editor closed";
        EXPECT_EQ(editor->text().size(), 32000 + c.added);
        QTest::keyClick(editor, Qt::Key_Escape);
      }
      ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == w->DBGrid1; }, kPatientMs))
          << "awaited: the editor closed";
    } else {
      QApplication::clipboard()->setText(QString(32000, u'x') + more);
      item(w, "Paste1")->trigger();
    }
    if (!c.taken) {
      ASSERT_TRUE(QTest::qWaitFor([&] { return !session.prompter.messages.isEmpty(); }, kPatientMs))
          << "awaited: the reason";
      EXPECT_EQ(session.prompter.texts(),
                QStringList{(QByteArray(c.how) == "pasted" ? "Not pasted: " : "") + reason});
      EXPECT_FALSE(w->grid()->hasChanges());
      EXPECT_EQ(w->grid()->fieldValue(0, 1).toString().size(), 32000);
      w->TSaveBtn->click();
      EXPECT_FALSE(QFile::exists(saved)) << "nothing is written";
      EXPECT_EQ(runProgram("/usr/bin/cmp", {original, file}), 0);
    } else {
      EXPECT_TRUE(session.prompter.messages.isEmpty()) << session.prompter.texts().join('|').toStdString();
      ASSERT_TRUE(w->grid()->hasChanges());
      session.prompter.answers = {QMessageBox::Yes};
      w->TSaveBtn->click();
      EXPECT_EQ(runPython("import sys, openpyxl; v = openpyxl.load_workbook(sys.argv[1])['Long']['B2'].value; "
                          "print(len(v), v.count('y'))",
                          {saved}),
                "32767 767");
      EXPECT_EQ(runProgram("/usr/bin/cmp", {original, file}), 0);
    }
  }
}

// A cell is what the workbook says it is: a column of texts that begin with a date, or of texts
// of digits, is a column of texts, shown whole ("2020-05-01 meeting notes", "007"); the day of
// one changed in its editor and saved keeps the rest of its text, and every text stays a text,
// as openpyxl reads them (str, exact).
TEST(DatabaseEdits, TextsBeginningWithDatesOrOfDigitsStayTextsThroughAnEdit) {
  VardexSession session;
  session.start();
  QDir().mkpath(session.path("data"));
  const QString file = session.path("data/NOTES.XLS");
  runPython(R"(
import sys, openpyxl
wb = openpyxl.Workbook()
s = wb.active
s.title = 'Notes'
s.append(['Note', 'Code', 'Qty'])
s.append(['2020-05-01 meeting notes', '007', 7])
s.append(['2021-01-01', '12', 12])
wb.save(sys.argv[1])
)",
            {file});
  TMDIChild4* w = openDatabase(session, file);
  ASSERT_TRUE(w);
  bringForward(session, w);
  const auto shown = [&](int row, int column) { return w->grid()->data(w->grid()->index(row, column)).toString(); };
  EXPECT_EQ(shown(0, 0), "2020-05-01 meeting notes");
  EXPECT_EQ(shown(0, 1), "007");
  EXPECT_EQ(shown(0, 2), "7");
  w->EditSelectModeBtn->click();
  clickCell(w, 0, 0);
  ASSERT_EQ(QApplication::focusWidget(), w->DBGrid1);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
  auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  ASSERT_TRUE(editor);
  EXPECT_EQ(editor->text(), "2020-05-01 meeting notes");
  // Home, to just past the day, and its last digit typed again.
  QTest::keyClick(editor, Qt::Key_Home);
  for (int i = 0; i < 10; ++i) QTest::keyClick(editor, Qt::Key_Right);
  QTest::keyClick(editor, Qt::Key_Backspace);
  type("2");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == w->DBGrid1; }, kPatientMs))
      << "awaited: the editor closed";
  session.prompter.answers = {QMessageBox::Yes};
  w->TSaveBtn->click();
  EXPECT_EQ(runPython(R"(
import sys, openpyxl
for row in openpyxl.load_workbook(sys.argv[1])['Notes'].iter_rows(min_row=2):
    print([(type(c.value).__name__, c.value) for c in row])
)",
                      {session.path("data/NOTES.xlsx")})
                .split('\n'),
            (QStringList{"[('str', '2020-05-02 meeting notes'), ('str', '007'), ('int', 7)]",
                         "[('str', '2021-01-01'), ('str', '12'), ('int', 12)]"}));
}
