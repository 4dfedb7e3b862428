// Every kind of field the engine writes, at the edges of what it holds: a value just inside is
// written and read back exactly by dbfread; a value outside is refused with the field's name and
// what it holds, and neither the table nor its memo file changes by a byte. Nothing is rounded,
// cut or wrapped into the field.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QJsonArray>
#include <QTemporaryDir>
#include <cmath>
#include <limits>

#include "platform/dbf/Table.h"
#include "tests/platform/dbf/DbfBuilder.h"
#include "tests/platform/dbf/DbfTestHelpers.h"
#include "tests/support/TestFiles.h"

using namespace dbf_testing;
using testing_support::readFile;
using testing_support::writeFile;

namespace {

// A dBase III table with a ".dbt", or a Visual FoxPro one with a ".fpt" for its binary kinds.
enum class Kind { Dbase3, VisualFoxPro };

// Full paths of the table and its memo file, kept together so that a test can compare the bytes of
// both before and after a change.
struct Written {
  QString table;
  QString memo;
};

// NAME C(5), PRICE N(6,2), QTY N(4,0), RATIO F(8,3), BORN D, OK L, NOTES M; one record.
Written writeDbase3(const QString& folder) {
  TableSpec s;
  s.version = 0x83;
  // The header names the code page, so it does not depend on the text. The refusal in the memo
  // case below shows it is CP1252, where "Ä" can be stored and a snowman cannot.
  s.language = 0x03;
  s.fields = {{"NAME", 'C', 5},    {"PRICE", 'N', 6, 2}, {"QTY", 'N', 4},   {"RATIO", 'F', 8, 3},
              {"BORN", 'D', 8},    {"OK", 'L', 1},       {"NOTES", 'M', 10}};
  QList<quint32> blocks;
  // The memo file is built first because the record has to hold the block number that buildDbt3
  // reports through blocks.
  const QByteArray dbt = buildDbt3({"first memo"}, &blocks);
  // Values are given as the bytes of the field, so numbers are padded on the left to the full
  // width, as dBase stores them.
  s.records = {record(s, {"Ann", right("1.50", 6), right("7", 4), right("0.125", 8), "20010203", "T",
                          right(QByteArray::number(blocks[0]), 10)})};
  const Written w{QDir(folder).filePath(QStringLiteral("edges.dbf")), QDir(folder).filePath(QStringLiteral("edges.dbt"))};
  writeFile(w.table, buildTable(s));
  writeFile(w.memo, dbt);
  return w;
}

// COUNT I, COST Y, SHARE B, STAMP T, NOTES M (four-byte block number); one record.
Written writeVisualFoxPro(const QString& folder) {
  TableSpec s;
  s.version = 0x30;
  s.language = 0x03;
  s.fields = {{"COUNT", 'I', 4}, {"COST", 'Y', 8}, {"SHARE", 'B', 8}, {"STAMP", 'T', 8}, {"NOTES", 'M', 4}};
  QList<quint32> blocks;
  const QByteArray fpt = buildFpt({"first memo"}, 64, &blocks);
  // Currency is an eight-byte integer counting ten-thousandths, so 15000 stands for 1.5. The memo
  // field holds its block number as four binary bytes, not as ten digits as in the dBase III
  // table.
  s.records = {record(s, {le32Bytes(7), le64Bytes(15000), le64Bytes(0), QByteArray(8, '\0'), le32Bytes(blocks[0])})};
  // The memo file's name differs in case from the table's. Where file names are case-sensitive,
  // the table has to find it all the same.
  const Written w{QDir(folder).filePath(QStringLiteral("edges.dbf")), QDir(folder).filePath(QStringLiteral("EDGES.FPT"))};
  writeFile(w.table, buildTable(s));
  writeFile(w.memo, fpt);
  return w;
}

struct Accepted {
  // Either text as a user types it or a native type such as double, QDate or bool; a field has to
  // take both by the same rules.
  QVariant value;
  // The JSON type matters too. Currency is expected as text, because a double cannot hold all the
  // digits of 922337203685477.5807.
  QJsonValue read;  // as dbfread reads it back
};

struct RangeCase {
  const char* what;
  Kind kind;
  const char* field;
  QList<Accepted> accepted;
  // Values just past an edge, or needing more decimals than the field has. PRICE refuses 999.995
  // and 1.005 instead of rounding them, yet accepts "12.500", whose last zero carries nothing.
  QList<QVariant> refused;
  // One message serves every refused value of the case and is compared word for word, so a change
  // of wording in the engine has to be made here too.
  const char* message;
};

// Decoding as UTF-8 makes the lengths count characters: "ÄÖÜßé" is ten bytes in this source but
// five characters, and five bytes in CP1252, so it just fits NAME.
QString str(const char* utf8) { return QString::fromUtf8(utf8); }

const QList<RangeCase>& rangeCases() {
  const double inf = std::numeric_limits<double>::infinity();
  // The list is built on the first call and shared by both tests. The limits of text numbers are
  // uneven because sign and point use up width: in PRICE, six wide with two decimals, 999.99 and
  // -99.99 both fill the field, and -100.00 would need seven. The same holds for QTY, from -999 to
  // 9999. The integer and currency limits are instead those of signed 32-bit and 64-bit integers,
  // the latter divided by 10,000.
  static const QList<RangeCase> all = {
      {"character, as long as its width", Kind::Dbase3, "NAME",
       {{str("abcde"), "abcde"}, {str("ÄÖÜßé"), str("ÄÖÜßé")}, {str("ab   "), "ab"}},
       {str("abcdef"), str("ÄÖÜßéx"), str("  abcd")},
       "NAME holds at most 5 characters."},
      {"numeric with decimals, as wide as its width", Kind::Dbase3, "PRICE",
       {{str("999.99"), 999.99}, {str("-99.99"), -99.99}, {999.99, 999.99}, {str("+0.5"), 0.5},
        {str("12.500"), 12.5}, {qlonglong(999), 999}},
       {str("1000"), str("-100"), str("999.995"), str("0.001"), 1.005, 12.345, 1000.0, qlonglong(1000),
        str("12a"), str("1e2"), inf},
       "PRICE holds numbers from -99.99 to 999.99 with at most 2 decimals."},
      {"numeric without decimals", Kind::Dbase3, "QTY",
       {{str("9999"), 9999}, {str("-999"), -999}, {9999.0, 9999}, {str("12.0"), 12}},
       {str("10000"), str("-1000"), str("2.5"), 2.5, -0.5, 10000.0, str("99999999999999999999")},
       "QTY holds whole numbers from -999 to 9999."},
      {"float with decimals", Kind::Dbase3, "RATIO",
       {{str("9999.999"), 9999.999}, {str("-999.999"), -999.999}, {0.125, 0.125}},
       {str("10000"), str("-1000"), str("0.0001"), 0.0001, 1.0 / 3.0},
       "RATIO holds numbers from -999.999 to 9999.999 with at most 3 decimals."},
      {"date", Kind::Dbase3, "BORN",
       {{str("0001-01-01"), "0001-01-01"}, {str("9999-12-31"), "9999-12-31"}, {QDate(2024, 2, 29), "2024-02-29"},
        {str("20240229"), "2024-02-29"}},
       {str("2023-02-29"), str("20230229"), str("0000-01-01"), str("2024-13-01"), str("tomorrow"),
        QDate(10000, 1, 1), QDate(0, 1, 1), QDate()},
       "BORN holds dates from 0001-01-01 to 9999-12-31 (year-month-day)."},
      {"logical", Kind::Dbase3, "OK",
       {{str("T"), true}, {str("no"), false}, {true, true}, {false, false}, {str("Yes"), true}, {str("Y"), true},
        {str("n"), false}},
       {str("maybe"), str("TT"), str("2"), qlonglong(2)},
       "OK holds True or False."},
      {"memo, whatever its length, in the table's code page", Kind::Dbase3, "NOTES",
       {{QString(3000, u'm') + str("\r\nÄ"), QString(3000, u'm') + str("\r\nÄ")}},
       {str("snow \u2603")},
       "NOTES: the text holds characters that code page CP1252 cannot store."},
      {"integer", Kind::VisualFoxPro, "COUNT",
       {{str("2147483647"), 2147483647.0}, {str("-2147483648"), -2147483648.0}, {3.0, 3}},
       {str("2147483648"), str("-2147483649"), str("1.5"), 1.5, qlonglong(3000000000LL), 4294967296.0},
       "COUNT holds whole numbers from -2147483648 to 2147483647."},
      {"currency, to four decimals", Kind::VisualFoxPro, "COST",
       {{str("922337203685477.5807"), "922337203685477.5807"},
        {str("-922337203685477.5808"), "-922337203685477.5808"},
        {1.5, "1.5"},
        {str("0.0001"), "0.0001"}},
       {str("922337203685477.5808"), str("-922337203685477.5809"), str("999999999999999"),
        str("1.23456"), 1.23456, str("0.00001"), inf},
       "COST holds numbers from -922337203685477.5808 to 922337203685477.5807 with at most 4 decimals."},
      {"double", Kind::VisualFoxPro, "SHARE",
       {{str("1.7976931348623157e308"), 1.7976931348623157e308}, {str("-0.1"), -0.1}, {0.1, 0.1}},
       {str("1e309"), str("abc"), inf, std::nan("")},
       "SHARE holds numbers."},
      {"date and time", Kind::VisualFoxPro, "STAMP",
       {{str("9999-12-31 23:59:59"), "9999-12-31T23:59:59"},
        {str("0001-01-01 00:00:00"), "0001-01-01T00:00:00"},
        {QDateTime(QDate(2024, 2, 29), QTime(12, 34, 56)), "2024-02-29T12:34:56"},
        {str("2001-02-04 04:05:06.789"), "2001-02-04T04:05:06.789000"}},
       {str("2023-02-29 10:00:00"), str("2024-01-01 25:00:00"), str("2024-01-01 23:60:00"), str("10000-01-01 00:00:00"),
        str("0000-12-31 00:00:00"), str("yesterday"), QDateTime()},
       "STAMP holds dates and times from 0001-01-01 00:00:00 to 9999-12-31 23:59:59."},
  };
  return all;
}

// The type name comes first because the text "1.5" and the double 1.5 would otherwise look the
// same in a failure message.
std::string shown(const QVariant& v) {
  return (QString::fromLatin1(v.typeName()) + u' ' + v.toString()).toStdString();
}

class DbfRanges : public ::testing::Test {
 protected:
  QTemporaryDir dir;
};

}  // namespace

