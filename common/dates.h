#pragma once
#include <QDateTime>
#include <QLocale>
#include <QString>

namespace common {

// A date and time as sortable text: the year, then month, day, hour, minute and second as two
// digits each ("20210305090703"). Milliseconds are dropped.
QString FlopDate(const QDateTime& when);

// A FlopDate text for display, taken by character position: "03/05/2021  09:07:03".
// Characters past the end of a short text are empty.
QString SetupDate(const QString& flop);

// The locale's long time format without its time-zone part: the zone would defeat the "PM" rule
// of stored times and overflow their twelve characters.
QString longTimeFormat(const QLocale& locale = QLocale());

// A date and time in the default short-date-and-long-time form. Exactly midnight shows the date
// alone, as the desktop's own date-time text always did.
QString dateTimeText(const QDateTime& when, const QLocale& locale = QLocale());
// The time part of that form ("" at exactly midnight).
QString timeText(const QTime& time, const QLocale& locale = QLocale());

}  // namespace common
