// Hostile workbooks made here, a few hundred bytes each (one unpacks large): each gives a
// message or opens as it should, in a child whose memory may grow only so far.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cstdio>
#include <tuple>

#include "platform/db/Connection.h"
#include "platform/db/Workbook.h"
#include "tests/support/Fuzz.h"
#include "tests/support/MakeZip.h"
#include "tests/support/MemoryLimit.h"
#include "tests/support/QtPrinting.h"
#include "tests/support/TestFiles.h"

using testing_support::runWithinMemory;

namespace {

// Far more than a bounded reader needs; far less than one that reserves a part's limit.
constexpr qint64 kAllowance = qint64(640) << 20;

QByteArray sheetXml(const QByteArray& rows) {
  return "<?xml version=\"1.0\"?><worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
         "<sheetData>" + rows + "</sheetData></worksheet>";
}

// A workbook of a hostile sheet "Bad" and a plain sheet "Good" after it.
void makeBook(const QString& path, const QByteArray& badSheet, const QByteArray& styles = {},
              const QByteArray& shared = {}) {
  QList<testing_support::ZipEntry> entries = {
      {"xl/workbook.xml",
       "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
       "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>"
       "<sheet name=\"Bad\" sheetId=\"1\" r:id=\"rId1\"/><sheet name=\"Good\" sheetId=\"2\" r:id=\"rId2\"/>"
       "</sheets></workbook>"},
      {"xl/_rels/workbook.xml.rels",
       "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
       "<Relationship Id=\"rId1\" Target=\"worksheets/sheet1.xml\"/>"
       "<Relationship Id=\"rId2\" Target=\"worksheets/sheet2.xml\"/></Relationships>"},
      {"xl/worksheets/sheet1.xml", badSheet},
      {"xl/worksheets/sheet2.xml", sheetXml("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>good</t></is></c></row>")},
  };
  if (!styles.isEmpty()) entries << testing_support::ZipEntry{"xl/styles.xml", styles};
  if (!shared.isEmpty()) entries << testing_support::ZipEntry{"xl/sharedStrings.xml", shared};
  testing_support::makeZip(path, entries);
}

QByteArray repeated(const QByteArray& piece, int times) {
  QByteArray out;
  out.reserve(piece.size() * times);
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

// What a read says, in one line: the error, or each sheet's extent, cells and first cell.
QString readSummary(const QString& path) {
  db::Sheets sheets;
  QString error;
  if (!db::readWorkbook(path, &sheets, &error)) return QStringLiteral("refused: ") + error;
  QStringList parts;
  for (const db::Sheet& s : sheets) {
    QString first;
    if (!s.cells.isEmpty()) first = s.textAt(0);
    parts << QStringLiteral("%1 %2x%3 %4 %5").arg(s.name).arg(s.rowCount).arg(s.columnCount).arg(s.cellCount()).arg(first);
  }
  return parts.join(QStringLiteral("; "));
}

TEST(WorkbookLimits, HostileSheetsGiveAMessageOrOpenWithinBoundedMemory) {
  const QByteArray dateStyles =
      "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><cellXfs count=\"2\"><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/></cellXfs></styleSheet>";
  struct Case {
    const char* name;
    QByteArray sheet;
    bool opens;
    QString expected;  // the message holds this text, or the summary starts with it
    QByteArray styles = {};
    QByteArray shared = {};
  };
  // Cells that all name the one shared text.
  auto naming = [](int cells) {
    QByteArray row = "<row r=\"1\">";
    for (int c = 0; c < cells; ++c) row += "<c t=\"s\"><v>0</v></c>";
    return sheetXml(row + "</row>");
  };
  auto sharedText = [](qsizetype characters) {
    return "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><si><t>" + QByteArray(characters, 'x') + "</t></si></sst>";
  };
  const Case cases[] = {
      {"row past the last, as far as an int goes",
       sheetXml("<row r=\"2147483647\"><c r=\"A2147483647\"><v>1</v></c></row>"), false,
       "\"%1\" cannot be opened. The sheet \"Bad\" is damaged: it names row 2147483647"},
      {"row fifty million", sheetXml("<row r=\"50000000\"><c><v>1</v></c></row>"), false, "it names row 50000000"},
      {"row with more digits than any number",
       sheetXml("<row r=\"99999999999999999999999\"><c><v>1</v></c></row>"), false, "it names row 99999999999999999999999"},
      {"rows counted on past the last", sheetXml(repeated("<row/>", db::Sheet::kMaxRows + 1)), false, "it names row 1048577"},
      {"column of many letters", sheetXml("<row r=\"1\"><c r=\"AAAAAAA1\"><v>1</v></c></row>"), false,
       "its cell \"AAAAAAA1\" lies past the last column (XFD)"},
      {"column one past the last", sheetXml("<row r=\"1\"><c r=\"XFE1\"><v>1</v></c></row>"), false,
       "its cell \"XFE1\" lies past the last column"},
      {"column of more letters than a number holds", sheetXml("<row r=\"1\"><c r=\"ZZZZZZZ1\"><v>1</v></c></row>"), false,
       "its cell \"ZZZZZZZ1\" lies past the last column (XFD)"},
      {"one shared text of fifty million characters named by forty cells", naming(40), false,
       "its part \"xl/sharedStrings.xml\" is damaged: it holds a text of more than 32,767 characters", {},
       sharedText(50'000'000)},
      {"an inline text longer than a cell holds",
       sheetXml("<row r=\"1\"><c r=\"C1\" t=\"inlineStr\"><is><t>" + QByteArray(32768, 'y') + "</t></is></c></row>"), false,
       "its cell \"C1\" holds more than 32,767 characters"},
      {"a text of the longest a cell holds", naming(1), true, "Bad 1x1 1 xxxx", {}, sharedText(32767)},
      {"a shared text that expands past the bound on a sheet's text", naming(16384), false,
       "\"%1\" is too large to read here: its sheet \"Bad\" holds more than 64 MB of text", {}, sharedText(32767)},
      {"a shared-string table past the bound on a workbook's text, one cell naming it", naming(1), false,
       "\"%1\" is too large to read here: its sheets hold more than 128 MB of text", {},
       "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">" +
           repeated("<si><t>" + QByteArray(30000, 'x') + "</t></si>", 2300) + "</sst>"},
      {"a sheet cut short", sheetXml("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>").chopped(20), false,
       "\"%1\" cannot be opened: its part \"xl/worksheets/sheet1.xml\" is damaged or cut short"},
      {"cells counted on past the last column", sheetXml("<row r=\"1\">" + repeated("<c><v>1</v></c>", 16385) + "</row>"), false,
       "a row holds more than 16,384 cells"},
      {"one cell in the far corner",
       sheetXml("<row r=\"1048576\"><c r=\"XFD1048576\" t=\"inlineStr\"><is><t>far</t></is></c></row>"), true,
       "Bad 1048576x16384 1 far; Good 1x1 1 good"},
      {"a date no calendar holds", sheetXml("<row r=\"1\"><c r=\"A1\" s=\"1\"><v>1e300</v></c></row>"), true,
       "Bad 1x1 1 1e+300; Good", dateStyles},
      {"a shared string that is not there", sheetXml("<row r=\"1\"><c r=\"B1\" t=\"s\"><v>99999999</v></c></row>"), true,
       "Bad 1x2 1 ; Good"},
      {"a sheet that unpacks past the bound", sheetXml(QByteArray((100 << 20) + 16, ' ')), false,
       "its part \"xl/worksheets/sheet1.xml\" unpacks to more than 100 MB"},
      {"more cells than the bound",
       sheetXml(repeated("<row>" + repeated("<c><v>7</v></c>", 1000) + "</row>", 2001)), false,
       "holds more than 2,000,000 cells"},
  };
  QTemporaryDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = dir.filePath("hostile.xlsx");
    QFile::remove(path);
    makeBook(path, c.sheet, c.styles, c.shared);
    // Well under a kilobyte on disk but for the two that are large by design.
    const testing_support::BoundedRun run = runWithinMemory(kAllowance, [&] { return readSummary(path); });
    ASSERT_TRUE(run.finished) << "the read died with signal " << run.signal;
    const QString expected = QString(c.expected).replace(QStringLiteral("%1"), path);
    if (c.opens)
      EXPECT_TRUE(run.said.startsWith(expected)) << run.said.toStdString();
    else
      EXPECT_TRUE(run.said.startsWith(QStringLiteral("refused: ")) && run.said.contains(expected))
          << run.said.toStdString();
  }
}

// A workbook of sheets S1, S2... holding the given counts of cells "1", in rows of a thousand
// (a few hundred kilobytes on disk).
void makeManyCells(const QString& path, const QList<int>& counts) {
  QByteArray names, rels;
  QList<testing_support::ZipEntry> entries;
  const QByteArray fullRow = "<row>" + repeated("<c><v>1</v></c>", 1000) + "</row>";
  for (int i = 1; i <= counts.size(); ++i) {
    const int cells = counts[i - 1];
    names += QStringLiteral("<sheet name=\"S%1\" sheetId=\"%1\" r:id=\"rId%1\"/>").arg(i).toUtf8();
    rels += QStringLiteral("<Relationship Id=\"rId%1\" Target=\"worksheets/sheet%1.xml\"/>").arg(i).toUtf8();
    QByteArray rows = repeated(fullRow, cells / 1000);
    if (cells % 1000) rows += "<row>" + repeated("<c><v>1</v></c>", cells % 1000) + "</row>";
    entries << testing_support::ZipEntry{QStringLiteral("xl/worksheets/sheet%1.xml").arg(i), sheetXml(rows)};
  }
  entries << testing_support::ZipEntry{"xl/workbook.xml",
                                       "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                                       "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                                       "relationships\"><sheets>" + names + "</sheets></workbook>"}
          << testing_support::ZipEntry{"xl/_rels/workbook.xml.rels",
                                       "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/"
                                       "relationships\">" + rels + "</Relationships>"};
  testing_support::makeZip(path, entries);
}

QString tooManyCells(const QString& path) {
  return "refused: \"" + path + "\" is too large to read here: it holds more than 4,000,000 cells in all, "
                                "more than this program opens.";
}

// Sheets each within the bound on a sheet's cells but together past the bound on a
// workbook's (a few hundred kilobytes on disk): refused naming the workbook as soon as the
// count passes it, within the memory the cells up to the bound take.
TEST(WorkbookLimits, CellsAcrossAllSheetsAreBoundedForTheWholeWorkbook) {
  constexpr int kSheets = 3;
  const int cells = int(db::Sheet::kMaxWorkbookCells / kSheets / 1000 + 10) * 1000;
  ASSERT_LE(cells, db::Sheet::kMaxCells);
  QTemporaryDir dir;
  const QString path = dir.filePath("many.xlsx");
  makeManyCells(path, QList<int>(kSheets, cells));
  const auto read = runWithinMemory(kAllowance, [&] { return readSummary(path); });
  ASSERT_TRUE(read.finished) << "the read died with signal " << read.signal;
  EXPECT_EQ(read.said, tooManyCells(path));
}

// The bound at its edge: a workbook of exactly the bound opens with every cell, and reading
// it, as a table of the database window too, keeps the peak of what the process holds under
// 400 MB; one cell more is refused before that much is spent.
TEST(WorkbookLimits, AWorkbookOfExactlyTheBoundOpensWithinFourHundredMegabytes) {
  constexpr qint64 kMiB = 1 << 20;
  const int half = int(db::Sheet::kMaxWorkbookCells / 2);
  ASSERT_LE(half, db::Sheet::kMaxCells);
  QTemporaryDir dir;
  const struct {
    const char* name;
    QList<int> counts;
    QString expected;  // %1: the workbook's path
  } cases[] = {
      {"exactly the bound", {half, half}, "S1 2000x1000 2000000 1; S2 2000x1000 2000000 1 | S2: 1999 rows"},
      {"one cell more", {half, half, 1}, tooManyCells("%1")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = dir.filePath(QStringLiteral("edge%1.xlsx").arg(c.counts.size()));
    makeManyCells(path, c.counts);
    const auto read = runWithinMemory(kAllowance, [&] {
      testing_support::resetPeakResident();
      QString said = readSummary(path);
      if (!said.startsWith(QStringLiteral("refused"))) {
        // As the database window opens it: the sheets read, one a table named by its first row.
        db::Refusal why;
        auto connection = db::connect(db::paramsForFile(path) << "FirstRowNames=Yes" << "Writable=Yes", &why);
        QString error;
        auto table = connection ? connection->open(QStringLiteral("S2"), &error) : nullptr;
        if (table) table->waitForCount();
        said += table ? QStringLiteral(" | S2: %1 rows").arg(table->count()) : " | " + why.message + error;
      }
      return said + u'\n' + QString::number(testing_support::peakResident());
    });
    ASSERT_TRUE(read.finished) << "the read died with signal " << read.signal;
    const QStringList said = read.said.split(u'\n');
    ASSERT_EQ(said.size(), 2) << read.said.toStdString();
    EXPECT_EQ(said[0], QString(c.expected).replace(QStringLiteral("%1"), path));
    const qint64 peak = said[1].toLongLong();
    EXPECT_GT(peak, 0);
    EXPECT_LT(peak, 400 * kMiB) << "peak resident memory " << peak / kMiB << " MiB";
    std::printf("%s: peak resident memory %lld MiB\n", c.name, peak / kMiB);
  }
}

// Sets the unpacked size the zip's directory (and the part's own header) gives for one part.
void declareSize(const QString& path, const QByteArray& name, quint32 size) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadWrite));
  QByteArray zip = f.readAll();
  auto put = [&](qsizetype at) {
    for (int i = 0; i < 4; ++i) zip[at + i] = char((size >> (8 * i)) & 0xff);
  };
  int patched = 0;
  for (const auto& [signature, nameAt, sizeAt] :
       {std::tuple{QByteArray("PK\x03\x04", 4), 30, 22}, std::tuple{QByteArray("PK\x01\x02", 4), 46, 24}})
    for (qsizetype at = zip.indexOf(signature); at >= 0; at = zip.indexOf(signature, at + 4))
      if (zip.mid(at + nameAt, name.size()) == name) {
        put(at + sizeAt);
        ++patched;
      }
  ASSERT_EQ(patched, 2);
  f.seek(0);
  f.write(zip);
}