TEST_F(DbfRanges, AValueOutsideItsFieldIsRefusedByNameAndNothingIsWritten) {
  for (const RangeCase& c : rangeCases()) {
    SCOPED_TRACE(c.what);
    // Each case works in a folder of its own inside the fixture's directory, since both writers
    // use the same file names. QTemporaryDir replaces the XXXXXX with a unique ending.
    QTemporaryDir folder(dir.filePath(QStringLiteral("refused-XXXXXX")));
    const Written w = c.kind == Kind::Dbase3 ? writeDbase3(folder.path()) : writeVisualFoxPro(folder.path());
    dbf::Table t;
    ASSERT_TRUE(t.open(w.table, fixedClock())) << t.errorString().toStdString();
    // On a read-only table every change would be refused, and the refusals below would say nothing
    // about the ranges.
    ASSERT_FALSE(t.isReadOnly()) << t.readOnlyReason().toStdString();
    const int field = t.fieldIndex(QString::fromLatin1(c.field));
    const int notes = t.fieldIndex(QStringLiteral("NOTES"));
    ASSERT_GE(field, 0);
    for (const QVariant& value : c.refused) {
      SCOPED_TRACE(shown(value));
      // Both files are read again for each value, so a stray write is reported against the value
      // that caused it.
      const QByteArray table = readFile(w.table);
      const QByteArray memo = readFile(w.memo);
      const quint32 count = t.recordCount();
      QString why;
      // validate() gives its reason through the pointer, while a refused update or append leaves
      // it in errorString(). All three must say the same.
      EXPECT_FALSE(t.validate({{field, value}}, &why));
      EXPECT_EQ(why.toStdString(), c.message);
      // With a memo beside it in the same change, so that a memo written first would show.
      dbf::Changes changes{{field, value}};
      // When NOTES is the field under test it already holds the refused text, and inserting here
      // would replace that with a text that can be stored.
      if (field != notes) changes.insert(notes, QStringLiteral("a new memo"));
      EXPECT_FALSE(t.updateRecord(0, changes));
      EXPECT_EQ(t.errorString().toStdString(), c.message);
      EXPECT_FALSE(t.appendRecord(changes));
      EXPECT_EQ(t.errorString().toStdString(), c.message);
      // A refused append must not raise the count held in memory either, which comparing the files
      // alone would not show.
      EXPECT_EQ(t.recordCount(), count);
      EXPECT_TRUE(readFile(w.table) == table) << "the table changed";
      EXPECT_TRUE(readFile(w.memo) == memo) << "the memo file changed";
    }
  }
}

