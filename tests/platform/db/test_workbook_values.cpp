// Cell values as other programs wrote them, read as python3-openpyxl and python3-xlrd read the
// same files, and written back with their types: numbers, dates in both date systems, true and
// false, texts of digits, the stored results of formulas in old workbooks.
#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <functional>
#include <random>

#include "platform/db/Connection.h"
#include "platform/db/Workbook.h"
#include "platform/safefile/Replace.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/QtPrinting.h"
#include "tests/support/TestFiles.h"
#include "tests/support/RunPython.h"

using testing_support::runPython;

namespace {


// Every filled cell as "Sheet!B3=text" in the texts this program shows (numbers as Python's
// repr without ".0", dates in ISO form, TRUE/FALSE, errors by their names); with "typed", each
// text after the type openpyxl gives it.
const char* kDump = R"(
import sys, datetime
def num(v):
    r = repr(float(v))
    return r[:-2] if r.endswith('.0') else r
def iso(d):
    if isinstance(d, datetime.datetime):
        return d.date().isoformat() if d.time() == datetime.time(0) else d.strftime('%Y-%m-%dT%H:%M:%S')
    return d.isoformat()
path, typed = sys.argv[1], len(sys.argv) > 2
out = []
if path.endswith('.xlsx'):
    import openpyxl
    wb = openpyxl.load_workbook(path, data_only=True)
    if typed:
        out.append('epoch ' + str(wb.epoch.year))
    for ws in wb.worksheets:
        for row in ws.iter_rows():
            for c in row:
                v = c.value
                if v is None or v == '':
                    continue
                if isinstance(v, bool): t = 'TRUE' if v else 'FALSE'
                elif isinstance(v, (int, float)): t = num(v)
                elif isinstance(v, (datetime.datetime, datetime.date)): t = iso(v)
                else: t = str(v)
                kind = (type(v).__name__.replace('int', 'number').replace('float', 'number') + ':') if typed else ''
                out.append('%s!%s%d=%s%s' % (ws.title, c.column_letter, c.row, kind, t))
else:
    import xlrd
    wb = xlrd.open_workbook(path, formatting_info=True)
    for ws in wb.sheets():
        for r in range(ws.nrows):
            for c in range(ws.ncols):
                cell = ws.cell(r, c)
                if cell.ctype == xlrd.XL_CELL_BOOLEAN: t = 'TRUE' if cell.value else 'FALSE'
                elif cell.ctype == xlrd.XL_CELL_ERROR: t = xlrd.error_text_from_code[cell.value]
                elif cell.ctype == xlrd.XL_CELL_DATE: t = iso(xlrd.xldate.xldate_as_datetime(cell.value, wb.datemode))
                elif cell.ctype == xlrd.XL_CELL_NUMBER: t = num(cell.value)
                else: t = cell.value
                if t != '':
                    out.append('%s!%s%d=%s' % (ws.name, xlrd.formula.colname(c), r + 1, t))
print('\n'.join(sorted(out)))
)";

QStringList theirs(const QString& path, bool typed = false) {
  return runPython(kDump, typed ? QStringList{path, "typed"} : QStringList{path}).split('\n');
}

QString cellName(int row, int column) {
  QString letters;
  for (int c = column + 1; c > 0; c = (c - 1) / 26) letters.prepend(QChar(u'A' + (c - 1) % 26));
  return letters + QString::number(row + 1);
}

QStringList ours(const QString& path) {
  db::Sheets sheets;
  QString error;
  EXPECT_TRUE(db::readWorkbook(path, &sheets, &error)) << error.toStdString();
  QStringList lines;
  for (const db::Sheet& s : sheets)
    for (qint64 i = 0; i < s.cells.size(); ++i)
      lines << s.name + "!" + cellName(s.cells.rowAt(i), s.cells.columnAt(i)) + "=" + s.textAt(i);
  lines.sort();
  return lines;
}

// A workbook as many writers store it: numbers with 17 significant digits, dates with a
// date format, true/false, texts of digits.
const char* kMake1900 = R"(
import sys, datetime, zipfile, openpyxl
wb = openpyxl.Workbook()
d = wb.active
d.title = 'Data'
d.append(['Name', 'Qty', 'When', 'Ok', 'Code'])
d.append(['bolt', 4.4, datetime.date(2016, 5, 23), True, '123456'])
d.append(['nut', 0.1 + 0.2, datetime.datetime(2024, 5, 6, 7, 8, 9), False, '00123'])
d.append(['big', 1e20, datetime.date(1900, 1, 15), None, '-2.5'])
d.append(['wide', 123456789012, datetime.date(1900, 3, 1), None, 'text'])
d.append(['tiny', 1.5e-05, None, None, ' 7'])
n = wb.create_sheet('More')
n['B2'] = 3
n['C3'] = 'x'
wb.save(sys.argv[1] + '.tmp')
zin = zipfile.ZipFile(sys.argv[1] + '.tmp')
zout = zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED)
seen = 0
for item in zin.infolist():
    data = zin.read(item.filename)
    if item.filename == 'xl/worksheets/sheet1.xml':
        seen = data.count(b'<v>4.4</v>')
        data = data.replace(b'<v>4.4</v>', b'<v>4.4000000000000004</v>')
    zout.writestr(item, data)
