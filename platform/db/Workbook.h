#pragma once
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

namespace db {

// What a cell is besides its text, where the text alone would be written back as something
// else: a text that reads as a number, a date (its text in ISO form, with "THH:mm:ss" when the
// cell shows its time of day too), a true/false value ("TRUE"/"FALSE"), a time of day
// ("HH:mm:ss"; in ISO date-time form when its number holds a day as well, which a save keeps),
// a length of time in hours ("563017:00:00"). A cell not marked is a number when its text
// reads as one, else text.
enum class CellKind : quint8 { Plain = 0, Text, Date, Boolean, Time, Elapsed };
inline constexpr CellKind kLastCellKind = CellKind::Elapsed;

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

  QString name;
  QMap<int, QMap<int, QString>> cells;  // row → column → text, both 0-based
  int rowCount = 0;                     // rows up to the last one named or filled
  int columnCount = 0;                  // columns up to the last one filled
  // The marked cells only (see CellKind): most cells of most sheets have none.
  QMap<int, QMap<int, CellKind>> kinds;
  // Dates of the workbook it came from count from 1904-01-01, not 1899-12-30.
  bool date1904 = false;

  QString cell(int row, int column) const { return cells.value(row).value(column); }
  // Fills a cell (an empty text clears it) and widens the counts to reach it.
  // A cell keeps its mark through an edit; clearing it drops the mark.
  void setCell(int row, int column, const QString& text);
  void setCell(int row, int column, const QString& text, CellKind kind);
  CellKind kind(int row, int column) const { return kinds.value(row).value(column, CellKind::Plain); }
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

// Reads every sheet in the workbook's order. The format is told by content: a zip is read as
// ".xlsx" (its parts read in pieces, each sheet within the format's limits and this program's
// bounds on cells and unpacked bytes), anything else through FreeXL as ".xls".
bool readWorkbook(const QString& path, Sheets* sheets, QString* error);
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
