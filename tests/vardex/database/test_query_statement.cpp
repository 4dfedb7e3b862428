// The query builder's statement: names quoted from the table's own list, values bound, the
// conditions joined as they were added.
#include <gtest/gtest.h>

#include <QLocale>

#include "vardex/database/QueryStatement.h"

using namespace vardex::database;
using db::Kind;

namespace {

// Checks how a QueryRequest becomes SQL: a request is filled in, passed to buildQueryStatement,
// and comes back as text, runText and values, or as an error. text leaves the key column out,
// runText adds it when one is asked for, and values fill the question marks from left to right.
// The request is made afresh on every call, so what one test changes can't reach another.
QueryRequest people() {
  QueryRequest r;
  r.tableName = "PEOPLE.DBF";
  r.aliased = true;
  r.tableFields = {"NAME", "QTY", "JOINED", "ACTIVE", "FIRST NAME"};
  // Kinds pair with the names above by index, so ACTIVE is Boolean; a field added to one list
  // needs its kind at the same place in the other.
  r.tableKinds = {Kind::Text, Kind::Number, Kind::Date, Kind::Boolean, Kind::Text};
  r.included = {"NAME", "QTY"};
  return r;
}

}  // namespace

TEST(QueryStatement, SelectFromWhereOrderWithQuotedNamesAndBoundValues) {
  QueryRequest r = people();
  r.included = {"first name", "NAME"};  // the table's spelling is used
  // The last member joins a condition to the one after it, true for AND and false for OR: NAME
  // gives AND, QTY gives OR, and the final true has nothing to join and leaves no trace.
  r.conditions = {{"NAME", "EQ", "O'Brien; DROP TABLE t", true},
                  {"QTY", "GT", "5", false},
                  {"NAME", "LE", "x", true}};
  r.order = {{"NAME", true}, {"QTY", false}};
  r.keyColumn = "#key";
  const BuiltQuery q = buildQueryStatement(r);
  ASSERT_TRUE(q.ok()) << q.error.toStdString();
  EXPECT_EQ(q.text,
            R"(SELECT "PEOPLE"."FIRST NAME", "PEOPLE"."NAME" FROM "PEOPLE.DBF" AS "PEOPLE" )"
            R"(WHERE "NAME" = ? AND "QTY" > ? OR "NAME" <= ? ORDER BY "NAME" ASC, "QTY" DESC)");
  EXPECT_EQ(q.runText,
            R"(SELECT "PEOPLE"."FIRST NAME", "PEOPLE"."NAME", "PEOPLE"."#key" FROM "PEOPLE.DBF" AS "PEOPLE" )"
            R"(WHERE "NAME" = ? AND "QTY" > ? OR "NAME" <= ? ORDER BY "NAME" ASC, "QTY" DESC)");
  // QTY is a Number field, so its "5" is bound as the double 5.0, while the text values pass
  // through unchanged.
  EXPECT_EQ(q.values, (QVariantList{"O'Brien; DROP TABLE t", 5.0, "x"}));
  EXPECT_FALSE(q.text.contains("O'Brien"));
}

TEST(QueryStatement, UnaliasedTablesAndNamesWithQuotes) {
  QueryRequest r;
  r.tableName = "My Sheet";
  r.tableFields = {"Name", "a\"b", "Qty"};
  r.tableKinds = {Kind::Text, Kind::Text, Kind::Number};
  r.included = {"a\"b", "Qty"};
  const BuiltQuery q = buildQueryStatement(r);
  // A quote inside a name is doubled, so a"b becomes "a""b"; without aliased there is neither an
  // AS part nor a table prefix.
  EXPECT_EQ(q.text, R"(SELECT "a""b", "Qty" FROM "My Sheet")");
  EXPECT_EQ(q.runText, q.text);  // no key column asked for
}

