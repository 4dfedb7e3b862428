#pragma once
// An old workbook's cells read from the file's own records, inside the helper and under its
// limits: what FreeXL leaves out (the results a formula cell last showed, true/false cells,
// which it gives as 1 and 0, rich texts, which it gives blank, the whole value of a number shown
// as a date or time, of which it gives a time of day alone), where the cells are, and every
// other cell's text, to set beside FreeXL's: where a damaged book leads FreeXL astray (a stray
// record, a text that claims more than its record holds) the two part. Some whole books FreeXL
// refuses (a long shared text over CONTINUE records, a cell past the sheet's recorded extent, an
// Excel 95 book without its code page): those are read from the records alone.
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

#include "platform/db/Workbook.h"

namespace foreignread {

struct XlsCell {
  QString text;
  db::CellKind kind = db::CellKind::Plain;
  bool freexlReads = false;  // a text or plain number, which FreeXL gives the same unless the book is damaged
  // A date's or time's whole number, of which the text shows the second at most.
  bool hasSerial = false;
  double serial = 0;
  bool noStoredValue = false;  // a formula whose book keeps no last value for it
};

struct XlsSheetCells {
  QString name;
  unsigned place = 0;  // among all the book's sheet entries (charts and macro sheets too), as FreeXL counts them
  QHash<quint32, XlsCell> cells;  // by row << 16 | column
  QHash<quint32, db::NumberFormat> formats;  // the own formats of dates and times, which a save keeps
  // Every position a cell record of the sheet names, once each, by row and then column: the
  // cells there are, however far apart, and no others.
  std::vector<quint32> filled;
  unsigned rows = 0, columns = 0;  // the extent of the cells found
  unsigned extentRows = 0;         // the rows the sheet says it spans (DIMENSIONS)
  bool date1904 = false;           // its dates count from 1904-01-01 (the book's DATEMODE)
  QStringList damage;  // what of its records does not hold together, read as far as it goes
};

enum class XlsCellsRead {
  Read,
  // Read, but a record claims more than it holds (a text's length, the shared texts' count):
  // FreeXL must not see the book, which it reads past its buffers; the cells are the records'
  // alone, each cut short named in the sheet's damage.
  Overclaims,
  Unknown,   // no compound file with a BIFF5 or BIFF8 workbook stream, or encrypted
  TooLarge,  // more cells, or more text, than the programs hold: *why says which
  Damaged,   // records that FreeXL cannot read either: *why says what
};

// The cells of each worksheet in the workbook's order (charts and macro sheets left out, a
// worksheet of any name kept); *entries (when given) counts every sheet entry of the book, charts
// and macro sheets too. Entries that name one position share what is read there once. The cells
// of the whole book are counted before any is held. With
// alone set the records are all there is to the book: one whose records end early, or whose
// sheet is not where the book says, is damaged. An Excel 95 book in a code page no table here
// knows is damaged (*why names the code page), FreeXL or not.
XlsCellsRead readXlsCells(const QString& file, QList<XlsSheetCells>* sheets, QString* why = nullptr,
                          bool alone = false, qsizetype* entries = nullptr);

// "A1", "IV65536".
QString xlsCellName(unsigned row, unsigned column);

// The reasons a workbook is too large to hand back, as the helper says them.
QString tooManyCells();
QString tooMuchText();

inline quint32 xlsCellKey(unsigned row, unsigned column) { return quint32(row) << 16 | (column & 0xffff); }

}  // namespace foreignread
