#include "platform/foreignread/XlsCells.h"

#include <QFile>
#include <QtEndian>
#include <cstring>
#include <vector>

#include "platform/db/WorkbookValues.h"
#include "platform/foreign/Formats.h"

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

// Characters of a BIFF8 string piece: one byte each (Latin-1) or two (UTF-16).
QString characters(const QByteArray& b, qsizetype at, qsizetype count, bool wide) {
  if (count <= 0 || at < 0) return {};
  if (wide) {
    count = std::min(count, (b.size() - at) / 2);
    return count > 0 ? QString::fromUtf16(reinterpret_cast<const char16_t*>(b.constData() + at), count) : QString();
  }
  count = std::min(count, b.size() - at);
  return count > 0 ? QString::fromLatin1(b.constData() + at, count) : QString();
}

// A string with a 16-bit length (FORMAT, STRING): BIFF8 adds an options byte.
QString longString(const QByteArray& b, qsizetype at, bool biff8, qsizetype* used = nullptr) {
  const qsizetype count = u16(b, at);
  if (!biff8) {
    if (used) *used = 2 + count;
    return characters(b, at + 2, count, false);
  }
  const bool wide = at + 2 < b.size() && (quint8(b[at + 2]) & 1);
  if (used) *used = 3 + count * (wide ? 2 : 1);
  return characters(b, at + 3, count, wide);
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
  QList<QPair<QString, quint32>> sheets;  // worksheets: name, stream position of their BOF
  QHash<int, QString> formats;           // the workbook's own number formats by id
  std::vector<int> xfFormats;            // number format id by cell format position
};

void put(XlsSheetCells* sheet, unsigned row, unsigned column, QString text, db::CellKind kind) {
  if (text.size() > foreign::kMaxCellCharacters) text.truncate(int(foreign::kMaxCellCharacters));
  sheet->cells.insert(xlsCellKey(row, column), XlsCell{std::move(text), kind});
  sheet->rows = std::max(sheet->rows, row + 1);
  sheet->columns = std::max(sheet->columns, column + 1);
}

// A formula's stored text: its STRING record, and the CONTINUE records of a long one (each
// begins with its own options byte).
QString formulaString(Records& records, bool biff8) {
  Record r;
  while (records.next(&r)) {
    if (r.id == 0x0207) {  // STRING
      if (!biff8) return longString(r.data, 0, false);
      qsizetype count = u16(r.data, 0);
      bool wide = r.data.size() > 2 && (quint8(r.data[2]) & 1);
      QString text = characters(r.data, 3, count, wide);
      count -= text.size();
      while (count > 0 && records.peek() == 0x003C && text.size() <= foreign::kMaxCellCharacters) {
        if (!records.next(&r) || r.data.isEmpty()) break;
        wide = quint8(r.data[0]) & 1;
        const QString more = characters(r.data, 1, count, wide);
        if (more.isEmpty()) break;
        text += more;
        count -= more.size();
      }
      return text;
    }
    // Only the records of the formula itself lie between it and its text.
    if (r.id != 0x04BC && r.id != 0x0221 && r.id != 0x0236 && r.id != 0x003C) return {};
  }
  return {};
}

void readSheet(const QByteArray& stream, quint32 at, const Globals& g, XlsSheetCells* sheet) {
  Records records(stream, at);
  Record r;
  if (!records.next(&r) || (r.id != 0x0809 && r.id != 0x0409 && r.id != 0x0209)) return;
  int depth = 1;  // charts and other substreams inside a sheet end with their own EOF
  while (depth > 0 && records.next(&r)) {
    if (r.id == 0x0809) ++depth;
    else if (r.id == 0x000A) --depth;
    if (depth != 1) continue;
    if (r.id == 0x0006 && r.data.size() >= 20) {  // FORMULA
      const unsigned row = u16(r.data, 0), column = u16(r.data, 2), xf = u16(r.data, 4);
      if (column > 255) continue;
      if (u16(r.data, 12) == 0xFFFF) {
        const quint8 type = quint8(r.data[6]), value = quint8(r.data[8]);
        if (type == 0) {
          const QString text = formulaString(records, g.biff8);
          put(sheet, row, column, text, db::workbook::readsAsNumber(text) ? db::CellKind::Text : db::CellKind::Plain);
        } else if (type == 1) {
          put(sheet, row, column, value ? QStringLiteral("TRUE") : QStringLiteral("FALSE"), db::CellKind::Boolean);
        } else if (type == 2) {
          put(sheet, row, column, errorText(value), db::CellKind::Error);
        }
        continue;
      }
      double number = 0;
      std::memcpy(&number, r.data.constData() + 6, 8);
      number = qFromLittleEndian(number);
      const int format = xf < g.xfFormats.size() ? g.xfFormats[xf] : 0;
      bool isDate = false;
      QString text;
      if (db::workbook::isDateFormat(format, g.formats.value(format)))
        text = db::workbook::serialToIso(number, g.date1904, &isDate);
      if (!isDate) text = db::numberText(number);
      put(sheet, row, column, text, isDate ? db::CellKind::Date : db::CellKind::Plain);
    } else if (r.id == 0x0205 && r.data.size() >= 8) {  // BOOLERR
      const unsigned row = u16(r.data, 0), column = u16(r.data, 2);
      if (column > 255) continue;
      const quint8 value = quint8(r.data[6]);
      if (r.data[7] == 0)
        put(sheet, row, column, value ? QStringLiteral("TRUE") : QStringLiteral("FALSE"), db::CellKind::Boolean);
      else
        put(sheet, row, column, errorText(value), db::CellKind::Error);
    }
  }
}

}  // namespace

bool readXlsCells(const QString& file, QList<XlsSheetCells>* sheets) {
  sheets->clear();
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly)) return false;
  QByteArray stream;
  {
    CompoundFile compound(f.readAll());
    if (!compound.stream({QStringLiteral("Workbook"), QStringLiteral("Book")}, &stream)) return false;
  }
  Records records(stream, 0);
  Record r;
  if (!records.next(&r) || r.id != 0x0809) return false;
  Globals g;
  g.biff8 = u16(r.data, 0) == 0x0600;
  if (!g.biff8 && u16(r.data, 0) != 0x0500) return false;
  while (records.next(&r) && r.id != 0x000A) {
    switch (r.id) {
      case 0x002F: return false;  // FILEPASS: the records that follow are encrypted
      case 0x0022: g.date1904 = u16(r.data, 0) != 0; break;  // DATEMODE
      case 0x041E: g.formats.insert(u16(r.data, 0), longString(r.data, 2, g.biff8)); break;  // FORMAT
      case 0x00E0: g.xfFormats.push_back(u16(r.data, 2)); break;  // XF
      case 0x0085: {  // BOUNDSHEET: worksheets only
        if (r.data.size() < 8 || quint8(r.data[5]) != 0) {
          g.sheets.append({QString(), 0});  // a chart or macro sheet keeps its place in the order
          break;
        }
        const qsizetype count = quint8(r.data[6]);
        const QString name = g.biff8 ? characters(r.data, 8, count, quint8(r.data[7]) & 1)
                                     : characters(r.data, 7, count, false);
        g.sheets.append({name, u32(r.data, 0)});
        break;
      }
      default: break;
    }
  }
  for (const auto& [name, at] : g.sheets) {
    if (name.isNull()) continue;
    XlsSheetCells sheet;
    sheet.name = name;
    readSheet(stream, at, g, &sheet);
    sheets->append(std::move(sheet));
  }
  return true;
}

}  // namespace foreignread
