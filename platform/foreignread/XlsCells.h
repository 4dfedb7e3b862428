#pragma once
// What FreeXL leaves out of an old workbook: the results a formula cell last showed (the
// FORMULA records' stored values), true/false cells (BOOLERR records, which it gives as 1 and
// 0), rich texts (RSTRING records, which it gives blank), the whole value of a number shown as
// a date or time (FreeXL gives a time of day alone) and where the cells are. Read here from the
// file's own records, inside the helper and under its limits. Some whole books FreeXL refuses
// (a long shared text over CONTINUE records, a cell past the sheet's recorded extent, an Excel
// 95 book without its code page): those are read from the records alone, every cell.
#include <QHash>
#include <QList>
#include <QString>
#include <vector>

#include "platform/db/Workbook.h"

namespace foreignread {

struct XlsCell {
  QString text;
  db::CellKind kind = db::CellKind::Plain;
};

struct XlsSheetCells {
  QString name;
  QHash<quint32, XlsCell> cells;  // by row << 16 | column
  QHash<quint32, db::NumberFormat> formats;  // the own formats of dates and times, which a save keeps
  // Every position a cell record of the sheet names, once each, by row and then column: the
  // cells there are, however far apart, and no others.
  std::vector<quint32> filled;
  unsigned rows = 0, columns = 0;  // the extent of the cells found
  unsigned extentRows = 0;         // the rows the sheet says it spans (DIMENSIONS)
};

enum class XlsCellsRead {
  Read,
  Unknown,   // no compound file with a BIFF5 or BIFF8 workbook stream, or encrypted
  TooLarge,  // more cells, or more text, than the programs hold: *why says which
  Damaged,   // records that FreeXL cannot read either: *why says what
};

// The cells of each worksheet in the workbook's order (charts and macro sheets left out). The
// cells of the whole book are counted before any is held. With every set, every cell's text is
// held (the shared texts, labels and plain numbers too), and a book whose records end early is
// damaged: the cells are then all there are.
XlsCellsRead readXlsCells(const QString& file, QList<XlsSheetCells>* sheets, QString* why = nullptr,
                          bool every = false);

// The reasons a workbook is too large to hand back, as the helper says them.
QString tooManyCells();
QString tooMuchText();

inline quint32 xlsCellKey(unsigned row, unsigned column) { return quint32(row) << 16 | (column & 0xffff); }

}  // namespace foreignread
