// Old workbooks (".xls") as python3-xlrd reads them, on files shaped like other programs'
// files and made here: numbers shown as dates and times under every kind of format, an Excel
// 95 book with a sheet named in kanji, a sheet named by 200 places in the book, a damaged
// shared-string index, formula texts longer than one record, and the books FreeXL leaves blank
// or refuses though xlrd reads them (rich-text cells, a long shared text over CONTINUE records,
// a cell past its sheet's recorded extent, an Excel 95 book without its code page). What is
// saved as ".xlsx" is read back by python3-openpyxl.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "platform/db/Workbook.h"
#include "platform/db/WorkbookValues.h"
#include "platform/foreign/Formats.h"
#include "tests/support/QtPrinting.h"
#include "tests/support/RunPython.h"
#include "tests/support/TestFiles.h"
#include "tests/support/XlsBooks.h"

using testing_support::runPython;

namespace {

using testing_support::cellName;
using testing_support::kBiff;
using testing_support::kXlrdTyped;
using testing_support::oursTyped;
using testing_support::readAndSaveAsXlrd;

// Every filled cell of a sheet as "A1=text/kind".
QStringList cellsOf(const db::Sheet& s) {
  QStringList lines;
  for (qint64 i = 0; i < s.cells.size(); ++i)
    lines << cellName(s.cells.rowAt(i), s.cells.columnAt(i)) + "=" + s.textAt(i) + "/" +
                 QString::number(int(s.cells.kindAt(i)));
  return lines;
}

db::Sheets read(const QString& path) {
  db::Sheets sheets;
  QString error;
  EXPECT_TRUE(db::readWorkbook(path, &sheets, &error)) << error.toStdString();
  return sheets;
}

// Writes one cell a row in column A with the script make (each case's format and value), checks
// that the book reads as each case shows, saves it unedited as xlsx and gives back the compare
// script's lines, one a case.
template <class Case, size_t N>
void readSaveAndCompare(const Case (&cases)[N], const char* make, const char* compare, const QString& xls,
                        const QString& xlsx, QStringList* expected, QStringList* compared) {
  QStringList rows;
  for (size_t i = 0; i < N; ++i) {
    rows << QStringLiteral("[\"%1\", \"%2\"]").arg(cases[i].format, cases[i].value);
    *expected << QStringLiteral("A%1=%2/%3").arg(i + 1).arg(cases[i].shown).arg(int(cases[i].mark));
  }
  runPython(make, {xls, "[" + rows.join(',') + "]"});

  const db::Sheets sheets = read(xls);
  ASSERT_EQ(sheets.size(), 1);
  EXPECT_EQ(cellsOf(sheets[0]), *expected);

  QString error;
  ASSERT_TRUE(db::writeWorkbook(xlsx, sheets, &error)) << error.toStdString();
  *compared = runPython(compare, {xls, xlsx}).split('\n');
  ASSERT_EQ(compared->size(), qsizetype(N));
}


// xlrd's reading of every filled cell: sheet name, then "A1=value" (numbers as repr without
// ".0", texts as they are).
const char* kXlrdCells = R"(
import sys, xlrd
b = xlrd.open_workbook(sys.argv[1], on_demand=True, ragged_rows=True)
for i in range(b.nsheets):
    s = b.sheet_by_index(i)
    cells = []
    for r in range(s.nrows):
        for c in range(s.row_len(r)):
            v = s.cell_value(r, c)
            if v == '':
                continue
            if isinstance(v, float):
                v = repr(v)[:-2] if repr(v).endswith('.0') else repr(v)
            cells.append('%s%d=%s' % (xlrd.formula.colname(c), r + 1, v))
    print(s.name + ': ' + ' '.join(cells))
    b.unload_sheet(i)
)";

// One cell a row in column A, each with its number format; formats given as "builtinN" are
// the built-in format N of another locale, which a file names by number alone.
const char* kMakeTimes = R"(
import sys, json, datetime, xlwt
rows = json.loads(sys.argv[2])
wb = xlwt.Workbook()
styles = wb._Workbook__styles
for fmt, value in rows:
    if fmt.startswith('builtin'):
        styles._num_formats[fmt] = int(fmt[7:])
s = wb.add_sheet('Times')
for r, (fmt, value) in enumerate(rows):
    s.write(r, 0, eval(value), xlwt.easyxf(num_format_str=fmt))
wb.save(sys.argv[1])
)";

// Per row of the ".xls": whether xlrd takes it for a date, its number; and of the saved
// ".xlsx" (openpyxl): its number and the kind its format shows.
const char* kCompareTimes = R"(
import sys, re, datetime, xlrd, openpyxl
from openpyxl.utils.datetime import to_excel
def kind(fmt):
    f = fmt.lower()
    if re.search(r'\[(h+|m+|s+)\]', f): return 'elapsed'
    f = re.sub(r'"[^"]*"|\[[^\]]*\]', '', f)
    day, time = 'y' in f or 'd' in f, 'h' in f or 's' in f
    return 'date-time' if day and time else 'date' if day else 'time' if time else 'number'
