#include "common/dates.h"

namespace common {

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
  return part(5, 2) + u'/' + part(7, 2) + u'/' + part(1, 4) + QStringLiteral("  ") + part(9, 2) + u':' +
         part(11, 2) + u':' + part(13, 2);
}

}  // namespace common
