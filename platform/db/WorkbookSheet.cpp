// A sheet's cells and their marks, kept together through edits and moved rows.
#include "platform/db/Workbook.h"
#include "platform/db/WorkbookValues.h"

namespace db {

namespace {
bool inside(int row, int column) {
  return row >= 0 && column >= 0 && row < Sheet::kMaxRows && column < Sheet::kMaxColumns;
}
}  // namespace

// A position with no stored cell reads as an empty text, just as kind gives Plain and value a
// default CellValue.
QString Sheet::cell(int row, int column) const {
  const qint64 i = cells.find(row, column);
  return i < 0 ? QString() : textAt(i);
}

CellKind Sheet::kind(int row, int column) const {
  const qint64 i = cells.find(row, column);
  return i < 0 ? CellKind::Plain : cells.kindAt(i);
}

CellValue Sheet::value(int row, int column) const {
  const qint64 i = cells.find(row, column);
  return i < 0 ? CellValue{} : cells.valueAt(i);
}

QString Sheet::textAt(qint64 i) const { return workbook::displayText(cells.valueAt(i), date1904); }

// A position outside the sheet's limits is ignored without a word. An empty value still extends
// rowCount, but only a filled one widens columnCount.
void Sheet::setValue(int row, int column, const CellValue& value) {
  if (!inside(row, column)) return;
  rowCount = std::max(rowCount, row + 1);
  cells.put(row, column, value);
  if (!value.isEmpty()) columnCount = std::max(columnCount, column + 1);
}

// Starts from the stored value so that the cell keeps its kind and format; isNumber is cleared
// because displayText would otherwise show the old number instead of the text.
void Sheet::setCell(int row, int column, const QString& text) {
  CellValue v = value(row, column);
  v.isNumber = false;
  v.text = text;
  setValue(row, column, v);
}

void Sheet::setCell(int row, int column, const QString& text, CellKind kind) {
  CellValue v = value(row, column);
  v.isNumber = false;
  v.text = text;
  v.kind = kind;
  setValue(row, column, v);
}

void Sheet::insertRows(int at, int count) {
  if (count <= 0) return;
  cells.shiftRows(at, count, 0);
  rowCount = std::min(rowCount + count, kMaxRows);
}

// The whole count comes off rowCount wherever at lies, so the rows named should exist. columnCount
// stays, even when the widest row goes.
void Sheet::removeRows(int at, int count) {
  if (count <= 0) return;
  cells.shiftRows(at, 0, count);
  rowCount = std::max(0, rowCount - count);
}

QStringList Sheet::row(int r) const {
  QStringList texts;
  // Relies on cells being ordered by row, then column. Cells in columns 0 and 3 give four texts,
  // the middle two empty; nothing is padded after the last stored cell.
  for (qint64 i = cells.lowerBound(r); i < cells.size() && cells.rowAt(i) == r; ++i) {
    while (texts.size() < cells.columnAt(i)) texts.append(QString());
    texts.append(textAt(i));
  }
  return texts;
}

void Sheet::appendRow(const QStringList& texts) {
  const int r = rowCount;
  // Raised before the cells are set, so an empty list still adds a row.
  rowCount = r + 1;
  for (int c = 0; c < texts.size(); ++c) setCell(r, c, texts[c]);
}

qint64 Sheet::cellCount() const { return cells.size(); }

Sheet Sheet::fromRows(const QString& name, const QList<QStringList>& rows) {
  Sheet s;
  s.name = name;
  for (const QStringList& row : rows) s.appendRow(row);
  return s;
}

}  // namespace db