// A part whose size in the zip's directory understates it (a thousand bytes for a sheet of a
// hundred megabytes) is refused, naming the workbook and the part, never read as an empty sheet.
TEST(WorkbookLimits, PartThatUnderstatesItsSizeIsRefused) {
  QTemporaryDir dir;
  const QString path = dir.filePath("understated.xlsx");
  makeBook(path, sheetXml(QByteArray(100 << 20, ' ') + "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>"));
  declareSize(path, "xl/worksheets/sheet1.xml", 1000);
  const auto run = runWithinMemory(kAllowance, [&] { return readSummary(path); });
  ASSERT_TRUE(run.finished) << "the read died with signal " << run.signal;
  EXPECT_EQ(run.said, "refused: \"" + path + "\" cannot be opened: its part \"xl/worksheets/sheet1.xml\" is damaged or cut short.");
}

// A part kept unpacked whose bytes changed after it was written still reads as a sheet; only its
// checksum tells, and the workbook is refused rather than shown with the changed value.
TEST(WorkbookLimits, APartWhoseChecksumDoesNotMatchIsRefused) {
  QTemporaryDir dir;
  const QString path = dir.filePath("changed.xlsx");
  QList<testing_support::ZipEntry> entries = {
      {"xl/workbook.xml",
       "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
       "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>"
       "<sheet name=\"Only\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
      {"xl/_rels/workbook.xml.rels",
       "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
       "<Relationship Id=\"rId1\" Target=\"worksheets/sheet1.xml\"/></Relationships>"},
      {"xl/worksheets/sheet1.xml",
       sheetXml("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>amount-100</t></is></c></row>"), false, true},
  };
  testing_support::makeZip(path, entries);
  ASSERT_EQ(readSummary(path), "Only 1x1 1 amount-100");
  QByteArray zip = testing_support::readFile(path);
  const qsizetype at = zip.indexOf("amount-100");
  ASSERT_GE(at, 0);
  zip[at + 7] = '9';
  testing_support::writeFile(path, zip);
  EXPECT_EQ(readSummary(path),
            "refused: \"" + path + "\" cannot be opened: its part \"xl/worksheets/sheet1.xml\" is damaged or cut short.");
}

// The same far cell through the table source the database views read: it opens at once, its
// pages cost what they hold, and the header row names a typed column.
TEST(WorkbookLimits, FarCornerSheetAsATableReadsWithinBoundedMemory) {
  QTemporaryDir dir;
  const QString path = dir.filePath("far.xlsx");
  makeBook(path, sheetXml("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>Label</t></is></c>"
                          "<c r=\"XFD1\" t=\"inlineStr\"><is><t>Amount</t></is></c></row>"
                          "<row r=\"1048576\"><c r=\"XFD1048576\"><v>42</v></c></row>"));
  for (const bool header : {false, true}) {
    SCOPED_TRACE(header ? "first row names" : "letters");
    const auto run = runWithinMemory(kAllowance, [&] {
      db::Refusal why;
      QStringList params = db::paramsForFile(path);
      if (header) params << QStringLiteral("FirstRowNames=Yes");
      auto c = db::connect(params, &why);
      if (!c) return QStringLiteral("refused: ") + why.message;
      QString error;
      auto t = c->open(QStringLiteral("Bad"), &error);
      if (!t) return QStringLiteral("refused: ") + error;
      const int last = t->count() - 1;
      QStringList seen{QString::number(t->count()), QString::number(t->columns().size()),
                       t->columns().last().name, t->value(last, 16383).toString()};
      // Every page of the sheet, top to bottom, as a grid scrolled through it would ask.
      for (int r = 0; r < t->count(); r += db::Table::kPageRows) t->value(r, 0);
      seen << QString::number(t->value(0, 0).isNull());
      return seen.join(QLatin1Char(' '));
    });
    ASSERT_TRUE(run.finished) << "the read died with signal " << run.signal;
    EXPECT_EQ(run.said, header ? "1048575 16384 Amount 42 1" : "1048576 16384 XFD 42 0");
  }
}

// Mutations of a small workbook's parts (bytes flipped, digits and letters planted, pieces
// repeated): every read ends with sheets or a message. FUZZ_RUNS sets how many (200 by default).
TEST(WorkbookLimits, MutatedWorkbooksReadOrGiveAMessage) {
  const int runs = testing_support::fuzzRuns(200);
  const QByteArray sheet = sheetXml(
      "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" s=\"1\"><v>45000.5</v></c>"
      "<c r=\"C1\" t=\"b\"><v>1</v></c></row><row r=\"3\"><c r=\"D3\" t=\"inlineStr\"><is><t>x</t></is></c>"
      "<c><v>7</v></c><c r=\"AB3\"><f>1+1</f><v>2</v></c></row>");
  const QByteArray styles =
      "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><numFmts><numFmt numFmtId=\"170\" formatCode=\"yyyy-mm-dd\"/></numFmts>"
      "<cellXfs count=\"2\"><xf numFmtId=\"0\"/><xf numFmtId=\"170\"/></cellXfs></styleSheet>";
  const QByteArray shared = "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><si><t>one</t></si><si><r><t>t</t></r><rPh><t>no</t></rPh></si></sst>";
  QTemporaryDir dir;
  const QString path = dir.filePath("mutated.xlsx");
  const auto run = runWithinMemory(kAllowance, [&] {
    testing_support::Choices next(20261217);
    auto mutate = [&](QByteArray b) {
      const int edits = 1 + int(next(4));
      for (int e = 0; e < edits && !b.isEmpty(); ++e) {
        const int at = int(next(quint32(b.size())));
        switch (next(5)) {
          case 0: b[at] = char(next(256)); break;
          case 1: b.insert(at, QByteArray::number(next(2000000000))); break;
          case 2: b.insert(at, "XFDZZ"); break;
          case 3: b.insert(at, b.mid(at, int(next(64)))); break;
          default: b.remove(at, int(next(16))); break;
        }
      }
      return b;
    };
    int opened = 0, refused = 0;
    for (int i = 0; i < runs; ++i) {
      QFile::remove(path);
      const int part = int(next(3));
      QList<testing_support::ZipEntry> entries = {
          {"xl/workbook.xml", "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
                              "<sheets><sheet name=\"S\" r:id=\"rId1\"/></sheets></workbook>"},
          {"xl/_rels/workbook.xml.rels", "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rId1\" Target=\"worksheets/sheet1.xml\"/></Relationships>"},
          {"xl/worksheets/sheet1.xml", part == 0 ? mutate(sheet) : sheet},
          {"xl/styles.xml", part == 1 ? mutate(styles) : styles},
          {"xl/sharedStrings.xml", part == 2 ? mutate(shared) : shared}};
      testing_support::makeZip(path, entries);
      db::Sheets sheets;
      QString error;
      if (db::readWorkbook(path, &sheets, &error)) ++opened;
      else if (!error.isEmpty()) ++refused;
    }
    return QStringLiteral("%1").arg(opened + refused);
  });
  ASSERT_TRUE(run.finished) << "a read died with signal " << run.signal;
  EXPECT_EQ(run.said, QString::number(runs));
}

}  // namespace
