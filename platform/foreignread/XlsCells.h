#pragma once
// What FreeXL leaves out of an old workbook: the results a formula cell last showed (the
// FORMULA records' stored values) and true/false cells (BOOLERR records, which it gives as
// 1 and 0). Read here from the file's own records, inside the helper and under its limits.
#include <QHash>
#include <QList>
#include <QString>

#include "platform/db/Workbook.h"

namespace foreignread {

struct XlsCell {
  QString text;
  db::CellKind kind = db::CellKind::Plain;
};

struct XlsSheetCells {
  QString name;
  QHash<quint32, XlsCell> cells;  // by row << 16 | column
  unsigned rows = 0, columns = 0;  // the extent of the cells found
};

// The cells of each worksheet in the workbook's order, by name. False (and nothing) when the
// file is no compound file with a BIFF5 or BIFF8 workbook stream, or the stream is encrypted.
bool readXlsCells(const QString& file, QList<XlsSheetCells>* sheets);

inline quint32 xlsCellKey(unsigned row, unsigned column) { return quint32(row) << 16 | (column & 0xffff); }

}  // namespace foreignread
