// The workbook window over workbooks made by python3-openpyxl and python3-xlwt: work files,
// the shown sheet, saving it with the others in one write, HTML, and "Exit and Load".
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTabWidget>
#include <QTest>
#include <functional>

#include "brontel/viewers/DatabaseTab.h"
#include "brontel/viewers/TRastel1.h"
#include "tests/brontel/app/StartedWindow.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/QtPrinting.h"
#include "tests/support/TestFiles.h"
#include "tests/support/RunPython.h"
#include "tests/support/Waits.h"
#include "tests/support/XlsBooks.h"

using namespace brontel;
using brontel_tests::StartedWindow;
using testing_support::readFile;
using testing_support::runPython;

namespace {


const QString kReadBook = R"(
import sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
print(wb.sheetnames, [[c.value for c in r] for r in wb['Data'].iter_rows()],
      [[c.value for c in r] for r in wb['Notes'].iter_rows()])
)";

// Save dialogs: the proposed path is kept, the answer is the next queued file.
struct RecordingPrompter : testing_support::ScriptedPrompter {
  QStringList proposed;
  QString saveFileName(QWidget* p, const QString& c, const QString& path, const QString& f,
                       QString* s) override {
    proposed << path;
    return ScriptedPrompter::saveFileName(p, c, path, f, s);
  }
};

struct WorkbookFixture : ::testing::Test {
  StartedWindow w;
  std::unique_ptr<RecordingPrompter> prompter;
  TRastel1* win = nullptr;

  void SetUp() override {
    ASSERT_TRUE(w.start());
    prompter = std::make_unique<RecordingPrompter>();
    w.window->show();
    win = w.window->database()->Rastel1();
  }
  void TearDown() override {
    win->close();
    prompter.reset();
  }
  QString path(const QString& name) const { return w.path(name); }
  QTableView* grid() const { return win->findChild<QTableView*>("TMSGrid1"); }
  QString cell(int r, int c) const { return grid()->model()->index(r, c).data().toString(); }
  // As a user types into a cell.
  void edit(int r, int c, const QString& text) {
    QAbstractItemModel* m = grid()->model();
    ASSERT_TRUE(m->flags(m->index(r, c)) & Qt::ItemIsEditable);
    m->setData(m->index(r, c), text);
  }
  QComboBox* combo() const { return win->findChild<QComboBox*>("CMBDATATBL"); }
  void click(const char* name) { win->findChild<QPushButton*>(name)->click(); }
  // The workbook window in front, as a user brings it there, and the window the keys go to: the
  // platform also calls it active while a list it opened (the sheet choice's) has the focus, even
  // one that has just closed.
  void activate() {
    win->activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == win; }, testing_support::kPatientMs));
  }
  // As a user types: a click on the cell, F2, the text and Enter, into what has the keyboard.
  void typeInto(int r, int c, const QString& text) {
    activate();
    QTableView* g = grid();
    const QRect at = g->visualRect(g->model()->index(r, c));
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, at.center());
    ASSERT_EQ(QApplication::focusWidget(), g);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_TRUE(editor);
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    // The grid takes what was typed once the key has gone round.
    ASSERT_TRUE(QTest::qWaitFor([&] { return cell(r, c) == text; }, testing_support::kPatientMs));
  }
  // As a user picks a sheet: the combo's list opened by a click, the entry chosen by keys.
  void chooseSheet(int position) {
    activate();
    QTest::mouseClick(combo(), Qt::LeftButton);
    QWidget* list = QApplication::focusWidget();
    ASSERT_TRUE(list && list != combo());
    // The keys go to the list once it is on the screen, as a user sees it before choosing.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list->window()));
    const int from = combo()->currentIndex();
    for (int i = from; i < position; ++i) QTest::keyClick(list, Qt::Key_Down);
    for (int i = from; i > position; --i) QTest::keyClick(list, Qt::Key_Up);
    QTest::keyClick(list, Qt::Key_Return);
  }
  // An old-format workbook (xlwt) of one sheet, "Prices": "tea" and 4 in its first row.
  QString oldBook(const QString& name) {
    const QString file = path(name);
    runPython(R"(
import sys, xlwt
wb = xlwt.Workbook()
s = wb.add_sheet('Prices')
s.write(0, 0, 'tea'); s.write(0, 1, 4)
wb.save(sys.argv[1])
)",
              {file});
    return file;
  }
  // The first row of "Prices" in a saved ".xlsx", as openpyxl reads it.
  static QString pricesIn(const QString& xlsx) {
    return runPython("import sys, openpyxl; ws = openpyxl.load_workbook(sys.argv[1])['Prices']; "
                     "print(ws['A1'].value, ws['B1'].value)",
                     {xlsx});
  }
  QString book() {
    const QString file = path("Book1.xlsx");
    runPython(R"(
import sys, openpyxl
wb = openpyxl.Workbook()
d = wb.active
d.title = 'Data'
d.append(['item', 'qty'])
d.append(['bolt', 5])
n = wb.create_sheet('Notes')
n.append(['note'])
n.append(['<b>&'])
wb.save(sys.argv[1])
)",
           {file});
    return file;
  }
};

