// Texts in workbooks as other programs wrote them: every character a cell holds comes back from
// an unedited save as python3-openpyxl and python3-xlrd read it from the source (line ends, lone
// carriage returns, control characters, a text that looks like an escape); and a column is a
// number or date column only when its cells are numbers or dates, so texts of digits or texts
// beginning with a date stay texts through an edit.
#include <gtest/gtest.h>

#include <QDate>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include "platform/db/Connection.h"
#include "platform/db/Workbook.h"
#include "tests/support/QtPrinting.h"
#include "tests/support/RunPython.h"
#include "tests/support/TestFiles.h"

using testing_support::runPython;

namespace {

// Every filled text cell of the first sheet as "A1=repr", as the reader named first reads it:
// openpyxl for ".xlsx" (its text passed through openpyxl's own reading of the format's
// "_xHHHH_" escapes, which openpyxl leaves in cell texts), xlrd for ".xls".
const char* kTexts = R"(
import sys
path = sys.argv[1]
out = []
if path.endswith('.xlsx'):
    import openpyxl
    from openpyxl.utils.escape import unescape
    ws = openpyxl.load_workbook(path).worksheets[0]
    for row in ws.iter_rows():
        for c in row:
            if isinstance(c.value, str):
                out.append('%s%d=%r' % (c.column_letter, c.row, unescape(c.value)))
else:
    import xlrd
    s = xlrd.open_workbook(path).sheet_by_index(0)
    for r in range(s.nrows):
        for c in range(s.ncols):
            v = s.cell_value(r, c)
            if isinstance(v, str) and v:
                out.append('%s%d=%r' % (xlrd.formula.colname(c), r + 1, v))
print('\n'.join(out))
)";

QString json(const QStringList& list) {
  return QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(list)).toJson(QJsonDocument::Compact));
}

// Our reading of the same cells, in the same form (Python's repr of each text).
QString ours(const db::Sheet& sheet) {
  QStringList names, texts;
  for (qint64 i = 0; i < sheet.cells.size(); ++i) {
    names << QChar(u'A' + sheet.cells.columnAt(i)) + QString::number(sheet.cells.rowAt(i) + 1);
    texts << sheet.textAt(i);
  }
  return runPython("import sys, json\nfor n, t in zip(json.loads(sys.argv[1]), json.loads(sys.argv[2])): "
                   "print('%s=%r' % (n, t))",
                   {json(names), json(texts)});
}

}  // namespace

// A text with CR LF, one with a lone CR, one with U+0002, one with U+0008, a text that reads
// "_x0041_" and one that the source holds as the escape "_x000D_": read as the trusted reader
// reads the source, and an unedited save gives every one back to that reader, character for
// character. The ".xlsx" is written by openpyxl (which writes CR as a character reference and
// cannot write a control character but as the format's escape); the ".xls" by xlwt, its sheet
// shaped as Perl's Spreadsheet::WriteExcel leaves one (TEST_JAPAN, control characters in its
// texts).
TEST(WorkbookTexts, AnUneditedSaveGivesBackEveryCharacterAsTheSourceReads) {
  struct Case {
    const char* source;
    const char* writer;
    QStringList expected;  // as the trusted reader reads the source
  };
  const Case cases[] = {
      {"texts.xlsx", R"(
import sys, openpyxl
wb = openpyxl.Workbook()
s = wb.active
s.title = 'Texts'
for r, text in enumerate(['a\r\nb', 'lone\rcr', 'x_x0002_y', 'x_x0008_y', '_x005F_x0041_', 'c_x000D_\nd']):
    s.cell(r + 1, 1, text)
wb.save(sys.argv[1])
)",
       {"A1='a\\r\\nb'", "A2='lone\\rcr'", "A3='x\\x02y'", "A4='x\\x08y'", "A5='_x0041_'", "A6='c\\r\\nd'"}},
      {"texts.xls", R"(
import sys, xlwt
wb = xlwt.Workbook()
s = wb.add_sheet('TEST_JAPAN')
for r, text in enumerate(['a\r\nb', 'lone\rcr', 'x\x02y', 'x\x08y', '_x0041_']):
    s.write(r, 0, text)
wb.save(sys.argv[1])
)",
       {"A1='a\\r\\nb'", "A2='lone\\rcr'", "A3='x\\x02y'", "A4='x\\x08y'", "A5='_x0041_'"}},
  };
  QTemporaryDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    const QString source = dir.filePath(c.source);
    runPython(QString::fromUtf8(c.writer), {source});
    ASSERT_EQ(runPython(kTexts, {source}).split('\n'), c.expected) << "the trusted reader's reading of the source";
    db::Sheets sheets;
    QString error;
    ASSERT_TRUE(db::readWorkbook(source, &sheets, &error)) << error.toStdString();
    ASSERT_EQ(sheets.size(), 1);
    EXPECT_EQ(ours(sheets[0]).split('\n'), c.expected) << "our reading of the source";
    const QString saved = dir.filePath(QString(c.source) + ".saved.xlsx");
    ASSERT_TRUE(db::writeWorkbook(saved, sheets, &error)) << error.toStdString();
    EXPECT_EQ(runPython(kTexts, {saved}).split('\n'), c.expected) << "openpyxl's reading of the unedited save";
    db::Sheets back;
    ASSERT_TRUE(db::readWorkbook(saved, &back, &error)) << error.toStdString();
    EXPECT_EQ(ours(back[0]).split('\n'), c.expected) << "our reading of the unedited save";
  }
}

