// The workbook layer against workbooks made by python3-openpyxl (".xlsx") and python3-xlwt
// (".xls"), and what it writes read back by openpyxl.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <sys/stat.h>

#include "platform/db/Connection.h"
#include "platform/db/Workbook.h"
#include "platform/db/WorkbookMark.h"
#include "platform/foreign/Reader.h"
#include "tests/support/TestFiles.h"
#include "tests/support/RunPython.h"

using testing_support::runPython;

namespace {


const char* kMakeXlsx = R"(
import sys, datetime, openpyxl
wb = openpyxl.Workbook()
d = wb.active
d.title = 'Data'
d.append(['Name', 'Qty', 'When', 'Ok'])
d.append(['bolt', 3, datetime.date(2024, 5, 6), True])
d.append(['<b>&', 2.5, datetime.datetime(2024, 5, 6, 7, 8, 9), False])
n = wb.create_sheet('Notes')
n['A1'] = 'first note'
n['C2'] = 'gap before'
wb.save(sys.argv[1])
)";

TEST(Workbook, ReadsOpenpyxlSheetsInOrderWithTheirValues) {
  QTemporaryDir dir;
  const QString file = dir.filePath("Book1.xlsx");
  runPython(kMakeXlsx, {file});
  db::Sheets sheets;
  QString error;
  ASSERT_TRUE(db::readWorkbook(file, &sheets, &error)) << error.toStdString();
  ASSERT_EQ(sheets.size(), 2);
  EXPECT_EQ(sheets[0].name, "Data");
  EXPECT_EQ(sheets[1].name, "Notes");
  ASSERT_EQ(sheets[0].rowCount, 3);
  EXPECT_EQ(sheets[0].row(1), (QStringList{"bolt", "3", "2024-05-06", "TRUE"}));
  EXPECT_EQ(sheets[0].row(2), (QStringList{"<b>&", "2.5", "2024-05-06T07:08:09", "FALSE"}));
  ASSERT_EQ(sheets[1].rowCount, 2);
  EXPECT_EQ(sheets[1].row(0), QStringList{"first note"});
  EXPECT_EQ(sheets[1].row(1), (QStringList{"", "", "gap before"}));

  // The same file as a connection: a read-only table per sheet.
  db::Refusal why;
  auto c = db::connect(db::paramsForFile(file), &why);
  ASSERT_TRUE(c) << why.message.toStdString();
  EXPECT_EQ(c->tables(), (QStringList{"Data", "Notes"}));
  auto t = c->open("Data", &error);
  ASSERT_TRUE(t);
  EXPECT_EQ(t->value(1, 0).toString(), "bolt");
  EXPECT_TRUE(t->isReadOnly());
}

TEST(Workbook, ReadsXlwtWorkbookAndWritesXlsxOpenpyxlReads) {
  QTemporaryDir dir;
  const QString xls = dir.filePath("old.xls");
  runPython(R"(
import sys, xlwt
wb = xlwt.Workbook()
s = wb.add_sheet('Prices')
s.write(0, 0, 'item'); s.write(0, 1, 'price')
s.write(1, 0, 'tea'); s.write(1, 1, 4)
wb.add_sheet('Empty')
wb.save(sys.argv[1])
)",
         {xls});
  db::Sheets sheets;
  QString error;
  ASSERT_TRUE(db::readWorkbook(xls, &sheets, &error)) << error.toStdString();
  ASSERT_EQ(sheets.size(), 2);
  EXPECT_EQ(sheets[0].name, "Prices");
  EXPECT_EQ(sheets[0].row(1), (QStringList{"tea", "4"}));

  // A name the format refuses becomes a numbered stand-in; values keep their kind.
  sheets[1].name = "bad/name?";
  const QString out = dir.filePath("new.xlsx");
  QStringList written;
  ASSERT_TRUE(db::writeWorkbook(out, sheets, &error, &written)) << error.toStdString();
  EXPECT_EQ(written, (QStringList{"Prices", "Sheet2"}));
  EXPECT_EQ(runPython(R"(
import sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
print(wb.sheetnames, repr(wb['Prices']['A2'].value), repr(wb['Prices']['B2'].value))
)",
                   {out}),
            "['Prices', 'Sheet2'] 'tea' 4");
}