zout.close()
assert seen == 1, seen
)";

// Dates counted from 1904, as spreadsheet programs of one maker wrote them.
const char* kMake1904 = R"(
import sys, datetime, openpyxl
from openpyxl.utils.datetime import CALENDAR_MAC_1904
wb = openpyxl.Workbook()
wb.epoch = CALENDAR_MAC_1904
d = wb.active
d.title = 'Mac'
d.append(['Day', 'At', 'Qty', 'Ok', 'Code'])
d.append([datetime.date(2016, 5, 23), datetime.datetime(2016, 5, 23, 13, 45, 0), 4.4, True, '42'])
d.append([datetime.date(1904, 1, 2), datetime.datetime(2030, 12, 31, 23, 59, 59), -1, False, '0042'])
wb.save(sys.argv[1])
)";

// An old workbook whose formulas carry the results they last showed (FORMULA records with
// their values, STRING records after those that gave a text), with true/false cells beside
// them. xlwt stores no results, so they are put into its records as it writes them.
const char* kMakeXls = R"(
import sys, struct, xlwt
from xlwt import BIFFRecords
results = {}
orig_init = BIFFRecords.FormulaRecord.__init__
orig_get = BIFFRecords.FormulaRecord.get
def init(self, row, col, xf, rpn, calc_flags=0):
    orig_init(self, row, col, xf, rpn, calc_flags)
    self.cell = (row, col)
def get(self):
    v = results.get(self.cell)
    d = self._rec_data
    extra = b''
    if isinstance(v, bool):
        res = struct.pack('<BBBBHH', 1, 0, int(v), 0, 0, 0xFFFF)
    elif isinstance(v, (int, float)):
        res = struct.pack('<d', v)
    elif isinstance(v, str) and v.startswith('#'):
        res = struct.pack('<BBBBHH', 2, 0, {'#DIV/0!': 7, '#N/A': 0x2A}[v], 0, 0, 0xFFFF)
    else:
        res = struct.pack('<BBBBHH', 0, 0, 0, 0, 0, 0xFFFF)
        body = struct.pack('<HB', len(v), 1) + v.encode('utf-16-le')
        extra = struct.pack('<HH', 0x0207, len(body)) + body
    self._rec_data = d[:6] + res + d[14:]
    return orig_get(self) + extra
BIFFRecords.FormulaRecord.__init__ = init
BIFFRecords.FormulaRecord.get = get
wb = xlwt.Workbook()
s = wb.add_sheet('People')
day = xlwt.easyxf(num_format_str='YYYY-MM-DD')
for c, h in enumerate(['Name', 'Age', 'City', 'Adult', 'Ratio', 'Code', 'Next', 'Member', 'Plain']):
    s.write(0, c, h)
for i in range(20):
    r = i + 1
    s.write(r, 0, 'P%d' % i)
    s.write(r, 1, xlwt.Formula('2024-1980')); results[(r, 1)] = 20 + i
    s.write(r, 2, xlwt.Formula('"Os"&"lo"')); results[(r, 2)] = 'Oslo' if i % 2 else '007'
    s.write(r, 3, xlwt.Formula('1>0')); results[(r, 3)] = i >= 2
    s.write(r, 4, xlwt.Formula('1/3')); results[(r, 4)] = '#DIV/0!' if i == 5 else 4.4 + i
    s.write(r, 5, '00%d' % i)
    s.write(r, 6, xlwt.Formula('45000+1'), day); results[(r, 6)] = 45000 + i
    s.write(r, 7, i % 3 == 0)
    s.write(r, 8, 0.1 + 0.2 * i)
wb.add_sheet('Empty')
wb.save(sys.argv[1])
)";

struct Fixture {
  const char* name;
  const char* file;
  const char* script;
};
const Fixture kFixtures[] = {
    {"dates from 1900, 17-digit numbers", "Book1900.xlsx", kMake1900},
    {"dates from 1904", "Book1904.xlsx", kMake1904},
    {"old workbook with formula results and true/false", "Ages.xls", kMakeXls},
};

class WorkbookValues : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new QTemporaryDir;
    for (const Fixture& f : kFixtures) runPython(f.script, {dir_->filePath(f.file)});
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }
  static QString path(const char* file) { return dir_->filePath(file); }
  static QTemporaryDir* dir_;
};
QTemporaryDir* WorkbookValues::dir_ = nullptr;

TEST_F(WorkbookValues, EveryCellReadsAsOpenpyxlAndXlrdReadIt) {
  for (const Fixture& f : kFixtures) {
    SCOPED_TRACE(f.name);
    const QStringList expected = theirs(path(f.file));
    ASSERT_GT(expected.size(), 5);
    EXPECT_EQ(ours(path(f.file)), expected);
  }
  // The cells the faults showed in, spelled out.
  const QStringList book1900 = ours(path("Book1900.xlsx"));
  EXPECT_TRUE(book1900.contains("Data!B2=4.4"));
  EXPECT_TRUE(book1900.contains("Data!C4=1900-01-15"));
  const QStringList book1904 = ours(path("Book1904.xlsx"));
  EXPECT_TRUE(book1904.contains("Mac!A2=2016-05-23"));
  EXPECT_TRUE(book1904.contains("Mac!B2=2016-05-23T13:45:00"));
  const QStringList ages = ours(path("Ages.xls"));
  EXPECT_TRUE(ages.contains("People!B21=39"));
  EXPECT_TRUE(ages.contains("People!C3=Oslo"));
  EXPECT_TRUE(ages.contains("People!D4=TRUE"));
  EXPECT_TRUE(ages.contains("People!E7=#DIV/0!"));
  EXPECT_TRUE(ages.contains("People!G2=2023-03-15"));
  EXPECT_TRUE(ages.contains("People!H2=TRUE"));
  EXPECT_TRUE(ages.contains("People!I3=0.30000000000000004"));
}

