#include "platform/foreignread/XlsCells.h"

#include <QFile>
#include <QLocale>
#include <QtEndian>
#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/db/WorkbookValues.h"
#include "platform/foreign/Formats.h"
#include "platform/foreignread/XlsCodePage.h"

namespace foreignread {

namespace {

quint16 u16(const QByteArray& b, qsizetype at) {
  return at >= 0 && at + 2 <= b.size() ? qFromLittleEndian<quint16>(b.constData() + at) : 0;
}
quint32 u32(const QByteArray& b, qsizetype at) {
  return at >= 0 && at + 4 <= b.size() ? qFromLittleEndian<quint32>(b.constData() + at) : 0;
}

constexpr quint32 kEndOfChain = 0xFFFFFFFE;

// The streams of a compound file, as far as the workbook stream needs: every chain is walked
// at most as many steps as the table it follows has entries, and every sector lies in the file.
class CompoundFile {
 public:
  explicit CompoundFile(QByteArray bytes) : file_(std::move(bytes)) {}

  bool stream(const QStringList& names, QByteArray* out) {
    static const char magic[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
    if (file_.size() < 512 || std::memcmp(file_.constData(), magic, 8) != 0) return false;
    const int shift = u16(file_, 0x1E);
    const int miniShift = u16(file_, 0x20);
    if ((shift != 9 && shift != 12) || miniShift != 6) return false;
    sector_ = 1 << shift;
    // The allocation table: its sectors listed in the header, then in the DIFAT chain.
    std::vector<quint32> fatSectors;
    // No more table sectors than the file has sectors: a lying count or a looping chain ends.
    const quint32 fatCount = u32(file_, 0x2C);
    if (fatCount > sectorCount()) return false;
    for (int i = 0; i < 109 && fatSectors.size() < fatCount; ++i) fatSectors.push_back(u32(file_, 0x4C + 4 * i));
    quint32 difat = u32(file_, 0x44);
    for (quint32 steps = 0; fatSectors.size() < fatCount && difat < kEndOfChain; ++steps) {
      if (steps > sectorCount()) return false;
      const qsizetype at = offset(difat);
      if (at < 0) return false;
      const int per = sector_ / 4 - 1;
      for (int i = 0; i < per && fatSectors.size() < fatCount; ++i) fatSectors.push_back(u32(file_, at + 4 * i));
      difat = u32(file_, at + 4 * per);
    }
    for (quint32 s : fatSectors) {
      const qsizetype at = offset(s);
      if (at < 0) return false;
      for (int i = 0; i < sector_ / 4; ++i) fat_.push_back(u32(file_, at + 4 * i));
    }
    QByteArray directory;
    if (!chain(fat_, u32(file_, 0x30), qsizetype(sectorCount()) * sector_, &directory)) return false;
    quint32 miniStart = 0, miniSize = 0, start = 0, size = 0;
    bool found = false;
    for (qsizetype e = 0; e + 128 <= directory.size(); e += 128) {
      const int type = quint8(directory[e + 0x42]);
      const int nameBytes = std::min<int>(u16(directory, e + 0x40), 64);
      const QString name = QString::fromUtf16(reinterpret_cast<const char16_t*>(directory.constData() + e),
                                              std::max(0, nameBytes / 2 - 1));
      if (type == 5 && e == 0) {
        miniStart = u32(directory, e + 0x74);
        miniSize = u32(directory, e + 0x78);
      } else if (type == 2 && !found && names.contains(name, Qt::CaseInsensitive)) {
        start = u32(directory, e + 0x74);
        size = u32(directory, e + 0x78);
        found = true;
      }
    }
    if (!found || size > quint32(file_.size())) return false;
    if (size >= u32(file_, 0x38)) return chain(fat_, start, size, out);
    // A small stream lives in 64-byte pieces of the root's stream.
    std::vector<quint32> miniFat;
    QByteArray miniFatBytes, miniStream;
    if (!chain(fat_, u32(file_, 0x3C), qsizetype(u32(file_, 0x40)) * sector_, &miniFatBytes) ||
        !chain(fat_, miniStart, miniSize, &miniStream))
      return false;
    for (qsizetype i = 0; i + 4 <= miniFatBytes.size(); i += 4) miniFat.push_back(u32(miniFatBytes, i));
    out->clear();
    quint32 at = start;
    for (quint32 steps = 0; out->size() < qsizetype(size); ++steps) {
      if (at >= miniFat.size() || steps > miniStream.size() / 64 || qsizetype(at + 1) * 64 > miniStream.size())
        return false;
      out->append(miniStream.constData() + qsizetype(at) * 64, 64);
      at = miniFat[at];
    }
    out->truncate(size);
    return true;
  }

 private:
  quint32 sectorCount() const { return quint32(file_.size() / sector_); }
  qsizetype offset(quint32 s) const {
    const qsizetype at = (qsizetype(s) + 1) * sector_;
    return s < kEndOfChain && at + sector_ <= file_.size() ? at : -1;
  }
  bool chain(const std::vector<quint32>& table, quint32 first, qsizetype size, QByteArray* out) const {
    out->clear();
    quint32 at = first;
    for (quint32 steps = 0; out->size() < size && at != kEndOfChain; ++steps) {
      const qsizetype where = offset(at);
      // A chain longer than the file has sectors loops.
      if (where < 0 || at >= table.size() || steps > sectorCount()) return false;
      out->append(file_.constData() + where, sector_);
      at = table[at];
    }
    if (out->size() < size) return size == qsizetype(sectorCount()) * sector_;  // a directory ends early
    out->truncate(size);
    return true;
  }

  QByteArray file_;
  int sector_ = 512;
  std::vector<quint32> fat_;
};

struct Record {
  quint16 id = 0;
  QByteArray data;
};

// The records of the workbook stream from a position on.
class Records {
 public:
  Records(const QByteArray& stream, qsizetype at) : s_(stream), at_(at) {}
  bool next(Record* r) {
    if (at_ < 0 || at_ + 4 > s_.size()) return false;
    r->id = u16(s_, at_);
    const quint16 length = u16(s_, at_ + 2);
    if (at_ + 4 + length > s_.size()) return false;
    r->data = s_.mid(at_ + 4, length);
    at_ += 4 + length;
    return true;
  }
  quint16 peek() const { return u16(s_, at_); }

