#pragma once
#include <QDateTime>
#include <QString>

namespace common {

// A date and time as sortable text: the year, then month, day, hour, minute and second as two
// digits each ("20210305090703"). Milliseconds are dropped.
QString FlopDate(const QDateTime& when);

// A FlopDate text for display, taken by character position: "03/05/2021  09:07:03".
// Characters past the end of a short text are empty.
QString SetupDate(const QString& flop);

}  // namespace common