// Saved unedited as ".xlsx", each cell keeps its type: openpyxl reads the same values with the
// same types (dates as dates, true/false as booleans, texts of digits as texts), and an old
// workbook's formula results are values where they were, never blanks.
TEST_F(WorkbookValues, UneditedSaveKeepsEveryCellsValueAndType) {
  QTemporaryDir out;
  for (const Fixture& f : kFixtures) {
    SCOPED_TRACE(f.name);
    db::Sheets sheets;
    QString error;
    ASSERT_TRUE(db::readWorkbook(path(f.file), &sheets, &error)) << error.toStdString();
    const QString saved = out.filePath(QString(f.file) + ".saved.xlsx");
    ASSERT_TRUE(db::writeWorkbook(saved, sheets, &error)) << error.toStdString();
    if (QString(f.file).endsWith(".xlsx"))
      EXPECT_EQ(theirs(saved, true), theirs(path(f.file), true));
    else
      EXPECT_EQ(theirs(saved), theirs(path(f.file)));
    // Nothing the question would have to name: dates keep a date format, nothing else has one.
    EXPECT_EQ(db::workbookFeaturesLostOnSave(saved), QStringList{});
    // And read back by this program as it read the original.
    EXPECT_EQ(ours(saved), ours(path(f.file)));
  }
  EXPECT_EQ(db::workbookFeaturesLostOnSave(path("Book1900.xlsx")), QStringList{});
  const QStringList typed = theirs(out.filePath("Book1900.xlsx.saved.xlsx"), true);
  for (const char* cell : {"Data!C2=datetime:2016-05-23", "Data!D2=bool:TRUE", "Data!E2=str:123456",
                           "Data!E6=str: 7", "Data!B2=number:4.4", "epoch 1899"})
    EXPECT_TRUE(typed.contains(cell)) << cell;
  EXPECT_TRUE(theirs(out.filePath("Book1904.xlsx.saved.xlsx"), true).contains("epoch 1904"));
}

// An edit through the table the database window shows writes the whole workbook again: the
// cells not edited keep their types and the workbook its date system; a date typed into a date
// column goes in as a date.
TEST_F(WorkbookValues, AnEditThroughATableKeepsTheOtherCellsTypes) {
  QTemporaryDir out;
  const QString file = out.filePath("Edited.xlsx");
  ASSERT_TRUE(QFile::copy(path("Book1904.xlsx"), file));
  db::Refusal why;
  auto c = db::connect(db::paramsForFile(file) << "FirstRowNames=Yes" << "Writable=Yes", &why);
  ASSERT_TRUE(c) << why.message.toStdString();
  QString error;
  auto t = c->open("Mac", &error);
  ASSERT_TRUE(t) << error.toStdString();
  ASSERT_EQ(t->columns()[0].kind, db::Kind::Date);
  ASSERT_TRUE(t->setValue(0, 2, 5.25));
  ASSERT_TRUE(t->setValue(1, 0, QDate(2020, 2, 29)));
  QStringList expected = theirs(path("Book1904.xlsx"), true);
  expected.replaceInStrings("Mac!C2=number:4.4", "Mac!C2=number:5.25");
  expected.replaceInStrings("Mac!A3=datetime:1904-01-02", "Mac!A3=datetime:2020-02-29");
  expected.sort();
  EXPECT_EQ(theirs(file, true), expected);
}

// A marked cell keeps its type through edits that fit it and through rows moved above it; an
// edit that no longer fits it is written as its text reads.
TEST(WorkbookCellKinds, EditsAndMovedRowsKeepTheMarks) {
  db::Sheet s;
  s.name = "S";
  s.setCell(0, 0, "2016-05-23", db::CellKind::Date);
  s.setCell(0, 1, "TRUE", db::CellKind::Boolean);
  s.setCell(0, 2, "0042", db::CellKind::Text);
  s.setCell(0, 3, "2016-05-23", db::CellKind::Date);
  s.setCell(0, 4, "TRUE", db::CellKind::Boolean);
  s.setCell(0, 5, "17");
  s.setCell(0, 3, "2017-01-02T03:04:05");  // an edited date
  s.setCell(0, 4, "maybe");                // no longer true or false
  s.insertRows(0, 2);
  s.setCell(0, 0, "top");
  s.removeRows(1, 1);  // the cells now sit on row 2
  ASSERT_EQ(s.kind(1, 2), db::CellKind::Text);
  QTemporaryDir dir;
  const QString file = dir.filePath("kinds.xlsx");
  QString error;
  ASSERT_TRUE(db::writeWorkbook(file, {s}, &error)) << error.toStdString();
  EXPECT_EQ(theirs(file, true), (QStringList{"S!A1=str:top", "S!A2=datetime:2016-05-23", "S!B2=bool:TRUE",
                                             "S!C2=str:0042", "S!D2=datetime:2017-01-02T03:04:05",
                                             "S!E2=str:maybe", "S!F2=number:17", "epoch 1899"}));
}