// Texts of digits and texts beginning with a date, as openpyxl writes them, beside a column of
// numbers and one of dates: the table the database window shows takes only the last two as
// number and date columns and gives every text as it stands; an edit of a text and of a number
// writes the workbook again with every text still a text (openpyxl reads each as str, exact), and
// digits typed into a text column are a text, into a number column the number they read as.
TEST(WorkbookTexts, TextsOfDigitsOrBeginningWithDatesStayTextsThroughAnEdit) {
  QTemporaryDir dir;
  const QString file = dir.filePath("Notes.xlsx");
  runPython(R"(
import sys, datetime, openpyxl
wb = openpyxl.Workbook()
s = wb.active
s.title = 'Notes'
s.append(['Note', 'Code', 'Qty', 'Day'])
s.append(['2020-05-01 meeting notes', '007', 7, datetime.datetime(2020, 5, 1)])
s.append(['2021-01-01', '12', 12, datetime.datetime(2021, 1, 1)])
wb.save(sys.argv[1])
)",
            {file});
  db::Refusal why;
  auto connection = db::connect(db::paramsForFile(file) << "FirstRowNames=Yes" << "Writable=Yes", &why);
  ASSERT_TRUE(connection) << why.message.toStdString();
  QString error;
  auto table = connection->open("Notes", &error);
  ASSERT_TRUE(table) << error.toStdString();
  QStringList kinds;
  for (const db::Column& c : table->columns())
    kinds << (c.kind == db::Kind::Text     ? "text"
              : c.kind == db::Kind::Number ? "number"
              : c.kind == db::Kind::Date   ? "date"
                                           : "other");
  EXPECT_EQ(kinds, (QStringList{"text", "text", "number", "date"}));
  // Each value as the grid gets it: its type and its text.
  const auto shown = [&](int row, int column) {
    const QVariant v = table->value(row, column);
    return QString::fromLatin1(v.typeName()) + ":" + v.toString();
  };
  EXPECT_EQ(shown(0, 0), "QString:2020-05-01 meeting notes");
  EXPECT_EQ(shown(1, 0), "QString:2021-01-01");
  EXPECT_EQ(shown(0, 1), "QString:007");
  EXPECT_EQ(shown(1, 1), "QString:12");
  EXPECT_EQ(shown(0, 2), "qlonglong:7");
  EXPECT_EQ(shown(0, 3), "QDateTime:2020-05-01T00:00:00.000Z");  // openpyxl gives dates a time format

  ASSERT_TRUE(table->setValue(1, 0, QString("2021-01-02"))) << table->errorString().toStdString();
  ASSERT_TRUE(table->setValue(0, 2, 8)) << table->errorString().toStdString();
  // Digits typed over a text, or into a new record's cell of a text column, stay a text; in a
  // column of numbers they are the number they read as, and the table shows what was written.
  ASSERT_TRUE(table->setValue(0, 0, QString("0456"))) << table->errorString().toStdString();
  ASSERT_TRUE(table->appendRow({{0, QString("0789")}, {1, QString("0123")}, {2, QString("007")}}))
      << table->errorString().toStdString();
  ASSERT_TRUE(table->setValue(1, 2, QString("abc"))) << table->errorString().toStdString();
  EXPECT_EQ(shown(0, 0), "QString:0456");
  EXPECT_EQ(shown(2, 0), "QString:0789");
  EXPECT_EQ(shown(2, 2), "qlonglong:7");
  EXPECT_EQ(shown(1, 2), "QString:abc");
  EXPECT_EQ(runPython(R"(
import sys, openpyxl
for row in openpyxl.load_workbook(sys.argv[1])['Notes'].iter_rows(min_row=2):
    print([(type(c.value).__name__, c.value if isinstance(c.value, (str, int)) else str(c.value)) for c in row])
)",
                      {file})
                .split('\n'),
            (QStringList{"[('str', '0456'), ('str', '007'), ('int', 8), ('datetime', '2020-05-01 00:00:00')]",
                         "[('str', '2021-01-02'), ('str', '12'), ('str', 'abc'), ('datetime', '2021-01-01 00:00:00')]",
                         "[('str', '0789'), ('str', '0123'), ('int', 7), ('NoneType', 'None')]"}));
}

