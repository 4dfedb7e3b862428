// Old Excel workbooks (".xls") through FreeXL: every sheet's cells as text, rows and columns
// within the format's own limits, the text within the bounds the callers hold. The cells FreeXL
// leaves out or gives as numbers (formula results, true/false, rich texts) come from the file's
// records, and so does every cell of a whole book FreeXL refuses. Where FreeXL and the records
// part on a cell, the book is damaged: the fuller reading that stays within its records is
// taken, and the helper says so on standard output (and still ends well).
#include <QBuffer>
#include <QDataStream>
#include <QFile>
#include <QStringDecoder>
#include <QStringList>
#include <cstdio>
#include <freexl.h>
#include <limits>

#include "platform/db/WorkbookValues.h"
#include "platform/foreign/Formats.h"
#include "platform/foreignread/Commands.h"
#include "platform/foreignread/StagedOut.h"
#include "platform/foreignread/XlsCells.h"
#include "platform/safefile/Replace.h"

namespace foreignread {

namespace {

// The format holds at most 65,536 rows of 256 columns; a header that claims more is damaged.
constexpr unsigned kXlsRows = 65536;
constexpr unsigned kXlsColumns = 256;

// FreeXL's UTF-8, every character kept: a text may begin with U+FEFF, which is no byte-order
// mark here.
QString freexlText(const char* utf8) {
  QStringDecoder decode(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
  return decode(utf8);
}

// comparable: a text or plain number (or nothing), which the records give the same.
XlsCell cellOf(const void* handle, unsigned r, unsigned short c, bool* comparable = nullptr) {
  FreeXL_CellValue v;
  if (comparable) *comparable = true;
  if (freexl_get_cell_value(handle, r, c, &v) != FREEXL_OK) return {};
  if (comparable)
    *comparable = v.type == FREEXL_CELL_NULL || v.type == FREEXL_CELL_INT || v.type == FREEXL_CELL_DOUBLE ||
                  v.type == FREEXL_CELL_TEXT || v.type == FREEXL_CELL_SST_TEXT;
  switch (v.type) {
    case FREEXL_CELL_INT: return {QString::number(v.value.int_value)};
    case FREEXL_CELL_DOUBLE: return {db::numberText(v.value.double_value)};
    case FREEXL_CELL_TEXT: case FREEXL_CELL_SST_TEXT: {
      const QString text = freexlText(v.value.text_value);
      return {text, db::workbook::readsAsNumber(text) ? db::CellKind::Text : db::CellKind::Plain};
    }
    case FREEXL_CELL_TIME: return {freexlText(v.value.text_value)};
    case FREEXL_CELL_DATE: return {freexlText(v.value.text_value), db::CellKind::Date};
    case FREEXL_CELL_DATETIME:
      return {freexlText(v.value.text_value).replace(QLatin1Char(' '), QLatin1Char('T')), db::CellKind::Date};
    default: return {};
  }
}

}  // namespace

int readXls(const QString& file, const QString& out, bool namesOnly) {
  // The records first: what the book holds and spans is bounded before FreeXL lays it out, and
  // a book whose records claim more than they hold never reaches FreeXL, which would read past
  // its buffers. Without the records (a file FreeXL reads but this reader does not know) the
  // cells are FreeXL's alone.
  QList<XlsSheetCells> extras;
  QString why;
  qsizetype entries = 0;
  XlsCellsRead known = readXlsCells(file, &extras, &why, false, &entries);
  auto refused = [&] {
    std::fputs(why.toUtf8().constData(), stdout);
    return known == XlsCellsRead::TooLarge ? foreign::kExitTooLarge : foreign::kExitRefused;
  };
  if (known == XlsCellsRead::TooLarge || known == XlsCellsRead::Damaged) return refused();
  const void* handle = nullptr;
  if (known != XlsCellsRead::Overclaims && freexl_open(QFile::encodeName(file).constData(), &handle) != FREEXL_OK) {
    if (handle) freexl_close(handle);
    handle = nullptr;
    if (known == XlsCellsRead::Unknown) return refuse();
  }
  unsigned int count = 0;
  if (handle) freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &count);
  count = qMin(count, 65535u);
  // FreeXL refuses some whole books, or finds no sheet in them though the records list some: a
  // shared text continued over several records, a cell past the sheet's recorded extent, an
  // Excel 95 book that names no code page. Their records are read again, every cell held, and
  // are then all there is; records that do not hold together are damaged.
  if (known != XlsCellsRead::Unknown && (!handle || (count == 0 && !extras.isEmpty()))) {
    if (handle) freexl_close(handle);
    handle = nullptr;
    known = readXlsCells(file, &extras, &why, true);
    if (known == XlsCellsRead::Unknown) return refuse();
    if (known == XlsCellsRead::TooLarge || known == XlsCellsRead::Damaged) return refused();
  }
  // The sheets are the worksheets the records list (FreeXL lists charts too), each matched to
  // FreeXL's by its place among all the entries, or by name where FreeXL counts otherwise.
  const bool hasRecords = known != XlsCellsRead::Unknown;
  const bool byPlace = handle && hasRecords && qsizetype(count) == entries;
  QHash<QString, unsigned> freexlByName;
  if (handle && hasRecords && !byPlace)
    for (unsigned i = count; i-- > 0;)
      if (const char* text = nullptr; freexl_get_worksheet_name(handle, static_cast<unsigned short>(i), &text) == FREEXL_OK && text)
        freexlByName.insert(freexlText(text), i);
  if (hasRecords) count = unsigned(qMin<qsizetype>(extras.size(), 65535));
  safefile::Replacement save(out, safefile::Access::OwnerOnly);
  if (!save.open()) {
    if (handle) freexl_close(handle);
    return 1;
  }
  // Rows are gathered in memory a megabyte at a time: the file is written unbuffered.
  QByteArray pending;
  QDataStream stream(&pending, QIODevice::WriteOnly);
  stream.setVersion(QDataStream::Qt_6_4);
  auto flush = [&] {
    if (save.write(pending) != pending.size()) return false;
    pending.clear();
    stream.device()->seek(0);
    return true;
  };
  stream << quint32(count);
  // Where FreeXL and the records part, the book is damaged: said once it is read.
  QStringList damage;
  // What the caller will hold, counted as it is written: a sheet with one long text named by
  // every cell unpacks far beyond the file's size.
  qint64 bookBytes = 0, bookCells = 0;
  auto stop = [&](int code, const QString& why) {
    if (handle) freexl_close(handle);
    save.cancel();
    std::fputs(why.toUtf8().constData(), stdout);
    return code;
  };
  for (unsigned s = 0; s < count; ++s) {
    // The records' names where there are records: they are decoded from the book's code page as
    // its texts are.
    const XlsSheetCells* own = hasRecords ? &extras[s] : nullptr;
    QString name = own ? own->name : QString();
    const char* text = nullptr;
    if (!own && freexl_get_worksheet_name(handle, static_cast<unsigned short>(s), &text) == FREEXL_OK && text)
      name = freexlText(text);
    const int theirs = !handle ? -1
                       : !own ? int(s)
                       : byPlace ? int(own->place)
                                 : int(freexlByName.value(own->name, unsigned(-1)));
    // FreeXL's cells of this sheet, where it has it.
    const void* freexl =
        theirs >= 0 && freexl_select_active_worksheet(handle, static_cast<unsigned short>(theirs)) == FREEXL_OK ? handle
                                                                                                             : nullptr;
    stream << name;
    const bool date1904 = own && own->date1904;
    if (namesOnly || (!own && !freexl)) {
      stream << quint32(0) << date1904 << foreign::kWorkbookSheetEnd;
      continue;
    }
    unsigned int height = freexl ? 0 : own->extentRows;
    unsigned short width = 0;
    if (freexl) freexl_worksheet_dimensions(freexl, &height, &width);
    if (own) height = std::max(height, own->rows);
    height = qMin(height, kXlsRows);
    width = static_cast<unsigned short>(qMin<unsigned>(width, kXlsColumns));
    stream << quint32(height) << date1904;
    // Rows that hold something go out one by one, each with its place, its texts and their
    // marks, so only one row is held.
    qint64 sheetBytes = 0;
    QStringList row;
    QByteArray kinds;
    QList<QPair<qint32, QString>> formats;
    QList<double> numbers;  // a date's or time's whole number, NaN for a cell without one
    QStringList parted;  // the cells of this sheet where FreeXL and the records part
    if (own) parted = own->damage;
    auto take = [&](unsigned r, unsigned c) {
      const auto found = own ? own->cells.constFind(xlsCellKey(r, c)) : QHash<quint32, XlsCell>::const_iterator();
      const bool recorded = own && found != own->cells.cend();
      XlsCell cell = recorded ? found.value() : XlsCell{};
      if (freexl && (!recorded || cell.freexlReads)) {
        // FreeXL's text where the records have none; where both have one and they part (a
        // stray record, a text that claims more than its record holds), the records', which
        // never read past a record, unless they hold nothing there.
        bool comparable = true;
        const XlsCell theirs = cellOf(freexl, r, c, &comparable);
        if (!recorded) {
          cell = theirs;
        } else if (comparable && (theirs.text.size() != cell.text.size() ||
                                  (theirs.text != cell.text && db::workbook::readsAsNumber(cell.text)))) {
          parted << xlsCellName(r, c);
          if (cell.text.isEmpty()) cell = theirs;
        }
      }
      if (cell.text.size() > foreign::kMaxCellCharacters)
        return stop(foreign::kExitRefused,
                    QStringLiteral("its sheet \"%1\" is damaged: a cell holds more than 32,767 characters.").arg(name));
      if (cell.text.isEmpty() && !cell.noStoredValue) return 0;
      if (++bookCells > db::Sheet::kMaxWorkbookCells) return stop(foreign::kExitTooLarge, tooManyCells());
      while (row.size() < qsizetype(c)) row.append(QString());
      while (kinds.size() < row.size()) kinds.append(char(db::CellKind::Plain));
      row.append(cell.text);
      kinds.append(cell.noStoredValue ? foreign::kFormulaWithoutValue : char(cell.kind));
      const db::NumberFormat format = own ? own->formats.value(xlsCellKey(r, c)) : db::NumberFormat{};
      if (!format.isGeneral()) {
        formats.resize(row.size() - 1);
        formats.append({format.id, format.code});
      }
      if (cell.hasSerial) {
        numbers.resize(row.size() - 1, std::numeric_limits<double>::quiet_NaN());
        numbers.append(cell.serial);
      }
      return 0;
    };
    auto send = [&](unsigned r) {
      if (row.isEmpty()) return 0;
      bool marked = false;
      for (char k : kinds) marked = marked || k != char(db::CellKind::Plain);
      if (!marked) kinds.clear();
      qint64 rowBytes = 8 + kinds.size();
      for (const auto& f : formats) rowBytes += 8 + 2 * qint64(f.second.size());
      rowBytes += 8 * numbers.size();
      for (const QString& cell : row) rowBytes += 4 + 2 * qint64(cell.size());
      sheetBytes += rowBytes;
      bookBytes += rowBytes;
      if (sheetBytes > foreign::kMaxSheetTextBytes)
        return stop(foreign::kExitTooLarge, QStringLiteral("its sheet \"%1\" holds more than %2 MB of text.")
                                                .arg(name).arg(foreign::kMaxSheetTextBytes >> 20));
      if (bookBytes > foreign::kMaxWorkbookTextBytes) return stop(foreign::kExitTooLarge, tooMuchText());
      stream << quint32(r) << row << kinds << formats << numbers;
      row.clear();
      kinds.clear();
      formats.clear();
      numbers.clear();
      if (pending.size() >= (1 << 20) && !flush()) return stop(1, QString());
      return 0;
    };
    if (own) {
      // Only the places the records name: a sheet whose one cell sits in the far corner costs
      // that one cell.
      for (size_t i = 0; i < own->filled.size(); ++i) {
        const unsigned r = own->filled[i] >> 16, c = own->filled[i] & 0xffff;
        if (r >= height) break;
        if (const int code = take(r, c)) return code;
        if (i + 1 == own->filled.size() || (own->filled[i + 1] >> 16) != r)
          if (const int code = send(r)) return code;
      }
    } else {
      for (unsigned int r = 0; r < height; ++r) {
        for (unsigned short c = 0; c < width; ++c)
          if (const int code = take(r, c)) return code;
        if (const int code = send(r)) return code;
      }
    }
    stream << foreign::kWorkbookSheetEnd;
    if (!parted.isEmpty()) {
      const int shown = 5;
      QString where = parted.mid(0, shown).join(QStringLiteral(", "));
      if (parted.size() > shown) where += QStringLiteral(" and %1 more").arg(parted.size() - shown);
      damage << QStringLiteral("its sheet \"%1\" at %2").arg(name, where);
    }
  }
  if (handle) freexl_close(handle);
  if (stream.status() != QDataStream::Ok || !flush() || !save.commit()) return 1;
  // Read, but not whole: the caller hears of it.
  if (!damage.isEmpty())
    std::fputs(QStringLiteral("the workbook is damaged: %1; those cells are read as far as its records hold them.")
                   .arg(damage.join(QStringLiteral("; ")))
                   .toUtf8()
                   .constData(),
               stdout);
  return 0;
}

}  // namespace foreignread
