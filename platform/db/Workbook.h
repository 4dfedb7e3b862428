#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

namespace db {

// A sheet as the views hold it: rows of cell texts (numbers as written, formulas as their
// cached values, dates as ISO text). Rows may be of different lengths.
struct Sheet {
  QString name;
  QVector<QStringList> rows;
  int columnCount() const;
};
using Sheets = QList<Sheet>;

// Reads every sheet in the workbook's order. The format is told by content: a zip is read as
// ".xlsx" (its entries read with size bounds), anything else through FreeXL as ".xls".
bool readWorkbook(const QString& path, Sheets* sheets, QString* error);
// Only the sheet names, in order.
bool readSheetNames(const QString& path, QStringList* names, QString* error);

// Writes the sheets as an ".xlsx" workbook, values only (a text that reads as a number is
// written as one). The whole file goes to a temporary file beside path that is renamed into
// place, so a failure leaves an old file as it was. A sheet name the format refuses gets a
// numbered stand-in ("Sheet2"); *written (optional) lists the names actually written.
bool writeWorkbook(const QString& path, const Sheets& sheets, QString* error,
                   QStringList* written = nullptr);

// Where a save of the workbook at path goes: the path itself for ".xlsx"; for ".xls", whose
// format cannot be written here, "<name>.xlsx" beside it.
QString workbookSaveTarget(const QString& path);

}  // namespace db