TEST_F(WorkbookFixture, LoadLeavesWorkFilesAndShowsTheFirstSheet) {
  const QString file = book();
  w.window->ProcessFile(file);
  EXPECT_TRUE(win->isVisible());
  const QDir temp(w.window->TEMP_PATH);
  EXPECT_TRUE(temp.exists("Book1Data.xls"));
  EXPECT_TRUE(temp.exists("Book1Notes.xls"));
  EXPECT_EQ(combo()->currentText(), "Data");
  EXPECT_EQ(cell(1, 0), "bolt");
  EXPECT_EQ(win->findChild<QLabel*>("Label1")->text(), file);

  // Choosing a sheet shows it as stored.
  chooseSheet(1);
  EXPECT_EQ(combo()->currentText(), "Notes");
  EXPECT_EQ(cell(1, 0), "<b>&");
  EXPECT_TRUE(prompter->messages.isEmpty());
}

// Workbooks that name no sheet (made so: an ".xlsx" whose book lists none, an ".xls" whose
// workbook stream holds no sheet record) are said to have none, as the database window says,
// not shown as an empty grid; the window keeps what it showed.
TEST_F(WorkbookFixture, WorkbookWithoutSheetsIsSaidToHaveNone) {
  const QString good = book();
  const QString xlsx = path("none.xlsx");
  runPython(R"(
import sys, zipfile
z = zipfile.ZipFile(sys.argv[1], 'w')
z.writestr('xl/workbook.xml', '<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheets/></workbook>')
z.writestr('xl/_rels/workbook.xml.rels', '<Relationships/>')
z.close()
)",
         {xlsx});
  const QString xls = path("none.xls");
  runPython(R"(
import sys, struct
def rec(i, d): return struct.pack('<HH', i, len(d)) + d
stream = rec(0x0809, struct.pack('<HHHHII', 0x0600, 5, 0x0DBB, 0x07CC, 0, 6)) + rec(0x0042, struct.pack('<H', 1200)) + rec(0x000A, b'')
stream += b'\0' * (4096 - len(stream))
n = len(stream) // 512
fat = [0xFFFFFFFD, 0xFFFFFFFE] + [3 + i if i < n - 1 else 0xFFFFFFFE for i in range(n)]
fat += [0xFFFFFFFF] * (128 - len(fat))
head = b'\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1' + b'\0' * 16 + struct.pack('<HHHHH', 0x3E, 3, 0xFFFE, 9, 6) + b'\0' * 6
head += struct.pack('<IIIIIIIII', 0, 1, 1, 0, 4096, 0xFFFFFFFE, 0, 0xFFFFFFFE, 0)
head += struct.pack('<I', 0) + b'\xFF' * (4 * 108)
def entry(name, kind, start, size, child=0xFFFFFFFF):
    u = name.encode('utf-16-le') + b'\0\0'
    return u.ljust(64, b'\0') + struct.pack('<HBBIII', len(u), kind, 1, 0xFFFFFFFF, 0xFFFFFFFF, child) + b'\0' * 36 + struct.pack('<III', start, size, 0)
directory = (entry('Root Entry', 5, 0xFFFFFFFE, 0, 1) + entry('Workbook', 2, 2, len(stream))).ljust(512, b'\0')
open(sys.argv[1], 'wb').write(head + b''.join(struct.pack('<I', x) for x in fat) + directory + stream)
import xlrd
assert xlrd.open_workbook(sys.argv[1]).nsheets == 0
)",
         {xls});
  w.window->ProcessFile(good);
  ASSERT_EQ(combo()->currentText(), "Data");
  for (const QString& file : {xlsx, xls}) {
    SCOPED_TRACE(file.toStdString());
    const qsizetype before = prompter->messages.size();
    prompter->files << file;
    click("TOpenBtn");
    ASSERT_EQ(prompter->messages.size(), before + 1);
    EXPECT_EQ(prompter->texts().last(), "The workbook has no sheets.");
    EXPECT_EQ(win->findChild<QLabel*>("Label1")->text(), good);
    EXPECT_EQ(combo()->currentText(), "Data");
    EXPECT_EQ(cell(1, 0), "bolt");
  }
}

