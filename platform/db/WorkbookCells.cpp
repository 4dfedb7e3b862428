/*
 * Keeps a sheet's filled cells as small fixed-size slots sorted by row, then column, with their
 * texts in an append-only pool of large pieces. A slot holds either a number's bits or a handle
 * into the pool, plus an index into the sheet's list of formats. Bulk loading appends slots and
 * may leave them out of order until settle() sorts them; lookups are binary searches and rely on
 * that order. Edits and row shifts settle first if needed.
 */
#include "platform/db/WorkbookCells.h"

#include <QHash>
#include <algorithm>
#include <cstring>

namespace db {

namespace {
// Texts go to pieces of this many characters, so that a growing pool never copies more than
// one piece, and copies of a sheet share every piece they do not change.
constexpr qsizetype kPiece = qsizetype(1) << 20;
}  // namespace

// The handle is the piece's index in the high 32 bits and the offset within it in the low 32:
// offset 10 in the third piece gives 0x20000000A. A text longer than kPiece gets a piece of its
// own size.
TextPool::Handle TextPool::add(QStringView text) {
  // Each text is its length (two characters) and its characters.
  const qsizetype need = text.size() + 2;
  if (sealed_ || chunks_.isEmpty() || chunks_.last().size() + need > std::max(kPiece, need)) {
    chunks_.append(QString());
    sealed_ = false;
  }
  QString& piece = chunks_.last();
  const Handle at = Handle(chunks_.size() - 1) << 32 | quint32(piece.size());
  const quint32 n = quint32(text.size());
  piece.append(QChar(char16_t(n & 0xffff)));
  piece.append(QChar(char16_t(n >> 16)));
  piece.append(text);
  return at;
}

// The view points into the piece itself, so a later add() may reallocate the piece and invalidate
// it; text() makes a copy that lasts.
QStringView TextPool::view(Handle h) const {
  const QString& piece = chunks_[qsizetype(h >> 32)];
  const qsizetype at = qsizetype(h & 0xffffffffu);
  const quint32 n = quint32(piece[at].unicode()) | quint32(piece[at + 1].unicode()) << 16;
  return QStringView(piece).mid(at + 2, n);
}

QString TextPool::text(Handle h) const { return view(h).toString(); }

qint64 TextPool::bytes() const {
  qint64 n = 0;
  for (const QString& piece : chunks_) n += 2 * qint64(piece.capacity());
  return n;
}

// Row and column form one number, so B2 (row 1, column 1) is searched as 65537.
qint64 SheetCells::lowerBound(int row, int column) const {
  const quint64 wanted = quint64(row) << 16 | quint32(column);
  const auto it = std::lower_bound(slots_.cbegin(), slots_.cend(), wanted,
                                   [](const Slot& s, quint64 k) { return key(s) < k; });
  return it - slots_.cbegin();
}

qint64 SheetCells::find(int row, int column) const {
  if (row < 0 || column < 0) return -1;
  const qint64 i = lowerBound(row, column);
  return i < size() && rowAt(i) == row && columnAt(i) == column ? i : -1;
}

CellValue SheetCells::valueAt(qint64 i) const {
  const Slot& s = slots_[i];
  CellValue v;
  v.kind = CellKind(s.kind);
  v.isNumber = s.isNumber;
  if (s.isNumber) std::memcpy(&v.number, s.payload, sizeof v.number);
  else v.text = texts_.text(quint64(s.payload[0]) << 32 | s.payload[1]);
  v.format = formats_.value(s.format);
  return v;
}

// The last four formats are compared directly before a hash key is built. Index 0 stays General,
// and 65535 is the highest index a slot can hold.
quint16 SheetCells::formatIndex(const NumberFormat& format) {
  if (format.isGeneral()) return 0;
  for (qsizetype i = formats_.size() - 1; i > 0 && i >= formats_.size() - 4; --i)
    if (formats_[i] == format) return quint16(i);  // the formats a sheet uses are few
  const QString name = QString::number(format.id) + u'\n' + format.code;
  const auto known = formatAt_.constFind(name);
  if (known != formatAt_.cend()) return known.value();
  if (formats_.size() > 0xffff) return 0;  // past any real workbook: shown as General
  formats_.append(format);
  formatAt_.insert(name, quint16(formats_.size() - 1));
  return quint16(formats_.size() - 1);
}

SheetCells::Slot SheetCells::slotOf(int row, int column, const CellValue& value) {
  Slot s;
  s.row = quint32(row);
  s.column = quint16(column);
  s.kind = quint32(value.kind);
  s.isNumber = value.isNumber;
  s.format = formatIndex(value.format);
  if (value.isNumber) {
    std::memcpy(s.payload, &value.number, sizeof value.number);
  } else {
    const TextPool::Handle h = texts_.add(value.text);
    s.payload[0] = quint32(h >> 32);
    s.payload[1] = quint32(h);
  }
  return s;
}

// Replacing or removing a cell leaves its old text in the pool, which only grows.
void SheetCells::put(int row, int column, const CellValue& value) {
  if (!ordered_) settle();
  const qint64 i = lowerBound(row, column);
  const bool there = i < size() && rowAt(i) == row && columnAt(i) == column;
  if (value.isEmpty()) {
    if (there) slots_.remove(i);
    return;
  }
  const Slot s = slotOf(row, column, value);
  if (there) slots_[i] = s;
  else slots_.insert(i, s);
}

void SheetCells::add(int row, int column, const CellValue& value) {
  const Slot s = slotOf(row, column, value);
  // An equal key also clears the flag, so that settle() gets to drop the duplicate.
  if (!slots_.isEmpty() && key(s) <= key(slots_.last())) ordered_ = false;
  slots_.append(s);
}

void SheetCells::addShared(int row, int column, CellKind kind, TextPool::Handle text, const NumberFormat& format) {
  Slot s;
  s.row = quint32(row);
  s.column = quint16(column);
  s.kind = quint32(kind);
  s.format = formatIndex(format);
  s.payload[0] = quint32(text >> 32);
  s.payload[1] = quint32(text);
  if (!slots_.isEmpty() && key(s) <= key(slots_.last())) ordered_ = false;
  slots_.append(s);
}

// This replaces the pool, so it must come before any text is added: earlier handles would point
// into the wrong pieces.
void SheetCells::adoptTexts(const TextPool& shared) {
  texts_ = shared;
  texts_.seal();
}

void SheetCells::settle() {
  if (ordered_) {
    slots_.squeeze();
    return;
  }
  // The sort must be stable: equal keys stay in arrival order, so A1, B1, A1 again becomes A1, A1,
  // B1 and the second A1 overwrites the first.
  std::stable_sort(slots_.begin(), slots_.end(), [](const Slot& a, const Slot& b) { return key(a) < key(b); });
  // Of cells at one place the last read wins.
  qsizetype out = 0;
  for (qsizetype i = 0; i < slots_.size(); ++i) {
    if (out > 0 && key(slots_[out - 1]) == key(slots_[i])) slots_[out - 1] = slots_[i];
    else slots_[out++] = slots_[i];
  }
  slots_.resize(out);
  slots_.squeeze();
  ordered_ = true;
}

void SheetCells::shiftRows(int at, int inserted, int removed) {
  if (!ordered_) settle();
  const qint64 from = lowerBound(at);
  const qint64 to = removed > 0 ? lowerBound(at + removed) : from;
  slots_.remove(from, to - from);
  const qint64 delta = qint64(inserted) - removed;
  // Rows pushed past the format's last row leave the sheet.
  constexpr qint64 kLastRow = (1 << 20) - 1;
  // One delta for all later rows keeps the order, so the first row past the limit ends the loop
  // and everything after it is cut.
  qsizetype keep = slots_.size();
  for (qsizetype i = from; i < slots_.size(); ++i) {
    const qint64 moved = qint64(slots_[i].row) + delta;
    if (moved > kLastRow) {
      keep = i;
      break;
    }
    slots_[i].row = quint32(moved);
  }
  slots_.resize(keep);
}

// Pieces shared between sheets count in full for each.
qint64 SheetCells::bytes() const { return qint64(slots_.capacity()) * qint64(sizeof(Slot)) + texts_.bytes(); }

}  // namespace db
