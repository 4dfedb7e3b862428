// Old workbooks (".xls") that other programs write in ways of their own, or that are damaged, made
// here record by record: a formula's long text that Gnumeric continues inside a two-byte
// character, Excel 95 books in Macintosh code pages (and one in a code page nothing here knows),
// a stray CONTINUE record, a worksheet with an empty name, a text that claims more characters
// than its record holds. Each is read as xlrd reads it (where it does), saved unedited as ".xlsx"
// and read back by python3-openpyxl the same; what is damaged is said.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QTemporaryDir>

#include "platform/db/Workbook.h"
#include "platform/foreign/Reader.h"
#include "tests/support/QtPrinting.h"
#include "tests/support/RunPython.h"
#include "tests/support/TestFiles.h"
#include "tests/support/XlsBooks.h"

using testing_support::firstDifference;
using testing_support::kBiff;
using testing_support::kXlrdTyped;
using testing_support::oursTyped;
using testing_support::runPython;

namespace {

// What the helper says of a book it reads (empty for a whole one), or how it failed.
QString helperSays(const QString& xls, const QString& dir) {
  foreign::Job job;
  job.arguments = {"xls", xls, dir + "/cells.bin"};
  const foreign::Outcome outcome = foreign::run(job);
  return outcome.ok() ? outcome.reason : "failed: " + foreign::failureMessage(outcome, xls, "a workbook");
}

// A formula's text result as Gnumeric writes it: the STRING record's bytes (its count, its width,
// its characters) cut into records of 8,224 bytes, the rest in CONTINUE records that go on with the
// bare bytes (no width byte), so that two bytes a character split inside the 4,111th (an "a",
// whose second byte is 0). sys.argv[2]:
// "wide" (7,005 characters, some of two bytes), "narrow" (9,000 of one), "cut" (the wide one
// without its CONTINUE record). Prints the text the cell holds.
const char* kMakeGnumericString = R"(
shape = sys.argv[2]
if shape == 'narrow':
    t = ''.join('abcdefghijklmnopqrstuvwxyz\u00e9\u00e8'[(i * 7) % 28] for i in range(9000))
    data = struct.pack('<HB', len(t), 0) + t.encode('latin-1')
else:
    t = ''.join('abc\u03a9\u20acxyz \u00e9\u6771'[(i * 5 + i // 13 + 1) % 11] for i in range(7005))
    data = struct.pack('<HB', len(t), 1) + t.encode('utf-16-le')
pieces = [data[i:i + 8224] for i in range(0, len(data), 8224)]
if shape == 'cut':
    pieces = pieces[:1]
    t = t[:4110]
body = formula(0, 0, TEXT_RESULT) + rec(0x0207, pieces[0]) + b''.join(rec(0x003C, p) for p in pieces[1:])
body += formula(1, 0, struct.pack('<d', 2.5))
save(book([('Long', sheet(body, dims(2, 1)))]))
print(t)
)";

// The first sheet's A1 of a saved ".xlsx", as openpyxl reads it.
const char* kOpenpyxlA1 = R"(
import sys, openpyxl
print(openpyxl.load_workbook(sys.argv[1]).worksheets[0]['A1'].value)
)";

// Split inside a character, the text reads whole and saves whole; cut short, it reads as far as
// its records go, never a character made of half of one, and the book is said to be damaged.
// (xlrd stops on both: it decodes each record's bytes alone.)
TEST(XlsLongTexts, AFormulaTextGnumericContinuesInsideACharacterReadsWhole) {
  const struct {
    const char* shape;
    int length;
    const char* says;
  } cases[] = {
      {"wide", 7005, ""},
      {"narrow", 9000, ""},
      {"cut", 4110,
       "the workbook is damaged: its sheet \"Long\" at A1; those cells are read as far as its records hold them."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shape);
    QTemporaryDir dir;
    const QString xls = dir.filePath("book.xls");
    const QString expected = runPython(QString::fromLatin1(kBiff) + kMakeGnumericString, {xls, c.shape});
    ASSERT_EQ(expected.size(), c.length);
    db::Sheets sheets;
    QString error;
    ASSERT_TRUE(db::readWorkbook(xls, &sheets, &error)) << error.toStdString();
    ASSERT_EQ(sheets.size(), 1);
    const QString ours = sheets[0].cell(0, 0);
    EXPECT_FALSE(ours.contains(QChar(0))) << "characters of U+0000 in the text";
    EXPECT_EQ(firstDifference(ours, expected), QString());
    EXPECT_EQ(sheets[0].cell(1, 0), "2.5");
    EXPECT_EQ(helperSays(xls, dir.path()), QString::fromUtf8(c.says));
    const QString saved = dir.filePath("book.xlsx");
    ASSERT_TRUE(db::writeWorkbook(saved, sheets, &error)) << error.toStdString();
    EXPECT_EQ(firstDifference(runPython(kOpenpyxlA1, {saved}), expected), QString()) << "saved unedited";
  }
}

// An Excel 95 book in a Macintosh code page: its sheet names, its texts and a formula's text in
// that code page. sys.argv[2]: the code page, [3]: Python's name for it, [4]: the texts.
const char* kMakeMacBook = R"(
codepage, codec, texts = int(sys.argv[2]), sys.argv[3], sys.argv[4].split('|')
def label(row, text):
    b = text.encode(codec)
    return rec(0x0204, cell(row, 0) + struct.pack('<H', len(b)) + b)
body = label(0, texts[1]) + label(1, texts[2]) + formula(2, 0, TEXT_RESULT)
body += rec(0x0207, struct.pack('<H', len(texts[2])) + texts[2].encode(codec)) + rec(0x0203, cell(3, 0) + struct.pack('<d', 0.5))
save(book([(texts[0], sheet(body, dims(4, 1, False), False)), ('Zwei', sheet(label(0, texts[1]), dims(1, 1, False), False))],
          biff8=False, codepage=codepage, names=codec))
)";

// Each Macintosh code page reads as xlrd reads it (told Python's codec where it knows none), and
// saves so, byte 0x80 ("Ä") too; one that no table here knows is refused, naming the code page,
// never read as another.
TEST(XlsCodePages, MacintoshCodePagesReadAsXlrdReadsThemAndAnUnknownOneIsSaid) {
  const struct {
    int codePage;
    const char* codec;
    const char* texts;  // the first sheet's name, a text, another
    const char* expected;
    const char* told = "";  // the codec xlrd is told, where it knows none for the code page
  } cases[] = {
      {10000, "mac_roman", "Caf\u00e9|cr\u00e8me br\u00fbl\u00e9e|Fa\u00e7ade \u00f1 \u00df \u2020",
       "Caf\u00e9: A1=cr\u00e8me br\u00fbl\u00e9e A2=Fa\u00e7ade \u00f1 \u00df \u2020 A3=Fa\u00e7ade \u00f1 \u00df \u2020 A4=0.5\n"
       "Zwei: A1=cr\u00e8me br\u00fbl\u00e9e"},
      {32768, "mac_roman", "Caf\u00e9|\u00e0 la carte|\u00c5ngstr\u00f6m",
       "Caf\u00e9: A1=\u00e0 la carte A2=\u00c5ngstr\u00f6m A3=\u00c5ngstr\u00f6m A4=0.5\nZwei: A1=\u00e0 la carte"},
      {10007, "mac_cyrillic", "\u041f\u0440\u043e\u0434\u0430\u0436\u0438|\u041c\u043e\u0441\u043a\u0432\u0430|\u0451\u0436",
       "\u041f\u0440\u043e\u0434\u0430\u0436\u0438: A1=\u041c\u043e\u0441\u043a\u0432\u0430 A2=\u0451\u0436 A3=\u0451\u0436 A4=0.5\n"
       "Zwei: A1=\u041c\u043e\u0441\u043a\u0432\u0430"},
      {10029, "mac_latin2", "\u0141\u00f3d\u017a|\u017b\u00f3\u0142w|\u010c\u0159",
       "\u0141\u00f3d\u017a: A1=\u017b\u00f3\u0142w A2=\u010c\u0159 A3=\u010c\u0159 A4=0.5\nZwei: A1=\u017b\u00f3\u0142w"},
      {10079, "mac_iceland", "\u00de\u00f3r|\u00d0\u00fdr Ä|\u00e6\u00f0",
       "\u00de\u00f3r: A1=\u00d0\u00fdr Ä A2=\u00e6\u00f0 A3=\u00e6\u00f0 A4=0.5\nZwei: A1=\u00d0\u00fdr Ä"},
      {10006, "mac_greek", "Αθήνα|Ελλάδα Ä|ΩΣ ώ",
       "Αθήνα: A1=Ελλάδα Ä A2=ΩΣ ώ A3=ΩΣ ώ A4=0.5\nZwei: A1=Ελλάδα Ä"},
      {10081, "mac_turkish", "İstanbul|Şişli Ä|ğüı",
       "İstanbul: A1=Şişli Ä A2=ğüı A3=ğüı A4=0.5\nZwei: A1=Şişli Ä"},
      {10082, "mac_croatian", "Šibenik|Čakovec Ä|Đakovo ž",
       "Šibenik: A1=Čakovec Ä A2=Đakovo ž A3=Đakovo ž A4=0.5\nZwei: A1=Čakovec Ä", "mac_croatian"},
      {10010, "mac_romanian", "Brașov|Timișoara Ä|Țară îâă",
       "Brașov: A1=Timișoara Ä A2=Țară îâă A3=Țară îâă A4=0.5\nZwei: A1=Timișoara Ä", "mac_romanian"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.codePage);
    QTemporaryDir dir;
    EXPECT_EQ(testing_support::readAndSaveAsXlrd(dir.path(), kMakeMacBook,
                                                 {QString::number(c.codePage), c.codec, QString::fromUtf8(c.texts)},
                                                 c.told),
              QString::fromUtf8(c.expected));
    // FreeXL drops what it cannot decode in these code pages: that is no damage of the book.
    const QString xls = dir.filePath("mac.xls");
    runPython(QString::fromLatin1(kBiff) + kMakeMacBook, {xls, QString::number(c.codePage), c.codec, QString::fromUtf8(c.texts)});
    db::Sheets sheets;
    QString error, note;
    ASSERT_TRUE(db::readWorkbook(xls, &sheets, &error, &note)) << error.toStdString();
    EXPECT_EQ(note, QString()) << "a whole book in a Mac code page is said to be damaged";
  }
  // Mac Hebrew: no table here knows it (nor does xlrd).
  QTemporaryDir dir;
  const QString xls = dir.filePath("hebrew.xls");
  runPython(QString::fromLatin1(kBiff) + kMakeMacBook, {xls, "10005", "latin-1", "Caf\u00e9|abc|def"});
  db::Sheets sheets;
  QString error;
  EXPECT_FALSE(db::readWorkbook(xls, &sheets, &error));
  EXPECT_EQ(error, "\"" + xls + "\" could not be read: its texts are in code page 10005, which this program has no "
                                "table for.");
}

// Every byte from 0x80 up in each Macintosh code page reads as Python's codec for it reads it
// (which is Apple's table: Roman 0xC6 "∆" and 0xF0 the Apple logo, Cyrillic 0xFF "€"), and
// saves so.
TEST(XlsCodePages, EveryHighByteOfAMacintoshCodePageReadsAsApplesTable) {
  const char* make = R"(
codepage = int(sys.argv[2])
high = bytes(range(0x80, 0x100))
body = rec(0x0204, cell(0, 0) + struct.pack('<H', 64) + high[:64]) + rec(0x0204, cell(1, 0) + struct.pack('<H', 64) + high[64:])
save(book([('Bytes', sheet(body, dims(2, 1, False), False))], biff8=False, codepage=codepage))
)";
  const struct {
    int codePage;
    const char* codec;
  } cases[] = {{10000, "mac_roman"},   {32768, "mac_roman"},   {10006, "mac_greek"},  {10007, "mac_cyrillic"},
               {10010, "mac_romanian"}, {10029, "mac_latin2"}, {10079, "mac_iceland"}, {10081, "mac_turkish"},
               {10082, "mac_croatian"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.codePage);
    QTemporaryDir dir;
    const QString theirs = testing_support::readAndSaveAsXlrd(dir.path(), make, {QString::number(c.codePage)}, c.codec);
    EXPECT_EQ(theirs.size(), QString("Bytes: A1= A2=").size() + 128) << theirs.toStdString();
  }
}