// What the user typed into a sheet is not dropped by choosing another one without a question:
// Cancel keeps it, No lets it go, Yes saves it first.
TEST_F(WorkbookFixture, ChoosingAnotherSheetAsksBeforeTypedChangesGo) {
  const QString file = book();
  w.window->ProcessFile(file);
  const QByteArray before = readFile(file);
  typeInto(1, 0, "nut");

  prompter->answers << QMessageBox::Cancel;
  chooseSheet(1);
  ASSERT_EQ(prompter->messages.size(), 1);
  EXPECT_EQ(prompter->texts().last(),
            "The sheet \"Data\" has changes that are not saved.\n\nSave them before showing the sheet \"Notes\"?");
  EXPECT_EQ(combo()->currentText(), "Data");
  EXPECT_EQ(cell(1, 0), "nut");
  EXPECT_EQ(readFile(file), before);

  prompter->answers << QMessageBox::No;
  chooseSheet(1);
  EXPECT_EQ(prompter->messages.size(), 2);
  EXPECT_EQ(combo()->currentText(), "Notes");
  EXPECT_EQ(cell(1, 0), "<b>&");
  EXPECT_EQ(readFile(file), before);

  // Yes: saved (after the overwrite question) under its own name, then the other is shown.
  typeInto(1, 0, "memo");
  prompter->answers << QMessageBox::Yes << QMessageBox::Yes;
  chooseSheet(0);
  EXPECT_EQ(combo()->currentText(), "Data");
  EXPECT_EQ(cell(1, 0), "bolt");
  EXPECT_EQ(runPython(kReadBook, {file}),
            "['Data', 'Notes'] [['item', 'qty'], ['bolt', 5]] [['note'], ['memo']]");
  // Nothing typed since: the next choice asks nothing.
  const qsizetype asked = prompter->messages.size();
  chooseSheet(1);
  EXPECT_EQ(prompter->messages.size(), asked);
  EXPECT_EQ(cell(1, 0), "memo");

  // Closing the window asks the same.
  const QByteArray saved = readFile(file);
  typeInto(1, 0, "late");
  prompter->answers << QMessageBox::Cancel;
  win->close();
  EXPECT_TRUE(win->isVisible());
  EXPECT_EQ(prompter->texts().last(),
            "The sheet \"Notes\" has changes that are not saved.\n\nSave them before the window closes?");
  prompter->answers << QMessageBox::No;
  win->close();
  EXPECT_FALSE(win->isVisible());
  EXPECT_EQ(readFile(file), saved);
}

// An Open that fails leaves the window on its workbook: a save afterwards writes that
// workbook's sheets under their names, not the grid alone as "Sheet1".
TEST_F(WorkbookFixture, AFailedOpenLeavesTheWindowAsItWas) {
  const QString file = book();
  w.window->ProcessFile(file);
  typeInto(1, 0, "nut");
  const QString damaged = path("damaged.xlsx");
  testing_support::writeFile(damaged, "no workbook here");
  prompter->files << damaged;
  prompter->answers << QMessageBox::No;  // the typed change may go: the open is what fails
  click("TOpenBtn");
  EXPECT_TRUE(prompter->texts().last().contains("damaged.xlsx")) << prompter->texts().last().toStdString();
  EXPECT_EQ(win->findChild<QLabel*>("Label1")->text(), file);
  ASSERT_EQ(combo()->count(), 2);
  EXPECT_EQ(combo()->currentText(), "Data");
  EXPECT_EQ(cell(1, 0), "nut");

  prompter->answers << QMessageBox::Yes;
  click("TSaveBtn");
  EXPECT_EQ(runPython(kReadBook, {file}),
            "['Data', 'Notes'] [['item', 'qty'], ['nut', 5]] [['note'], ['<b>&']]");
  EXPECT_EQ(readFile(damaged), "no workbook here");

  // The same from the Database tab: no window over a workbook that cannot be read.
  win->close();
  const qsizetype before = prompter->messages.size();
  w.window->ProcessFile(damaged);
  EXPECT_FALSE(win->isVisible());
  EXPECT_GT(prompter->messages.size(), before);
}

