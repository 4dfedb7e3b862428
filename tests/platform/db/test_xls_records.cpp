// Old workbooks (".xls") whose records other writers shape in ways of their own, made here record
// by record and read as python3-xlrd reads them: date-times to the fraction of a second in every
// number record, FORMULA records under the ids of Excel 3 and 4 (JExcelApi), texts that begin
// with U+FEFF or U+FFFE, Excel 95 books in code pages iconv knows by other names, a chart sheet
// beside a worksheet, 40,000 sheet entries at one position, dates before 1900, and books whose
// records claim more than they hold, which FreeXL must never see.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QTemporaryDir>

#include "platform/db/Workbook.h"
#include "platform/foreign/Formats.h"
#include "tests/support/QtPrinting.h"
#include "tests/support/RunPython.h"
#include "tests/support/TestFiles.h"
#include "tests/support/XlsBooks.h"

using testing_support::kBiff;
using testing_support::readAndSaveAsXlrd;
using testing_support::runPython;

namespace {

db::Sheets read(const QString& path, QString* note = nullptr) {
  db::Sheets sheets;
  QString error;
  EXPECT_TRUE(db::readWorkbook(path, &sheets, &error, note)) << error.toStdString();
  return sheets;
}

// The numbers of a saved ".xlsx"'s first sheet as its XML holds them, "A1=38200.52135559028 ...".
const char* kSavedNumbers = R"py(
import sys, re, zipfile
xml = zipfile.ZipFile(sys.argv[1]).read('xl/worksheets/sheet1.xml').decode()
print(' '.join('%s=%r' % (m.group(1), float(m.group(2))) for m in re.finditer(r'<c r="([A-Z]+[0-9]+)"[^>]*><v>([^<]*)</v>', xml)))
)py";

// Column A, one record a row, each under the cell format of a date and time of day (format 22),
// as Spreadsheet::WriteExcel and JExcelApi write 2004-08-01 12:30:45.123: NUMBER, RK (which
// keeps 30 bits of the number), MULRK, a FORMULA's cached result, and JExcelApi's =NOW() under
// FORMULA's id of Excel 4 (cached 4.0); B1 a plain result under the id of Excel 3.
const char* kMakeFractions = R"(
value = 38200.52135559028
def rk(v): return struct.unpack('<I', struct.pack('<d', v)[4:])[0] & 0xFFFFFFFC
def formula_as(rid, row, col, xf, v):
    return rec(rid, cell(row, col, xf) + struct.pack('<d', v) + struct.pack('<HIH', 0, 0, 3) + b'\x1e\x02\x00')
body = (rec(0x0203, cell(0, 0, 16) + struct.pack('<d', value)) + rec(0x027E, cell(1, 0, 16) + struct.pack('<I', rk(value))) +
        rec(0x00BD, struct.pack('<HH', 2, 0) + struct.pack('<HI', 16, rk(value)) + struct.pack('<HI', 16, rk(0.4 / 86400 + 38000)) + struct.pack('<H', 1)) +
        formula_as(0x0006, 3, 0, 16, value) + formula_as(0x0406, 4, 0, 16, 4.0) + formula_as(0x0206, 0, 1, 15, 2.5))
save(book([('Times', sheet(body, dims(5, 2)))], formats=[22]))
)";

