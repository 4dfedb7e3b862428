/*
 * Turns dates and times into text of two kinds: a fixed run of digits that sorts by time, which
 * SetupDate cuts up again for display, and the locale's own form, which dateTimeText joins from
 * the short date and timeText.
 */
#include "common/dates.h"

namespace common {

namespace {

// Milliseconds are not looked at, so 00:00:00.500 counts as midnight too.
bool isMidnight(const QTime& t) { return t.hour() == 0 && t.minute() == 0 && t.second() == 0; }

}  // namespace

QString FlopDate(const QDateTime& when) {
  const QDate d = when.date();
  const QTime t = when.time();
  auto two = [](int v) { return QString::number(v).rightJustified(2, u'0'); };
  return QString::number(d.year()) + two(d.month()) + two(d.day()) + two(t.hour()) +
         two(t.minute()) + two(t.second());
}

QString SetupDate(const QString& flop) {
  // 1-based positions, as the stored text is read.
  auto part = [&](int from, int count) { return flop.mid(from - 1, count); };
  // From "20210305090703", positions 5, 7 and 1 give "03", "05" and "2021".
  return part(5, 2) + u'/' + part(7, 2) + u'/' + part(1, 4) + QStringLiteral("  ") + part(9, 2) + u':' +
         part(11, 2) + u':' + part(13, 2);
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
      // Trims what is already in out, so "h:mm:ss AP t" ends as "h:mm:ss AP" with no blank left
      // over.
      while (!out.isEmpty() && (out.back().isSpace() || out.back() == u','))
        out.chop(1);
      continue;
    }
    out += c;
  }
  return out.trimmed();
}

QString timeText(const QTime& time, const QLocale& locale) {
  if (isMidnight(time)) return QString();
  return locale.toString(time, longTimeFormat(locale));
}

QString dateTimeText(const QDateTime& when, const QLocale& locale) {
  const QString date = locale.toString(when.date(), QLocale::ShortFormat);
  const QString time = timeText(when.time(), locale);
  return time.isEmpty() ? date : date + u' ' + time;
}

}  // namespace common