TEST_F(WorkbookFixture, SaveWritesTheShownSheetUnderItsNameAndKeepsTheOthers) {
  const QString file = book();
  w.window->ProcessFile(file);
  chooseSheet(1);
  edit(1, 0, "edited note");
  const QByteArray before = readFile(file);

  // No to the overwrite question: the file stays as it was.
  prompter->answers << QMessageBox::No;
  click("TSaveBtn");
  EXPECT_EQ(readFile(file), before);

  // A write that fails leaves it as it was too.
  win->session().setWriter([](const QString&, const db::Sheets&, QString* e, const QString&) {
    *e = "disk full";
    return false;
  });
  prompter->answers << QMessageBox::Yes;
  click("TSaveBtn");
  EXPECT_EQ(readFile(file), before);
  EXPECT_TRUE(prompter->texts().join("\n").contains("disk full"));
  win->session().setWriter([](const QString& p, const db::Sheets& s, QString* e, const QString& copyOf) {
    return db::writeWorkbook(p, s, e, nullptr, copyOf);
  });

  prompter->answers << QMessageBox::Yes;
  click("TSaveBtn");
  const QString read = R"(
import sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
print(wb.sheetnames, [[c.value for c in r] for r in wb['Data'].iter_rows()],
      [[c.value for c in r] for r in wb['Notes'].iter_rows()])
)";
  EXPECT_EQ(runPython(read, {file}),
            "['Data', 'Notes'] [['item', 'qty'], ['bolt', 5]] [['note'], ['edited note']]");
  // The grid keeps its sheet; a second save still has the other one.
  EXPECT_EQ(combo()->currentText(), "Notes");
  edit(0, 0, "heading");
  prompter->answers << QMessageBox::Yes;
  click("TSaveBtn");
  EXPECT_EQ(runPython(read, {file}),
            "['Data', 'Notes'] [['item', 'qty'], ['bolt', 5]] [['heading'], ['edited note']]");
}

TEST_F(WorkbookFixture, SavingOverSaysWhatIsLostAndNoOffersAnotherName) {
  const QString file = path("rich.xlsx");
  runPython(R"(
import sys, openpyxl
from openpyxl.chart import BarChart, Reference
from openpyxl.styles import Font
wb = openpyxl.Workbook()
ws = wb.active
ws.title = 'Data'
ws.append(['qty', 2])
ws.append(['sum', '=B1*2'])
ws['A1'].font = Font(bold=True)
chart = BarChart()
chart.add_data(Reference(ws, min_col=2, min_row=1, max_row=2))
ws.add_chart(chart, 'D2')
wb.save(sys.argv[1])
)",
         {file});
  w.window->ProcessFile(file);
  edit(0, 0, "amount");
  const QByteArray before = readFile(file);

  // No, and no other name given: nothing is written anywhere.
  prompter->answers << QMessageBox::No;
  click("TSaveBtn");
  EXPECT_EQ(readFile(file), before);
  const QString question = prompter->texts().last();
  EXPECT_TRUE(question.startsWith("File " + file + " already exists\nOk to overwrite ?")) << question.toStdString();
  EXPECT_TRUE(question.contains("the formulas, formatting and charts of this workbook will be lost"))
      << question.toStdString();
  EXPECT_EQ(prompter->saveDialogs.size(), 1);

  // No, then another name: the sheets go there and the workbook stays whole.
  const QString copy = path("values");
  prompter->answers << QMessageBox::No;
  prompter->files << copy;
  click("TSaveBtn");
  EXPECT_EQ(readFile(file), before);
  EXPECT_EQ(win->findChild<QLabel*>("Label1")->text(), copy + ".xlsx");
  EXPECT_EQ(runPython("import sys, openpyxl; ws = openpyxl.load_workbook(sys.argv[1])['Data']; "
                   "print(ws['A1'].value, ws['B1'].value)",
                   {copy + ".xlsx"}),
            "amount 2");

  // Saving over that copy, which holds values only, loses nothing more: the question says so.
  prompter->answers << QMessageBox::Yes;
  click("TSaveBtn");
  EXPECT_FALSE(prompter->texts().last().contains("will be lost")) << prompter->texts().last().toStdString();
}