sh = xlrd.open_workbook(sys.argv[1]).sheet_by_index(0)
ws = openpyxl.load_workbook(sys.argv[2])['Times']
for r in range(sh.nrows):
    c, o = sh.cell(r, 0), ws.cell(r + 1, 1)
    v = o.value
    if isinstance(v, datetime.timedelta): v = v.total_seconds() / 86400
    elif isinstance(v, (datetime.datetime, datetime.date, datetime.time)): v = to_excel(v)
    saved = '%.9f' % v if isinstance(v, (int, float)) else 'text:' + repr(v).replace(' ', '_')
    print('%s %.9f %s %s' % ('date' if c.ctype == xlrd.XL_CELL_DATE else 'number', c.value, saved, kind(o.number_format)))
)";

// A cell holding 1964-03-23 01:00 under each time format keeps its day; elapsed hours count
// from the start of the date system, as every spreadsheet shows them; the built-in date formats
// of other locales show dates. Saved unedited as ".xlsx", each is the same number under a format
// of the same kind, and reads back as it was.
TEST(XlsDatesAndTimes, EachFormatKeepsItsWholeValueShowsItsKindAndSavesBackTheSameNumber) {
  struct Case {
    const char* format;
    const char* value;  // as Python writes it
    const char* shown;
    db::CellKind mark;
    const char* savedKind;
  };
  const char* early = "datetime.datetime(1964, 3, 23, 1, 0)";
  const char* day = "datetime.date(1964, 3, 23)";
  const Case cases[] = {
      {"h:mm", early, "1964-03-23T01:00:00", db::CellKind::Time, "time"},
      {"h:mm AM/PM", early, "1964-03-23T01:00:00", db::CellKind::Time, "time"},
      {"h:mm:ss AM/PM", early, "1964-03-23T01:00:00", db::CellKind::Time, "time"},
      {"mm:ss", early, "1964-03-23T01:00:00", db::CellKind::Time, "time"},
      {"[h]:mm:ss", early, "563017:00:00", db::CellKind::Elapsed, "elapsed"},
      {"[mm]:ss", "0.0625", "1:30:00", db::CellKind::Elapsed, "elapsed"},
      {"h:mm:ss", "datetime.time(14, 40, 30)", "14:40:30", db::CellKind::Time, "time"},
      {"builtin32", "datetime.time(6, 0)", "06:00:00", db::CellKind::Time, "time"},
      {"M/D/YY h:mm", "datetime.datetime(1964, 3, 23, 0, 0)", "1964-03-23T00:00:00", db::CellKind::Date,
       "date-time"},
      {"D-MMM-YY", day, "1964-03-23", db::CellKind::Date, "date"},
      {"builtin30", day, "1964-03-23", db::CellKind::Date, "date"},
      {"builtin57", day, "1964-03-23", db::CellKind::Date, "date"},
      {"0.00", "1.5", "1.5", db::CellKind::Plain, "number"},
  };
  QTemporaryDir dir;
  const QString xls = dir.filePath("times.xls"), xlsx = dir.filePath("times.xlsx");
  QStringList expected, compared;
  ASSERT_NO_FATAL_FAILURE(readSaveAndCompare(cases, kMakeTimes, kCompareTimes, xls, xlsx, &expected, &compared));
  for (int i = 0; i < int(std::size(cases)); ++i) {
    SCOPED_TRACE(cases[i].format);
    const QStringList f = compared[i].split(' ');
    EXPECT_EQ(f[0], cases[i].mark == db::CellKind::Plain ? "number" : "date") << "xlrd's reading of the .xls";
    EXPECT_EQ(f[2], f[1]) << "the saved number, against the .xls's";
    EXPECT_EQ(f[3], cases[i].savedKind) << "the kind of the saved cell's format";
  }
  // And the saved copy reads back as the .xls did (the workbook window's work files are such
  // copies).
  EXPECT_EQ(cellsOf(read(xlsx).value(0)), expected);
}

// One cell a row in column A, each under a format the file defines with a FORMAT record
// numbered from 50 up, as Gnumeric numbers its own (where the built-in table keeps the date
// formats of other locales); "builtinN" is the built-in format N, named by number alone.
const char* kMakeOwnFormats = R"(
import sys, json, datetime, xlwt
from xlwt import Style, BIFFRecords
rows = json.loads(sys.argv[2])
wb = xlwt.Workbook()
styles = wb._Workbook__styles
own = {}
for code, value in rows:
    if code.startswith('builtin'):
        styles._num_formats[code] = int(code[7:])
    elif code != 'General' and code not in own.values():
        own[50 + len(own)] = code
        styles._num_formats[code] = 50 + len(own) - 1
def all_num_formats(self):
    mine = dict(own)
    mine.update({i: c for c, i in self._num_formats.items() if i >= 164})
    return b''.join(BIFFRecords.NumberFormatRecord(i, c).get() for i, c in sorted(mine.items()))
Style.StyleCollection._all_num_formats = all_num_formats
s = wb.add_sheet('Own')
for r, (code, value) in enumerate(rows):
    s.write(r, 0, eval(value), xlwt.easyxf(num_format_str=code))
wb.save(sys.argv[1])
)";

