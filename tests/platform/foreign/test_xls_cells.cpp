// The helper's own reading of an old workbook's records (formula results, true/false cells)
// against damaged files: mutations of a workbook made by xlwt with stored results, each read to
// an end (cells or a refusal) without a crash, within bounded memory.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "platform/foreignread/XlsCells.h"
#include "tests/support/Fuzz.h"
#include "tests/support/MemoryLimit.h"
#include "tests/support/TestFiles.h"

namespace {

// A compound file with one small sheet: a number, a text and a true/false formula result, and
// a true/false cell; a second sheet names a short shared text and one that goes on over CONTINUE
// records.
const char* kMake = R"(
import sys, struct, xlwt
from xlwt import BIFFRecords
orig = BIFFRecords.FormulaRecord.get
def get(self):
    d = self._rec_data
    row = struct.unpack('<H', d[:2])[0]
    extra = b''
    if row == 0:
        res = struct.pack('<d', 41.5)
    elif row == 1:
        res = struct.pack('<BBBBHH', 0, 0, 0, 0, 0, 0xFFFF)
        body = struct.pack('<HB', 6, 0) + b'Bergen'
        extra = struct.pack('<HH', 0x0207, len(body)) + body
    else:
        res = struct.pack('<BBBBHH', 1, 0, 1, 0, 0, 0xFFFF)
    self._rec_data = d[:6] + res + d[14:]
    return orig(self) + extra
BIFFRecords.FormulaRecord.get = get
wb = xlwt.Workbook()
s = wb.add_sheet('One')
for r in range(3):
    s.write(r, 0, xlwt.Formula('1+1'))
s.write(3, 1, False)
two = wb.add_sheet('Two')
two.write(0, 0, 'x')
two.write(1, 0, 'Ωλ' * 5000)
wb.save(sys.argv[1])
)";

QString summary(const QList<foreignread::XlsSheetCells>& sheets) {
  QStringList parts;
  for (const auto& s : sheets) {
    QStringList cells;
    for (unsigned r = 0; r < s.rows; ++r)
      for (unsigned c = 0; c < s.columns; ++c) {
        const auto it = s.cells.constFind(foreignread::xlsCellKey(r, c));
        if (it != s.cells.cend()) cells << QStringLiteral("%1,%2=%3/%4").arg(r).arg(c).arg(it->text).arg(int(it->kind));
      }
    parts << s.name + ": " + cells.join(' ');
  }
  return parts.join("; ");
}

TEST(XlsCells, StoredResultsAndTrueFalseCellsAreRead) {
  QTemporaryDir dir;
  const QString file = dir.filePath("f.xls");
  QByteArray err;
  ASSERT_EQ(testing_support::runProgram("/usr/bin/python3", {"-c", kMake, file}, nullptr, &err), 0) << err.toStdString();
  QList<foreignread::XlsSheetCells> sheets;
  ASSERT_EQ(foreignread::readXlsCells(file, &sheets), foreignread::XlsCellsRead::Read);
  ASSERT_EQ(sheets.size(), 2);
  EXPECT_EQ(summary(sheets.mid(0, 1)), "One: 0,0=41.5/0 1,0=Bergen/0 2,0=TRUE/3 3,1=FALSE/3");
  // The texts FreeXL reads too, to set beside its own.
  EXPECT_EQ(sheets[1].cells.value(foreignread::xlsCellKey(0, 0)).text, "x");
  EXPECT_EQ(sheets[1].cells.value(foreignread::xlsCellKey(1, 0)).text, QString::fromUtf8("Ωλ").repeated(5000));
}

// The names the damaged-book warning gives cells: the letters run A-Z, AA-AZ, ..., ZZ, AAA.
TEST(XlsCells, CellNamesCountColumnsAsSpreadsheetsDo) {
  const struct {
    unsigned row, column;
    const char* name;
  } cases[] = {{1, 0, "A2"},    {1, 25, "Z2"},    {1, 26, "AA2"},      {1, 51, "AZ2"},
               {0, 701, "ZZ1"}, {0, 702, "AAA1"}, {65535, 255, "IV65536"}};
  for (const auto& c : cases)
    EXPECT_EQ(foreignread::xlsCellName(c.row, c.column).toStdString(), c.name) << c.row << "," << c.column;
}

// Bytes flipped, runs repeated or cut, sizes and sector numbers planted: every read ends, whether
// it holds the cells FreeXL leaves out or every cell (the shared texts too). FUZZ_RUNS sets how
// many (300 by default).
TEST(XlsCells, DamagedFilesEndInCellsOrARefusal) {
  QTemporaryDir dir;
  const QString good = dir.filePath("good.xls");
  QByteArray err;
  ASSERT_EQ(testing_support::runProgram("/usr/bin/python3", {"-c", kMake, good}, nullptr, &err), 0) << err.toStdString();
  // The long shared text is read whole when every cell is held: the table's continuation is there
  // to be damaged.
  QList<foreignread::XlsSheetCells> whole;
  ASSERT_EQ(foreignread::readXlsCells(good, &whole, nullptr, true), foreignread::XlsCellsRead::Read);
  ASSERT_EQ(whole.size(), 2);
  EXPECT_EQ(whole[1].cells.value(foreignread::xlsCellKey(1, 0)).text, QString::fromUtf8("Ωλ").repeated(5000));
  const QByteArray bytes = testing_support::readFile(good);
  const int runs = testing_support::fuzzRuns(300);
  const QString path = dir.filePath("mutated.xls");
  const auto run = testing_support::runWithinMemory(qint64(512) << 20, [&] {
    testing_support::Choices next(1217);
    int ended = 0;
    for (int i = 0; i < runs; ++i) {
      QByteArray b = bytes;
      const int edits = 1 + int(next(6));
      for (int e = 0; e < edits; ++e) {
        const int at = int(next(quint32(b.size())));
        switch (next(5)) {
          case 0: b[at] = char(next(256)); break;
          case 1: {
            const quint32 v = next(4) == 0 ? 0xFFFFFFFEu - next(4) : next(1u << 31);
            for (int k = 0; k < 4 && at + k < b.size(); ++k) b[at + k] = char(v >> (8 * k));
            break;
          }
          case 2: b.insert(at, b.mid(at, int(next(512)))); break;
          case 3: b.truncate(at); break;
          default: b[at] = char(0xFF); break;
        }
        if (b.isEmpty()) b = bytes.left(8);
      }
      testing_support::writeFile(path, b);
      QList<foreignread::XlsSheetCells> sheets;
      foreignread::readXlsCells(path, &sheets);
      foreignread::readXlsCells(path, &sheets, nullptr, true);
      ++ended;
    }
    return QString::number(ended);
  });
  ASSERT_TRUE(run.finished) << "a read died with signal " << run.signal;
  EXPECT_EQ(run.said, QString::number(runs));
}

}  // namespace
