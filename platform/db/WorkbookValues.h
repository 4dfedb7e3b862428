#pragma once
// Inside the workbook layer: how cell values turn into the texts the views hold and back, one
// place for the reader, the writer and the helper that reads old workbooks.
#include <QString>

#include "platform/db/WorkbookCells.h"

namespace db::workbook {

// A serial day number of the workbook's date system as ISO text ("2016-05-23", or with
// "THH:mm:ss" when it has a time of day); outside the years a workbook can hold, the number as
// numberText gives it. *isDate (optional) says which.
QString serialToIso(double serial, bool date1904, bool* isDate = nullptr);
// The other way: false when text is no ISO date (or date and time) that the date system holds.
// A time of day alone ("14:40:30") is its fraction of a day.
bool isoToSerial(const QString& text, bool date1904, double* serial);

// What a number format (its id, and its code for ids of the workbook's own) shows of a
// serial day number: not a date at all, a date (with its time of day when it has one), a
// time of day alone ("hh:mm:ss"), or a count of hours ("[h]:mm:ss").
enum class DateForm { None, Date, Time, Elapsed };
DateForm dateFormOf(int id, const QString& code);
// Whether a number format shows a date or a time.
bool isDateFormat(int id, const QString& code);

// A cell's text as the views show it (see Sheet::cell).
QString displayText(const CellValue& value, bool date1904);

// Whether a text is one of the error values a formula can give ("#DIV/0!", "#N/A", ...).
bool isErrorText(const QString& text);

// Whether a text is written as a number when nothing else is known of its cell: it reads as a
// finite number, without spaces around it.
bool readsAsNumber(QStringView text);

}  // namespace db::workbook
