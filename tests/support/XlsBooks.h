#pragma once
// Old workbooks (".xls") laid out record by record as Excel and Gnumeric write them, and read as
// python3-xlrd reads them, for the tests that set this program's reading beside xlrd's.
#include <gtest/gtest.h>

#include <QFile>
#include <QString>
#include <QStringList>

#include "platform/db/Workbook.h"
#include "tests/support/RunPython.h"

namespace testing_support {

// "A1", "IV65536".
inline QString cellName(int row, int column) {
  QString letters;
  for (int c = column + 1; c > 0; c = (c - 1) / 26) letters.prepend(QChar(u'A' + (c - 1) % 26));
  return letters + QString::number(row + 1);
}

// Python that lays out a workbook stream record by record as Excel and Gnumeric write them, and
// stores it in a compound file (xlwt's). book() writes the globals: BOF, CODEPAGE unless None,
// sixteen cell formats, the sheets' BOUNDSHEET records, the shared texts, EOF.
inline const char* kBiff = R"(
import sys, struct
from xlwt.CompoundDoc import XlsDoc
def rec(i, d=b''): return struct.pack('<HH', i, len(d)) + d
def cell(row, col, xf=15): return struct.pack('<HHH', row, col, xf)
def dims(rows, cols, biff8=True):
    return rec(0x0200, struct.pack('<IIHHH', 0, rows, 0, cols, 0) if biff8 else struct.pack('<HHHHH', 0, rows, 0, cols, 0))
def sheet(body, dimension, biff8=True):
    bof = struct.pack('<HHHHII', 0x0600, 0x0010, 0, 0, 0, 0) if biff8 else struct.pack('<HHHH', 0x0500, 0x0010, 0, 0)
    return rec(0x0809, bof) + dimension + body + rec(0x000A)
def text8(s, wide):
    return struct.pack('<HB', len(s), int(wide)) + s.encode('utf-16-le' if wide else 'latin-1')
def formula(row, col, result): return rec(0x0006, cell(row, col) + result + struct.pack('<HIH', 0, 0, 3) + b'\x1e\x02\x00')
TEXT_RESULT = struct.pack('<BBBBHH', 0, 0, 0, 0, 0, 0xFFFF)
def sst(strings, limit=8224):
    # [(text, wide, runs)], laid out as Excel does: a text's head is never split, its characters
    # go on in a CONTINUE record that begins with their width, its runs go on bare. wide None:
    # each piece one byte a character where its characters allow, else two, as Excel chooses.
    recs, cur = [], bytearray(struct.pack('<II', len(strings), len(strings)))
    def flush():
        recs.append(bytes(cur)); cur.clear()
    def width(text, room):
        return max(ord(ch) for ch in text[:room]) > 255
    for text, wide, runs in strings:
        mixed, size = wide is None, 3 + (2 if runs else 0)
        if limit - len(cur) < size + 2: flush()
        if mixed: wide = width(text, limit - len(cur) - size)
        head = struct.pack('<HB', len(text), int(wide) | (8 if runs else 0)) + (struct.pack('<H', len(runs)) if runs else b'')
        cur += head
        while text:
            n = min(len(text), (limit - len(cur)) // (2 if wide else 1))
            cur += text[:n].encode('utf-16-le' if wide else 'latin-1'); text = text[n:]
            if text:
                flush()
                if mixed: wide = width(text, limit - 1)
                cur += struct.pack('<B', int(wide))
        for a, b in runs:
            if limit - len(cur) < 4: flush()
            cur += struct.pack('<HH', a, b)
    flush()
    return b''.join(rec(0x00FC if i == 0 else 0x003C, r) for i, r in enumerate(recs))
def book(sheets, biff8=True, codepage=1200, shared=b'', names='cp1252', formats=(), charts=()):
    # formats: the number format of each cell format from 16 on (22: a date and time of day).
    # charts: the places in sheets of chart sheets (BOUNDSHEET type 2), laid out as given.
    def globals_(positions):
        g = rec(0x0809, struct.pack('<HHHHII', 0x0600, 0x0005, 0, 0, 0, 0) if biff8 else struct.pack('<HHHH', 0x0500, 0x0005, 0, 0))
        if codepage is not None: g += rec(0x0042, struct.pack('<H', codepage))
        for i, fmt in enumerate([0] * 16 + list(formats)):
            style = 0xFFF5 if i < 15 else 1 if i == 15 else 0
            g += rec(0x00E0, struct.pack('<HHHBBBBIIH', 0, fmt, style, 0x20, 0, 0, 0, 0, 0, 0x20C0) if biff8 else
                     struct.pack('<HHHHHHHH', 0, fmt, style, 0x20, 0, 0, 0, 0))
        for i, ((name, _), at) in enumerate(zip(sheets, positions)):
            kind = 2 if i in charts else 0
            g += rec(0x0085, struct.pack('<IBBBB', at, 0, kind, len(name), 0) + name.encode('latin-1') if biff8 else
                     struct.pack('<IBBB', at, 0, kind, len(name.encode(names))) + name.encode(names))
        return g + shared + rec(0x000A)
    at = len(globals_([0] * len(sheets)))
    positions = []
    for _, s in sheets:
        positions.append(at); at += len(s)
    return globals_(positions) + b''.join(s for _, s in sheets)
def save(data): XlsDoc().save(sys.argv[1], data)
)";

// xlrd's reading of every filled cell as "Sheet: A1=value ..." (true/false as TRUE/FALSE, whole
// numbers without ".0"); sys.argv[2], when given, is the code page an Excel 95 book is read in.
inline const char* kXlrdTyped = R"(
import sys, xlrd
b = xlrd.open_workbook(sys.argv[1], encoding_override=sys.argv[2] if len(sys.argv) > 2 else None)
for s in b.sheets():
    cells = []
    for r in range(s.nrows):
        for c in range(s.row_len(r)):
            x = s.cell(r, c)
            v = x.value
            if x.ctype == xlrd.XL_CELL_BOOLEAN: v = 'TRUE' if v else 'FALSE'
            elif isinstance(v, float): v = repr(v)[:-2] if repr(v).endswith('.0') else repr(v)
            if v != '': cells.append('%s%d=%s' % (xlrd.formula.colname(c), r + 1, v))
    print(s.name + ': ' + ' '.join(cells))
)";