// Per row: the ".xls" as xlrd reads it (date or number, the number, the format's code), and the
// ".xlsx" saved from it as openpyxl reads it (the number, the format's code) and as xlrd reads
// it (date or number).
const char* kCompareOwnFormats = R"(
import sys, datetime, xlrd, openpyxl
from openpyxl.utils.datetime import to_excel
b = xlrd.open_workbook(sys.argv[1], formatting_info=True)
sh = b.sheet_by_index(0)
ws = openpyxl.load_workbook(sys.argv[2])['Own']
back = xlrd.open_workbook(sys.argv[2]).sheet_by_index(0)
kind = lambda c: 'date' if c.ctype == xlrd.XL_CELL_DATE else 'number' if c.ctype == xlrd.XL_CELL_NUMBER else 'other'
for r in range(sh.nrows):
    c, o = sh.cell(r, 0), ws.cell(r + 1, 1)
    v = o.value
    if isinstance(v, datetime.timedelta): v = v.total_seconds() / 86400
    elif isinstance(v, (datetime.datetime, datetime.date, datetime.time)): v = to_excel(v)
    saved = '%.9f' % v if isinstance(v, (int, float)) else 'text:' + repr(v)
    fmt = b.format_map[b.xf_list[c.xf_index].format_key].format_str
    print('\t'.join([kind(c), '%.9f' % c.value, fmt, saved, o.number_format, kind(back.cell(r, 0))]))
)";

// A format the file defines always wins over the built-in meaning of its number: a dollar
// amount, a number to five places and a time of day numbered 50-52 read as xlrd reads them (a
// negative amount is no date of 1894). Saved unedited, each cell keeps its number, and each date
// and time the format it came with (not the plain one of its kind), which openpyxl and xlrd
// read as the .xls's; a built-in date format named by number alone stays that number.
TEST(XlsOwnFormats, FormatsTheFileDefinesWinAndDatesAndTimesKeepTheirOwnOnSave) {
  struct Case {
    const char* format;
    const char* value;  // as Python writes it
    const char* shown;
    db::CellKind mark;
    const char* savedFormat;  // as openpyxl reads it from the saved copy
  };
  const Case cases[] = {
      {R"(\"$\"#,##0.00_);[Red]\\(\"$\"#,##0.00\\))", "-1867.97", "-1867.97", db::CellKind::Plain, "General"},
      {"0.00000", "0.2222", "0.2222", db::CellKind::Plain, "General"},
      {"hh:mm:ss", "datetime.time(12, 34, 56)", "12:34:56", db::CellKind::Time, "hh:mm:ss"},
      {"dd/mm/yyyy", "datetime.date(2017, 8, 3)", "2017-08-03", db::CellKind::Date, "dd/mm/yyyy"},
      {"h:mm", "datetime.time(14, 35)", "14:35:00", db::CellKind::Time, "h:mm"},
      {"h:mm:ss AM/PM", "datetime.time(0, 0, 1)", "00:00:01", db::CellKind::Time, "h:mm:ss AM/PM"},
      {"yyyy-mm-dd hh:mm", "datetime.datetime(2017, 8, 3, 14, 35)", "2017-08-03T14:35:00", db::CellKind::Date,
       "yyyy-mm-dd hh:mm"},
      {"[h]:mm:ss", "1.5", "36:00:00", db::CellKind::Elapsed, "[h]:mm:ss"},
      {"General", "2.5", "2.5", db::CellKind::Plain, "General"},
      {"builtin14", "datetime.date(2016, 5, 23)", "2016-05-23", db::CellKind::Date, "mm-dd-yy"},
  };
  QTemporaryDir dir;
  const QString xls = dir.filePath("own.xls"), xlsx = dir.filePath("own.xlsx");
  QStringList expected, compared;
  ASSERT_NO_FATAL_FAILURE(readSaveAndCompare(cases, kMakeOwnFormats, kCompareOwnFormats, xls, xlsx, &expected, &compared));
  for (int i = 0; i < int(std::size(cases)); ++i) {
    const QStringList f = compared[i].split('\t');
    ASSERT_EQ(f.size(), 6) << compared[i].toStdString();
    SCOPED_TRACE(f[2].toStdString());
    EXPECT_EQ(f[0], cases[i].mark == db::CellKind::Plain ? "number" : "date") << "xlrd's reading of the .xls";
    EXPECT_EQ(f[3], f[1]) << "the saved number, against the .xls's";
    EXPECT_EQ(f[4], QString(cases[i].savedFormat)) << "the saved cell's format, as openpyxl reads it";
    EXPECT_EQ(f[5], f[0]) << "xlrd's reading of the saved copy, against the .xls's";
  }
  // The saved copy reads back as the .xls did.
  EXPECT_EQ(cellsOf(read(xlsx).value(0)), expected);
}

