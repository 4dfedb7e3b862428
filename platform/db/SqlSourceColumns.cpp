#include "platform/db/SqlSourceColumns.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "common/fieldrule.h"

namespace db {

namespace {

// Whole numbers from -2^53 to 2^53 are every one a real; past them a real skips some.
constexpr qint64 kExactReal = qint64(1) << 53;

bool isWholeText(const QString& text) {
  static const QRegularExpression whole(QStringLiteral("^[+-]?[0-9]+$"));
  return whole.match(text).hasMatch();
}

// The whole numbers the column keeps exactly.
common::FieldRule wholeRule(Affinity affinity) {
  common::FieldRule rule;
  rule.form = common::FieldRule::Form::Whole;
  if (affinity == Affinity::Real) {
    rule.min = -kExactReal;
    rule.max = kExactReal;
  }
  return rule;
}

// typed: the number as the user typed it; "" when only its nearest real is known.
QString notExactly(const QString& typed, const QString& column, Affinity affinity) {
  const QString rule = common::ruleText(column, wholeRule(affinity));
  return typed.isEmpty() ? QCoreApplication::translate("db", "The number cannot be stored exactly. %1").arg(rule)
                         : QCoreApplication::translate("db", "\"%1\" cannot be stored exactly. %2").arg(typed, rule);
}

bool holdsNumbers(Affinity affinity) { return affinity != Affinity::Text; }

}  // namespace

Affinity affinityOf(const QString& declaredType) {
  const QString t = declaredType.toUpper();
  if (t.contains(QLatin1String("INT"))) return Affinity::Integer;
  if (t.contains(QLatin1String("CHAR")) || t.contains(QLatin1String("CLOB")) || t.contains(QLatin1String("TEXT")))
    return Affinity::Text;
  if (t.contains(QLatin1String("BLOB")) || t.trimmed().isEmpty()) return Affinity::Blob;
  if (t.contains(QLatin1String("REAL")) || t.contains(QLatin1String("FLOA")) || t.contains(QLatin1String("DOUB")))
    return Affinity::Real;
  return Affinity::Numeric;
}

bool readSqliteColumns(const QSqlDatabase& db, const QString& table, Columns* columns, QVector<Affinity>* affinities,
                       QString* error) {
  QSqlQuery info(db);
  if (!info.exec(QStringLiteral("PRAGMA table_xinfo(%1)").arg(quoted(table)))) {
    *error = info.lastError().text();
    return false;
  }
  while (info.next()) {
    const int hidden = info.value(6).toInt();
    // A virtual table's hidden columns are its module's arguments, not values of its rows.
    if (hidden == 1) continue;
    Column c;
    c.name = info.value(1).toString();
    c.kind = kindFromDeclaredType(info.value(2).toString(), &c.size);
    if (hidden == 2 || hidden == 3)
      c.notEdited = QCoreApplication::translate("db", "The column \"%1\" is computed by the file from the row's "
                                                      "other values: it cannot be edited.")
                        .arg(c.name);
    *columns << c;
    *affinities << affinityOf(info.value(2).toString());
  }
  return true;
}

QString sqliteNumberRefusal(const QString& column, Affinity affinity, const QVariant& value) {
  if (!holdsNumbers(affinity)) return QString();
  switch (value.typeId()) {
    case QMetaType::QString: {
      const QString typed = value.toString().trimmed();
      if (isWholeText(typed)) {
        bool ok = false;
        const qlonglong n = typed.toLongLong(&ok);
        // A column of no type keeps a longer one as the text it is.
        if (!ok) return affinity == Affinity::Blob ? QString() : notExactly(typed, column, affinity);
        return affinity == Affinity::Real && (n > kExactReal || n < -kExactReal) ? notExactly(typed, column, affinity)
                                                                                  : QString();
      }
      // A real too large for a double, which SQLite would keep as infinity.
      static const QRegularExpression real(QStringLiteral("^[+-]?([0-9]+[.]?[0-9]*|[.][0-9]+)[eE][+-]?[0-9]+$"));
      if (real.match(typed).hasMatch() && std::isinf(std::strtod(typed.toLatin1().constData(), nullptr)))
        return QCoreApplication::translate("db", "\"%1\" is not a number %2 can hold: it holds numbers from %3 to %4.")
            .arg(typed, column, QString::number(-std::numeric_limits<double>::max(), 'g', 17),
                 QString::number(std::numeric_limits<double>::max(), 'g', 17));
      return QString();
    }
    case QMetaType::LongLong:
    case QMetaType::Int: {
      const qlonglong n = value.toLongLong();
      return affinity == Affinity::Real && (n > kExactReal || n < -kExactReal)
                 ? notExactly(QString::number(n), column, affinity)
                 : QString();
    }
    case QMetaType::Double: {
      const double d = value.toDouble();
      if (!std::isfinite(d))
        return QCoreApplication::translate("db", "\"%1\" is not a number %2 can hold.").arg(QString::number(d), column);
      // A whole real at or past 2^63 is what became of a whole number too long for 64 bits (one
      // that fits comes as one): a column of whole numbers would keep a real near it.
      if ((affinity == Affinity::Integer || affinity == Affinity::Numeric) && d == std::trunc(d) &&
          (d >= 9223372036854775808.0 || d <= -9223372036854775808.0))
        return notExactly(QString(), column, affinity);
      return QString();
    }
    default: return QString();
  }
}

}  // namespace db