TEST_F(WorkbookFixture, OneCellInTheFarCornerShowsAtOnceAndWorkOverEveryCellIsRefused) {
  const QString file = path("far.xlsx");
  db::Sheet far;
  far.name = "Far";
  far.setCell(db::Sheet::kMaxRows - 1, db::Sheet::kMaxColumns - 1, "far");
  QString error;
  ASSERT_TRUE(db::writeWorkbook(file, {far}, &error)) << error.toStdString();
  w.window->ProcessFile(file);
  ASSERT_TRUE(win->isVisible());
  EXPECT_EQ(grid()->model()->rowCount(), db::Sheet::kMaxRows);
  EXPECT_EQ(grid()->model()->columnCount(), db::Sheet::kMaxColumns);
  EXPECT_EQ(cell(db::Sheet::kMaxRows - 1, db::Sheet::kMaxColumns - 1), "far");
  EXPECT_EQ(cell(0, 0), "");
  // Painted at its start and at its far corner.
  grid()->viewport()->grab();
  grid()->scrollTo(grid()->model()->index(db::Sheet::kMaxRows - 1, db::Sheet::kMaxColumns - 1));
  grid()->viewport()->grab();

  // A copy of every position into the Database tab's grid would not fit: a message, and the
  // window stays as it was.
  const qsizetype before = prompter->messages.size();
  click("TExitBtn");
  ASSERT_EQ(prompter->messages.size(), before + 1);
  EXPECT_TRUE(prompter->texts().last().contains("too large to load into the Database tab's grid"));
  EXPECT_TRUE(win->isVisible());
  EXPECT_EQ(cell(db::Sheet::kMaxRows - 1, db::Sheet::kMaxColumns - 1), "far");
}

TEST_F(WorkbookFixture, OldFormatWorkbookIsSavedAsXlsxBesideIt) {
  const QString file = oldBook("old.xls");
  const QByteArray before = readFile(file);
  w.window->ProcessFile(file);
  EXPECT_EQ(cell(0, 0), "tea");
  click("TSaveBtn");
  const QString saved = path("old.xlsx");
  EXPECT_EQ(win->findChild<QLabel*>("Label1")->text(), saved);
  EXPECT_EQ(readFile(file), before);
  EXPECT_EQ(pricesIn(saved), "tea 4");
}

// A damaged ".xls" is shown as far as its records go, and the status line beside its path says
// so, naming the file and the cells; a whole workbook shown after it says nothing, whether it
// comes from the Database tab or from Open.
TEST_F(WorkbookFixture, ADamagedOldWorkbookIsShownAndTheStatusLineSaysSo) {
  const QString damaged = path("damaged.xls"), whole = path("whole.xls");
  testing_support::makeDamagedBook(damaged, "long");
  testing_support::makeDamagedBook(whole, "whole");
  const QString says = "damaged.xls: the workbook is damaged: its sheet \"Data\" at A2; those cells are read as far "
                       "as its records hold them.";
  auto* note = win->findChild<QLabel*>("Label2");
  ASSERT_TRUE(note);
  w.window->ProcessFile(damaged);
  ASSERT_TRUE(win->isVisible());
  EXPECT_EQ(cell(1, 0), "abc");
  EXPECT_EQ(win->findChild<QLabel*>("Label1")->text(), damaged);
  EXPECT_TRUE(note->isVisible());
  EXPECT_EQ(note->text(), says);
  EXPECT_EQ(note->toolTip(), says) << "cut short on a narrow window, it is whole in the tooltip";

  prompter->files << whole;
  click("TOpenBtn");
  EXPECT_EQ(cell(1, 0), "Bergen");
  EXPECT_EQ(note->text(), QString()) << "a whole workbook says nothing";

  prompter->files << damaged;
  click("TOpenBtn");
  EXPECT_EQ(cell(1, 0), "abc");
  EXPECT_EQ(note->text(), says);
  EXPECT_TRUE(prompter->messages.isEmpty()) << prompter->texts().join('|').toStdString();
}