// An Excel 95 book (BIFF5) in code page 932 whose first sheet is named in kanji: its formula
// results (a text in kanji, a number) and its plain cells read as xlrd reads them.
TEST(XlsOldWorkbooks, FormulaResultsOnASheetNamedInAnotherCodePageAreRead) {
  const char* make = R"(
import sys, struct
from xlwt.CompoundDoc import XlsDoc
def rec(i, d=b''): return struct.pack('<HH', i, len(d)) + d
def formula(row, result, after=b''):
    return rec(0x0006, struct.pack('<HHH', row, 0, 15) + result + struct.pack('<HIH', 0, 0, 3) + b'\x1e\x02\x00') + after
def sheet(cells):
    return (rec(0x0809, struct.pack('<HHHH', 0x0500, 0x0010, 0, 0)) +
            rec(0x0200, struct.pack('<HHHHH', 0, 3, 0, 1, 0)) + cells + rec(0x000A))
text = '東京'
first = sheet(rec(0x0203, struct.pack('<HHHd', 0, 0, 15, 7.5)) +
              formula(1, struct.pack('<BBBBHH', 0, 0, 0, 0, 0, 0xFFFF),
                      rec(0x0207, struct.pack('<H', len(text)) + text.encode('cp932'))) +
              formula(2, struct.pack('<d', 42.0)))
second = sheet(formula(0, struct.pack('<d', 3.25)))
def book(positions):
    g = rec(0x0809, struct.pack('<HHHH', 0x0500, 0x0005, 0, 0)) + rec(0x0042, struct.pack('<H', 932))
    for i in range(16):
        g += rec(0x00E0, struct.pack('<HHHHHHHH', 0, 0, 0xFFF5 if i < 15 else 1, 0x20, 0, 0, 0, 0))
    for name, at in zip(['売上', 'Notes'], positions):
        g += rec(0x0085, struct.pack('<IHB', at, 0, len(name.encode('cp932'))) + name.encode('cp932'))
    return g + rec(0x000A)
size = len(book([0, 0]))
XlsDoc().save(sys.argv[1], book([size, size + len(first)]) + first + second)
)";
  QTemporaryDir dir;
  const QString xls = dir.filePath("kanji.xls");
  runPython(make, {xls});
  const QString theirs = runPython(kXlrdCells, {xls});
  ASSERT_EQ(theirs, QString::fromUtf8("売上: A1=7.5 A2=東京 A3=42\nNotes: A1=3.25"));
  EXPECT_EQ(testing_support::oursTyped(read(xls)), theirs);
}

// An Excel 95 book (BIFF5) in code page 1251 whose sheets are named in Cyrillic, each cell of a
// kind a plain text would lose: a date and a time of day, true/false, an error, a formula's text
// of digits, a number. Each cell keeps the kind xlrd sees, on every sheet (the sheets are
// matched to FreeXL's by their place, whatever either makes of the names).
TEST(XlsOldWorkbooks, CellKindsHoldOnSheetsNamedInACodePage) {
  const char* make = R"(
import sys, struct
from xlwt.CompoundDoc import XlsDoc
def rec(i, d=b''): return struct.pack('<HH', i, len(d)) + d
def sheet(cells):
    return (rec(0x0809, struct.pack('<HHHH', 0x0500, 0x0010, 0, 0)) +
            rec(0x0200, struct.pack('<HHHHH', 0, 3, 0, 4, 0)) + cells + rec(0x000A))
text = '007'
first = sheet(rec(0x0203, struct.pack('<HHHd', 0, 0, 16, 42950.5)) +
              rec(0x0205, struct.pack('<HHHBB', 0, 1, 15, 1, 0)) +
              rec(0x0006, struct.pack('<HHHBBBBHHHIH', 0, 2, 15, 0, 0, 0, 0, 0, 0xFFFF, 0, 0, 3) + b'\x1e\x02\x00') +
              rec(0x0207, struct.pack('<H', len(text)) + text.encode('cp1251')) +
              rec(0x0203, struct.pack('<HHHd', 0, 3, 15, 2.5)))
second = sheet(rec(0x0203, struct.pack('<HHHd', 0, 0, 17, 0.5)) +
               rec(0x0205, struct.pack('<HHHBB', 1, 0, 15, 0x07, 1)))
names = ['Продажи', 'Заметки']
def book(positions):
    g = rec(0x0809, struct.pack('<HHHH', 0x0500, 0x0005, 0, 0)) + rec(0x0042, struct.pack('<H', 1251))
    for i in range(18):
        fmt = 14 if i == 16 else 20 if i == 17 else 0
        g += rec(0x00E0, struct.pack('<HHHHHHHH', 0, fmt, 0xFFF5 if i < 15 else 1, 0x20, 0, 0, 0, 0))
    for name, at in zip(names, positions):
        g += rec(0x0085, struct.pack('<IHB', at, 0, len(name.encode('cp1251'))) + name.encode('cp1251'))
    return g + rec(0x000A)
size = len(book([0, 0]))
XlsDoc().save(sys.argv[1], book([size, size + len(first)]) + first + second)
)";
  // Each cell as xlrd reads it: "A1=kind" by its type (a text that reads as a number apart).
  const char* kinds = R"(
import sys, xlrd
b = xlrd.open_workbook(sys.argv[1])
names = {xlrd.XL_CELL_DATE: 'date', xlrd.XL_CELL_BOOLEAN: 'bool', xlrd.XL_CELL_ERROR: 'error',
         xlrd.XL_CELL_NUMBER: 'number'}
def text(v):
    try: float(v); return 'digits'
    except ValueError: return 'text'
