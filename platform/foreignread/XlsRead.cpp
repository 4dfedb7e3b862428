// Old Excel workbooks (".xls") through FreeXL: every sheet's cells as text, rows and columns
// within the format's own limits.
#include <QDataStream>
#include <QFile>
#include <QSaveFile>
#include <QStringList>
#include <QVector>
#include <freexl.h>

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
  for (unsigned short s = 0; s < count; ++s) {
    QString name;
    const char* text = nullptr;
    if (freexl_get_worksheet_name(handle, s, &text) == FREEXL_OK && text) name = QString::fromUtf8(text);
    QVector<QStringList> rows;
    if (!namesOnly && freexl_select_active_worksheet(handle, s) == FREEXL_OK) {
      unsigned int height = 0;
      unsigned short width = 0;
      freexl_worksheet_dimensions(handle, &height, &width);
      height = qMin(height, kXlsRows);
      width = static_cast<unsigned short>(qMin<unsigned>(width, kXlsColumns));
      rows.resize(int(height));
      for (unsigned int r = 0; r < height; ++r) {
        QStringList& row = rows[int(r)];
        for (unsigned short c = 0; c < width; ++c) row.append(cellText(handle, r, c));
        while (!row.isEmpty() && row.last().isEmpty()) row.removeLast();
      }
    }
    stream << name << rows;
  }
  freexl_close(handle);
  return stream.status() == QDataStream::Ok && save.commit() ? 0 : 1;
}

}  // namespace foreignread
