#include "vardex/catalog/CatalogKeys.h"

namespace vardex::catalog {

namespace {

bool isMidnight(const QTime& t) { return t.hour() == 0 && t.minute() == 0 && t.second() == 0; }

}  // namespace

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
  if (!ok || hour < 1 || hour > 11) return formatted;
  return QString::number(hour + 12) + formatted.mid(colon);
}

QString longTimeFormat(const QLocale& locale) {
  const QString format = locale.timeFormat(QLocale::LongFormat);
  // Drops every zone field ("t" runs outside quotes) with the blanks and separators in front of
  // it; quoted literals are kept whole.
  QString out;
  bool quoted = false;
  for (qsizetype i = 0; i < format.size(); ++i) {
    const QChar c = format[i];
    if (c == u'\'') {
      quoted = !quoted;
      out += c;
      continue;
    }
    if (!quoted && c == u't') {
      while (i + 1 < format.size() && format[i + 1] == u't') ++i;
      while (!out.isEmpty() && (out.back().isSpace() || out.back() == u','))
        out.chop(1);
      continue;
    }
    out += c;
  }
  return out.trimmed();
}

QString TimeToKey(const QTime& time, const QLocale& locale) {
  return TimeKeyOfText(locale.toString(time, longTimeFormat(locale)));
}

QString TimeToKey() { return TimeToKey(QTime::currentTime()); }

QString timeText(const QTime& time, const QLocale& locale) {
  if (isMidnight(time)) return QString();
  return locale.toString(time, longTimeFormat(locale));
}

QString dateTimeText(const QDateTime& when, const QLocale& locale) {
  const QString date = locale.toString(when.date(), QLocale::ShortFormat);
  const QString time = timeText(when.time(), locale);
  return time.isEmpty() ? date : date + u' ' + time;
}

}  // namespace vardex::catalog