for s in b.sheets():
    print(s.name + ': ' + ' '.join('%s%d=%s' % (xlrd.formula.colname(c), r + 1,
                                   names.get(s.cell(r, c).ctype) or text(s.cell(r, c).value))
                                   for r in range(s.nrows) for c in range(s.row_len(r))))
)";
  QTemporaryDir dir;
  const QString xls = dir.filePath("cyrillic.xls");
  runPython(make, {xls});
  const QString theirs = runPython(kinds, {xls});
  ASSERT_EQ(theirs, QString::fromUtf8("Продажи: A1=date B1=bool C1=digits D1=number\nЗаметки: A1=date A2=error"));
  QStringList ours;
  for (const db::Sheet& s : read(xls)) {
    QStringList cells;
    for (qint64 i = 0; i < s.cells.size(); ++i) {
      const db::CellKind k = s.cells.kindAt(i);
      cells << cellName(s.cells.rowAt(i), s.cells.columnAt(i)) + "=" +
                   (k == db::CellKind::Date || k == db::CellKind::Time ? "date"
                    : k == db::CellKind::Boolean                    ? "bool"
                    : k == db::CellKind::Error                      ? "error"
                    : k == db::CellKind::Text                       ? "digits"
                    : db::workbook::readsAsNumber(s.textAt(i))      ? "number"
                                                                    : "text");
    }
    ours << s.name + ": " + cells.join(' ');
  }
  EXPECT_EQ(ours.join('\n'), theirs);
}

// Python that writes an ".xls" (xlwt) whose BOUNDSHEET record is repeated: every copy names the
// same sheet, as a 5.6 KB file of 200 sheet names does. sys.argv: path, copies.
const char* kManyNames = R"(
import sys, struct, xlwt
from xlwt.CompoundDoc import XlsDoc
def with_names(data, copies):
    records, at = [], 0
    while True:
        rid, size = struct.unpack_from('<HH', data, at)
        records.append((rid, data[at:at + 4 + size]))
        at += 4 + size
        if rid == 0x000A:
            break
    grown = (copies - 1) * len(next(r for i, r in records if i == 0x0085))
    out = b''
    for rid, r in records:
        if rid == 0x0085:
            out += (r[:4] + struct.pack('<I', struct.unpack_from('<I', r, 4)[0] + grown) + r[8:]) * copies
        else:
            out += r
    return out + data[at:]
def no_extent(data):
    # The sheet's DIMENSIONS record says it is empty, as some writers leave it.
    data, at = bytearray(data), 0
    while at + 4 <= len(data):
        rid, size = struct.unpack_from('<HH', data, at)
        if rid == 0x0200:
            data[at + 4:at + 4 + size] = bytes(size)
        at += 4 + size
    return bytes(data)
)";

// One formula record in the far corner (row 65,536, column 256) of a sheet whose recorded extent
// is empty, the sheet named 200 times: the helper reads it within 5 seconds of processor time
// (it took 52), and every sheet shows the one result, as xlrd reads it. With the extent
// recorded, the book is refused at once.
TEST(XlsOldWorkbooks, OneFarCellNamedByTwoHundredSheetsIsReadWithinASmallProcessorLimit) {
  const QString make = QString::fromLatin1(kManyNames) + R"(
from xlwt import BIFFRecords
orig = BIFFRecords.FormulaRecord.get
def get(self):
    self._rec_data = self._rec_data[:6] + struct.pack('<d', 2.5) + self._rec_data[14:]
    return orig(self)
BIFFRecords.FormulaRecord.get = get
wb = xlwt.Workbook()
wb.add_sheet('Far').write(65535, 255, xlwt.Formula('1+1.5'))
book = with_names(wb.get_biff_data(), int(sys.argv[2]))
XlsDoc().save(sys.argv[1], book if sys.argv[3:] == ['spanned'] else no_extent(book))
)";
  QTemporaryDir dir;
  const QString xls = dir.filePath("far.xls"), out = dir.filePath("far.cells");
  runPython(make, {xls, "200"});
  EXPECT_LT(QFileInfo(xls).size(), 16 << 10);
  // xlrd lays out every row of every sheet: it reads the same sheet named twice (13 s for 200).
  const QString few = dir.filePath("few.xls");
  runPython(make, {few, "2"});
  const QString sheet = runPython(kXlrdCells, {few}).section('\n', 0, 0);
  ASSERT_EQ(runPython(kXlrdCells, {few}), sheet + "\n" + sheet);
  ASSERT_EQ(sheet, "Far: IV65536=2.5");

  QByteArray said;
  const int code = testing_support::runProgram(testing_support::binPath("foreignread"),
                                               {"--cpu", "5", "xls", xls, out}, &said);
  ASSERT_EQ(code, 0) << "the helper, held to 5 seconds of processor time, "
                     << (code == -1 ? std::string("was ended by its limit") : "ended with " + std::to_string(code))
                     << ": " << said.toStdString();
  const db::Sheets sheets = read(xls);
  ASSERT_EQ(sheets.size(), 200);
  QStringList ours;
  for (const db::Sheet& s : sheets) ours << s.name + ": IV65536=" + s.cell(65535, 255);
  EXPECT_EQ(ours, QStringList(200, sheet));
  EXPECT_EQ(sheets[0].cellCount(), 1);
  EXPECT_EQ(sheets[0].rowCount, 65536);

  // The same book with the sheet's extent recorded (every position of it): FreeXL would lay out
  // 3.4 billion positions. Refused at once, as too large, naming why.
  const QString spanned = dir.filePath("spanned.xls");
  runPython(make, {spanned, "200", "spanned"});
  said.clear();
  const int refused = testing_support::runProgram(testing_support::binPath("foreignread"),
                                                  {"--cpu", "5", "xls", spanned, out}, &said);
  EXPECT_EQ(refused, foreign::kExitTooLarge) << said.toStdString();
  db::Sheets none;
  QString error;
  EXPECT_FALSE(db::readWorkbook(spanned, &none, &error));
  EXPECT_EQ(error, "\"" + spanned + "\" is too large to read here: its sheets span more than 33,554,432 cell "
                                     "positions in all, more than can be read here.");
}