// The copy written for an ".xls" carries its mark in the workbook's own properties, as another
// program (openpyxl) reads them; a workbook without it, or one another program made, has none.
TEST(Workbook, TheCopyOfAnXlsIsMarkedInItsOwnProperties) {
  QTemporaryDir dir;
  const db::Sheets sheets{db::Sheet::fromRows("Stock", {{"Name", "Qty"}, {"bolt", "3"}})};
  QString error;
  const QString copy = dir.filePath("STOCK.xlsx");
  ASSERT_TRUE(db::writeWorkbook(copy, sheets, &error, nullptr, "STOCK.XLS")) << error.toStdString();
  EXPECT_EQ(runPython(R"(
import sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
print(wb.properties.creator, wb.properties.identifier, [c.value for c in wb['Stock'][2]], sep='|')
)",
                   {copy}),
            "Vardex|STOCK.XLS|['bolt', 3]");
  EXPECT_EQ(db::workbookCopyOf(copy), "STOCK.XLS");

  const QString plain = dir.filePath("plain.xlsx");
  ASSERT_TRUE(db::writeWorkbook(plain, sheets, &error)) << error.toStdString();
  EXPECT_EQ(db::workbookCopyOf(plain), "");
  const QString theirs = dir.filePath("theirs.xlsx");
  runPython(kMakeXlsx, {theirs});
  EXPECT_EQ(db::workbookCopyOf(theirs), "") << "openpyxl's own properties";
  // Another program's properties that name an ".xls" but not this program as their maker.
  runPython(R"(
import sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
wb.properties.identifier = 'STOCK.XLS'
wb.save(sys.argv[1])
)",
         {theirs});
  EXPECT_EQ(db::workbookCopyOf(theirs), "");
  EXPECT_EQ(db::workbookCopyOf(dir.filePath("missing.xlsx")), "");
}

// Formulas as openpyxl writes them carry no last value, and a save writes them empty: the save
// questions name their cells, sheet by sheet. A formula whose file keeps its value (2, as a
// spreadsheet program stores it), or whose text result is empty ("str"), is not named.
TEST(Workbook, TheSaveQuestionsNameFormulasWithoutAValueToKeep) {
  QTemporaryDir dir;
  const QString file = dir.filePath("sums.xlsx");
  runPython(R"(
import sys, zipfile, openpyxl
wb = openpyxl.Workbook()
s = wb.active
s.title = 'Sums'
s.append(['Name', 'Sum', 'Text', 'Kept', 'Empty'])
s.append(['b', '=1+1', '=A2&"z"', '=1+1', '=""'])
o = wb.create_sheet('Other')
o['C7'] = '=Sums!B2*2'
wb.save(sys.argv[1])
# Give D2 the value a spreadsheet program stores, E2 an empty text result.
z = zipfile.ZipFile(sys.argv[1])
parts = {n: z.read(n) for n in z.namelist()}
z.close()
xml = parts['xl/worksheets/sheet1.xml'].decode()
xml = xml.replace('<c r="D2"><f>1+1</f><v></v></c>', '<c r="D2"><f>1+1</f><v>2</v></c>')
xml = xml.replace('<c r="E2"><f>""</f><v></v></c>', '<c r="E2" t="str"><f>""</f><v></v></c>')
parts['xl/worksheets/sheet1.xml'] = xml.encode()
with zipfile.ZipFile(sys.argv[1], 'w') as out:
    for n, b in parts.items():
        out.writestr(n, b)
)",
            {file});
  EXPECT_EQ(db::formulasWithoutValueWords(file),
            "The formulas of the cells B2 and C2 of the sheet \"Sums\" and the cell C7 of the sheet \"Other\" "
            "have no last value stored in the workbook: those cells are saved empty.");
  EXPECT_EQ(db::formulasWithoutValueWords(dir.filePath("missing.xlsx")), "");
  const QString plain = dir.filePath("plain.xlsx");
  runPython(kMakeXlsx, {plain});
  EXPECT_EQ(db::formulasWithoutValueWords(plain), "");

  // xlwt's old books keep no value for a formula either: a text result with no STRING record.
  const QString old = dir.filePath("sums.xls");
  runPython(R"(
import sys, xlwt
wb = xlwt.Workbook()
s = wb.add_sheet('Sums')
for c, v in enumerate(['Name', 'Sum', 'Text']):
    s.write(0, c, v)
s.write(1, 0, 'b')
s.write(1, 1, xlwt.Formula('1+1'))
s.write(1, 2, xlwt.Formula('A2&"z"'))
s.write(2, 0, 'c')
wb.save(sys.argv[1])
)",
            {old});
  EXPECT_EQ(db::formulasWithoutValueWords(old),
            "The formulas of the cells B2 and C2 of the sheet \"Sums\" have no last value stored in the workbook: "
            "those cells are saved empty.");
  db::Sheets sheets;
  QString error;
  QString note;
  ASSERT_TRUE(db::readWorkbook(old, &sheets, &error, &note)) << error.toStdString();
  EXPECT_EQ(note, "") << "the book is not damaged";
  ASSERT_EQ(sheets.size(), 1);
  EXPECT_EQ(sheets[0].cell(2, 0), "c");
  EXPECT_EQ(sheets[0].cell(1, 1), "");
}

