// A sheet's cells and their marks, kept together through edits and moved rows.
#include "platform/db/Workbook.h"

namespace db {

namespace {

template <typename T>
void dropCell(QMap<int, QMap<int, T>>& map, int row, int column) {
  auto it = map.find(row);
  if (it == map.end()) return;
  it->remove(column);
  if (it->isEmpty()) map.erase(it);
}

template <typename T>
QMap<int, QMap<int, T>> shifted(const QMap<int, QMap<int, T>>& map, int at, int inserted, int removed) {
  QMap<int, QMap<int, T>> out;
  for (auto it = map.cbegin(); it != map.cend(); ++it) {
    if (it.key() < at) out.insert(it.key(), it.value());
    else if (it.key() >= at + removed) out.insert(it.key() + inserted - removed, it.value());
  }
  return out;
}

}  // namespace

void Sheet::setCell(int row, int column, const QString& text) {
  if (row < 0 || column < 0 || row >= kMaxRows || column >= kMaxColumns) return;
  rowCount = std::max(rowCount, row + 1);
  if (text.isEmpty()) {
    dropCell(cells, row, column);
    dropCell(kinds, row, column);
    return;
  }
  cells[row][column] = text;
  columnCount = std::max(columnCount, column + 1);
}

void Sheet::setCell(int row, int column, const QString& text, CellKind kind) {
  setCell(row, column, text);
  if (row < 0 || column < 0 || row >= kMaxRows || column >= kMaxColumns) return;
  if (text.isEmpty() || kind == CellKind::Plain) dropCell(kinds, row, column);
  else kinds[row][column] = kind;
}

void Sheet::insertRows(int at, int count) {
  if (count <= 0) return;
  cells = shifted(cells, at, count, 0);
  kinds = shifted(kinds, at, count, 0);
  rowCount += count;
}

void Sheet::removeRows(int at, int count) {
  if (count <= 0) return;
  cells = shifted(cells, at, 0, count);
  kinds = shifted(kinds, at, 0, count);
  rowCount = std::max(0, rowCount - count);
}

QStringList Sheet::row(int r) const {
  QStringList texts;
  const QMap<int, QString> filled = cells.value(r);
  for (auto it = filled.cbegin(); it != filled.cend(); ++it) {
    while (texts.size() < it.key()) texts.append(QString());
    texts.append(it.value());
  }
  return texts;
}

void Sheet::appendRow(const QStringList& texts) {
  const int r = rowCount;
  rowCount = r + 1;
  for (int c = 0; c < texts.size(); ++c) setCell(r, c, texts[c]);
}

qint64 Sheet::cellCount() const {
  qint64 n = 0;
  for (const auto& row : cells) n += row.size();
  return n;
}

Sheet Sheet::fromRows(const QString& name, const QList<QStringList>& rows) {
  Sheet s;
  s.name = name;
  for (const QStringList& row : rows) s.appendRow(row);
  return s;
}

}  // namespace db