// A cell that names a shared text past the end of the table: xlrd stops on it, FreeXL finds no
// sheet at all; the message says the workbook is damaged and where, not that it has no sheets.
TEST(XlsOldWorkbooks, ASharedTextPastTheTableIsSaidToBeDamaged) {
  const char* make = R"(
import sys, struct, xlwt
from xlwt.CompoundDoc import XlsDoc
wb = xlwt.Workbook()
s = wb.add_sheet('Only')
s.write(0, 0, 'alpha')
s.write(1, 0, 'beta')
data = bytearray(wb.get_biff_data())
at = seen = 0
while at + 4 <= len(data):
    rid, size = struct.unpack_from('<HH', data, at)
    if rid == 0x00FD:
        seen += 1
        if seen == 2:
            struct.pack_into('<I', data, at + 10, 99)
    at += 4 + size
XlsDoc().save(sys.argv[1], bytes(data))
)";
  QTemporaryDir dir;
  const QString xls = dir.filePath("sst.xls");
  runPython(make, {xls});
  QByteArray err;
  EXPECT_NE(testing_support::runProgram("/usr/bin/python3", {"-c", kXlrdCells, xls}, nullptr, &err), 0)
      << "xlrd reads it";
  EXPECT_TRUE(err.contains("IndexError")) << err.toStdString();
  for (const bool namesOnly : {false, true}) {
    SCOPED_TRACE(namesOnly ? "sheet names" : "sheets");
    db::Sheets sheets;
    QStringList names;
    QString error;
    EXPECT_FALSE(namesOnly ? db::readSheetNames(xls, &names, &error) : db::readWorkbook(xls, &sheets, &error));
    EXPECT_EQ(error, "\"" + xls + "\" could not be read: its sheet \"Only\" is damaged: a cell names a shared "
                                  "text that the workbook does not hold.");
  }
}