// A cell holds at most 32,767 characters, the bound the readers hold every workbook to: the
// table refuses a longer text with the reason and leaves the file as it was; exactly the bound
// is written, and the writer itself never writes a longer one.
TEST(WorkbookTexts, ATextLongerThanACellHoldsIsRefusedAndTheBoundIsWritten) {
  QTemporaryDir dir;
  const QString file = dir.filePath("Long.xlsx");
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
  const QByteArray before = testing_support::readFile(file);
  db::Refusal why;
  auto connection = db::connect(db::paramsForFile(file) << "FirstRowNames=Yes" << "Writable=Yes", &why);
  ASSERT_TRUE(connection) << why.message.toStdString();
  QString error;
  auto table = connection->open("Long", &error);
  ASSERT_TRUE(table) << error.toStdString();
  const QString tooLong(32768, u'y');
  EXPECT_EQ(table->valueRefusal(1, tooLong).toStdString(),
            "A workbook cell holds at most 32,767 characters; this text has 32,768.");
  EXPECT_FALSE(table->setValue(0, 1, tooLong));
  EXPECT_EQ(table->errorString().toStdString(),
            "A workbook cell holds at most 32,767 characters; this text has 32,768.");
  EXPECT_EQ(testing_support::readFile(file), before);

  EXPECT_TRUE(table->valueRefusal(1, tooLong.left(32767)).isEmpty());
  ASSERT_TRUE(table->setValue(0, 1, tooLong.left(32767))) << table->errorString().toStdString();
  EXPECT_EQ(runPython("import sys, openpyxl; print(len(openpyxl.load_workbook(sys.argv[1])['Long']['B2'].value))",
                      {file}),
            "32767");

  db::Sheets sheets = {db::Sheet::fromRows("Long", {{"a", tooLong}})};
  const QString other = dir.filePath("Other.xlsx");
  EXPECT_FALSE(db::writeWorkbook(other, sheets, &error));
  EXPECT_EQ(error, "\"" + other + "\" cannot be written: the cell \"B1\" of the sheet \"Long\" holds more than "
                   "32,767 characters, more than a workbook cell holds.");
  EXPECT_FALSE(QFile::exists(other));
}