TEST_F(DbfRanges, AValueAtTheEdgeOfItsFieldIsWrittenExactly) {
  for (const RangeCase& c : rangeCases()) {
    SCOPED_TRACE(c.what);
    QTemporaryDir folder(dir.filePath(QStringLiteral("accepted-XXXXXX")));
    const Written w = c.kind == Kind::Dbase3 ? writeDbase3(folder.path()) : writeVisualFoxPro(folder.path());
    {
      // The inner block ends the table's life before dbfread opens the file, so what is read back
      // is what was left on disk.
      dbf::Table t;
      ASSERT_TRUE(t.open(w.table, fixedClock())) << t.errorString().toStdString();
      const int field = t.fieldIndex(QString::fromLatin1(c.field));
      ASSERT_GE(field, 0);
      for (const Accepted& a : c.accepted)
        ASSERT_TRUE(t.appendRecord({{field, a.value}})) << shown(a.value) << ": " << t.errorString().toStdString();
    }
    const QJsonArray live = dbfread(w.table)[QStringLiteral("live")].toArray();
    // The one extra is the record the writer put there. The values were appended in order, so
    // accepted value i is found at live record i + 1.
    ASSERT_EQ(live.size(), c.accepted.size() + 1);
    for (int i = 0; i < c.accepted.size(); ++i) {
      const Accepted& a = c.accepted[i];
      const QJsonValue read = live[i + 1].toObject()[QString::fromLatin1(c.field)];
      // JSON values are equal only if their types are too: a number read back as text fails even
      // when its digits are right.
      EXPECT_EQ(read, a.read) << shown(a.value) << " read back as "
                              << QJsonDocument(QJsonArray{read}).toJson(QJsonDocument::Compact).toStdString();
    }
  }
}