// An ".xls" beside another workbook of its name (an ".xlsx" with formulas that this program did
// not write): the save's question says plainly that it is another workbook, and Enter, which
// answers No, leaves it byte for byte. The copy this window writes is marked as the ".xls"'s: a
// later save over it says so, and Enter replaces it.
TEST_F(WorkbookFixture, AnXlsBesideAnotherWorkbookOfItsNameIsNotSavedOverItOnEnter) {
  const QString xls = oldBook("calc.xls"), xlsx = path("calc.xlsx");
  runPython(R"(
import sys, openpyxl
wb = openpyxl.Workbook()
ws = wb.active
ws.title = 'Sums'
ws['A1'] = 2
ws['A2'] = '=A1*3'
wb.save(sys.argv[1])
)",
            {xlsx});
  const QByteArray theirs = readFile(xlsx);
  w.window->ProcessFile(xls);
  typeInto(0, 1, "5");

  click("TSaveBtn");  // Enter on the question; no other name given
  EXPECT_TRUE(readFile(xlsx) == theirs) << "calc.xlsx was replaced";
  EXPECT_EQ(prompter->texts().last(),
            "File " + xlsx + " already exists\nOk to overwrite ?\n\ncalc.xlsx already exists and is not a copy of "
            "calc.xls made here: it is another workbook, and saving replaces it and its formulas.\n\nNo saves the "
            "workbook under another name.");
  EXPECT_EQ(prompter->saveDialogs.size(), 1) << "No offers another name";

  // With the other workbook gone, the save writes the copy; saved again from the ".xls", the
  // question names it as that copy, and Enter replaces it.
  ASSERT_TRUE(QFile::rename(xlsx, path("theirs.xlsx")));
  const qsizetype asked = prompter->messages.size();
  click("TSaveBtn");
  EXPECT_EQ(prompter->messages.size(), asked) << prompter->texts().last().toStdString();
  ASSERT_EQ(win->findChild<QLabel*>("Label1")->text(), xlsx);
  w.window->ProcessFile(xls);
  ASSERT_EQ(win->findChild<QLabel*>("Label1")->text(), xls);
  typeInto(0, 1, "6");
  click("TSaveBtn");
  const QString question = prompter->texts().last();
  EXPECT_TRUE(question.contains("It is the copy of calc.xls saved here before.")) << question.toStdString();
  EXPECT_FALSE(question.contains("another workbook")) << question.toStdString();
  EXPECT_EQ(pricesIn(xlsx), "tea 6");
}

TEST_F(WorkbookFixture, HtmlPageIsProposedBesideTheWorkbookAndEscaped) {
  const QString file = book();
  w.window->ProcessFile(file);
  chooseSheet(1);
  const QString page = path("Book1.htm");
  prompter->files << page;
  click("TCrtHTMLBtn");
  EXPECT_EQ(prompter->proposed, QStringList{page});
  const QString html = QString::fromUtf8(readFile(page));
  EXPECT_TRUE(html.contains("<td>&lt;b&gt;&amp;</td>"));
  EXPECT_FALSE(html.contains("<b>&"));

  // An existing page is replaced only after a Yes.
  testing_support::writeFile(page, "keep");
  prompter->files << page;
  prompter->answers << QMessageBox::No;
  click("TCrtHTMLBtn");
  EXPECT_EQ(readFile(page), "keep");
}

TEST_F(WorkbookFixture, ExitAndLoadFillsGrid3PastItsColumns) {
  const QString file = path("wide.xlsx");
  runPython(R"(
import sys, openpyxl
wb = openpyxl.Workbook()
ws = wb.active
for r in range(10):
    ws.append(['r%dc%d' % (r, c) for c in range(30)])
wb.save(sys.argv[1])
)",
         {file});
  w.window->ProcessFile(file);
  click("TExitBtn");
  auto* g3 = w.window->database()->Grid3();
  EXPECT_EQ(g3->rowCount(), 11);
  EXPECT_EQ(g3->columnCount(), 30);
  EXPECT_EQ(g3->item(9, 29)->text(), "r9c29");
  EXPECT_FALSE(g3->isHidden());
  EXPECT_EQ(w.window->activeTab(), w.window->database());
  EXPECT_FALSE(win->isVisible());
}