// A date the 1904 system cannot name (one before 1904) typed into a 1904 workbook: the
// workbook is written in the 1900 system, every date still the same day.
TEST(WorkbookCellKinds, DateBefore1904InA1904WorkbookKeepsEveryDate) {
  db::Sheet s;
  s.name = "Mac";
  s.date1904 = true;
  s.setCell(0, 0, "2016-05-23", db::CellKind::Date);
  s.setCell(1, 0, "1903-05-01", db::CellKind::Date);
  QTemporaryDir dir;
  const QString file = dir.filePath("early.xlsx");
  QString error;
  ASSERT_TRUE(db::writeWorkbook(file, {s}, &error)) << error.toStdString();
  EXPECT_EQ(theirs(file, true),
            (QStringList{"Mac!A1=datetime:2016-05-23", "Mac!A2=datetime:1903-05-01", "epoch 1899"}));
  s.setCell(1, 0, "1904-05-01");
  ASSERT_TRUE(db::writeWorkbook(file, {s}, &error)) << error.toStdString();
  EXPECT_EQ(theirs(file, true),
            (QStringList{"Mac!A1=datetime:2016-05-23", "Mac!A2=datetime:1904-05-01", "epoch 1904"}));
}

TEST(WorkbookCellKinds, NumbersReadAsTheShortestTextThatReadsBack) {
  const struct {
    double value;
    const char* text;
  } cases[] = {{4.4000000000000004, "4.4"}, {0.1 + 0.2, "0.30000000000000004"}, {3, "3"}, {-2.5, "-2.5"},
               {1e20, "1e+20"}, {1e16, "1e+16"}, {123456789012345, "123456789012345"}, {0.0001, "0.0001"},
               {1.5e-05, "1.5e-05"}, {0, "0"}, {100000, "100000"}, {-1e-300, "-1e-300"}};
  for (const auto& c : cases) EXPECT_EQ(db::numberText(c.value), c.text) << c.text;
  std::mt19937_64 random(20261217);
  for (int i = 0; i < 20000; ++i) {
    double v;
    const quint64 bits = random();
    std::memcpy(&v, &bits, sizeof v);
    if (!std::isfinite(v)) continue;
    const QString text = db::numberText(v);
    ASSERT_EQ(text.toDouble(), v) << text.toStdString();
  }
}

// A workbook as a spreadsheet program writes it: dates counted from 1904, the workbook's
// settings followed by an extension list that repeats an element's name from another namespace
// (x14:workbookPr) and a markup-compatibility block, each date cell with its own format, a time
// of day alone, an error, a text of digits in the shared table, a row with attributes of an
// extension.
const char* kMakeSpreadsheetProgramsBook = R"py(
import sys, re, datetime, zipfile, openpyxl
from openpyxl.utils.datetime import CALENDAR_MAC_1904
wb = openpyxl.Workbook()
wb.epoch = CALENDAR_MAC_1904
ws = wb.active
ws.title = 'Log'
cells = [('A1', datetime.date(2016, 5, 23), 'dd/mm/yyyy'), ('B1', datetime.time(14, 40, 30), 'hh:mm:ss'),
         ('C1', '0042', None), ('D1', '#DIV/0!', None),
         ('E1', datetime.datetime(2030, 12, 31, 23, 59, 59), 'yyyy-mm-dd hh:mm'),
         ('A2', datetime.date(1904, 1, 2), 'd mmm yyyy'), ('B2', 4.5, None), ('C2', 'plain', None),
         ('D2', datetime.time(0, 0, 1), 'h:mm:ss AM/PM')]
for ref, value, fmt in cells:
    ws[ref] = value
    if fmt: ws[ref].number_format = fmt
wb.save(sys.argv[1] + '.tmp')
mc = 'http://schemas.openxmlformats.org/markup-compatibility/2006'
zin = zipfile.ZipFile(sys.argv[1] + '.tmp')
parts = {item.filename: zin.read(item.filename).decode('utf-8') for item in zin.infolist()}
# Texts go to the shared table, as spreadsheet programs keep them.
shared = []
def to_shared(m):
    shared.append(m.group(2))
    return '<c r="%s" t="s"><v>%d</v></c>' % (m.group(1), len(shared) - 1)
sheet = re.sub(r'<c r="([A-Z]+[0-9]+)" t="inlineStr"><is><t>([^<]*)</t></is></c>', to_shared,
               parts['xl/worksheets/sheet1.xml'])
assert shared == ['0042', 'plain'], shared
sheet = sheet.replace('<worksheet ', '<worksheet xmlns:x14ac="http://schemas.microsoft.com/office/'
                      'spreadsheetml/2009/9/ac" ', 1)
