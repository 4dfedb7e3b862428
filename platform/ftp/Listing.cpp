#include "platform/ftp/Listing.h"

#include <QRegularExpression>

namespace ftp {

namespace {

int monthNumber(const QString& abbreviation) {
  static const char* const kMonths[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                        "jul", "aug", "sep", "oct", "nov", "dec"};
  const QString lower = abbreviation.toLower();
  for (int i = 0; i < 12; ++i)
    if (lower == QLatin1String(kMonths[i])) return i + 1;
  return 0;
}

QString lastWord(const QString& line) {
  const qsizetype blank = line.lastIndexOf(QLatin1Char(' '));
  return blank < 0 ? line : line.mid(blank + 1);
}

bool parseUnix(const QString& line, const QDateTime& now, Entry* e) {
  // type, permissions (an ACL/attribute mark may follow), links, owner, group, size,
  // month day year-or-time, then exactly one blank before the name (names may start with blanks).
  static const QRegularExpression re(QStringLiteral(
      R"(^([-dlbcps])[-rwxsStTl]{9}[+@.]?\s+\d+\s+\S+\s+(?:\S+\s+)?(\d+)\s+([A-Za-z]{3})\s+(\d{1,2})\s+(\d{1,2}:\d{2}|\d{4}) (.+)$)"),
      QRegularExpression::DotMatchesEverythingOption);
  const auto m = re.match(line);
  if (!m.hasMatch()) return false;
  const int month = monthNumber(m.captured(3));
  if (month == 0) return false;
  const QChar type = m.captured(1).at(0);
  e->kind = type == QLatin1Char('d')   ? Entry::Kind::Folder
            : type == QLatin1Char('l') ? Entry::Kind::Link
                                       : Entry::Kind::File;
  e->size = m.captured(2).toLongLong();
  QString name = m.captured(6);
  if (e->kind == Entry::Kind::Link) {
    const qsizetype arrow = name.indexOf(QStringLiteral(" -> "));
    if (arrow > 0) name = name.left(arrow);
  }
  e->name = name;
  const int day = m.captured(4).toInt();
  const QString yearOrTime = m.captured(5);
  if (yearOrTime.contains(QLatin1Char(':'))) {
    const QTime t = QTime::fromString(yearOrTime.rightJustified(5, QLatin1Char('0')),
                                      QStringLiteral("HH:mm"));
    QDateTime when(QDate(now.date().year(), month, day), t);
    // Servers give the time only for the last six months; a date ahead of today is last year's.
    if (when > now.addDays(1)) when = QDateTime(QDate(now.date().year() - 1, month, day), t);
    e->time = when;
  } else {
    e->time = QDateTime(QDate(yearOrTime.toInt(), month, day), QTime(0, 0));
  }
  return true;
}

bool parseDos(const QString& line, Entry* e) {
  static const QRegularExpression re(QStringLiteral(
      R"(^(\d{2})-(\d{2})-(\d{2}|\d{4})\s+(\d{1,2}):(\d{2})\s*([AaPp][Mm])\s+(<DIR>|\d+)\s+(.+)$)"),
      QRegularExpression::DotMatchesEverythingOption);
  const auto m = re.match(line);
  if (!m.hasMatch()) return false;
  int year = m.captured(3).toInt();
  if (m.captured(3).size() == 2) year += year < 70 ? 2000 : 1900;
  int hour = m.captured(4).toInt() % 12;
  if (m.captured(6).toUpper() == QLatin1String("PM")) hour += 12;
  e->time = QDateTime(QDate(year, m.captured(1).toInt(), m.captured(2).toInt()),
                      QTime(hour, m.captured(5).toInt()));
  if (m.captured(7) == QLatin1String("<DIR>")) {
    e->kind = Entry::Kind::Folder;
  } else {
    e->kind = Entry::Kind::File;
    e->size = m.captured(7).toLongLong();
  }
  e->name = m.captured(8);
  return true;
}

// Whether a piece of text starts the way a Unix or DOS listing line does, whatever follows.
bool looksLikeListingLine(const QByteArray& piece) {
  static const QRegularExpression re(QStringLiteral(
      R"(^(?:[-dlbcps][-rwxsStTl]{9}[+@.]?\s+\d|\d{2}-\d{2}-(?:\d{2}|\d{4})\s+\d{1,2}:\d{2}))"));
  return re.match(QString::fromUtf8(piece.left(64))).hasMatch();
}

// One line as the body's line ends cut it, split again at each bare LF that is followed by
// the start of a listing line: such a line is an entry of its own, recognised or not.
QList<QByteArray> splitAtListingLines(const QByteArray& raw) {
  QList<QByteArray> pieces{QByteArray()};
  qsizetype from = 0;
  while (from <= raw.size()) {
    qsizetype lf = raw.indexOf('\n', from);
    if (lf < 0) lf = raw.size();
    QByteArray part = raw.mid(from, lf - from);
    if (from > 0 && looksLikeListingLine(part)) {
      pieces.last().chop(1);  // the LF before it ended the previous line
      if (pieces.last().endsWith('\r')) pieces.last().chop(1);
      pieces.append(QByteArray());
    }
    pieces.last() += part;
    if (lf < raw.size()) pieces.last() += '\n';
    from = lf + 1;
  }
  return pieces;
}

}  // namespace

Entry parseLine(const QString& line, const QDateTime& now) {
  Entry e;
  e.line = line;
  if (parseUnix(line, now, &e) || parseDos(line, &e)) {
    e.recognised = true;
  } else {
    e = Entry{};
    e.line = line;
    e.name = lastWord(line);
  }
  return e;
}

QList<Entry> parseListing(const QByteArray& body, const QDateTime& now) {
  QList<Entry> out;
  // A server that ends its lines with CR LF may send a bare LF inside a name: the name keeps it,
  // unless what follows the LF has the shape of a listing line of its own. A body whose lines
  // end in LF alone cannot tell a name's line break from a line end, so every LF ends a line.
  const bool crlf = body.contains("\r\n");
  const QByteArray end = crlf ? QByteArrayLiteral("\r\n") : QByteArrayLiteral("\n");
  qsizetype from = 0;
  while (from < body.size()) {
    qsizetype to = body.indexOf(end, from);
    if (to < 0) to = body.size();
    QByteArray raw = body.mid(from, to - from);
    from = to + end.size();
    if (!crlf || to == body.size())
      while (raw.endsWith('\r') || raw.endsWith('\n')) raw.chop(1);
    for (const QByteArray& piece : splitAtListingLines(raw)) {
      if (piece.isEmpty()) continue;
      out.append(parseLine(QString::fromUtf8(piece), now));
    }
  }
  return out;
}

}  // namespace ftp
