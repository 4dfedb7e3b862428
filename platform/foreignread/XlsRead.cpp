// Old Excel workbooks (".xls") through FreeXL: every sheet's cells as text, rows and columns
// within the format's own limits, the text within the bounds the callers hold.
#include <QDataStream>
#include <QFile>
#include <QSaveFile>
#include <QStringList>
#include <cstdio>
#include <freexl.h>

#include "platform/foreign/Formats.h"
#include "platform/foreignread/Commands.h"
#include "platform/foreignread/StagedOut.h"

namespace foreignread {

namespace {

// The format holds at most 65,536 rows of 256 columns; a header that claims more is damaged.
constexpr unsigned kXlsRows = 65536;
constexpr unsigned kXlsColumns = 256;

QString cellText(const void* handle, unsigned r, unsigned short c) {
  FreeXL_CellValue v;
  if (freexl_get_cell_value(handle, r, c, &v) != FREEXL_OK) return {};
  switch (v.type) {
    case FREEXL_CELL_INT: return QString::number(v.value.int_value);
    case FREEXL_CELL_DOUBLE: return QString::number(v.value.double_value, 'g', 15);
    case FREEXL_CELL_TEXT: case FREEXL_CELL_SST_TEXT: case FREEXL_CELL_DATE: case FREEXL_CELL_TIME:
      return QString::fromUtf8(v.value.text_value);
    case FREEXL_CELL_DATETIME:
      return QString::fromUtf8(v.value.text_value).replace(QLatin1Char(' '), QLatin1Char('T'));
    default: return {};
  }
}

}  // namespace

int readXls(const QString& file, const QString& out, bool namesOnly) {
  const void* handle = nullptr;
  if (freexl_open(QFile::encodeName(file).constData(), &handle) != FREEXL_OK) {
    if (handle) freexl_close(handle);
    return refuse();
  }
  QSaveFile save(out);
  if (!save.open(QIODevice::WriteOnly)) {
    freexl_close(handle);
    return 1;
  }
  QDataStream stream(&save);
  stream.setVersion(QDataStream::Qt_6_4);
  unsigned int count = 0;
  freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &count);
  count = qMin(count, 65535u);
  stream << quint32(count);
  // What the caller will hold, counted as it is written: a sheet with one long text named by
  // every cell unpacks far beyond the file's size.
  qint64 bookBytes = 0;
  auto stop = [&](int code, const QString& why) {
    freexl_close(handle);
    save.cancelWriting();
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
    unsigned int height = 0;
    unsigned short width = 0;
    freexl_worksheet_dimensions(handle, &height, &width);
    height = qMin(height, kXlsRows);
    width = static_cast<unsigned short>(qMin<unsigned>(width, kXlsColumns));
    // Rows go out one by one in the layout of a QVector<QStringList>, so only one row is held.
    stream << quint32(height);
    qint64 sheetBytes = 0;
    for (unsigned int r = 0; r < height; ++r) {
      QStringList row;
      qint64 rowBytes = 4;
      for (unsigned short c = 0; c < width; ++c) {
        const QString cell = cellText(handle, r, c);
        if (cell.size() > foreign::kMaxCellCharacters)
          return stop(foreign::kExitRefused,
                      QStringLiteral("its sheet \"%1\" is damaged: a cell holds more than 32,767 characters.").arg(name));
        row.append(cell);
      }
      while (!row.isEmpty() && row.last().isEmpty()) row.removeLast();
      for (const QString& cell : row) rowBytes += 4 + 2 * qint64(cell.size());
      sheetBytes += rowBytes;
      bookBytes += rowBytes;
      if (sheetBytes > foreign::kMaxSheetTextBytes)
        return stop(foreign::kExitTooLarge, QStringLiteral("its sheet \"%1\" holds more than %2 MB of text.")
                                                .arg(name).arg(foreign::kMaxSheetTextBytes >> 20));
      if (bookBytes > foreign::kMaxWorkbookTextBytes)
        return stop(foreign::kExitTooLarge,
                    QStringLiteral("its sheets hold more than %1 MB of text.").arg(foreign::kMaxWorkbookTextBytes >> 20));
      stream << row;
    }
  }
  freexl_close(handle);
  return stream.status() == QDataStream::Ok && save.commit() ? 0 : 1;
}

}  // namespace foreignread
