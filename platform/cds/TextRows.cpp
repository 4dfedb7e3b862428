/*
 * Appends cell text to one shared buffer and records each cell's offset and length, so a view from
 * text() holds only until the buffer next changes.
 */
#include "platform/cds/TextRows.h"

#include <QtGlobal>

namespace cds {

void TextRows::addRow() {
  for (int i = 0; i < fields_; ++i) cells_.push_back(Cell{0, -1});
}

void TextRows::set(int field, std::initializer_list<QByteArrayView> parts) {
  Q_ASSERT(!cells_.empty() && field >= 0 && field < fields_);
  // The last row is the final fields_ cells: with 6 cells and 3 fields, field 1 is cell 4.
  Cell& c = cells_[cells_.size() - std::size_t(fields_) + std::size_t(field)];
  c.at = bytes_.size();
  for (QByteArrayView part : parts) bytes_.append(part);
  c.size = bytes_.size() - c.at;
}

QByteArrayView TextRows::text(qsizetype row, int field) const {
  const Cell& c = cell(row, field);
  return c.size < 0 ? QByteArrayView() : QByteArrayView(bytes_.constData() + c.at, c.size);
}

void TextRows::clear() {
  bytes_.resize(0);
  cells_.clear();
}

void TextRows::reserve(qsizetype rows, qsizetype bytes) {
  cells_.reserve(std::size_t(rows * fields_));
  bytes_.reserve(bytes);
}

}  // namespace cds