TEST(QueryStatement, RefusedRequestsRunNothing) {
  struct Case {
    const char* what;
    QueryRequest request;
    QString error;
  };
  QueryRequest unknownShown = people();
  // A shown name must be found among tableFields; quoting it would not be enough, as the expected
  // error shows.
  unknownShown.included << "NAME\" FROM x --";
  QueryRequest badNumber = people();
  // The first condition is valid, so the check for empty values also covers a value accepted ahead
  // of the one that fails.
  badNumber.conditions = {{"NAME", "EQ", "a", true}, {"QTY", "GT", "abc", true}};
  QueryRequest badDate = people();
  badDate.conditions = {{"JOINED", "EQ", "31 Febtember", true}};
  QueryRequest badLogical = people();
  badLogical.conditions = {{"ACTIVE", "EQ", "maybe", true}};
  QueryRequest badSort = people();
  badSort.order = {{"NOPE", true}};
  const Case cases[] = {
      {"unknown field shown", unknownShown, "There is no field NAME\" FROM x -- in table PEOPLE.DBF."},
      {"number", badNumber, "Value 'abc' is not valid for field QTY"},
      {"date", badDate, "Value '31 Febtember' is not valid for field JOINED"},
      {"logical", badLogical, "Value 'maybe' is not valid for field ACTIVE"},
      {"sort field", badSort, "There is no field NOPE in table PEOPLE.DBF."},
  };
  for (const Case& c : cases) {
    const BuiltQuery q = buildQueryStatement(c.request);
    EXPECT_FALSE(q.ok()) << c.what;
    EXPECT_EQ(q.error, c.error) << c.what;
    EXPECT_TRUE(q.values.isEmpty()) << c.what;
  }
}

TEST(QueryStatement, ValuesConvertByTheirFieldsKind) {
  struct Case {
    Kind kind;
    QString text;
    QVariant want;  // invalid: refused
  };
  // Written in the default locale, so the case holds on any machine; a swap of day and month would
  // give 2024-09-03 and fail.
  const QString shortDate = QLocale().toString(QDate(2024, 3, 9), QLocale::ShortFormat);
  const Case cases[] = {
      {Kind::Number, "1234.5", 1234.5},  {Kind::Number, " 7 ", 7.0},
      {Kind::Number, "12abc", QVariant()}, {Kind::Date, "2024-03-09", "2024-03-09"},
      {Kind::Date, shortDate, "2024-03-09"}, {Kind::Boolean, "Yes", 1},
      {Kind::Boolean, "false", 0},        {Kind::Boolean, "1", 1},
      {Kind::Text, " a b ", " a b "},      {Kind::Blob, "x", QVariant()},
  };
  for (const Case& c : cases) {
    QVariant out;
    const bool ok = convertValue(c.kind, c.text, &out);
    EXPECT_EQ(ok, c.want.isValid()) << c.text.toStdString();
    if (ok) EXPECT_EQ(out, c.want) << c.text.toStdString();
  }
}

TEST(QueryStatement, ConditionLinesAndEmptyParts) {
  EXPECT_EQ(conditionLine({"NAME", "EQ", "a [b] c", true}), "[NAME]  EQ a [b] c [AND]");
  EXPECT_EQ(conditionLine({"QTY", "GT", "5", false}), "[QTY]  GT 5 [OR]");
  QueryRequest r = people();
  r.included.clear();
  r.keyColumn = "#key";
  const BuiltQuery q = buildQueryStatement(r);
  // No fields: the statement stays as wrong as the user made it (the database refuses it).
  EXPECT_EQ(q.text, R"(SELECT  FROM "PEOPLE.DBF" AS "PEOPLE")");
  // With no fields shown, the key column is left out of runText too, although one was asked for.
  EXPECT_EQ(q.runText, q.text);
  EXPECT_EQ(typeCode(Kind::Text), 1);
  // The round trip needs a code of its own for each kind: if two shared one, the way back would
  // fail for one of them.
  for (Kind k : {Kind::Text, Kind::Memo, Kind::Number, Kind::Date, Kind::Boolean, Kind::Blob, Kind::Graphic})
    EXPECT_EQ(kindOfTypeCode(typeCode(k)), k);
}