// Every number record keeps the whole number of a date-time: the unedited ".xlsx" save writes
// the number xlrd reads, not the one its text to the second stands for. FORMULA records under
// the ids of Excel 3 and 4 are cells.
TEST(XlsRecords, DateTimesKeepTheirFractionsOfASecondAndEveryFormulaIdIsRead) {
  QTemporaryDir dir;
  const QString xls = dir.filePath("times.xls"), xlsx = dir.filePath("times.xlsx");
  runPython(QString::fromLatin1(kBiff) + kMakeFractions, {xls});
  const QString theirs = runPython(R"(
import sys, xlrd
s = xlrd.open_workbook(sys.argv[1]).sheet_by_index(0)
print(' '.join('%s%d=%r' % (xlrd.formula.colname(c), r + 1, s.cell_value(r, c))
               for r in range(s.nrows) for c in range(s.row_len(r)) if s.cell_value(r, c) != ''))
)",
                                   {xls});
  ASSERT_EQ(theirs.count('='), 7) << theirs.toStdString();
  const db::Sheets sheets = read(xls);
  ASSERT_EQ(sheets.size(), 1);
  EXPECT_EQ(sheets[0].cell(0, 0), "2004-08-01T12:30:45.123");  // shown with its fraction
  EXPECT_EQ(sheets[0].cell(4, 0), "1900-01-04T00:00:00");
  EXPECT_EQ(sheets[0].cell(0, 1), "2.5");
  QString error;
  ASSERT_TRUE(db::writeWorkbook(xlsx, sheets, &error)) << error.toStdString();
  EXPECT_EQ(runPython(kSavedNumbers, {xlsx}), theirs) << "the numbers saved, against xlrd's reading of the .xls";
}

// A date before 1900, as JExcelApi stores 1066-10-20: a negative serial that counts back from
// 1900-01-01 (serial 1) as the days after it count on. Saved unedited, the number stays.
TEST(XlsRecords, ADateBefore1900ShowsTheDayItsWriterStored) {
  const char* make = R"(
import datetime
serial = (datetime.date(1066, 10, 20) - datetime.date(1899, 12, 31)).days
body = rec(0x0203, cell(0, 0, 16) + struct.pack('<d', serial)) + rec(0x0203, cell(1, 0, 16) + struct.pack('<d', serial + 0.5))
save(book([('Old', sheet(body, dims(2, 1)))], formats=[14]))
)";
  QTemporaryDir dir;
  const QString xls = dir.filePath("old.xls"), xlsx = dir.filePath("old.xlsx");
  runPython(QString::fromLatin1(kBiff) + make, {xls});
  const db::Sheets sheets = read(xls);
  ASSERT_EQ(sheets.size(), 1);
  EXPECT_EQ(sheets[0].cell(0, 0), "1066-10-20");
  EXPECT_EQ(sheets[0].cell(1, 0), "1066-10-20T12:00:00");
  QString error;
  ASSERT_TRUE(db::writeWorkbook(xlsx, sheets, &error)) << error.toStdString();
  EXPECT_EQ(runPython(kSavedNumbers, {xlsx}), "A1=-304319.0 A2=-304318.5");
}

// Texts written as Spreadsheet::WriteExcel's write_utf16be_string writes them, shared and in
// LABEL records: U+FEFF and U+FFFE at their start are characters of the text, not byte-order
// marks. Nothing of the book is damaged. Saved unedited, each reads back the same (U+FFFE, which
// XML cannot carry, as "_xFFFE_", which openpyxl leaves as it stands).
TEST(XlsRecords, TextsThatBeginWithFeffOrFffeKeepEveryCharacter) {
  const char* make = R"(
strings = [('\ufeffabc', True, []), ('\ufffeabc', True, []), ('\ufeff', True, [])]
body = b''.join(rec(0x00FD, cell(i, 0) + struct.pack('<I', i)) for i in range(3))
body += rec(0x0204, cell(0, 1) + text8('\ufeffxyz', True)) + rec(0x0204, cell(1, 1) + text8('\ufffexyz', True))
save(book([('Marks', sheet(body, dims(3, 2)))], shared=sst(strings)))
)";
  QTemporaryDir dir;
  const QString xls = dir.filePath("marks.xls"), xlsx = dir.filePath("marks.xlsx");
  runPython(QString::fromLatin1(kBiff) + make, {xls});
  const QString theirs = runPython(testing_support::kXlrdTyped, {xls});
  ASSERT_EQ(theirs, QString::fromUtf8("Marks: A1=\uFEFFabc B1=\uFEFFxyz A2=\uFFFEabc B2=\uFFFExyz A3=\uFEFF"));
  QString note = "left from before";
  const db::Sheets sheets = read(xls, &note);
  EXPECT_EQ(testing_support::oursTyped(sheets), theirs);
  EXPECT_EQ(note, QString());
  QString error;
  ASSERT_TRUE(db::writeWorkbook(xlsx, sheets, &error)) << error.toStdString();
  EXPECT_EQ(testing_support::oursTyped(read(xlsx)), theirs) << "saved unedited";
}

