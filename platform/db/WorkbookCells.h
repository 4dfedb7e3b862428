#pragma once
// A sheet's cells as the programs hold them: one small record a filled cell, texts in a shared
// pool, so that the largest workbook the programs admit stays a fraction of their memory.
#include <QHash>
#include <QList>
#include <QString>
#include <QVector>

namespace db {

// What a cell is besides its text, where the text alone would be written back as something
// else: a text that reads as a number, a date or time (its number, in the sheet's date system,
// or its text in ISO form), a true/false value ("TRUE"/"FALSE"), an error ("#DIV/0!"). A cell
// not marked is a number when it holds one or its text reads as one, else text.
enum class CellKind : quint8 { Plain = 0, Text, Date, Boolean, Error };

// A cell's number format as its workbook names it: a built-in id (below 164), or the
// workbook's own code (any id). Nothing (id 0, no code) is General.
struct NumberFormat {
  int id = 0;
  QString code;
  bool isGeneral() const { return id == 0 && code.isEmpty(); }
  bool operator==(const NumberFormat& other) const = default;
};

// One cell as readers give it and the writer takes it: a number (a date's serial day number,
// with its date format) or a text, its kind and its number format.
struct CellValue {
  CellKind kind = CellKind::Plain;
  bool isNumber = false;  // the value is `number`, else `text`
  double number = 0;
  QString text;
  NumberFormat format;
  bool isEmpty() const { return !isNumber && text.isEmpty(); }
};

// Texts appended once and named by a handle; copies share what was appended before.
class TextPool {
 public:
  using Handle = quint64;
  Handle add(QStringView text);
  QString text(Handle h) const;
  QStringView view(Handle h) const;
  // Whatever is added from now on goes to new storage, so that copies sharing what is here
  // never copy it.
  void seal() { sealed_ = true; }
  qint64 bytes() const;

 private:
  QList<QString> chunks_;
  bool sealed_ = false;
};

// The filled cells of one sheet, in row order and, within a row, column order.
class SheetCells {
 public:
  qint64 size() const { return slots_.size(); }
  bool isEmpty() const { return slots_.isEmpty(); }
  // The position of the first cell at or after (row, column); size() when there is none.
  qint64 lowerBound(int row, int column = 0) const;
  // The position of the cell, or -1.
  qint64 find(int row, int column) const;
  int rowAt(qint64 i) const { return int(slots_[i].row); }
  int columnAt(qint64 i) const { return slots_[i].column; }
  CellKind kindAt(qint64 i) const { return CellKind(slots_[i].kind); }
  bool isNumberAt(qint64 i) const { return slots_[i].isNumber; }
  // The number formats the cells use: formatAt(i) is a position in formats() (0: General).
  int formatAt(qint64 i) const { return slots_[i].format; }
  const QList<NumberFormat>& formats() const { return formats_; }
  CellValue valueAt(qint64 i) const;

  // Puts a cell where it belongs (an empty value takes it out).
  void put(int row, int column, const CellValue& value);
  void setKind(qint64 i, CellKind kind) { slots_[i].kind = quint32(kind); }
  // Readers add cells as they come and call settle() once after the last: a later cell at the
  // same place replaces an earlier one; a cell of no value is kept, as the file names it.
  // addShared names a text of the pool adopted first (adoptTexts).
  void add(int row, int column, const CellValue& value);
  void addShared(int row, int column, CellKind kind, TextPool::Handle text, const NumberFormat& format);
  void adoptTexts(const TextPool& shared);
  void settle();
  // Rows [at, at + removed) go, and the rows from there move by inserted - removed.
  void shiftRows(int at, int inserted, int removed);
  // What the cells hold in memory, in bytes.
  qint64 bytes() const;

 private:
  struct Slot {
    quint32 row : 20 = 0;
    quint32 kind : 4 = 0;
    quint32 isNumber : 1 = 0;
    quint16 column = 0;
    quint16 format = 0;  // position in formats_
    quint32 payload[2] = {0, 0};  // the number's bits, or the text's handle
  };
  Slot slotOf(int row, int column, const CellValue& value);
  quint16 formatIndex(const NumberFormat& format);
  static quint64 key(const Slot& s) { return quint64(s.row) << 16 | s.column; }

  QVector<Slot> slots_;
  TextPool texts_;
  QList<NumberFormat> formats_{NumberFormat{}};
  QHash<QString, quint16> formatAt_;
  bool ordered_ = true;
};

}  // namespace db