TEST(Workbook, FailedWriteLeavesTheOldFileAndNoLeftovers) {
  QTemporaryDir dir;
  const QString file = dir.filePath("keep.xlsx");
  testing_support::writeFile(file, "old bytes");
  db::Sheets sheets{db::Sheet::fromRows("A", {{"x"}})};
  QString error;
  // A folder that does not exist: nothing can be written, the old file is untouched.
  EXPECT_FALSE(db::writeWorkbook(dir.filePath("no/such/keep.xlsx"), sheets, &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_EQ(testing_support::readFile(file), "old bytes");
  ASSERT_TRUE(db::writeWorkbook(file, sheets, &error)) << error.toStdString();
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"keep.xlsx"});
}

TEST(Workbook, RefusesWhatIsNoWorkbook) {
  QTemporaryDir dir;
  const QString file = dir.filePath("text.xlsx");
  testing_support::writeFile(file, "not a workbook at all");
  db::Sheets sheets;
  QString error;
  EXPECT_FALSE(db::readWorkbook(file, &sheets, &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_FALSE(db::readWorkbook(dir.filePath("missing.xlsx"), &sheets, &error));
}

// Sheet names and cell texts may hold the characters that mean markup in the workbook's XML:
// written unescaped, the file is damaged for every reader.
TEST(Workbook, NamesAndTextsWithMarkupCharactersRoundTrip) {
  QTemporaryDir dir;
  const QString file = dir.filePath("marks.xlsx");
  db::Sheets sheets{db::Sheet::fromRows("R&D <1>", {{"a<b>", "\"q\" & 'a'"}, {"x]]>y", "2"}}),
                    db::Sheet::fromRows("Q&A", {{"&amp;"}})};
  QString error;
  QStringList written;
  ASSERT_TRUE(db::writeWorkbook(file, sheets, &error, &written)) << error.toStdString();
  EXPECT_EQ(written, (QStringList{"R&D <1>", "Q&A"}));

  db::Sheets back;
  ASSERT_TRUE(db::readWorkbook(file, &back, &error)) << error.toStdString();
  ASSERT_EQ(back.size(), 2);
  EXPECT_EQ(back[0].name, "R&D <1>");
  EXPECT_EQ(back[0].row(0), (QStringList{"a<b>", "\"q\" & 'a'"}));
  EXPECT_EQ(back[0].row(1), (QStringList{"x]]>y", "2"}));
  EXPECT_EQ(back[1].name, "Q&A");
  EXPECT_EQ(back[1].row(0), QStringList{"&amp;"});

  EXPECT_EQ(runPython(R"(
import sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
s = wb['R&D <1>']
print(wb.sheetnames, repr(s['A1'].value), repr(s['B1'].value), repr(s['A2'].value), repr(wb['Q&A']['A1'].value))
)",
                   {file}),
            "['R&D <1>', 'Q&A'] 'a<b>' '\"q\" & \\'a\\'' 'x]]>y' '&amp;'");
}

// This program has no windows but links the window programs' wait screen with the readers: a
// foreign read that takes longer than a moment must end without trying to show it (it used to
// abort with "Cannot create a QWidget without QApplication" on a busy machine).
TEST(Workbook, SlowForeignReadInAProgramWithoutWindowsEndsAtItsLimit) {
  QTemporaryDir dir;
  const QString pipe = dir.filePath("waits.db");
  ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
  foreign::Job job;
  job.arguments = {"paradox", pipe, dir.filePath("out.sqlite")};
  job.seconds = 2;
  EXPECT_EQ(foreign::run(job).status, foreign::Outcome::TimedOut);
}

}  // namespace