// Excel 95 books in the code pages that Windows numbers and iconv names otherwise: read as
// Python's codecs read them (xlrd told the code page), and saved so.
TEST(XlsRecords, Excel95BooksInCodePagesIconvNamesOtherwiseAreRead) {
  const char* make = R"(
codepage, codec, texts = int(sys.argv[2]), sys.argv[3], sys.argv[4].split('|')
def label(row, text):
    b = text.encode(codec)
    return rec(0x0204, cell(row, 0) + struct.pack('<H', len(b)) + b)
save(book([('Texts', sheet(label(0, texts[0]) + label(1, texts[1]), dims(2, 1, False), False))], biff8=False, codepage=codepage))
)";
  const struct {
    int codePage;
    const char* codec;
    const char* texts;
  } cases[] = {
      {20127, "ascii", "Plain text|x = 1; y = 2"},
      {21866, "koi8_u", "Київ|Ґанок їжак"},
      {28591, "latin_1", "Crème brûlée|ÿ ½ ¤"},
      {65001, "utf_8", "東京 Ωλ|€ ≤ 𝄞"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.codePage);
    QTemporaryDir dir;
    const QStringList texts = QString::fromUtf8(c.texts).split('|');
    EXPECT_EQ(readAndSaveAsXlrd(dir.path(), make, {QString::number(c.codePage), c.codec, QString::fromUtf8(c.texts)},
                                c.codec),
              "Texts: A1=" + texts[0] + " A2=" + texts[1]);
  }
}

// Spreadsheet::WriteExcel's external chart: a chart sheet (its BOUNDSHEET of type 2, its
// substream's BOF of a chart) holding its series' cached values as NUMBER records, which FreeXL
// lists as a sheet of ten rows. xlrd lists the worksheet alone, and so does the save.
TEST(XlsRecords, AChartSheetIsNoSheetOfTheBook) {
  const char* make = R"(
chart = (rec(0x0809, struct.pack('<HHHHII', 0x0600, 0x0020, 0, 0, 0, 0)) +
         b''.join(rec(0x0203, cell(r, 0) + struct.pack('<d', r + 1.0)) for r in range(10)) + rec(0x000A))
data = sheet(rec(0x0203, cell(0, 0) + struct.pack('<d', 7.0)), dims(1, 1))
save(book([('Sheet1', data), ('Chart1', chart)], charts=[1]))
)";
  QTemporaryDir dir;
  EXPECT_EQ(readAndSaveAsXlrd(dir.path(), make), "Sheet1: A1=7");
  QStringList names;
  QString error;
  ASSERT_TRUE(db::readSheetNames(dir.filePath("book.xls"), &names, &error)) << error.toStdString();
  EXPECT_EQ(names, QStringList{"Sheet1"});
}