// "Exit and Load" of another workbook than the one the tab handed over: the tab names the
// workbook whose sheet it shows, and its copy of the sheet takes no typing that would reach no
// file. What was typed in the window is saved or let go knowingly before the window closes.
TEST_F(WorkbookFixture, ExitAndLoadNamesTheWorkbookItShowsAndItsCopyTakesNoTyping) {
  const QString first = book();
  const QString other = path("other.xlsx");
  runPython("import sys, openpyxl\nwb = openpyxl.Workbook()\nws = wb.active\nws.title = 'Other'\n"
         "ws.append(['x', 'y'])\nwb.save(sys.argv[1])\n",
         {other});
  w.window->ProcessFile(first);
  prompter->files << other;
  click("TOpenBtn");
  EXPECT_EQ(combo()->currentText(), "Other");
  typeInto(0, 0, "typed");

  prompter->answers << QMessageBox::Cancel;
  click("TExitBtn");
  ASSERT_EQ(prompter->messages.size(), 1);
  EXPECT_EQ(prompter->texts().last(),
            "The sheet \"Other\" has changes that are not saved.\n\nSave them before showing the Database tab?");
  EXPECT_TRUE(win->isVisible());
  prompter->answers << QMessageBox::No;
  click("TExitBtn");
  EXPECT_FALSE(win->isVisible());

  auto* g3 = w.window->database()->Grid3();
  ASSERT_FALSE(g3->isHidden());
  EXPECT_EQ(g3->item(0, 1)->text(), "y");
  EXPECT_EQ(w.window->DATABASE_FILE, other);
  EXPECT_EQ(w.window->PRINT_PATH, other);
  EXPECT_TRUE(w.window->Label1()->text().startsWith(other + "  (sheet \"Other\", read-only here"))
      << w.window->Label1()->text().toStdString();

  w.window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(w.window.get()));
  QTest::mouseClick(g3->viewport(), Qt::LeftButton, {}, g3->visualItemRect(g3->item(0, 1)).center());
  ASSERT_EQ(QApplication::focusWidget(), g3);
  QTest::keyClicks(QApplication::focusWidget(), "zzz");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
  QTest::keyClicks(QApplication::focusWidget(), "q");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  EXPECT_EQ(g3->item(0, 1)->text(), "y");
  EXPECT_EQ(runPython("import sys, openpyxl; print(openpyxl.load_workbook(sys.argv[1])['Other']['A1'].value)", {other}),
            "x");
}

// Temp has no room for the work files (its disk is full, made so by a file-size limit): the
// workbook is shown all the same, as reading needs no write, and nothing is said about files the
// user never asked for. No work file is left, not even one of an earlier workbook of the same
// names, and a later save takes the other sheet as it was read.
TEST_F(WorkbookFixture, AWorkbookIsShownWhenTempHasNoRoomForItsWorkFiles) {
  const QString file = book();
  const QString stale = w.window->TEMP_PATH + "/Book1Notes.xls";
  runPython("import sys, openpyxl\nwb = openpyxl.Workbook()\nws = wb.active\nws.title = 'Notes'\n"
            "ws.append(['stale'])\nwb.save(sys.argv[1])\n",
            {stale});
  {
    testing_support::FileSizeLimit full(512);
    ASSERT_TRUE(full.ok());
    w.window->ProcessFile(file);
  }
  EXPECT_EQ(prompter->texts(), QStringList());
  ASSERT_TRUE(win->isVisible());
  EXPECT_EQ(win->findChild<QLabel*>("Label1")->text(), file);
  EXPECT_EQ(combo()->count(), 2);
  EXPECT_EQ(combo()->currentText(), "Data");
  EXPECT_EQ(cell(1, 0), "bolt");
  EXPECT_EQ(w.window->DATABASE_FILE, file);
  EXPECT_EQ(QDir(w.window->TEMP_PATH).entryList({"Book1*"}, QDir::Files), QStringList());

  typeInto(1, 0, "nut");
  prompter->answers << QMessageBox::Yes;
  click("TSaveBtn");
  EXPECT_EQ(prompter->texts().size(), 1) << prompter->texts().join("\n").toStdString();
  EXPECT_EQ(runPython(kReadBook, {file}),
            "['Data', 'Notes'] [['item', 'qty'], ['nut', 5]] [['note'], ['<b>&']]");
}

