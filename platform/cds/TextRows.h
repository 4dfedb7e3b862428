#pragma once
#include <QByteArray>
#include <QByteArrayView>

#include <initializer_list>
#include <vector>

namespace cds {

// Rows for a bulk append, each cell given as UTF-8 text or null, the bytes of a whole batch
// back to back in one buffer. A writer on another thread binds them as they stand, where rows
// of QVariants would cost a conversion per cell on the way to the file.
//
// When written, a cell is stored as QString::fromUtf8 of its bytes would be through toStored:
// text fields are cut to their size in characters and "" becomes null. AutoInc cells are
// numbered by the file; Date and DateTime cells are taken as their stored text (see toStored).
// Fields of other types cannot be given this way.
class TextRows {
 public:
  explicit TextRows(int fieldCount = 0) : fields_(fieldCount) {}

  // Starts a row whose cells are all null until set.
  void addRow();
  // Sets a cell of the last row to its parts joined.
  void set(int field, QByteArrayView text) { set(field, {text}); }
  void set(int field, std::initializer_list<QByteArrayView> parts);

  int fieldCount() const { return fields_; }
  qsizetype rowCount() const { return fields_ > 0 ? qsizetype(cells_.size()) / fields_ : 0; }
  bool isEmpty() const { return cells_.empty(); }
  bool isNull(qsizetype row, int field) const { return cell(row, field).size < 0; }
  QByteArrayView text(qsizetype row, int field) const;

  // Empties it and keeps the room it had.
  void clear();
  void reserve(qsizetype rows, qsizetype bytes);

 private:
  struct Cell {
    qsizetype at;
    qsizetype size;  // -1: null
  };
  const Cell& cell(qsizetype row, int field) const { return cells_[std::size_t(row * fields_ + field)]; }

  int fields_;
  QByteArray bytes_;
  std::vector<Cell> cells_;
};

}  // namespace cds