// 40,000 sheet entries (a 700 KB book) that all name the position of the book's own globals,
// whose records (every entry among them) then end in a number: the helper, held to 20 seconds of
// processor time, reads the position once and hands back every entry with its cell (it walked
// the globals again for each entry, and read the whole book twice as FreeXL finds no sheet in
// it: 20,000 took 18 seconds). xlrd refuses such a book.
TEST(XlsRecords, FortyThousandSheetEntriesAtOnePositionAreReadOnce) {
  const char* make = R"(
n = int(sys.argv[2])
g = rec(0x0809, struct.pack('<HHHHII', 0x0600, 0x0005, 0, 0, 0, 0)) + rec(0x0042, struct.pack('<H', 1200))
for i in range(16):
    g += rec(0x00E0, struct.pack('<HHHBBBBIIH', 0, 0, 0xFFF5 if i < 15 else 1, 0x20, 0, 0, 0, 0, 0, 0x20C0))
entry = lambda i: rec(0x0085, struct.pack('<IBBBB', 0, 0, 0, len('S%05d' % i), 0) + ('S%05d' % i).encode())
save(g + b''.join(entry(i) for i in range(n)) + rec(0x0203, cell(0, 0) + struct.pack('<d', 2.5)) + rec(0x000A))
)";
  QTemporaryDir dir;
  const QString xls = dir.filePath("many.xls"), out = dir.filePath("many.cells");
  runPython(QString::fromLatin1(kBiff) + make, {xls, "40000"});
  EXPECT_LT(QFileInfo(xls).size(), 1 << 20);
  QByteArray said;
  const int code = testing_support::runProgram(testing_support::binPath("foreignread"),
                                               {"--cpu", "20", "xls", xls, out}, &said);
  ASSERT_EQ(code, 0) << "the helper, held to 20 seconds of processor time, "
                     << (code == -1 ? std::string("was ended by its limit") : "ended with " + std::to_string(code))
                     << ": " << said.toStdString();
  const db::Sheets sheets = read(xls);
  ASSERT_EQ(sheets.size(), 40000);
  EXPECT_EQ(sheets[39999].name, "S39999");
  EXPECT_EQ(sheets[39999].cell(0, 0), "2.5");
}

// Books whose records claim more than they hold, as mutated books lie: FreeXL read past its
// buffers on each (and a shared text's continuation that opens with a width byte of 0xFF killed
// the helper). The records alone are read, each cell as far as its record holds it, and what is
// cut short is named.
TEST(XlsRecords, RecordsThatClaimMoreThanTheyHoldAreReadFromTheRecordsAlone) {
  const char* make = R"(
kind = sys.argv[2]
biff8 = kind != 'label5'
tail = rec(0x0203, cell(2, 0) + struct.pack('<d', 1.5))
shared = b''
if kind == 'label5':
    body = rec(0x0204, cell(0, 0) + struct.pack('<H', 60000) + b'ab')
elif kind == 'label8':
    body = rec(0x0204, cell(0, 0) + struct.pack('<HB', 40000, 1) + 'ab'.encode('utf-16-le'))
elif kind == 'string':
    body = formula(0, 0, TEXT_RESULT) + rec(0x0207, struct.pack('<HB', 30000, 0) + b'abc')
elif kind == 'width':
    table = bytearray(sst([('x' * 30, False, [])], limit=20))
    table[4 + 20 + 4] = 0xFF  # the continuation's width byte
    shared = bytes(table)
    body = rec(0x00FD, cell(0, 0) + struct.pack('<I', 0))
else:  # 'sst': a text claims 9,000 characters and the table holds 3
    shared = rec(0x00FC, struct.pack('<II', 1, 1) + struct.pack('<HB', 9000, 0) + b'abc')
    body = rec(0x00FD, cell(0, 0) + struct.pack('<I', 0))
save(book([('Lies', sheet(body + tail, dims(3, 1, biff8), biff8))], biff8, 1200 if biff8 else 1252, shared=shared))
)";
  // The continuation that says its characters take two bytes holds nine of them and a half.
  const QString width = QString(9, 'x') + QString(9, QChar(0x7878));
  const struct {
    const char* kind;
    QString a1;
  } cases[] = {{"label5", "ab"}, {"label8", "ab"}, {"string", "abc"}, {"width", width}, {"sst", "abc"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    QTemporaryDir dir;
    const QString xls = dir.filePath("lies.xls");
    runPython(QString::fromLatin1(kBiff) + make, {xls, c.kind});
    QString note;
    const db::Sheets sheets = read(xls, &note);
    ASSERT_EQ(sheets.size(), 1);
    EXPECT_EQ(sheets[0].cell(0, 0), c.a1);
    EXPECT_EQ(sheets[0].cell(2, 0), "1.5");
    EXPECT_EQ(note, "lies.xls: the workbook is damaged: its sheet \"Lies\" at A1; those cells are read as far as its "
                    "records hold them.");
  }
}

}  // namespace
