// The workbook window over workbooks made by python3-openpyxl and python3-xlwt: work files,
// the shown sheet, saving it with the others in one write, HTML, and "Exit and Load".
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTabWidget>

#include "brontel/viewers/DatabaseTab.h"
#include "brontel/viewers/TRastel1.h"
#include "tests/brontel/app/StartedWindow.h"
#include "tests/support/TestFiles.h"

using namespace brontel;
using brontel_tests::StartedWindow;
using testing_support::readFile;
using testing_support::runProgram;

namespace {

QString python(const QString& script, const QStringList& args) {
  QByteArray out, err;
  EXPECT_EQ(runProgram("/usr/bin/python3", QStringList{"-c", script} + args, &out, &err), 0)
      << err.toStdString();
  return QString::fromUtf8(out).trimmed();
}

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
  QString book() {
    const QString file = path("Book1.xlsx");
    python(R"(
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

TEST_F(WorkbookFixture, LoadLeavesWorkFilesAndShowsTheLastSheet) {
  const QString file = book();
  w.window->ProcessFile(file);
  EXPECT_TRUE(win->isVisible());
  const QDir temp(w.window->TEMP_PATH);
  EXPECT_TRUE(temp.exists("Book1Data.xls"));
  EXPECT_TRUE(temp.exists("Book1Notes.xls"));
  EXPECT_EQ(combo()->currentText(), "Notes");
  EXPECT_EQ(cell(1, 0), "<b>&");
  EXPECT_EQ(win->findChild<QLabel*>("Label1")->text(), file);

  // Choosing a sheet shows it as stored, whatever was edited.
  edit(1, 0, "changed");
  combo()->setCurrentIndex(0);
  emit combo()->activated(0);
  EXPECT_EQ(cell(1, 0), "bolt");
}

TEST_F(WorkbookFixture, SaveWritesTheShownSheetUnderItsNameAndKeepsTheOthers) {
  const QString file = book();
  w.window->ProcessFile(file);
  edit(1, 0, "edited note");
  const QByteArray before = readFile(file);

  // No to the overwrite question: the file stays as it was.
  prompter->answers << QMessageBox::No;
  click("TSaveBtn");
  EXPECT_EQ(readFile(file), before);

  // A write that fails leaves it as it was too.
  win->session().setWriter([](const QString&, const db::Sheets&, QString* e) {
    *e = "disk full";
    return false;
  });
  prompter->answers << QMessageBox::Yes;
  click("TSaveBtn");
  EXPECT_EQ(readFile(file), before);
  EXPECT_TRUE(prompter->texts().join("\n").contains("disk full"));
  win->session().setWriter([](const QString& p, const db::Sheets& s, QString* e) {
    return db::writeWorkbook(p, s, e);
  });

  prompter->answers << QMessageBox::Yes;
  click("TSaveBtn");
  const QString read = R"(
import sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
print(wb.sheetnames, [[c.value for c in r] for r in wb['Data'].iter_rows()],
      [[c.value for c in r] for r in wb['Notes'].iter_rows()])
)";
  EXPECT_EQ(python(read, {file}),
            "['Data', 'Notes'] [['item', 'qty'], ['bolt', 5]] [['note'], ['edited note']]");
  // The grid keeps its sheet; a second save still has the other one.
  EXPECT_EQ(combo()->currentText(), "Notes");
  edit(0, 0, "heading");
  prompter->answers << QMessageBox::Yes;
  click("TSaveBtn");
  EXPECT_EQ(python(read, {file}),
            "['Data', 'Notes'] [['item', 'qty'], ['bolt', 5]] [['heading'], ['edited note']]");
}

TEST_F(WorkbookFixture, SavingOverSaysWhatIsLostAndNoOffersAnotherName) {
  const QString file = path("rich.xlsx");
  python(R"(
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
  EXPECT_EQ(python("import sys, openpyxl; ws = openpyxl.load_workbook(sys.argv[1])['Data']; "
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
  const QString file = path("old.xls");
  python(R"(
import sys, xlwt
wb = xlwt.Workbook()
s = wb.add_sheet('Prices')
s.write(0, 0, 'tea'); s.write(0, 1, 4)
wb.save(sys.argv[1])
)",
         {file});
  const QByteArray before = readFile(file);
  w.window->ProcessFile(file);
  EXPECT_EQ(cell(0, 0), "tea");
  click("TSaveBtn");
  const QString saved = path("old.xlsx");
  EXPECT_EQ(win->findChild<QLabel*>("Label1")->text(), saved);
  EXPECT_EQ(readFile(file), before);
  EXPECT_EQ(python("import sys, openpyxl; ws = openpyxl.load_workbook(sys.argv[1])['Prices']; "
                   "print(ws['A1'].value, ws['B1'].value)",
                   {saved}),
            "tea 4");
}

TEST_F(WorkbookFixture, HtmlPageIsProposedBesideTheWorkbookAndEscaped) {
  const QString file = book();
  w.window->ProcessFile(file);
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
  python(R"(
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

}  // namespace