// A workbook that cannot be shown, opened from the Database tab's Open button or by the
// dispatcher, leaves the tab as it was: the table it showed, its table box and its file.
TEST_F(WorkbookFixture, AWorkbookThatCannotBeShownLeavesTheDatabaseTabAsItWas) {
  const QString table = path("stock.sdb");
  runPython("import sys, sqlite3\ndb = sqlite3.connect(sys.argv[1])\n"
            "db.execute('CREATE TABLE items (name TEXT)')\ndb.execute(\"INSERT INTO items VALUES ('bolt')\")\n"
            "db.commit()\n",
            {table});
  const QString damaged = path("damaged.xlsx");
  testing_support::writeFile(damaged, "no workbook here");
  const struct {
    const char* way;
    std::function<void()> open;
  } ways[] = {
      {"the dispatcher", [&] { w.window->ProcessFile(damaged); }},
      {"the Open button",
       [&] {
         prompter->files << damaged;
         w.window->findChild<QPushButton*>("DBOpenBtn")->click();
       }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.way);
    w.window->ProcessFile(table);
    auto* grid = w.window->findChild<QTableView*>("Grid1");
    ASSERT_TRUE(grid->isVisible());
    prompter->messages.clear();
    way.open();
    ASSERT_EQ(prompter->messages.size(), 1);
    EXPECT_TRUE(prompter->texts()[0].contains(damaged)) << prompter->texts()[0].toStdString();
    EXPECT_FALSE(win->isVisible());
    EXPECT_TRUE(grid->isVisible()) << "the tab was emptied";
    ASSERT_EQ(grid->model()->rowCount(), 1);
    EXPECT_EQ(grid->model()->index(0, 0).data().toString(), "bolt");
    auto* tables = w.window->findChild<QWidget*>("TabDatabase")->findChild<QComboBox*>("CMBDATATBL");
    EXPECT_EQ(tables->currentText(), "items");
    EXPECT_EQ(w.window->DATABASE_FILE, table);
    EXPECT_EQ(w.window->PRINT_PATH, table);
  }
}

}  // namespace

// A workbook cell holds at most 32,767 characters, and every reader, this program's too, refuses
// a workbook with a longer one: typing onto a cell of 32,000 characters, or pasting into its
// editor, past the bound is refused with the reason and the file keeps its bytes (cmp); exactly
// the bound is taken and saved, as openpyxl reads it.
TEST_F(WorkbookFixture, ACellPastWhatACellHoldsIsRefusedAsTypedOrPasted) {
  const QString file = path("Long.xlsx");
  runPython(R"(
import sys, openpyxl
wb = openpyxl.Workbook()
s = wb.active
s.title = 'Long'
s['A1'] = ('x' * 99 + '\n') * 320
wb.save(sys.argv[1])
)",
            {file});
  const QString original = path("original.xlsx");
  ASSERT_TRUE(QFile::copy(file, original));
  struct Case {
    const char* how;
    int added;  // characters put after the cell's 32,000
    bool taken;
  };
  const Case cases[] = {{"typed", 768, false}, {"pasted", 768, false}, {"typed", 767, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.how) + " " + std::to_string(c.added));
    prompter->messages.clear();
    w.window->ProcessFile(file);
    activate();
    QTableView* g = grid();
    ASSERT_EQ(cell(0, 0).size(), 32000);
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(0, 0)).center());
    ASSERT_EQ(QApplication::focusWidget(), g);
    QTest::keyClick(g, Qt::Key_F2);
    QWidget* editor = QApplication::focusWidget();
    ASSERT_EQ(editor->objectName(), "MemoEditor");
    const QString more(c.added, u'y');
    if (QByteArray(c.how) == "typed") {
      QTest::keyClick(editor, Qt::Key_End, Qt::ControlModifier);
      QTest::keyClicks(editor, more);
    } else {
      QApplication::clipboard()->setText(cell(0, 0) + more);
      QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
      QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
    }
    QTest::keyClick(editor, Qt::Key_Return);
    if (!c.taken) {
      // Said once the editor has gone.
      ASSERT_TRUE(QTest::qWaitFor([&] { return !prompter->messages.isEmpty(); }, testing_support::kPatientMs))
          << "awaited: the reason";
      EXPECT_EQ(prompter->texts(),
                QStringList{"A workbook cell holds at most 32,767 characters; this text has 32,768."});
      EXPECT_EQ(cell(0, 0).size(), 32000);
      EXPECT_EQ(testing_support::runProgram("/usr/bin/cmp", {original, file}), 0);
    } else {
      ASSERT_TRUE(QTest::qWaitFor([&] { return cell(0, 0).size() == 32767; }, testing_support::kPatientMs))
          << "awaited: the cell took the text";
      EXPECT_TRUE(prompter->messages.isEmpty()) << prompter->texts().join('|').toStdString();
      prompter->answers << QMessageBox::Yes;
      click("TSaveBtn");
      EXPECT_EQ(runPython("import sys, openpyxl; v = openpyxl.load_workbook(sys.argv[1])['Long']['A1'].value; "
                          "print(len(v), v.count('y'))",
                          {file}),
                "32767 767");
    }
  }
}