// dBase keeps a number as its text: a minus zero typed is stored with its sign, as "-0.00", where
// the width has room for it, and read back so; a plain zero stays unsigned.
TEST_F(DbfRanges, AMinusZeroKeepsItsSign) {
  const struct {
    const char* field;
    QVariant typed;
    // The field's exact bytes, padded on the left to six for PRICE and four for QTY. A minus
    // survives, whereas the plus of "+0" is dropped.
    const char* stored;
  } cases[] = {
      {"PRICE", str("-0"), " -0.00"}, {"PRICE", str("-0.00"), " -0.00"}, {"PRICE", -0.0, " -0.00"},
      {"PRICE", str("0"), "  0.00"},  {"QTY", str("-0"), "  -0"},        {"QTY", str("+0"), "   0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " " + shown(c.typed));
    QTemporaryDir folder(dir.filePath(QStringLiteral("zero-XXXXXX")));
    const Written w = writeDbase3(folder.path());
    dbf::Table t;
    ASSERT_TRUE(t.open(w.table, fixedClock())) << t.errorString().toStdString();
    const int field = t.fieldIndex(QString::fromLatin1(c.field));
    ASSERT_TRUE(t.updateRecord(0, {{field, c.typed}})) << t.errorString().toStdString();
    QByteArray raw;
    ASSERT_TRUE(t.readRecord(0, &raw));
    const dbf::Field& f = t.fields()[field];
    // The raw record is cut at the field's offset and length, so the padding is checked too;
    // text() below gives the same value without it.
    EXPECT_EQ(raw.mid(f.offset, f.length).toStdString(), c.stored);
    EXPECT_EQ(t.text(raw.constData(), field).toStdString(), QByteArray(c.stored).trimmed().toStdString());
    t.close();
    // The sign is checked in the bytes above. Here -0.0 == 0.0 holds, so the comparison accepts a
    // zero of either sign.
    const QJsonValue read = dbfread(w.table)[QStringLiteral("live")].toArray()[0].toObject()[QString::fromLatin1(c.field)];
    // dbfread reads it as a number (its sign does not survive the JSON between us).
    EXPECT_TRUE(read.isDouble() && read.toDouble() == 0.0) << read.toVariant().toString().toStdString();
  }
}

// A date and time shows its fraction of a second where it has one, so changing its day in the
// text keeps the milliseconds; a whole second shows none.
TEST_F(DbfRanges, ADateAndTimeShowsItsFractionSoAnEditOfItsDayKeepsIt) {
  const Written w = writeVisualFoxPro(dir.path());
  dbf::Table t;
  ASSERT_TRUE(t.open(w.table, fixedClock())) << t.errorString().toStdString();
  const int stamp = t.fieldIndex(QStringLiteral("STAMP"));
  // The appended records become numbers 1 and 2, after the writer's record 0. They differ only in
  // the 789 milliseconds.
  ASSERT_TRUE(t.appendRecord({{stamp, QDateTime(QDate(2001, 2, 3), QTime(4, 5, 6, 789))}}));
  ASSERT_TRUE(t.appendRecord({{stamp, QDateTime(QDate(2001, 2, 3), QTime(4, 5, 6))}}));
  QByteArray raw;
  QStringList texts;
  for (quint32 r : {1u, 2u}) {
    ASSERT_TRUE(t.readRecord(r, &raw));
    texts << t.text(raw.constData(), stamp);
  }
  EXPECT_EQ(texts, QStringList({str("2001-02-03 04:05:06.789"), str("2001-02-03 04:05:06")}));
  for (quint32 r : {1u, 2u}) {
    QString edited = texts[int(r - 1)];
    // "2001-02-" takes positions 0 to 7, so the two digits of the day begin at 8. The first text
    // becomes "2001-02-04 04:05:06.789".
    edited.replace(8, 2, QStringLiteral("04"));  // the day, as a user changes it
    // The whole text is parsed and stored again. A fraction missing from it would be written as
    // zero, losing the milliseconds though only the day was changed.
    ASSERT_TRUE(t.updateRecord(r, {{stamp, edited}})) << t.errorString().toStdString();
  }
  t.close();
  const QJsonArray live = dbfread(w.table)[QStringLiteral("live")].toArray();
  ASSERT_EQ(live.size(), 3);
  // dbfread's side writes the fraction as six digits of microseconds, so .789 becomes .789000, and
  // leaves it out for a whole second, as in the next line.
  EXPECT_EQ(live[1].toObject()["STAMP"].toString().toStdString(), "2001-02-04T04:05:06.789000");
  EXPECT_EQ(live[2].toObject()["STAMP"].toString().toStdString(), "2001-02-04T04:05:06");
}
