/*
 * Turns dates and times into the catalog's key texts and back, using fixed character positions for
 * dates and editing the already formatted text for times.
 */
#include "vardex/catalog/CatalogKeys.h"

namespace vardex::catalog {

QString DateToKey(const QDate& date) {
  return QStringLiteral("%1%2%3")
      .arg(date.year())
      .arg(date.month(), 2, 10, QLatin1Char('0'))
      .arg(date.day(), 2, 10, QLatin1Char('0'));
}

QString KeyToDate(const QString& key) {
  return key.mid(4, 2) + u'/' + key.mid(6, 2) + u'/' + key.left(4);
}

QString TimeKeyOfText(const QString& formatted) {
  if (!formatted.endsWith(QLatin1String("PM"))) return formatted;
  const qsizetype colon = formatted.indexOf(u':');
  if (colon < 1) return formatted;
  // The hour is one or two characters before the first ":" (position 3 or later counting from 1
  // means two).
  bool ok = false;
  const int hour = formatted.left(colon >= 2 ? 2 : 1).toInt(&ok);
  // "1:05:00 PM" becomes "13:05:00 PM", while "12:30:00 PM" fails this range test and stays, since
  // noon is already hour 12.
  if (!ok || hour < 1 || hour > 11) return formatted;
  return QString::number(hour + 12) + formatted.mid(colon);
}

QString TimeToKey(const QTime& time, const QLocale& locale) {
  return TimeKeyOfText(locale.toString(time, longTimeFormat(locale)));
}

QString TimeToKey() { return TimeToKey(QTime::currentTime()); }

}  // namespace vardex::catalog