// The same of a saved ".xlsx", by openpyxl.
inline const char* kOpenpyxlTyped = R"(
import sys, openpyxl
b = openpyxl.load_workbook(sys.argv[1])
for s in b.worksheets:
    cells = []
    for row in s.iter_rows():
        for x in row:
            v = x.value
            if v is None or v == '': continue
            if isinstance(v, bool): v = 'TRUE' if v else 'FALSE'
            elif isinstance(v, float): v = repr(v)[:-2] if repr(v).endswith('.0') else repr(v)
            cells.append('%s=%s' % (x.coordinate, v))
    print(s.title + ': ' + ' '.join(cells))
)";

// Ours as kXlrdTyped prints it.
inline QString oursTyped(const db::Sheets& sheets) {
  QStringList lines;
  for (const db::Sheet& s : sheets) {
    QStringList cells;
    for (qint64 i = 0; i < s.cells.size(); ++i)
      cells << cellName(s.cells.rowAt(i), s.cells.columnAt(i)) + "=" + s.textAt(i);
    lines << s.name + ": " + cells.join(' ');
  }
  return lines.join('\n');
}

// Where two readings part, a few characters either side, or nothing when they agree: a long
// text's difference says where it lies without printing the whole book.
inline QString firstDifference(const QString& ours, const QString& theirs) {
  if (ours == theirs) return QString();
  qsizetype at = 0;
  while (at < ours.size() && at < theirs.size() && ours[at] == theirs[at]) ++at;
  return QStringLiteral("from character %1 of %2 (theirs %3): ours \"%4\", theirs \"%5\"")
      .arg(at).arg(ours.size()).arg(theirs.size()).arg(ours.mid(std::max<qsizetype>(0, at - 20), 60),
                                                     theirs.mid(std::max<qsizetype>(0, at - 20), 60));
}

// A book made by the Python given (after kBiff) read as xlrd reads it, then saved unedited as
// ".xlsx" and read back by openpyxl the same. Gives xlrd's reading, so a case can check it.
inline QString readAndSaveAsXlrd(const QString& dir, const QString& make, const QStringList& args = {},
                          const QString& codePage = QString()) {
  const QString xls = dir + "/book.xls";
  QFile::remove(xls);
  runPython(QString::fromLatin1(kBiff) + make, QStringList{xls} + args);
  const QString theirs = runPython(kXlrdTyped, codePage.isEmpty() ? QStringList{xls} : QStringList{xls, codePage});
  db::Sheets sheets;
  QString error;
  EXPECT_TRUE(db::readWorkbook(xls, &sheets, &error)) << error.toStdString();
  EXPECT_EQ(firstDifference(oursTyped(sheets), theirs), QString()) << "read";
  const QString saved = db::workbookSaveTarget(xls);
  QFile::remove(saved);
  EXPECT_TRUE(db::writeWorkbook(saved, sheets, &error)) << error.toStdString();
  EXPECT_EQ(firstDifference(runPython(kOpenpyxlTyped, {saved}), theirs), QString()) << "saved unedited";
  return theirs;
}

// Damaged books, each with five cells on its one worksheet: A1 a number, A2 a text, A3 40000,
// B4 true, AE301 a text. sys.argv[2]: "stray" (a CONTINUE record between A2 and A3), "unnamed"
// (the worksheet's name is empty), "long" (A2 a text that claims 65,283 characters and holds 3);
// any other word: the same book whole (A2 "Bergen").
inline const char* kMakeDamaged = R"(
kind = sys.argv[2]
a2 = rec(0x0204, cell(1, 0) + struct.pack('<HB', 65283, 0) + b'abc') if kind == 'long' else rec(0x0204, cell(1, 0) + text8('Bergen', False))
body = rec(0x0203, cell(0, 0) + struct.pack('<d', 1.5)) + a2
if kind == 'stray':
    body += rec(0x003C, b'\x01' + b'stray piece')
body += (rec(0x027E, cell(2, 0) + struct.pack('<I', (40000 << 2) | 2)) + rec(0x0205, cell(3, 1) + struct.pack('<BB', 1, 0)) +
         rec(0x0204, cell(300, 30) + text8('far', False)))
save(book([('' if kind == 'unnamed' else 'Data', sheet(body, dims(301, 31)))]))
)";

// One of those books at xls (made as kMakeDamaged says).
inline void makeDamagedBook(const QString& xls, const QString& kind) {
  runPython(QString::fromLatin1(kBiff) + kMakeDamaged, {xls, kind});
}

}  // namespace testing_support
