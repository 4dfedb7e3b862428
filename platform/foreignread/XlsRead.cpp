// Old Excel workbooks (".xls") through FreeXL: every sheet's cells as text, rows and columns
// within the format's own limits, the text within the bounds the callers hold. The cells FreeXL
// leaves out or gives as numbers (formula results, true/false) come from the file's records.
#include <QBuffer>
#include <QDataStream>
#include <QFile>
#include <QLocale>
#include <QStringList>
#include <cstdio>
#include <freexl.h>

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

XlsCell cellOf(const void* handle, unsigned r, unsigned short c) {
  FreeXL_CellValue v;
  if (freexl_get_cell_value(handle, r, c, &v) != FREEXL_OK) return {};
  switch (v.type) {
    case FREEXL_CELL_INT: return {QString::number(v.value.int_value)};
    case FREEXL_CELL_DOUBLE: return {db::numberText(v.value.double_value)};
    case FREEXL_CELL_TEXT: case FREEXL_CELL_SST_TEXT: {
      const QString text = QString::fromUtf8(v.value.text_value);
      return {text, db::workbook::readsAsNumber(text) ? db::CellKind::Text : db::CellKind::Plain};
    }
    case FREEXL_CELL_TIME: return {QString::fromUtf8(v.value.text_value)};
    case FREEXL_CELL_DATE: return {QString::fromUtf8(v.value.text_value), db::CellKind::Date};
    case FREEXL_CELL_DATETIME:
      return {QString::fromUtf8(v.value.text_value).replace(QLatin1Char(' '), QLatin1Char('T')), db::CellKind::Date};
    default: return {};
  }
}

QString counted(qint64 n) { return QLocale(QLocale::English, QLocale::UnitedStates).toString(n); }

}  // namespace

int readXls(const QString& file, const QString& out, bool namesOnly) {
  const void* handle = nullptr;
  if (freexl_open(QFile::encodeName(file).constData(), &handle) != FREEXL_OK) {
    if (handle) freexl_close(handle);
    return refuse();
  }
  // Without the records (a file FreeXL reads but this reader does not know) the cells are
  // FreeXL's alone.
  QList<XlsSheetCells> extras;
  if (!namesOnly) readXlsCells(file, &extras);
  safefile::Replacement save(out, safefile::Access::OwnerOnly);
  if (!save.open()) {
    freexl_close(handle);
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
  unsigned int count = 0;
  freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &count);
  count = qMin(count, 65535u);
  stream << quint32(count);
  // What the caller will hold, counted as it is written: a sheet with one long text named by
  // every cell unpacks far beyond the file's size.
  qint64 bookBytes = 0, bookCells = 0;
  auto stop = [&](int code, const QString& why) {
    freexl_close(handle);
    save.cancel();
    std::fputs(why.toUtf8().constData(), stdout);
    return code;
  };
  for (unsigned short s = 0; s < count; ++s) {
    QString name;
    const char* text = nullptr;
    if (freexl_get_worksheet_name(handle, s, &text) == FREEXL_OK && text) name = QString::fromUtf8(text);
    stream << name;
    if (namesOnly || freexl_select_active_worksheet(handle, s) != FREEXL_OK) {
      stream << quint32(0);
      continue;
    }
    const XlsSheetCells* own = nullptr;
    for (const XlsSheetCells& e : extras)
      if (e.name == name) own = &e;
    unsigned int height = 0;
    unsigned short width = 0;
    freexl_worksheet_dimensions(handle, &height, &width);
    if (own) {
      height = std::max(height, own->rows);
      width = static_cast<unsigned short>(std::max<unsigned>(width, own->columns));
    }
    height = qMin(height, kXlsRows);
    width = static_cast<unsigned short>(qMin<unsigned>(width, kXlsColumns));
    // Rows go out one by one, each its texts and their marks, so only one row is held.
    stream << quint32(height);
    qint64 sheetBytes = 0;
    for (unsigned int r = 0; r < height; ++r) {
      QStringList row;
      QByteArray kinds;
      bool marked = false;
      qint64 rowBytes = 4;
      for (unsigned short c = 0; c < width; ++c) {
        XlsCell cell;
        const auto found = own ? own->cells.constFind(xlsCellKey(r, c)) : QHash<quint32, XlsCell>::const_iterator();
        cell = own && found != own->cells.cend() ? found.value() : cellOf(handle, r, c);
        if (cell.text.size() > foreign::kMaxCellCharacters)
          return stop(foreign::kExitRefused,
                      QStringLiteral("its sheet \"%1\" is damaged: a cell holds more than 32,767 characters.").arg(name));
        if (!cell.text.isEmpty() && ++bookCells > db::Sheet::kMaxWorkbookCells)
          return stop(foreign::kExitTooLarge, QStringLiteral("it holds more than %1 cells in all, more than this "
                                                             "program opens.").arg(counted(db::Sheet::kMaxWorkbookCells)));
        row.append(cell.text);
        kinds.append(char(cell.kind));
        marked = marked || cell.kind != db::CellKind::Plain;
      }
      while (!row.isEmpty() && row.last().isEmpty()) row.removeLast();
      kinds.truncate(marked ? row.size() : 0);
      for (const QString& cell : row) rowBytes += 4 + 2 * qint64(cell.size());
      rowBytes += 4 + kinds.size();
      sheetBytes += rowBytes;
      bookBytes += rowBytes;
      if (sheetBytes > foreign::kMaxSheetTextBytes)
        return stop(foreign::kExitTooLarge, QStringLiteral("its sheet \"%1\" holds more than %2 MB of text.")
                                                .arg(name).arg(foreign::kMaxSheetTextBytes >> 20));
      if (bookBytes > foreign::kMaxWorkbookTextBytes)
        return stop(foreign::kExitTooLarge,
                    QStringLiteral("its sheets hold more than %1 MB of text.").arg(foreign::kMaxWorkbookTextBytes >> 20));
      stream << row << kinds;
      if (pending.size() >= (1 << 20) && !flush()) return stop(1, QString());
    }
  }
  freexl_close(handle);
  return stream.status() == QDataStream::Ok && flush() && save.commit() ? 0 : 1;
}

}  // namespace foreignread
