#pragma once
#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTime>

#include "common/dates.h"

namespace vardex::catalog {

// The date and time keys of a catalog. Dates are stored as sortable keys (yyyymmdd) and shown
// back as month/day/year; times are stored as the long time text with afternoon hours turned
// into 24-hour form while keeping their "PM", so that the rows of one day sort by time.

// The year's digits, then the month and the day, each with two digits.
QString DateToKey(const QDate& date);
// Characters 5-6, "/", 7-8, "/", 1-4 of a key; a short key gives the characters it has.
QString KeyToDate(const QString& key);
// The key of a time of day formatted with the locale's long time format.
QString TimeToKey(const QTime& time, const QLocale& locale = QLocale());
// The same for a time already formatted: an hour from 1 to 11 followed by "PM" gets 12 added;
// every other text is returned as it stands.
QString TimeKeyOfText(const QString& formatted);
// The key of the current time of day.
QString TimeToKey();

// The date-and-time texts both programs share.
using common::dateTimeText;
using common::longTimeFormat;
using common::timeText;

}  // namespace vardex::catalog
