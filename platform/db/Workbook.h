#pragma once
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

namespace db {

// A sheet as the views hold it: cell texts (numbers as written, formulas as their cached
// values, dates as ISO text). Only filled cells are stored, so a sheet whose one cell sits in
// the format's far corner costs one cell; the counts are the sheet's extent, kept as cells
// arrive rather than recomputed.
struct Sheet {
  // The format's own limits (rows, columns) and this program's per-sheet bound on cells.
  static constexpr int kMaxRows = 1048576;
  static constexpr int kMaxColumns = 16384;
  static constexpr qint64 kMaxCells = 2000000;

  QString name;
  QMap<int, QMap<int, QString>> cells;  // row → column → text, both 0-based
  int rowCount = 0;                     // rows up to the last one named or filled
  int columnCount = 0;                  // columns up to the last one filled

  QString cell(int row, int column) const { return cells.value(row).value(column); }
  // Fills a cell (an empty text clears it) and widens the counts to reach it.
  void setCell(int row, int column, const QString& text);
  // One row's texts up to its last filled cell.
  QStringList row(int r) const;
  // Adds a row below the last one.
  void appendRow(const QStringList& texts);
  qint64 cellCount() const;
  // A sheet from rows of texts (rows may be of different lengths).
  static Sheet fromRows(const QString& name, const QList<QStringList>& rows);
};
using Sheets = QList<Sheet>;

// Reads every sheet in the workbook's order. The format is told by content: a zip is read as
// ".xlsx" (its parts read in pieces, each sheet within the format's limits and this program's
// bounds on cells and unpacked bytes), anything else through FreeXL as ".xls".
bool readWorkbook(const QString& path, Sheets* sheets, QString* error);
// Only the sheet names, in order.
bool readSheetNames(const QString& path, QStringList* names, QString* error);

// Writes the sheets as an ".xlsx" workbook, values only (a text that reads as a number is
// written as one). The whole file goes to a temporary file beside path that is renamed into
// place, so a failure leaves an old file as it was. A sheet name the format refuses gets a
// numbered stand-in ("Sheet2"); *written (optional) lists the names actually written.
// copyOf, when given, names the ".xls" the workbook is the saved copy of (WorkbookMark.h).
bool writeWorkbook(const QString& path, const Sheets& sheets, QString* error,
                   QStringList* written = nullptr, const QString& copyOf = QString());

// Where a save of the workbook at path goes: the path itself for ".xlsx"; for ".xls", whose
// format cannot be written here, "<name>.xlsx" beside it.
QString workbookSaveTarget(const QString& path);

// What an ".xlsx" at path holds that writeWorkbook does not write back (formulas, formatting,
// charts, pictures...), in plain words; empty when nothing would be lost or the file cannot
// be read.
QStringList workbookFeaturesLostOnSave(const QString& path);

}  // namespace db