sheet = sheet.replace('<row r="1"', '<row r="1" x14ac:dyDescent="0.25"', 1)
assert 'x14ac:dyDescent' in sheet
parts['xl/worksheets/sheet1.xml'] = sheet
main = 'http://schemas.openxmlformats.org/spreadsheetml/2006/main'
parts['xl/sharedStrings.xml'] = ('<sst xmlns="%s" count="2" uniqueCount="2">' % main +
                                 ''.join('<si><t>%s</t></si>' % t for t in shared) + '</sst>')
parts['[Content_Types].xml'] = parts['[Content_Types].xml'].replace('</Types>',
    '<Override PartName="/xl/sharedStrings.xml" ContentType="application/'
    'vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/></Types>')
parts['xl/_rels/workbook.xml.rels'] = parts['xl/_rels/workbook.xml.rels'].replace('</Relationships>',
    '<Relationship Id="rIdShared" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/'
    'sharedStrings" Target="sharedStrings.xml"/></Relationships>')
book = parts['xl/workbook.xml']
assert '<workbookPr date1904="1"' in book, book
start = book.index('>', book.index('<workbook')) + 1
book = (book[:start] + '<mc:AlternateContent xmlns:mc="' + mc + '"><mc:Choice Requires="x15">'
        '<x15ac:absPath xmlns:x15ac="http://schemas.microsoft.com/office/spreadsheetml/2010/11/ac" '
        'url="C:\\Users\\ann\\"/></mc:Choice></mc:AlternateContent>' + book[start:])
parts['xl/workbook.xml'] = book.replace('</workbook>', '<extLst><ext uri="{79F54976-1DA5-4618-B147-4CDE4B953A38}" '
                                        'xmlns:x14="http://schemas.microsoft.com/office/spreadsheetml/2009/9/main">'
                                        '<x14:workbookPr defaultImageDpi="32767"/></ext></extLst></workbook>')
zout = zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED)
for name, data in parts.items():
    zout.writestr(name, data.encode('utf-8'))
zout.close()
)py";

// Each cell as openpyxl reads it: its type letter, its value and its number format.
const char* kDumpFormats = R"(
import sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
out = ['epoch %d' % wb.epoch.year]
for ws in wb.worksheets:
    for row in ws.iter_rows():
        for c in row:
            if c.value is None: continue
            v = c.value.isoformat() if hasattr(c.value, 'isoformat') else str(c.value)
            out.append('%s!%s=%s:%s:%s' % (ws.title, c.coordinate, c.data_type, v, c.number_format))
print('\n'.join(sorted(out)))
)";

QStringList formatsOf(const QString& path) { return runPython(kDumpFormats, {path}).split('\n'); }

// Read as openpyxl reads it (the dates of the 1904 system, not 4 years and a day early; the time
// of day alone as "14:40:30"), and saved unedited with every cell's value, type and number
// format as openpyxl finds them in the original: the error stays an error, each date keeps its
// own format, the text of digits stays text.
TEST_F(WorkbookValues, ASpreadsheetProgramsWorkbookReadsAndSavesAsItCame) {
  const QString file = path("Program.xlsx");
  runPython(kMakeSpreadsheetProgramsBook, {file});
  QStringList expected = theirs(file);
  EXPECT_EQ(ours(file), expected);
  for (const char* cell : {"Log!A1=2016-05-23", "Log!B1=14:40:30", "Log!C1=0042", "Log!D1=#DIV/0!",
                           "Log!E1=2030-12-31T23:59:59", "Log!A2=1904-01-02", "Log!D2=00:00:01"})
    EXPECT_TRUE(expected.contains(cell)) << cell;

  QTemporaryDir out;
  const QString saved = out.filePath("Program.saved.xlsx");
  db::Sheets sheets;
  QString error;
  ASSERT_TRUE(db::readWorkbook(file, &sheets, &error)) << error.toStdString();
  ASSERT_TRUE(db::writeWorkbook(saved, sheets, &error)) << error.toStdString();
  const QStringList original = formatsOf(file);
  ASSERT_TRUE(original.contains("epoch 1904"));
  ASSERT_TRUE(original.contains("Log!A1=d:2016-05-23T00:00:00:dd/mm/yyyy"));
  ASSERT_TRUE(original.contains("Log!D1=e:#DIV/0!:General"));
  ASSERT_TRUE(original.contains("Log!C1=s:0042:General"));
  EXPECT_EQ(formatsOf(saved), original);
  EXPECT_EQ(ours(saved), expected);

  // An old workbook's error result goes to the ".xlsx" as an error too.
  const QString ages = out.filePath("Ages.saved.xlsx");
  ASSERT_TRUE(db::readWorkbook(path("Ages.xls"), &sheets, &error)) << error.toStdString();
  ASSERT_TRUE(db::writeWorkbook(ages, sheets, &error)) << error.toStdString();
  EXPECT_TRUE(formatsOf(ages).contains("People!E7=e:#DIV/0!:General"));
}