 private:
  const QByteArray& s_;
  qsizetype at_;
};

// Characters of a BIFF8 string piece: one byte each (Latin-1) or two (UTF-16). Every unit is
// data: a text may begin with U+FEFF or U+FFFE, which no byte-order mark stands for here.
QString characters(const QByteArray& b, qsizetype at, qsizetype count, bool wide) {
  if (count <= 0 || at < 0) return {};
  if (wide) {
    count = std::min(count, (b.size() - at) / 2);
    if (count <= 0) return {};
    QString text(count, Qt::Uninitialized);
    qFromLittleEndian<char16_t>(b.constData() + at, count, text.data());
    return text;
  }
  count = std::min(count, b.size() - at);
  return count > 0 ? QString::fromLatin1(b.constData() + at, count) : QString();
}

// A BIFF8 string with a 16-bit length and an options byte (FORMAT).
QString longString(const QByteArray& b, qsizetype at) {
  const bool wide = at + 2 < b.size() && (quint8(b[at + 2]) & 1);
  return characters(b, at + 3, u16(b, at), wide);
}

// A cell's BIFF8 text (LABEL, RSTRING): a 16-bit length, an options byte, then the counts of
// formatting runs and extra bytes that the options announce, before the characters.
QString cellString(const QByteArray& b, qsizetype at) {
  const quint8 options = at + 2 < b.size() ? quint8(b[at + 2]) : 0;
  const qsizetype chars = at + 3 + (options & 8 ? 2 : 0) + (options & 4 ? 4 : 0);
  return characters(b, chars, u16(b, at), options & 1);
}

QString errorText(quint8 code) {
  switch (code) {
    case 0x00: return QStringLiteral("#NULL!");
    case 0x07: return QStringLiteral("#DIV/0!");
    case 0x0F: return QStringLiteral("#VALUE!");
    case 0x17: return QStringLiteral("#REF!");
    case 0x1D: return QStringLiteral("#NAME?");
    case 0x24: return QStringLiteral("#NUM!");
    case 0x2A: return QStringLiteral("#N/A");
    default: return QStringLiteral("#N/A");
  }
}

struct Globals {
  bool biff8 = true;
  bool date1904 = false;
  int codePage = 1252;  // of BIFF5's texts; BIFF8 has its own
  qint64 sharedTexts = 0;  // the shared-string table's count (SST)
  std::vector<QString> shared;  // its texts
  size_t cutFrom = SIZE_MAX;  // the first of them the table holds only in part, when one is
  bool alone = false;  // the records are all there is to the book, and must be whole
  struct Bound {
    QString name;
    quint32 at = 0;  // the stream position of its BOF
    bool worksheet = false;
    unsigned place = 0;  // among all the book's sheet entries
  };
  QList<Bound> sheets;  // in the book's order
  QHash<int, QString> formats;           // the workbook's own number formats by id
  std::vector<int> xfFormats;            // number format id by cell format position
};

// FreeXL holds about 16 bytes for every position of every sheet's recorded extent: two sheets
// that span the whole format fit the helper's address space, a book that spans more does not
// (200 names of one such sheet took it a minute to run out).
constexpr qint64 kMaxSpannedPositions = qint64(2) * 65536 * 256;

// What the whole book holds, counted as its records are met: held cells stop at the bound.
struct BookBudget {
  qint64 cells = 0, textBytes = 0;
  qint64 sheetTextBytes = 0;  // of the sheet being read, bounded as the helper's caller bounds it
  qint64 spans = 0;  // the positions the sheets' recorded extents (DIMENSIONS) cover
  QString damaged;  // why the book cannot be read as it stands, once found
  // A record claims more than it holds (a text's length, the shared texts' count): FreeXL would
  // read past its buffers on it, so the records are all there is to the book.
  bool overclaims = false;
  bool over() const {
    return cells > db::Sheet::kMaxWorkbookCells || textBytes > foreign::kMaxWorkbookTextBytes ||
           sheetTextBytes > foreign::kMaxSheetTextBytes || spans > kMaxSpannedPositions;
  }
};

// freexlReads: FreeXL gives the cell the same text, unless the book is damaged.
void put(XlsSheetCells* sheet, unsigned row, unsigned column, QString text, db::CellKind kind, BookBudget* budget,
         bool freexlReads = false) {
  if (text.size() > foreign::kMaxCellCharacters) text.truncate(int(foreign::kMaxCellCharacters));
  budget->textBytes += 2 * qint64(text.size());
  budget->sheetTextBytes += 2 * qint64(text.size());
  sheet->cells.insert(xlsCellKey(row, column), XlsCell{std::move(text), kind, freexlReads});
}

// A cell record's position; false (and nothing kept) once the book holds more than its bound.
bool place(XlsSheetCells* sheet, unsigned row, unsigned column, BookBudget* budget) {
  if (++budget->cells > db::Sheet::kMaxWorkbookCells) return false;
  sheet->filled.push_back(xlsCellKey(row, column));
  sheet->rows = std::max(sheet->rows, row + 1);
  sheet->columns = std::max(sheet->columns, column + 1);
  return true;
}

double rkNumber(quint32 rk) {
  double value = 0;
  if (rk & 2) {
    value = double(qint32(rk) >> 2);
  } else {
    const quint64 bits = quint64(rk & 0xFFFFFFFCu) << 32;
    std::memcpy(&value, &bits, 8);
  }
  return rk & 1 ? value / 100 : value;
}

// A text cell (LABEL, RSTRING): BIFF5 spells it in the code page, BIFF8 as its own string.
void putLabel(XlsSheetCells* sheet, unsigned row, unsigned column, const QByteArray& data, const Globals& g,
              BookBudget* budget, bool freexlReads) {
  const QString text = g.biff8 ? cellString(data, 6) : codePageText(data, 8, u16(data, 6), g.codePage);
  // A character takes a byte at least (two where the options say so): a length past the record
  // is a lie, and the text is what the record holds.
  const quint8 options = data.size() > 8 ? quint8(data[8]) : 0;
  const qint64 head = g.biff8 ? 9 + (options & 8 ? 2 : 0) + (options & 4 ? 4 : 0) : 8;
  if (head + qint64(u16(data, 6)) * (g.biff8 && (options & 1) ? 2 : 1) > data.size()) {
    budget->overclaims = true;
    sheet->damage << xlsCellName(row, column);
  }
  put(sheet, row, column, text, db::workbook::readsAsNumber(text) ? db::CellKind::Text : db::CellKind::Plain, budget,
      freexlReads);
}

// A number whose cell format shows it as a date or a time: its text and mark as a spreadsheet
// shows it, the whole number kept; a plain number as its shortest text, as FreeXL gives it.
void putShownNumber(XlsSheetCells* sheet, unsigned row, unsigned column, unsigned xf, double number,
                    const Globals& g, BookBudget* budget) {
  const int format = xf < g.xfFormats.size() ? g.xfFormats[xf] : 0;
  const db::NumberFormat own{format, g.formats.value(format)};
  const db::workbook::Shown shown = db::workbook::formatShows(own.id, own.code);
  if (shown == db::workbook::Shown::Number) return put(sheet, row, column, db::numberText(number), db::CellKind::Plain, budget, true);
  db::CellKind kind = db::CellKind::Plain;
  const QString text = db::workbook::serialText(number, shown, g.date1904, &kind);
  put(sheet, row, column, text, kind, budget);
  if (kind == db::CellKind::Plain) return;
  sheet->formats.insert(xlsCellKey(row, column), own);
  // The whole number goes with its text: a date-time's fraction of a second is no part of it.
  XlsCell& cell = sheet->cells[xlsCellKey(row, column)];
  cell.serial = number;
  cell.hasSerial = true;
}

// A BIFF8 text over several pieces, its head read (count characters, the first piece's width):
// Excel opens each piece after the first with the width of its characters and never splits a
// character; Gnumeric goes on with the bare bytes in the first width, even inside a two-byte
// character. exact: the reading must give the count, each piece ending where the text does.
bool flaggedPieces(const QList<QByteArray>& pieces, qsizetype count, bool wide, bool exact, QString* text) {
  text->clear();
  for (qsizetype p = 0; p < pieces.size() && text->size() < count; ++p) {
    const QByteArray& b = pieces[p];
    qsizetype at = 0;
    if (p > 0) {
      if (b.isEmpty() || (exact && (quint8(b[0]) & 0xFE))) return false;
      wide = quint8(b[0]) & 1;
      at = 1;
    }
    const qsizetype width = wide ? 2 : 1, left = count - text->size(), bytes = b.size() - at;
    if (exact && (bytes > left * width || (bytes % width && bytes < left * width))) return false;
    *text += characters(b, at, std::min(left, bytes / width), wide);
  }
  return text->size() == count;
}

bool barePieces(const QList<QByteArray>& pieces, qsizetype count, bool wide, QString* text) {
  QByteArray bytes;
  for (const QByteArray& b : pieces) bytes += b;
  if (bytes.size() != count * (wide ? 2 : 1)) return false;
  *text = characters(bytes, 0, count, wide);
  return true;
}

// A formula's stored text: its STRING record, and the CONTINUE records of a long one. *whole
// false: the records do not hold the text the record announces (what they hold is given).
// *stored false: no STRING record follows, so the book keeps no value for the formula.
QString formulaString(Records& records, const Globals& g, bool* whole, bool* stored) {
  *whole = true;
  *stored = false;
  Record r;
  while (records.next(&r)) {
    if (r.id == 0x0207) {  // STRING
      *stored = true;
      // BIFF5 counts the characters, a byte or two each in the code page: the record's bytes
      // are decoded and the count taken of them. A long one goes on in CONTINUE records that
      // hold nothing but more of its bytes.
      if (!g.biff8) {
        const qsizetype count = u16(r.data, 0);
        QByteArray bytes = r.data.mid(2);
        while (bytes.size() < 2 * count && records.peek() == 0x003C && records.next(&r)) bytes += r.data;
        *whole = bytes.size() >= count;  // a byte a character at least
        return codePageText(bytes, 0, bytes.size(), g.codePage).left(count);
      }
      const qsizetype count = u16(r.data, 0);
      const bool wide = r.data.size() > 2 && (quint8(r.data[2]) & 1);
      QList<QByteArray> pieces{r.data.mid(3)};
      // No reading needs more than two bytes a character and a width byte a piece.
      for (qsizetype held = pieces[0].size(); held < 2 * count + pieces.size() && records.peek() == 0x003C;) {
        if (!records.next(&r)) break;
        pieces.append(r.data);
        held += r.data.size();
      }
      QString text;
      if (flaggedPieces(pieces, count, wide, true, &text) || barePieces(pieces, count, wide, &text)) return text;
      *whole = false;
      flaggedPieces(pieces, count, wide, false, &text);
      return text;
    }
    // Only the records of the formula itself lie between it and its text.
    if (r.id != 0x04BC && r.id != 0x0221 && r.id != 0x0236 && r.id != 0x003C) return {};
  }
  return {};
}

// The shared texts: the SST record and the CONTINUE records after it. A text's head is never
// split; its characters go on in the next record after one byte that gives their width again,
// its formatting runs and extra bytes go on bare. What the texts unpack to (two bytes a
// character, and each text's own upkeep) is counted as they are read: false once the table
// holds more than the bound. A table that ends before its count keeps what it holds (a text cut
// short as far as it goes, g->cutFrom from it on): a cell that names a text past it is damaged,
// and so is one that names the text cut short. A piece that opens with a width byte of more than
// its width bit overclaims as well.
bool readSharedTexts(const QList<QByteArray>& pieces, Globals* g, BookBudget* budget) {
  const quint32 count = u32(pieces.value(0), 4);
  qsizetype p = 0, at = 8;
  qint64 bytes = 0;
  // Past the end of this piece: on to the next that holds anything, false when none is left.
  auto onward = [&] {
    while (p < pieces.size() && at >= pieces[p].size()) {
      ++p;
      at = 0;
    }
    return p < pieces.size();
  };
  auto cut = [&](QString text = QString()) {
    budget->overclaims = true;
    g->cutFrom = g->shared.size();
    if (!text.isEmpty()) g->shared.push_back(std::move(text));
    return true;
  };
  for (quint32 i = 0; i < count; ++i) {
    if (!onward()) return cut();
    const QByteArray& head = pieces[p];
    qsizetype left = u16(head, at);
    const quint8 options = at + 2 < head.size() ? quint8(head[at + 2]) : 0;
    const qint64 runs = options & 8 ? u16(head, at + 3) : 0;
    qint64 skip = 4 * runs + (options & 4 ? u32(head, at + 3 + (options & 8 ? 2 : 0)) : 0);
    at += 3 + (options & 8 ? 2 : 0) + (options & 4 ? 4 : 0);
    if (at > head.size()) return cut();
    bytes += 2 * qint64(left) + qint64(sizeof(QString)) + 16;
    if (bytes > foreign::kMaxWorkbookTextBytes) return false;
    bool wide = options & 1;
    QString text;
    while (left > 0) {
      if (at >= pieces[p].size()) {
        if (++p >= pieces.size() || pieces[p].isEmpty()) return cut(std::move(text));
        if (quint8(pieces[p][0]) & 0xFE) budget->overclaims = true;
        wide = quint8(pieces[p][0]) & 1;
        at = 1;
      }
      const qsizetype n = std::min(left, (pieces[p].size() - at) / (wide ? 2 : 1));
      if (n == 0) return cut(std::move(text));  // half a character
      text += characters(pieces[p], at, n, wide);
      at += n * (wide ? 2 : 1);
      left -= n;
    }
    while (skip > 0 && onward()) {
      const qint64 n = std::min<qint64>(skip, pieces[p].size() - at);
      at += n;
      skip -= n;
    }
    g->shared.push_back(std::move(text));
  }
  return true;
}

// False when the book holds more cells than its bound.
bool readSheet(const QByteArray& stream, quint32 at, const Globals& g, XlsSheetCells* sheet, BookBudget* budget) {
  Records records(stream, at);
  Record r;
  if (!records.next(&r) || (r.id != 0x0809 && r.id != 0x0409 && r.id != 0x0209)) {
    if (g.alone) budget->damaged = QStringLiteral("its sheet \"%1\" is damaged: it is not where the workbook says.")
                                       .arg(sheet->name);
    return !g.alone;
  }
  int depth = 1;  // charts and other substreams inside a sheet end with their own EOF
  while (depth > 0 && records.next(&r)) {
    if (r.id == 0x0809) ++depth;
    else if (r.id == 0x000A) --depth;
    if (depth != 1) continue;
    if (budget->over()) return false;
    const unsigned row = u16(r.data, 0), column = u16(r.data, 2), xf = u16(r.data, 4);
    switch (r.id) {
      case 0x00FD:  // LABELSST: a text of the shared table, which FreeXL gives
        if (r.data.size() < 10 || column > 255) break;
        // FreeXL drops every sheet of a book whose cell names a text past the table's end.
        if (u32(r.data, 6) >= g.sharedTexts) {
          budget->damaged = QStringLiteral("its sheet \"%1\" is damaged: a cell names a shared text that the "
                                           "workbook does not hold.").arg(sheet->name);
          return false;
        }
        if (!place(sheet, row, column, budget)) return false;
        if (const quint32 index = u32(r.data, 6); index < g.shared.size()) {
          const QString& text = g.shared[index];
          if (index >= g.cutFrom) sheet->damage << xlsCellName(row, column);  // the text ends early
          put(sheet, row, column, text, db::workbook::readsAsNumber(text) ? db::CellKind::Text : db::CellKind::Plain,
              budget, true);
        } else if (g.alone) {
          // The table ends before its count: the text is not in the book.
          budget->damaged = QStringLiteral("its sheet \"%1\" is damaged: a cell names a shared text that the "
                                           "workbook does not hold.").arg(sheet->name);
          return false;
        }
        break;
      case 0x0200: {  // DIMENSIONS: FreeXL lays out every position of this extent when it opens
        const qint64 rows = g.biff8 ? u32(r.data, 4) : u16(r.data, 2);
        const qint64 columns = u16(r.data, g.biff8 ? 10 : 6);
        sheet->extentRows = unsigned(std::min<qint64>(rows, 65536));
        budget->spans += std::min<qint64>(rows, 65536) * std::min<qint64>(columns, 256);
        if (budget->over()) return false;
        break;
      }
      case 0x0204:  // LABEL: FreeXL's text
        if (r.data.size() < 6 || column > 255) break;
        if (!place(sheet, row, column, budget)) return false;
        putLabel(sheet, row, column, r.data, g, budget, true);
        break;
      case 0x00D6:  // RSTRING: a text with formatting runs after it, which FreeXL leaves blank
        if (r.data.size() < 6 || column > 255) break;
        if (!place(sheet, row, column, budget)) return false;
        putLabel(sheet, row, column, r.data, g, budget, false);
        break;
      case 0x0203:  // NUMBER
        if (r.data.size() < 14 || column > 255) break;
        if (!place(sheet, row, column, budget)) return false;
        putShownNumber(sheet, row, column, xf, qFromLittleEndian<double>(r.data.constData() + 6), g, budget);
        break;
      case 0x027E:  // RK
        if (r.data.size() < 10 || column > 255) break;
        if (!place(sheet, row, column, budget)) return false;
        putShownNumber(sheet, row, column, xf, rkNumber(u32(r.data, 6)), g, budget);
        break;
      case 0x00BD: {  // MULRK: a run of numbers in one row
        const unsigned last = u16(r.data, r.data.size() - 2);
        for (unsigned c = column, i = 0; c <= last && c <= 255 && 4 + 6 * (i + 1) + 2 <= unsigned(r.data.size());
             ++c, ++i) {
          if (!place(sheet, row, c, budget)) return false;
          putShownNumber(sheet, row, c, u16(r.data, 4 + 6 * i), rkNumber(u32(r.data, 6 + 6 * i)), g, budget);
        }
        break;
      }
      case 0x0006:    // FORMULA
      case 0x0206:    // the same record under the id of Excel 3, which some writers use still
      case 0x0406: {  // and of Excel 4
        if (r.data.size() < 20 || column > 255) break;
        if (!place(sheet, row, column, budget)) return false;
        if (u16(r.data, 12) == 0xFFFF) {
          const quint8 type = quint8(r.data[6]), value = quint8(r.data[8]);
          if (type == 0) {
            bool whole = true, stored = false;
            const QString text = formulaString(records, g, &whole, &stored);
            if (!stored) {
              sheet->cells.insert(xlsCellKey(row, column), XlsCell{.noStoredValue = true});
              break;
            }
            if (!whole) {
              sheet->damage << xlsCellName(row, column);  // its text is cut short
              budget->overclaims = true;
            }
            put(sheet, row, column, text, db::workbook::readsAsNumber(text) ? db::CellKind::Text : db::CellKind::Plain,
                budget);
          } else if (type == 1) {
            put(sheet, row, column, value ? QStringLiteral("TRUE") : QStringLiteral("FALSE"), db::CellKind::Boolean,
                budget);
          } else if (type == 2) {
            put(sheet, row, column, errorText(value), db::CellKind::Error, budget);
          } else if (type == 3) {
            // An empty text: what xlwt and other writers that cannot compute put for every
            // formula, and no file tells it from a formula whose value is an empty text. Either
            // way the cell is saved empty, which the save question says.
            sheet->cells.insert(xlsCellKey(row, column), XlsCell{.noStoredValue = true});
          }
          break;
        }
        putShownNumber(sheet, row, column, xf, qFromLittleEndian<double>(r.data.constData() + 6), g, budget);
        if (auto cell = sheet->cells.find(xlsCellKey(row, column)); cell != sheet->cells.end())
          cell->freexlReads = false;  // FreeXL leaves formula results out
        break;
      }
      case 0x0205: {  // BOOLERR
        if (r.data.size() < 8 || column > 255) break;
        if (!place(sheet, row, column, budget)) return false;
        const quint8 value = quint8(r.data[6]);
        if (r.data[7] == 0)
          put(sheet, row, column, value ? QStringLiteral("TRUE") : QStringLiteral("FALSE"), db::CellKind::Boolean,
              budget);
        else
          put(sheet, row, column, errorText(value), db::CellKind::Error, budget);
        break;
      }
      default: break;
    }
  }
  // Records that end inside the sheet: what FreeXL would have refused is refused here too.
  if (g.alone && depth > 0) {
    budget->damaged = QStringLiteral("its sheet \"%1\" is damaged: its records end early.").arg(sheet->name);
    return false;
  }
  // A position named twice counts once, as the cell it is.
  std::sort(sheet->filled.begin(), sheet->filled.end());
  sheet->filled.erase(std::unique(sheet->filled.begin(), sheet->filled.end()), sheet->filled.end());
  return !budget->over();
}

}  // namespace

XlsCellsRead readXlsCells(const QString& file, QList<XlsSheetCells>* sheets, QString* why, bool alone,
                          qsizetype* entries) {
  sheets->clear();
  if (entries) *entries = 0;
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly)) return XlsCellsRead::Unknown;
  QByteArray stream;
  {
    CompoundFile compound(f.readAll());
    if (!compound.stream({QStringLiteral("Workbook"), QStringLiteral("Book")}, &stream)) return XlsCellsRead::Unknown;
  }
  Records records(stream, 0);
  Record r;
  if (!records.next(&r) || r.id != 0x0809) return XlsCellsRead::Unknown;
  Globals g;
  g.alone = alone;
  g.biff8 = u16(r.data, 0) == 0x0600;
  if (!g.biff8 && u16(r.data, 0) != 0x0500) return XlsCellsRead::Unknown;
  BookBudget budget;
  bool ended = false;
  while (records.next(&r) && !(ended = r.id == 0x000A)) {
    switch (r.id) {
      case 0x002F: return XlsCellsRead::Unknown;  // FILEPASS: the records that follow are encrypted
      case 0x0022: g.date1904 = u16(r.data, 0) != 0; break;  // DATEMODE
      case 0x0042:  // CODEPAGE: BIFF5's texts are in it (BIFF8 spells its own)
        g.codePage = u16(r.data, 0);
        if (!g.biff8 && !xlsCodePageKnown(g.codePage)) {
          if (why) *why = unknownCodePage(g.codePage);
          return XlsCellsRead::Damaged;
        }
        break;
      case 0x00FC: {  // SST: its count of distinct texts, and the texts
        g.sharedTexts = u32(r.data, 4);
        QList<QByteArray> pieces{r.data};
        while (records.peek() == 0x003C && records.next(&r)) pieces.append(r.data);
        if (!readSharedTexts(pieces, &g, &budget)) {
          if (why) *why = QStringLiteral("its shared texts hold more than %1 MB.").arg(foreign::kMaxWorkbookTextBytes >> 20);
          return XlsCellsRead::TooLarge;
        }
        break;
      }
      case 0x041E: {  // FORMAT: BIFF5 spells its code with a one-byte length
        const bool wide = g.biff8 && r.data.size() > 4 && (quint8(r.data[4]) & 1);
        const qint64 claimed = g.biff8 ? 5 + qint64(u16(r.data, 2)) * (wide ? 2 : 1)
                                       : 3 + qint64(r.data.size() > 2 ? quint8(r.data[2]) : 0);
        if (claimed > r.data.size()) budget.overclaims = true;
        g.formats.insert(u16(r.data, 0), g.biff8 ? longString(r.data, 2)
                                                 : codePageText(r.data, 3, r.data.size() > 2 ? quint8(r.data[2]) : 0, g.codePage));
        break;
      }
      case 0x00E0: g.xfFormats.push_back(u16(r.data, 2)); break;  // XF
      case 0x0085: {  // BOUNDSHEET: worksheets only, whatever their names (an empty one too)
        const unsigned place = unsigned(g.sheets.size());
        if (r.data.size() < 8 || quint8(r.data[5]) != 0) {
          g.sheets.append({QString(), 0, false, place});  // a chart or macro sheet keeps its place in the order
          break;
        }
        const qsizetype count = quint8(r.data[6]);
        const QString name = g.biff8 ? characters(r.data, 8, count, quint8(r.data[7]) & 1)
                                     : codePageText(r.data, 7, count, g.codePage);
        g.sheets.append({name, u32(r.data, 0), true, place});
        break;
      }
      default: break;
    }
  }
  if (alone && !ended) {
    if (why) *why = QStringLiteral("the workbook is damaged: its records end early.");
    return XlsCellsRead::Damaged;
  }
  if (entries) *entries = g.sheets.size();
  // Each position is read once: entries that name one already read take its cells again (and
  // count them again, as the caller will hold them, and FreeXL its extent).
  struct Read {
    qsizetype sheet;
    qint64 spans;
  };
  QHash<quint32, Read> readAt;
  for (const auto& [name, at, worksheet, place] : g.sheets) {
    if (!worksheet) continue;
    XlsSheetCells sheet;
    budget.sheetTextBytes = 0;
    bool read = true;
    if (const auto before = readAt.constFind(at); before != readAt.cend()) {
      sheet = sheets->at(before->sheet);
      budget.spans += before->spans;
      budget.cells += qint64(sheet.filled.size());
      for (const XlsCell& cell : std::as_const(sheet.cells)) {
        budget.textBytes += 2 * qint64(cell.text.size());
        budget.sheetTextBytes += 2 * qint64(cell.text.size());
      }
      read = !budget.over();
    } else {
      sheet.name = name;
      const qint64 spans = budget.spans;
      read = readSheet(stream, at, g, &sheet, &budget);
      readAt.insert(at, {sheets->size(), budget.spans - spans});
    }
    sheet.name = name;
    sheet.place = place;
    sheet.date1904 = g.date1904;
    if (!read) {
      sheets->clear();
      if (!budget.damaged.isEmpty()) {
        if (why) *why = budget.damaged;
        return XlsCellsRead::Damaged;
      }
      if (why)
        *why = budget.cells > db::Sheet::kMaxWorkbookCells ? tooManyCells()
               : budget.spans > kMaxSpannedPositions
                   ? QStringLiteral("its sheets span more than %1 cell positions in all, more than can be read here.")
                         .arg(QLocale(QLocale::English, QLocale::UnitedStates).toString(kMaxSpannedPositions))
               : budget.sheetTextBytes > foreign::kMaxSheetTextBytes
                   ? QStringLiteral("its sheet \"%1\" holds more than %2 MB of text.")
                         .arg(name).arg(foreign::kMaxSheetTextBytes >> 20)
                   : tooMuchText();
      return XlsCellsRead::TooLarge;
    }
    sheets->append(std::move(sheet));
  }
  return budget.overclaims ? XlsCellsRead::Overclaims : XlsCellsRead::Read;
}

QString xlsCellName(unsigned row, unsigned column) {
  QString letters;
  for (unsigned c = column + 1; c > 0; c = (c - 1) / 26) letters.prepend(QChar(u'A' + (c - 1) % 26));
  return letters + QString::number(row + 1);
}

QString tooManyCells() {
  return QStringLiteral("it holds more than %1 cells in all, more than this program opens.")
      .arg(QLocale(QLocale::English, QLocale::UnitedStates).toString(db::Sheet::kMaxWorkbookCells));
}

QString tooMuchText() {
  return QStringLiteral("its sheets hold more than %1 MB of text.").arg(foreign::kMaxWorkbookTextBytes >> 20);
}

}  // namespace foreignread
