#pragma once
// Inside the workbook layer: how cell values turn into the texts the views hold and back, one
// place for the reader, the writer and the helper that reads old workbooks.
#include <QString>

namespace db::workbook {

// A serial day number of the workbook's date system as ISO text ("2016-05-23", or with
// "THH:mm:ss" when it has a time of day); outside the years a workbook can hold, the number as
// numberText gives it. *isDate (optional) says which.
QString serialToIso(double serial, bool date1904, bool* isDate = nullptr);
// The other way: false when text is no ISO date (or date and time) that the date system holds.
bool isoToSerial(const QString& text, bool date1904, double* serial);

// Whether a number format (its id, and its code for ids of the workbook's own) shows a date.
bool isDateFormat(int id, const QString& code);

// Whether a text is written as a number when nothing else is known of its cell: it reads as a
// finite number, without spaces around it.
bool readsAsNumber(const QString& text);

}  // namespace db::workbook