// Formats that tell numbers from dates and times, in one place for both readers: a colour in
// brackets is no elapsed time, "[h]" is; a time format over a number with a day keeps the day.
// Saved, a cell with its own format keeps it; a time or a length of time typed in without one
// gets the plain format of its kind.
TEST_F(WorkbookValues, EachFormatShowsItsKindAndTimesWithoutAFormatGetTheirKindsOwn) {
  const QString file = path("Formats.xlsx");
  runPython(R"(
import sys, datetime, openpyxl
wb = openpyxl.Workbook()
ws = wb.active
ws.title = 'F'
for ref, value, fmt in [('A1', 4.5, '[Magenta]0.00'), ('A2', datetime.timedelta(hours=30), '[h]:mm:ss'),
                        ('A3', datetime.datetime(1964, 3, 23, 1, 0), 'h:mm'), ('A4', 1.25, '0.00_);[Red](0.00)')]:
    ws[ref] = value
    ws[ref].number_format = fmt
wb.save(sys.argv[1])
)",
            {file});
  db::Sheets sheets;
  QString error;
  ASSERT_TRUE(db::readWorkbook(file, &sheets, &error)) << error.toStdString();
  ASSERT_EQ(sheets.size(), 1);
  db::Sheet& sheet = sheets[0];
  const struct {
    int row;
    const char* shown;
    db::CellKind kind;
  } cells[] = {{0, "4.5", db::CellKind::Plain},
               {1, "30:00:00", db::CellKind::Elapsed},
               {2, "1964-03-23T01:00:00", db::CellKind::Time},
               {3, "1.25", db::CellKind::Plain}};
  for (const auto& c : cells) {
    EXPECT_EQ(sheet.cell(c.row, 0), QString(c.shown)) << "row " << c.row + 1;
    EXPECT_EQ(int(sheet.kind(c.row, 0)), int(c.kind)) << "row " << c.row + 1;
  }

  sheet.setCell(4, 0, "12:30:00", db::CellKind::Time);
  sheet.setCell(5, 0, "2:30:00", db::CellKind::Elapsed);
  QTemporaryDir out;
  const QString saved = out.filePath("Formats.saved.xlsx");
  ASSERT_TRUE(db::writeWorkbook(saved, sheets, &error)) << error.toStdString();
  const QStringList original = formatsOf(file), written = formatsOf(saved);
  for (const char* ref : {"F!A2=", "F!A3="}) {
    const auto line = [ref](const QStringList& lines) { return lines.filter(ref).value(0); };
    EXPECT_FALSE(line(original).isEmpty()) << ref;
    EXPECT_EQ(line(written), line(original)) << "the cell's own format and number, saved";
  }
  EXPECT_TRUE(written.contains("F!A1=n:4.5:General")) << written.join('\n').toStdString();
  EXPECT_TRUE(written.contains("F!A5=d:12:30:00:hh:mm:ss")) << written.join('\n').toStdString();
  EXPECT_TRUE(written.filter(QRegularExpression("^F!A6=d:.*:\\[h\\]:mm:ss$")).size() == 1)
      << written.join('\n').toStdString();
}

// A workbook whose own number formats are numbered under 164, as some programs number them
// (59 and 60 in one book, 100 up in Gnumeric's): each format spelled out in the styles with its
// code, the number alone naming a built-in one of other meaning or none.
const char* kMakeLowNumberedFormats = R"py(
import sys, re, datetime, zipfile, openpyxl
wb = openpyxl.Workbook()
ws = wb.active
ws.title = 'Low'
cells = [(datetime.datetime(2017, 8, 3, 14, 35), 'yyyy-mm-dd hh:mm'), (datetime.time(14, 35), 'h:mm;@'),
         (datetime.date(2017, 8, 3), 'dd/mm/yyyy'), (datetime.timedelta(hours=36), '[hh]:mm:ss'),
         (3.25, '0.000'), (datetime.date(2016, 5, 23), 'mm-dd-yy')]
for r, (value, fmt) in enumerate(cells, 1):
    ws.cell(r, 1, value).number_format = fmt
wb.save(sys.argv[1] + '.tmp')
zin = zipfile.ZipFile(sys.argv[1] + '.tmp')
zout = zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED)
low = {'yyyy-mm-dd hh:mm': '59', 'h:mm;@': '60', 'dd/mm/yyyy': '100', '[hh]:mm:ss': '101', '0.000': '102'}
for item in zin.infolist():
    data = zin.read(item.filename).decode('utf-8')
    if item.filename == 'xl/styles.xml':
        ids = {i: low[c] for i, c in re.findall(r'<numFmt numFmtId="(\d+)" formatCode="([^"]*)"/>', data) if c in low}
        assert len(ids) == len(low), data
        data = re.sub(r'numFmtId="(\d+)"', lambda m: 'numFmtId="%s"' % ids.get(m.group(1), m.group(1)), data)
    zout.writestr(item, data.encode('utf-8'))
zout.close()
)py";

// Each cell as xlrd reads an ".xlsx": "A1=date" or "A1=number".
const char* kXlrdKinds = R"(
import sys, xlrd
sh = xlrd.open_workbook(sys.argv[1]).sheet_by_index(0)
print(' '.join('A%d=%s' % (r + 1, 'date' if sh.cell(r, 0).ctype == xlrd.XL_CELL_DATE else 'number')
               for r in range(sh.nrows)))
)";

