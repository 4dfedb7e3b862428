#pragma once
#include <QList>
#include <QString>
#include <QStringList>

#include "platform/db/WorkbookCells.h"
#include "platform/foreign/Formats.h"

namespace db {

// The shortest text that reads back as the same number: "4.4", not "4.4000000000000004";
// plain digits from 1e-5 up to 1e16, an exponent outside ("1e+20").
QString numberText(double value);

// A sheet as the views hold it: cell texts (numbers as written, formulas as their cached
// values, dates as ISO text). Only filled cells are stored, so a sheet whose one cell sits in
// the format's far corner costs one cell; the counts are the sheet's extent, kept as cells
// arrive rather than recomputed.
struct Sheet {
  // The format's own limits (rows, columns) and this program's per-sheet bound on cells.
  static constexpr int kMaxRows = 1048576;
  static constexpr int kMaxColumns = 16384;
  static constexpr qint64 kMaxCells = 2000000;
  // The bound on cells across all the sheets of one workbook, which the programs hold at once.
  static constexpr qint64 kMaxWorkbookCells = 4000000;
  // The characters one cell holds, the format's own bound: the readers refuse a longer text, so
  // the editors and the writer never let one in.
  static constexpr qint64 kMaxCellCharacters = foreign::kMaxCellCharacters;

  QString name;
  SheetCells cells;     // the filled cells (see WorkbookCells.h)
  int rowCount = 0;     // rows up to the last one named or filled
  int columnCount = 0;  // columns up to the last one filled
  // Dates of the workbook it came from count from 1904-01-01, not 1899-12-30.
  bool date1904 = false;
  // The cells ("B2") whose formulas the file gives no last value for (as openpyxl and xlwt
  // write them): they read empty, and a save writes them empty.
  QStringList formulasWithoutValue;

  // A cell's text as the views show it: a number as numberText gives it, a date in ISO form
  // ("2016-05-23", "2016-05-23T14:40:30"), a time of day alone as "14:40:30", elapsed time as
  // "563017:00:00".
  QString cell(int row, int column) const;
  CellKind kind(int row, int column) const;
  CellValue value(int row, int column) const;
  // Fills a cell (an empty text clears it) and widens the counts to reach it.
  // A cell keeps its mark and number format through an edit; clearing it drops both.
  void setCell(int row, int column, const QString& text);
  void setCell(int row, int column, const QString& text, CellKind kind);
  void setValue(int row, int column, const CellValue& value);
  // The i-th filled cell (in row order) as the views show it.
  QString textAt(qint64 i) const;
  // Empty rows in at `at` (the rows from there move down), or rows taken out (the rows below
  // move up): cells and marks move together.
  void insertRows(int at, int count);
  void removeRows(int at, int count);
  // One row's texts up to its last filled cell.
  QStringList row(int r) const;
  // Adds a row below the last one.
  void appendRow(const QStringList& texts);
  qint64 cellCount() const;
  // A sheet from rows of texts (rows may be of different lengths).
  static Sheet fromRows(const QString& name, const QList<QStringList>& rows);
};
using Sheets = QList<Sheet>;

// "32,767", as the messages name the bound on a cell's characters.
QString cellLimitText();
// Why a text cannot go into a workbook cell: it is longer than a cell holds ("" when it fits).
QString cellTextRefusal(const QString& text);

// Reads every sheet in the workbook's order. The format is told by content: a zip is read as
// ".xlsx" (its parts read in pieces, each sheet within the format's limits and this program's
// bounds on cells and unpacked bytes), anything else through FreeXL as ".xls".
// An ".xls" read though damaged (a cell's records hold less than they claim) is read as far as
// its records go; *note (when given) then says so, naming the file and the cells:
// "book.xls: the workbook is damaged: its sheet "Data" at A2; ...". Empty for a whole book.
bool readWorkbook(const QString& path, Sheets* sheets, QString* error, QString* note = nullptr);
// Only the sheet names, in order.
bool readSheetNames(const QString& path, QStringList* names, QString* error);

// Writes the sheets as an ".xlsx" workbook, values only: a marked cell as its kind (a date with
// a date format, TRUE/FALSE as a boolean, a text as text) while its text still fits it; any
// other cell as a number when its text reads as one, else as text. Dates count in the first
// sheet's date system. The file is replaced whole or not at all: a failure leaves an old file
// as it was and *error names the file and why. A sheet name the format refuses gets a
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