// Every cell reads as xlrd reads it, and saves so; where the book leads FreeXL astray (the text that claims more
// than its record), the helper says the book is damaged and at which cells, and the reader hands
// that on naming the file; nothing where FreeXL and the records agree (the stray record, which
// FreeXL passes over here).
TEST(XlsDamagedBooks, EveryCellReadsAsXlrdReadsItAndTheDamageIsSaid) {
  const struct {
    const char* kind;
    const char* cells;
    const char* says;
  } cases[] = {
      {"stray", "Data: A1=1.5 A2=Bergen A3=40000 B4=TRUE AE301=far", ""},
      {"unnamed", ": A1=1.5 A2=Bergen A3=40000 B4=TRUE AE301=far", ""},
      {"long", "Data: A1=1.5 A2=abc A3=40000 B4=TRUE AE301=far",
       "the workbook is damaged: its sheet \"Data\" at A2; those cells are read as far as its records hold them."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    QTemporaryDir dir;
    const QString xls = dir.filePath("damaged.xls");
    testing_support::makeDamagedBook(xls, c.kind);
    EXPECT_EQ(runPython(kXlrdTyped, {xls}), QString::fromUtf8(c.cells)) << "xlrd's reading";
    db::Sheets sheets;
    QString error, note = "left from before";
    ASSERT_TRUE(db::readWorkbook(xls, &sheets, &error, &note)) << error.toStdString();
    EXPECT_EQ(oursTyped(sheets), QString::fromUtf8(c.cells));
    EXPECT_EQ(helperSays(xls, dir.path()), QString::fromUtf8(c.says));
    // The reader hands on what the helper says, naming the file, for the windows to show.
    EXPECT_EQ(note, *c.says ? "damaged.xls: " + QString::fromUtf8(c.says) : QString());
    // Saved unedited, every cell stays; the sheet with no name gets the stand-in the format needs.
    const QString saved = db::workbookSaveTarget(xls);
    ASSERT_TRUE(db::writeWorkbook(saved, sheets, &error)) << error.toStdString();
    EXPECT_EQ(runPython(testing_support::kOpenpyxlTyped, {saved}),
              QString::fromUtf8(c.cells).replace(QRegularExpression("^:"), "Sheet1:"));
  }
}

}  // namespace