// Saved unedited, every date and time under a format the workbook spelled out with a number
// under 164 keeps that format with its code: openpyxl and xlrd read dates, times and lengths of
// time where they did (not 42950.6076); a built-in one named by number alone stays that number.
// A plain number's own format is not kept (it reads as General).
TEST_F(WorkbookValues, FormatsTheWorkbookNumbersUnder164KeepTheirCodesOnSave) {
  const QString file = path("Low.xlsx");
  runPython(kMakeLowNumberedFormats, {file});
  const QStringList original = formatsOf(file);
  for (const char* cell : {"Low!A1=d:2017-08-03T14:35:00:yyyy-mm-dd hh:mm", "Low!A2=d:14:35:00:h:mm;@",
                           "Low!A3=d:2017-08-03T00:00:00:dd/mm/yyyy", "Low!A4=d:1 day, 12:00:00:[hh]:mm:ss",
                           "Low!A5=n:3.25:0.000", "Low!A6=d:2016-05-23T00:00:00:mm-dd-yy"})
    ASSERT_TRUE(original.contains(cell)) << cell << "\n" << original.join('\n').toStdString();
  const QString kinds = runPython(kXlrdKinds, {file});
  ASSERT_EQ(kinds, "A1=date A2=date A3=date A4=date A5=number A6=date");

  db::Sheets sheets;
  QString error;
  ASSERT_TRUE(db::readWorkbook(file, &sheets, &error)) << error.toStdString();
  QTemporaryDir out;
  const QString saved = out.filePath("Low.saved.xlsx");
  ASSERT_TRUE(db::writeWorkbook(saved, sheets, &error)) << error.toStdString();
  QStringList expected = original;
  expected.replaceInStrings("Low!A5=n:3.25:0.000", "Low!A5=n:3.25:General");
  EXPECT_EQ(formatsOf(saved), expected);
  EXPECT_EQ(runPython(kXlrdKinds, {saved}), kinds) << "xlrd's reading of the saved copy";
  EXPECT_EQ(ours(saved), ours(file));
}

// Dates and times an edit or an unedited save could silently move or show as something else:
// each case a workbook made by openpyxl (with its styles changed where said), an edit as the
// workbook window makes it, what this program shows after it, and openpyxl's reading of the
// saved copy against the original's (what the edit changes, changed).
TEST_F(WorkbookValues, DatesAndTimesKeepTheirDaysAndKindsOnSave) {
  const char* plainNumber = R"(
import sys, openpyxl
wb = openpyxl.Workbook()
ws = wb.active
ws.title = 'T'
ws['A1'] = 0.5
ws['A2'] = 'x'
wb.save(sys.argv[1])
)";
  // 1.5 days under "[h]:mm:ss" spelled out as the workbook's own format 170 (openpyxl names
  // that code by its built-in number 46 alone).
  const char* customElapsed = R"(
import sys, zipfile, openpyxl
wb = openpyxl.Workbook()
ws = wb.active
ws.title = 'E'
ws['A1'] = 1.5
ws['A1'].number_format = '[h]:mm:ss'
wb.save(sys.argv[1] + '.tmp')
zin = zipfile.ZipFile(sys.argv[1] + '.tmp')
zout = zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED)
for item in zin.infolist():
    data = zin.read(item.filename).decode('utf-8')
    if item.filename == 'xl/styles.xml':
        assert data.count('numFmtId="46"') == 1, data
        data = data.replace('numFmtId="46"', 'numFmtId="170"')
        assert '<numFmts count="0"/>' in data, data
        data = data.replace('<numFmts count="0"/>',
                            '<numFmts count="1"><numFmt numFmtId="170" formatCode="[h]:mm:ss"/></numFmts>')
    zout.writestr(item, data.encode('utf-8'))