// A formula whose text result is longer than one record (8,224 bytes) goes on in CONTINUE
// records, each with its own options byte: one byte a character, two, or both in turn.
TEST(XlsOldWorkbooks, FormulaTextsLongerThanOneRecordReadAsXlrdReadsThem) {
  const char* make = R"(
import sys, struct, xlwt
from xlwt import BIFFRecords
def text(n, wide):
    base = 'ΑΒΓΔЖЯ東京' if wide else 'abcdefghijklmnopqrstuvwxyz0123456789'
    return ''.join(base[(i * 7 + i // 11) % len(base)] for i in range(n))
# Each row's text in pieces, one a record (the STRING record, then its CONTINUE records), each
# piece in its own width: True for two bytes a character.
rows = [[(8221, False), (779, False)], [(4110, True), (890, True)],
        [(4110, True), (500, False)], [(8221, False), (1000, True)]]
def string_records(pieces):
    t = ''.join(text(n, wide) for n, wide in pieces)
    out, first = b'', True
    for n, wide in pieces:
        body = text(n, wide).encode('utf-16-le' if wide else 'latin-1')
        head = struct.pack('<HB', len(t), int(wide)) if first else struct.pack('<B', int(wide))
        assert len(head) + len(body) <= 8224
        out += struct.pack('<HH', 0x0207 if first else 0x003C, len(head) + len(body)) + head + body
        first = False
    return out
orig = BIFFRecords.FormulaRecord.get
def get(self):
    row = struct.unpack('<H', self._rec_data[:2])[0]
    self._rec_data = self._rec_data[:6] + struct.pack('<BBBBHH', 0, 0, 0, 0, 0, 0xFFFF) + self._rec_data[14:]
    return orig(self) + string_records(rows[row])
BIFFRecords.FormulaRecord.get = get
wb = xlwt.Workbook()
s = wb.add_sheet('Long')
for r in range(len(rows)):
    s.write(r, 0, xlwt.Formula('"x"&"y"'))
wb.save(sys.argv[1])
)";
  QTemporaryDir dir;
  const QString xls = dir.filePath("long.xls");
  runPython(make, {xls});
  const QStringList theirs =
      runPython("import sys, xlrd; s = xlrd.open_workbook(sys.argv[1]).sheet_by_index(0); "
                "print('\\n'.join(s.cell_value(r, 0) for r in range(s.nrows)))",
                {xls})
          .split('\n');
  const int lengths[] = {9000, 5000, 4610, 9221};
  ASSERT_EQ(theirs.size(), qsizetype(std::size(lengths)));
  const db::Sheets sheets = read(xls);
  ASSERT_EQ(sheets.size(), 1);
  for (int r = 0; r < int(std::size(lengths)); ++r) {
    SCOPED_TRACE("row " + std::to_string(r + 1));
    ASSERT_EQ(theirs[r].size(), lengths[r]) << "xlrd's text";
    const QString ours = sheets[0].cell(r, 0);
    qsizetype same = 0;
    while (same < ours.size() && same < theirs[r].size() && ours[same] == theirs[r][same]) ++same;
    EXPECT_EQ(ours.size(), theirs[r].size());
    EXPECT_EQ(same, theirs[r].size()) << "the texts differ from character " << same << " on";
  }
}

// Rich-text cells (RSTRING records: the text, then its formatting runs), as Gnumeric writes them
// into an Excel 95 book and as a BIFF8 book may hold them: FreeXL gives them blank.
TEST(XlsBooksFreeXlLeaves, RichTextCellsReadAndSaveAsXlrdReadsThem) {
  const char* make = R"(
biff8 = sys.argv[2] == '8'
body = b''
for r in range(10):
    t = 'Sample text'
    if biff8:
        body += rec(0x00D6, cell(r, 0) + text8(t, False) + struct.pack('<HHHHH', 2, 0, 5, 6, 6))
    else:
        body += rec(0x00D6, cell(r, 0) + struct.pack('<H', len(t)) + t.encode('cp1252') + struct.pack('<BBBBB', 2, 0, 5, 6, 6))
body += rec(0x0203, cell(0, 1) + struct.pack('<d', 2.5))
save(book([('Rich', sheet(body, dims(10, 2, biff8), biff8))], biff8, 1200 if biff8 else 1252))
)";
  QStringList expected;
  for (int r = 1; r <= 10; ++r) expected << QStringLiteral("A%1=Sample text").arg(r) + (r == 1 ? " B1=2.5" : "");
  for (const char* biff : {"5", "8"}) {
    SCOPED_TRACE(std::string("BIFF") + biff);
    QTemporaryDir dir;
    EXPECT_EQ(readAndSaveAsXlrd(dir.path(), make, {biff}), "Rich: " + expected.join(' '));
  }
}

// A shared text of 12,000 characters, two bytes a character, goes on over CONTINUE records, each
// piece after a byte that gives its width again, its formatting runs after it bare; short texts
// (and a long one of one byte a character) are around it, each named by a cell. Where a piece
// holds only characters of one byte, Excel writes it so: the width changes at the break (one byte
// a character before it, two after, with an omega past it, and one again). FreeXL refuses such
// books whole; xlrd reads all 200 cells.
TEST(XlsBooksFreeXlLeaves, ALongSharedTextOverContinueRecordsIsReadWithEveryCell) {
  const char* make = R"(
kind = sys.argv[2].split()
latin = ''.join('abcdefghijklmnopqrstuvwxyzé'[(i * 7) % 27] for i in range(12000))
wide = latin[:6000] + 'Ωλ' + latin[6002:]
if 'mixed' in kind:
    # One byte a character up to the first break, two after it (an omega past the break).
    wide = latin[:10000] + 'Ω' + latin[10001:]
strings = [('Item %d' % i, False, []) for i in range(199 - ('latin' in kind))]
if 'latin' in kind: strings.insert(60, (latin, False, []))
strings.insert(int(sys.argv[3]), (wide, None if 'mixed' in kind else True, [(0, 1), (5000, 2), (11999, 3)] if 'runs' in kind else []))
body = b''.join(rec(0x00FD, cell(i // 2, i % 2) + struct.pack('<I', i)) for i in range(200))
save(book([('Shared', sheet(body, dims(100, 2)))], shared=sst(strings)))
)";
  const struct {
    const char* kind;
    int at;  // the long text's place in the table
  } cases[] = {{"wide", 100}, {"wide", 0}, {"wide runs", 100}, {"latin wide", 120}, {"mixed", 100}, {"mixed runs", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + " at " + std::to_string(c.at));
    QTemporaryDir dir;
    const QString theirs = readAndSaveAsXlrd(dir.path(), make, {c.kind, QString::number(c.at)});
    EXPECT_EQ(theirs.count('='), 200);
  }
}

// A formula's text result of 7,008 characters goes on in a CONTINUE record where "Corté" ends
// the first: in BIFF8 the continuation begins with the width of its characters, in an Excel 95
// book it holds nothing but more of the text.
TEST(XlsBooksFreeXlLeaves, AFormulaTextContinuedReadsWhole) {
  const char* make = R"(
biff8 = sys.argv[2] != '5'
t = 'x' * 4105 + 'Corté' + 'in' + 'y' * 2896
split = 4110 if biff8 else 2010
if biff8:
    wide = sys.argv[2] == '8 wide'
    first = struct.pack('<HB', len(t), 1) + t[:split].encode('utf-16-le')
    more = struct.pack('<B', int(wide)) + t[split:].encode('utf-16-le' if wide else 'latin-1')
else:
    t = t[2100:]
    first, more = struct.pack('<H', len(t)) + t[:split].encode('cp1252'), t[split:].encode('cp1252')
body = formula(0, 0, TEXT_RESULT) + rec(0x0207, first) + rec(0x003C, more) + formula(1, 0, struct.pack('<d', 2.5))
save(book([('Long', sheet(body, dims(2, 1, biff8), biff8))], biff8, 1200 if biff8 else 1252))
)";
  for (const char* shape : {"8 narrow", "8 wide", "5"}) {
    SCOPED_TRACE(shape);
    QTemporaryDir dir;
    const QString theirs = readAndSaveAsXlrd(dir.path(), make, {shape});
    EXPECT_TRUE(theirs.contains("Cortéin")) << "xlrd's reading";
    EXPECT_TRUE(theirs.endsWith(" A2=2.5"));
  }
}

// Cells past the extent their sheet records (DIMENSIONS says one cell): FreeXL refuses the book;
// xlrd reads each cell where it is.
TEST(XlsBooksFreeXlLeaves, CellsPastTheRecordedExtentAreReadWhereTheyAre) {
  const char* make = R"(
far_row, far_col = int(sys.argv[2]), int(sys.argv[3])
body = (rec(0x0203, cell(0, 0) + struct.pack('<d', 1.0)) + rec(0x0205, cell(far_row, far_col) + struct.pack('<BB', 1, 0)) +
        rec(0x0204, cell(far_row + 1, 0) + text8('past', False)))
save(book([('Far', sheet(body, dims(1, 1)))]))
)";
  const struct {
    int row, column;
    const char* expected;
  } cases[] = {{9, 5, "Far: A1=1 F10=TRUE A11=past"}, {0, 7, "Far: A1=1 H1=TRUE A2=past"},
               {998, 255, "Far: A1=1 IV999=TRUE A1000=past"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    QTemporaryDir dir;
    EXPECT_EQ(readAndSaveAsXlrd(dir.path(), make, {QString::number(c.row), QString::number(c.column)}), c.expected);
  }
}

// An Excel 95 book that names no code page: read in Windows-1252, as xlrd reads it told so.
TEST(XlsBooksFreeXlLeaves, AnExcel95BookWithoutItsCodePageReadsInWindows1252) {
  const char* make = R"(
body = (rec(0x0204, cell(0, 0) + struct.pack('<H', 8) + 'Crème ½€'.encode('cp1252')) +
        rec(0x027E, cell(1, 0) + struct.pack('<I', (42 << 2) | 2)) + rec(0x0203, cell(1, 1) + struct.pack('<d', 0.125)) +
        formula(2, 0, TEXT_RESULT) + rec(0x0207, struct.pack('<H', 5) + 'Gâteau'.encode('cp1252')[:5]) +
        rec(0x0205, cell(2, 1) + struct.pack('<BB', 0, 0)))
save(book([('Données', sheet(body, dims(3, 2, False), False)), ('Zwei', sheet(rec(0x0204, cell(0, 0) + struct.pack('<H', 3) + b'\xe4\xf6\xfc'), dims(1, 1, False), False))],
          biff8=False, codepage=None))
)";
  QTemporaryDir dir;
  EXPECT_EQ(readAndSaveAsXlrd(dir.path(), make, {}, "cp1252"),
            QString::fromUtf8("Données: A1=Crème ½€ A2=42 B2=0.125 A3=Gâtea B3=FALSE\nZwei: A1=äöü"));
}

// A book FreeXL refuses (a cell past its sheet's recorded extent) is read from its records, and
// what its shared texts and the cells naming them unpack to is bounded as it is read: a table
// of millions of empty texts, one long text named by thousands of cells across the book or on
// one sheet. The helper stops with "too large" and says why.
TEST(XlsBooksFreeXlLeaves, WhatSharedTextsUnpackToIsBoundedInBytes) {
  const char* make = R"(
texts, cells, sheets = (int(a) for a in sys.argv[2:5])
wide = ''.join('ΑΒΓΔЖЯ東京'[(i * 7) % 8] for i in range(12000))
table = sst([(wide, True, [])] + [('', False, [])] * (texts - 1))
per = cells // sheets
body = b''.join(rec(0x00FD, cell(i, 0) + struct.pack('<I', 0)) for i in range(per))
far = rec(0x0205, cell(per + 5, 3) + struct.pack('<BB', 1, 0))
save(book([('S%d' % s, sheet(body + far, dims(1, 1))) for s in range(sheets)], shared=table))
)";
  const struct {
    const char* name;
    int texts, cells, sheets;
    const char* says;
  } cases[] = {
      {"3.4 million shared texts, most of them empty", 3400000, 1, 1, "its shared texts hold more than 128 MB."},
      {"6,000 cells over three sheets naming one text of 12,000 characters", 1, 6000, 3,
       "its sheets hold more than 128 MB of text."},
      {"3,000 cells of one sheet naming it", 1, 3000, 1, "its sheet \"S0\" holds more than 64 MB of text."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir dir;
    const QString xls = dir.filePath("big.xls"), out = dir.filePath("big.cells");
    runPython(QString::fromLatin1(kBiff) + make,
              {xls, QString::number(c.texts), QString::number(c.cells), QString::number(c.sheets)});
    EXPECT_LT(QFileInfo(xls).size(), 16 << 20);
    QByteArray said;
    EXPECT_EQ(testing_support::runProgram(testing_support::binPath("foreignread"), {"xls", xls, out}, &said),
              foreign::kExitTooLarge)
        << said.toStdString();
    EXPECT_EQ(QString::fromUtf8(said), QString::fromUtf8(c.says));
    EXPECT_FALSE(QFileInfo::exists(out));
    db::Sheets none;
    QString error;
    EXPECT_FALSE(db::readWorkbook(xls, &none, &error));
    EXPECT_EQ(error, "\"" + xls + "\" is too large to read here: " + c.says);
  }
}

}  // namespace
