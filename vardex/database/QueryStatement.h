#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include "platform/db/Column.h"

namespace vardex::database {

// The type codes the query builder's hidden type list holds, one per kind of field.
int typeCode(db::Kind kind);
db::Kind kindOfTypeCode(int code);

// The comparison operators of the builder, by their two-letter codes.
QStringList operatorCodes();        // "EQ", "LE", "GE", "LT", "GT"
QString sqlOperator(const QString& code);  // "" for an unknown code

// One condition as the user added it.
struct Condition {
  QString field;
  QString op;     // a two-letter code
  QString value;  // as typed, taken whole
  bool andNext = true;  // the connector to the next condition: AND, or OR
};
// The condition list's line: "[NAME]  EQ Smith [AND]".
QString conditionLine(const Condition& c);

// A typed value converted for a field of a kind: numbers read without and then with the
// user's locale, dates in the short date format or ISO, logicals TRUE/FALSE/Yes/No/1/0.
// Returns false when the text is no value of that kind.
bool convertValue(db::Kind kind, const QString& text, QVariant* out);

struct QueryRequest {
  QString tableName;             // as the window opened it ("PEOPLE.DBF", "My Sheet")
  bool aliased = false;          // dBase and Paradox: FROM "T.DBF" AS "T" and prefixed fields
  QStringList tableFields;       // the table's fields in definition order
  QList<db::Kind> tableKinds;    // their kinds, same order
  QStringList included;          // the fields to show, in order
  QList<Condition> conditions;
  QList<QPair<QString, bool>> order;  // field, ascending
  QString keyColumn;             // a hidden column the run adds for writing back ("" for none)
};

struct BuiltQuery {
  QString text;        // the statement as the user sees it, values as ? placeholders
  QString runText;     // the same with the hidden key column last in the select list
  QVariantList values; // one per placeholder, in order
  QStringList columns;  // the shown fields as the table spells them, in order
  QString error;       // why nothing can run ("" when it can)
  bool ok() const { return error.isEmpty(); }
};

// Builds the select statement. Every name is checked against the table's own fields and
// quoted alone; every value is bound, never written into the text.
BuiltQuery buildQueryStatement(const QueryRequest& request);

}  // namespace vardex::database
