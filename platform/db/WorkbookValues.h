#pragma once
// Inside the workbook layer: how cell values turn into the texts the views hold and back, one
// place for the reader, the writer and the helper that reads old workbooks.
#include <QDateTime>
#include <QString>

#include "platform/db/WorkbookCells.h"

class QXmlStreamWriter;

namespace db::workbook {

// A date with its time of day as the views hold it, "2016-05-23T14:40:30", and its time of day
// alone, "14:40:30": with the milliseconds (".500") when the value has them, so that an edit of
// the day alone carries them through. The other way, read as UTC; invalid for any other text.
QString isoDateTime(const QDateTime& t);
QString isoTime(const QTime& t);
QDateTime dateTimeOfIso(const QString& text);
QTime timeOfIso(const QString& text);

// A serial day number of the workbook's date system as ISO text ("2016-05-23", or with
// "THH:mm:ss" when it has a time of day); outside the years a workbook can hold, the number as
// numberText gives it. *isDate (optional) says which.
QString serialToIso(double serial, bool date1904, bool* isDate = nullptr);
// The other way: false when text is no ISO date (or date and time) that the date system holds.
// A time of day alone ("14:40:30") is its fraction of a day.
bool isoToSerial(const QString& text, bool date1904, double* serial);

// What a number format (its id, and its code for ids of the workbook's own) shows a number
// as. The built-in ids of other locales (27-36, 50-58) show dates and times too, but only
// where the workbook gives no code of its own for them: a code always wins over the id. This
// is the one place that tells a format's kind; the readers and the writer all ask it.
enum class Shown : quint8 { Number, Date, DateTime, Time, Elapsed };
Shown formatShows(int id, const QString& code);
// Whether a number format shows a date or a time in any form.
bool isDateFormat(int id, const QString& code);

// The mark a number under a format of that kind gets: Plain for a plain number, and for a date
// or time outside the years a workbook can hold.
CellKind shownKind(double serial, Shown shown);
// The text a number shows as under a format of that kind, and its cell's mark: a date in ISO
// form (with its time of day when it has one), a date-time always with its time, a time of day
// as "HH:mm:ss" (the whole date-time when the number holds a day), elapsed time in hours
// ("563017:00:00"). Outside the years a workbook can hold: numberText, unmarked.
QString serialText(double serial, Shown shown, bool date1904, CellKind* kind);
// The number a marked cell's text stands for, the other way; false when the text no longer
// fits its mark (then it is written as any other text).
bool markedSerial(const QString& text, CellKind kind, bool date1904, double* serial);

// A cell's text as the views show it (see Sheet::cell).
QString displayText(const CellValue& value, bool date1904);

// Whether a text is one of the error values a formula can give ("#DIV/0!", "#N/A", ...).
bool isErrorText(const QString& text);

// A cell's text into a workbook's XML so that every reader gives back each of its characters:
// one that XML cannot carry (a control character, a lone surrogate) as the spreadsheet programs
// write it, "_xHHHH_"; a carriage return as a character reference (a raw one reads as a line
// feed); and the underscore of a text that itself looks like such an escape as "_x005F_", so it
// reads back as it stands.
void writeCellText(QXmlStreamWriter& w, const QString& text);
// The other way: a text as the XML holds it, its "_xHHHH_" escapes turned into their characters.
QString decodeCellText(const QString& text);

// Whether a text is written as a number when nothing else is known of its cell: it reads as a
// finite number, without spaces around it.
bool readsAsNumber(QStringView text);

}  // namespace db::workbook
