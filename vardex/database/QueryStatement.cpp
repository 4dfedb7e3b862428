/*
 * Turns the choices made in a query builder into a select statement with ? placeholders and a list
 * of values to bind to them. buildQueryStatement looks up each field in the table's own list, has
 * sqlOperator translate the comparison code and convertValue read the typed text by the field's
 * kind, and stops with an error at the first thing that fails. The small code tables beside it
 * translate field kinds and comparisons to and from the codes the builder keeps.
 */
#include "vardex/database/QueryStatement.h"

#include <QDate>
#include <QLocale>

namespace vardex::database {

namespace {

struct CodeKind {
  int code;
  db::Kind kind;
};
// Text is 1, as the builder's checks expect; the rest are fixed so saved lists stay valid.
constexpr CodeKind kCodes[] = {{1, db::Kind::Text},    {2, db::Kind::Number}, {3, db::Kind::Date},
                               {4, db::Kind::Boolean}, {5, db::Kind::Memo},   {6, db::Kind::Blob},
                               {7, db::Kind::Graphic}};

}  // namespace

int typeCode(db::Kind kind) {
  // A kind or code missing from the table falls back to Text in both directions, so neither lookup
  // can fail.
  for (const CodeKind& c : kCodes)
    if (c.kind == kind) return c.code;
  return 1;
}

db::Kind kindOfTypeCode(int code) {
  for (const CodeKind& c : kCodes)
    if (c.code == code) return c.kind;
  return db::Kind::Text;
}

QStringList operatorCodes() {
  return {QStringLiteral("EQ"), QStringLiteral("LE"), QStringLiteral("GE"), QStringLiteral("LT"),
          QStringLiteral("GT")};
}

QString sqlOperator(const QString& code) {
  if (code == u"EQ") return QStringLiteral("=");
  if (code == u"LE") return QStringLiteral("<=");
  if (code == u"LT") return QStringLiteral("<");
  if (code == u"GE") return QStringLiteral(">=");
  if (code == u"GT") return QStringLiteral(">");
  return QString();
}

QString conditionLine(const Condition& c) {
  return u'[' + c.field + QStringLiteral("]  ") + c.op + u' ' + c.value +
         (c.andNext ? QStringLiteral(" [AND]") : QStringLiteral(" [OR]"));
}

bool convertValue(db::Kind kind, const QString& text, QVariant* out) {
  // Only numbers, dates and logicals are read from the trimmed text; Text and Memo keep the spaces
  // as typed. *out is set only when the conversion succeeds.
  const QString t = text.trimmed();
  switch (kind) {
    case db::Kind::Text:
    case db::Kind::Memo:
      *out = text;
      return true;
    case db::Kind::Number: {
      bool ok = false;
      // The C locale goes first, so "1.234" is a little over one even for a user whose locale
      // groups thousands with a dot. The user's own notation is tried only when that fails.
      double d = QLocale::c().toDouble(t, &ok);
      if (!ok) d = QLocale().toDouble(t, &ok);
      if (ok) *out = d;
      return ok;
    }
    case db::Kind::Date: {
      QDate d = QLocale().toDate(t, QLocale::ShortFormat);
      if (!d.isValid()) d = QDate::fromString(t, Qt::ISODate);
      // The date is bound as ISO text, such as 2024-03-09, whichever of the two formats it was
      // typed in.
      if (d.isValid()) *out = d.toString(Qt::ISODate);
      return d.isValid();
    }
    case db::Kind::Boolean: {
      const QString u = t.toUpper();
      if (u == u"TRUE" || u == u"YES" || u == u"1") *out = 1;
      else if (u == u"FALSE" || u == u"NO" || u == u"0") *out = 0;
      else return false;
      return true;
    }
    case db::Kind::Blob:
    case db::Kind::Graphic:
      return false;
  }
  return false;
}

BuiltQuery buildQueryStatement(const QueryRequest& r) {
  BuiltQuery out;
  // The field as the table names it (the check ignores case, the statement uses its own
  // spelling); -1 when the table has none such.
  const auto fieldAt = [&](const QString& name) {
    for (int i = 0; i < r.tableFields.size(); ++i)
      if (r.tableFields[i].compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
  };
  // Returns a copy of what was gathered so far with the error set, so a caller has to ask ok()
  // before using the columns or values.
  const auto noField = [&](const QString& name) {
    out.error = QStringLiteral("There is no field %1 in table %2.").arg(name, r.tableName);
    return out;
  };

  QString alias;
  if (r.aliased) {
    // Only the last extension goes: "A.B.DBF" gets the alias "A.B". A name that is nothing but an
    // extension leaves the alias empty, and then both the prefix and the AS part are left out.
    const int dot = r.tableName.lastIndexOf(u'.');
    alias = dot >= 0 ? r.tableName.left(dot) : r.tableName;
  }
  const QString prefix = alias.isEmpty() ? QString() : db::quoted(alias) + u'.';

  QStringList select;
  for (const QString& name : r.included) {
    const int at = fieldAt(name);
    if (at < 0) return noField(name);
    select << prefix + db::quoted(r.tableFields[at]);
    out.columns << r.tableFields[at];
  }
  QString from = db::quoted(r.tableName);
  if (!alias.isEmpty()) from += QStringLiteral(" AS ") + db::quoted(alias);

  // The conditions are joined in a flat line without brackets, so SQL's own precedence applies: a
  // OR b AND c selects as a OR (b AND c).
  QString where;
  for (int i = 0; i < r.conditions.size(); ++i) {
    const Condition& c = r.conditions[i];
    const int at = fieldAt(c.field);
    if (at < 0) return noField(c.field);
    const QString op = sqlOperator(c.op);
    if (op.isEmpty()) {
      out.error = QStringLiteral("'%1' is no comparison.").arg(c.op);
      return out;
    }
    QVariant value;
    // A field with no kind listed is treated as Text, which takes any value as typed.
    const db::Kind kind = at < r.tableKinds.size() ? r.tableKinds[at] : db::Kind::Text;
    if (!convertValue(kind, c.value, &value)) {
      out.error = QStringLiteral("Value '%1' is not valid for field %2").arg(c.value, r.tableFields[at]);
      out.values.clear();
      return out;
    }
    // Each value is added together with its own ? below, which keeps the list in placeholder
    // order.
    out.values << value;
    where += db::quoted(r.tableFields[at]) + u' ' + op + QStringLiteral(" ?");
    // The last line's connector joins nothing.
    if (i + 1 < r.conditions.size()) where += c.andNext ? QStringLiteral(" AND ") : QStringLiteral(" OR ");
  }

  QStringList order;
  for (const auto& [name, ascending] : r.order) {
    const int at = fieldAt(name);
    if (at < 0) return noField(name);
    order << db::quoted(r.tableFields[at]) + (ascending ? QStringLiteral(" ASC") : QStringLiteral(" DESC"));
  }

  const auto statement = [&](const QStringList& columns) {
    QString s = QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + from;
    if (!where.isEmpty()) s += QStringLiteral(" WHERE ") + where;
    if (!order.isEmpty()) s += QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", "));
    return s;
  };
  // Both texts share the FROM, WHERE and ORDER BY parts, so the same values bind to either. The
  // key goes last because QueryRecords::run takes the last result column as the key.
  out.text = statement(select);
  // Without a shown field the statement stays as wrong as the user made it.
  out.runText = select.isEmpty() || r.keyColumn.isEmpty()
                    ? out.text
                    : statement(QStringList(select) << prefix + db::quoted(r.keyColumn));
  return out;
}

}  // namespace vardex::database