zout.close()
)";
  struct Case {
    const char* name;
    const char* file;
    const char* make;  // nullptr: made for the whole suite
    std::function<void(db::Sheet&)> edit;
    QList<QPair<QString, QString>> shown;     // cell, as this program shows it after the edit
    QList<QPair<QString, QString>> changed;   // openpyxl's line in the original, in the saved copy
  };
  const Case cases[] = {
      {"a date before 1904 typed into a book of the 1904 system", "Book1904.xlsx", nullptr,
       [](db::Sheet& s) { s.setCell(3, 0, "1903-05-01", db::CellKind::Date); },
       {{"A2", "2016-05-23"}, {"B3", "2030-12-31T23:59:59"}, {"A4", "1903-05-01"}},
       {{"epoch 1904", "epoch 1899"}, {"", "Mac!A4=d:1903-05-01T00:00:00:yyyy-mm-dd"}}},
      {"a time typed over a number with no format of its own", "Plain.xlsx", plainNumber,
       [](db::Sheet& s) { s.setCell(0, 0, "12:30:00", db::CellKind::Time); },
       {{"A1", "12:30:00"}},
       {{"T!A1=n:0.5:General", "T!A1=d:12:30:00:hh:mm:ss"}}},
      {"1.5 days under the workbook's own [h]:mm:ss, unedited", "Elapsed.xlsx", customElapsed,
       [](db::Sheet&) {}, {{"A1", "36:00:00"}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString file = path(c.file);
    if (c.make) runPython(c.make, {file});
    db::Sheets sheets;
    QString error;
    ASSERT_TRUE(db::readWorkbook(file, &sheets, &error)) << error.toStdString();
    ASSERT_FALSE(sheets.isEmpty());
    c.edit(sheets[0]);
    for (const auto& [ref, text] : c.shown) {
      const int row = ref.mid(1).toInt() - 1, column = ref[0].unicode() - u'A';
      EXPECT_EQ(sheets[0].cell(row, column), text) << ref.toStdString();
    }
    QTemporaryDir out;
    const QString saved = out.filePath("saved.xlsx");
    ASSERT_TRUE(db::writeWorkbook(saved, sheets, &error)) << error.toStdString();
    QStringList expected = formatsOf(file);
    for (const auto& [before, after] : c.changed) {
      if (!before.isEmpty()) {
        ASSERT_TRUE(expected.contains(before)) << before.toStdString() << "\n" << expected.join('\n').toStdString();
        expected.removeAll(before);
      }
      expected << after;
    }
    expected.sort();
    EXPECT_EQ(formatsOf(saved), expected);
  }
}

// Workbooks as spreadsheet programs write them, with what a plain reader must step over: cells
// offered in a markup-compatibility block for readers that know more (mc:Choice) and, for the
// others, in its mc:Fallback; an inline text with a phonetic reading. Only the Fallback's cells
// are read, and the text without its reading, as openpyxl reads it.
TEST_F(WorkbookValues, AlternativeCellsAndPhoneticRunsReadAsAPlainReaderReadsThem) {
  const char* make = R"(
import sys, zipfile, openpyxl
wb = openpyxl.Workbook()
ws = wb.active
ws.title = 'Alt'
ws['A1'] = 'head'
wb.save(sys.argv[1] + '.tmp')
mc = 'http://schemas.openxmlformats.org/markup-compatibility/2006'
rows = ('<mc:AlternateContent xmlns:mc="' + mc + '"><mc:Choice Requires="x14ac">'
        '<row r="2"><c r="A2"><v>1</v></c><c r="B2"><v>2</v></c><c r="C2"><v>3</v></c></row>'
        '<row r="3"><c r="A3"><v>4</v></c></row></mc:Choice>'
        '<mc:Fallback><row r="2"><c r="A2"><v>7</v></c></row></mc:Fallback></mc:AlternateContent>'
        '<row r="4"><c r="A4" t="inlineStr"><is><t>X</t><rPh sb="0" eb="1"><t>エックス</t></rPh>'
        '<phoneticPr fontId="1"/></is></c></row>')
zin = zipfile.ZipFile(sys.argv[1] + '.tmp')
zout = zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED)
for item in zin.infolist():
    data = zin.read(item.filename).decode('utf-8')
    if item.filename == 'xl/worksheets/sheet1.xml':
        assert data.count('</sheetData>') == 1, data
        data = data.replace('<worksheet ', '<worksheet xmlns:mc="' + mc + '" mc:Ignorable="x14ac" '
                            'xmlns:x14ac="http://schemas.microsoft.com/office/spreadsheetml/2009/9/ac" ', 1)
        data = data.replace('</sheetData>', rows + '</sheetData>')
    zout.writestr(item, data.encode('utf-8'))
zout.close()
)";
  const QString file = path("Alternatives.xlsx");
  runPython(make, {file});
  db::Sheets sheets;
  QString error;
  ASSERT_TRUE(db::readWorkbook(file, &sheets, &error)) << error.toStdString();
  ASSERT_EQ(sheets.size(), 1);
  EXPECT_EQ(sheets[0].cellCount(), 3) << "the Fallback's one cell, with the head and the text";
  EXPECT_EQ(sheets[0].cell(1, 0), QStringLiteral("7"));
  EXPECT_EQ(sheets[0].cell(3, 0), QStringLiteral("X"));
  EXPECT_EQ(runPython("import sys, openpyxl; print(openpyxl.load_workbook(sys.argv[1])['Alt']['A4'].value)", {file}),
            "X");
}

// A save that cannot be written whole (a full disk: no file may grow past 4 KB here) leaves
// the workbook as it was, byte for byte, nothing beside it, and says which file and why.
TEST(WorkbookSave, FullDiskLeavesTheOldWorkbookWholeAndNamesIt) {
  QTemporaryDir dir;
  const QString file = dir.filePath("keep.xlsx");
  QString error;
  ASSERT_TRUE(db::writeWorkbook(file, {db::Sheet::fromRows("Old", {{"a", "1"}})}, &error)) << error.toStdString();
  const QByteArray before = testing_support::readFile(file);
  db::Sheet big;
  big.name = "New";
  for (int r = 0; r < 3000; ++r) big.setCell(r, 0, QStringLiteral("row %1 %2").arg(r).arg(r * 7919 % 10007));
  bool ok = true;
  {
    testing_support::FileSizeLimit limit(4096);
    ASSERT_TRUE(limit.ok());
    ok = db::writeWorkbook(file, {big}, &error);
  }
  EXPECT_FALSE(ok);
  EXPECT_EQ(error, safefile::couldNotWrite(file, EFBIG));
  EXPECT_EQ(testing_support::readFile(file), before);
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"keep.xlsx"});
}

}  // namespace
