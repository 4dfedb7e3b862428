// Table headers laid out as other programs write them: Clipper's and FoxPro's character fields
// wider than 255, fields that do not fill the record, and dBase 7's 48-byte field descriptors.
// A layout the engine could misread is never written.
#include <gtest/gtest.h>

#include <QDir>
#include <QJsonArray>
#include <QTemporaryDir>

#include "platform/dbf/Table.h"
#include "tests/platform/dbf/DbfBuilder.h"
#include "tests/platform/dbf/DbfTestHelpers.h"
#include "tests/support/TestFiles.h"

using namespace dbf_testing;
using testing_support::readFile;
using testing_support::writeFile;

namespace {

// Each test gets its own directory, so file names need to differ only within a test.
class DbfLayout : public ::testing::Test {
 protected:
  QTemporaryDir dir;
};

}  // namespace

TEST_F(DbfLayout, CharacterFieldsWiderThan255AreReadAndEditedWhereTheyAre) {
  // 297 characters, so the closing words lie past byte 255 and are lost if the width is cut to one
  // byte.
  const QByteArray longText = QByteArray(290, 'L') + "the end";
  // Both a plain dBase version byte and a FoxPro one must accept such widths.
  for (quint8 version : {quint8(0x03), quint8(0xF5)}) {
    SCOPED_TRACE(version);
    TableSpec s;
    s.version = version;
    s.language = 0x03;
    // 300 is 1 * 256 + 44. An engine that took the low byte alone would see a width of 44 and look
    // for CITY inside the long text, so the fields after the wide one are checked as well.
    s.fields = {{"LONGTEXT", 'C', 300}, {"CITY", 'C', 10}, {"QTY", 'N', 5}};
    s.records = {record(s, {longText, "Paris", right("12", 5)}),
                 record(s, {"short", "Oslo", right("3", 5)})};
    const QString path = dir.filePath(QStringLiteral("wide%1.dbf").arg(version));
    writeFile(path, buildTable(s));
    {
      dbf::Table t;
      ASSERT_TRUE(t.open(path, fixedClock())) << t.errorString().toStdString();
      EXPECT_FALSE(t.isReadOnly()) << t.readOnlyReason().toStdString();
      ASSERT_EQ(t.fields().size(), 3);
      EXPECT_EQ(t.fields()[0].length, 300);
      EXPECT_EQ(textsOf(t, 0), QStringList({QString::fromLatin1(longText), "Paris", "12"}));
      EXPECT_EQ(textsOf(t, 1), QStringList({"short", "Oslo", "3"}));
      // The first edit writes behind the wide field, the second fills all 300 bytes of it. A wrong
      // offset in either would damage a neighbour, which dbfread would show below.
      ASSERT_TRUE(t.updateRecord(0, {{1, QStringLiteral("Rome")}})) << t.errorString().toStdString();
      ASSERT_TRUE(t.updateRecord(1, {{0, QString(300, u'w')}})) << t.errorString().toStdString();
    }
    const QJsonArray live = dbfread(path)["live"].toArray();
    ASSERT_EQ(live.size(), 2);
    EXPECT_EQ(live[0].toObject()["LONGTEXT"].toString(), QString::fromLatin1(longText));
    EXPECT_EQ(live[0].toObject()["CITY"].toString(), "Rome");
    EXPECT_EQ(live[0].toObject()["QTY"].toInt(), 12);
    EXPECT_EQ(live[1].toObject()["LONGTEXT"].toString(), QString(300, u'w'));
    EXPECT_EQ(live[1].toObject()["CITY"].toString(), "Oslo");
  }
}

TEST_F(DbfLayout, JunkInACharacterFieldsDecimalsIsNotReadAsItsWidth) {
  // Older writers leave a number there; the widths that fill the record are the ones meant.
  TableSpec s;
  // Read as the high byte of a width, the 2 would make NAME 2 * 256 + 10 = 522 bytes wide. The
  // record has only 1 + 10 + 4 = 15 bytes, which the plain widths fill exactly, so there is no
  // doubt left and the table stays writable.
  s.fields = {{"NAME", 'C', 10, 2}, {"QTY", 'N', 4}};
  s.records = {record(s, {"Anna", right("7", 4)})};
  const QString path = dir.filePath(QStringLiteral("junk.dbf"));
  writeFile(path, buildTable(s));
  dbf::Table t;
  ASSERT_TRUE(t.open(path, fixedClock())) << t.errorString().toStdString();
  EXPECT_FALSE(t.isReadOnly()) << t.readOnlyReason().toStdString();
  EXPECT_EQ(t.fields()[0].length, 10);
  EXPECT_EQ(textsOf(t, 0), QStringList({"Anna", "7"}));
}

TEST_F(DbfLayout, FieldsThatDoNotFillTheRecordOpenReadOnlyWithTheReason) {
  TableSpec s;
  s.fields = {{"NAME", 'C', 8}, {"QTY", 'N', 4}};
  // Three bytes that belong to no field follow each record's values.
  s.records = {record(s, {"Anna", right("7", 4)}) + "XYZ", record(s, {"Bo", right("8", 4)}) + "XYZ"};
  QByteArray bytes = buildTable(s);
  // The fields and the deleted flag come to 13 bytes, while the header now says 16. Only the low
  // byte needs setting, as 16 fits in it.
  bytes[10] = char(1 + 8 + 4 + 3);  // the record as long as the records written
  const QString path = dir.filePath(QStringLiteral("gap.dbf"));
  writeFile(path, bytes);
  dbf::Table t;
  ASSERT_TRUE(t.open(path, fixedClock())) << t.errorString().toStdString();
  EXPECT_TRUE(t.isReadOnly());
  EXPECT_TRUE(t.readOnlyReason().contains("fill 13 bytes")) << t.readOnlyReason().toStdString();
  EXPECT_TRUE(t.readOnlyReason().contains("16 bytes")) << t.readOnlyReason().toStdString();
  // The second record is the telling one: it is found only by stepping 16 bytes from the first,
  // not the 13 that the fields fill.
  EXPECT_EQ(textsOf(t, 1), QStringList({"Bo", "8"}));
  EXPECT_FALSE(t.updateRecord(0, {{1, QStringLiteral("9")}}));
  EXPECT_EQ(readFile(path), bytes);
}

namespace {

// A dBase 7 table: a 68-byte header (the language driver's name at 32), 48-byte descriptors
// (name 32 bytes, type, width, decimals), then records as in every version.
struct Dbase7Field {
  // At most 32 bytes, the room before the type in a descriptor; a shorter name is followed by
  // zeros.
  QByteArray name;
  char type;
  // Stored in a single byte, so widths here end at 255.
  int length;
  int decimals = 0;
};

// Lays the table out by hand from the fields and finished records. Each record must already be as
// long as the deleted flag and the widths together, because nothing here pads or checks it.
QByteArray dbase7Table(quint8 version, const QList<Dbase7Field>& fields, const QList<QByteArray>& records) {
  // The extra byte is the mark that ends the descriptors. Seven fields give 68 + 336 + 1 = 405,
  // stored low byte first as 95 01 in hex.
  const int headerLength = 68 + 48 * int(fields.size()) + 1;
  // Starts at one for the deleted flag.
  int recordLength = 1;
  for (const auto& f : fields) recordLength += f.length;
  QByteArray b(headerLength, '\0');
  b[0] = char(version);
  b[1] = char(124);
  b[2] = 1;
  b[3] = 2;
  // Only the low byte of the count is set, so this holds for up to 255 records.
  b[4] = char(records.size());
  b[8] = char(headerLength & 0xFF);
  b[9] = char(headerLength >> 8);
  b[10] = char(recordLength & 0xFF);
  b[11] = char(recordLength >> 8);
  b.replace(32, 8, "DBWINUS0");
  for (int i = 0; i < fields.size(); ++i) {
    const int at = 68 + 48 * i;
    // Replaces as many bytes as the name has, so the array keeps its size and the offsets after it
    // stay right.
    b.replace(at, fields[i].name.size(), fields[i].name);
    b[at + 32] = fields[i].type;
    b[at + 33] = char(fields[i].length);
    b[at + 34] = char(fields[i].decimals);
  }
  b[headerLength - 1] = 0x0D;
  for (const QByteArray& r : records) b += r;
  return b + '\x1A';
}

// Writes the low bytes of v, highest first: be(5, 4) gives 00 00 00 05. With more than 8 bytes the
// shift would go past the 64 bits of v.
QByteArray be(quint64 v, int bytes) {
  QByteArray b(bytes, '\0');
  for (int i = 0; i < bytes; ++i) b[bytes - 1 - i] = char((v >> (8 * i)) & 0xFF);
  return b;
}

}  // namespace

TEST_F(DbfLayout, Dbase7TablesAreReadFromTheirOwnDescriptorsAndNeverWritten) {
  const QList<Dbase7Field> fields = {{"CUSTOMER_NAME_LONGER_THAN_TEN", 'C', 20},
                                     {"QTY", 'N', 6},
                                     {"BORN", 'D', 8},
                                     {"OK", 'L', 1},
                                     {"COUNT", 'I', 4},
                                     {"RATE", 'O', 8},
                                     {"NOTES", 'M', 10}};
  // I: big-endian with the sign bit flipped (-5); O: a positive double with its sign bit set.
  const QByteArray count = be(quint32(-5) ^ 0x80000000u, 4);
  // 4004000000000000 is the bit pattern of 2.5, so the stored bytes begin with C0 04.
  const QByteArray rate = be(0x4004000000000000ull | (quint64(1) << 63), 8);
  QList<quint32> blocks;
  // The memo file is built first because the record needs the number of the block its memo starts
  // in.
  const QByteArray memo = buildDbt4({"first memo"}, 512, &blocks);
  const QByteArray r1 = " " + QByteArray("Anna").leftJustified(20) + right("12", 6) + "20010203" + "T" +
                        count + rate + right(QByteArray::number(blocks[0]), 10);
  // Zero bytes in COUNT and RATE stand for blank fields. Decoded like other numbers, four zero
  // bytes would become -2147483648, so the engine has to recognise them before it flips the sign
  // bit.
  const QByteArray r2 = " " + QByteArray("Bo").leftJustified(20) + right("-3", 6) + "        " + "F" +
                        QByteArray(4, '\0') + QByteArray(8, '\0') + QByteArray(10, ' ');
  const QByteArray bytes = dbase7Table(0x8C, fields, {r1, r2});
  const QString path = dir.filePath(QStringLiteral("seven.dbf"));
  writeFile(path, bytes);
  writeFile(dir.filePath(QStringLiteral("seven.dbt")), memo);

  dbf::Table t;
  ASSERT_TRUE(t.open(path, fixedClock())) << t.errorString().toStdString();
  EXPECT_TRUE(t.isReadOnly());
  EXPECT_TRUE(t.readOnlyReason().contains("dBase 7")) << t.readOnlyReason().toStdString();
  ASSERT_EQ(t.fields().size(), 7);
  // The name has 29 characters, far more than the older 32-byte descriptors hold, so it comes out
  // whole only if the 48-byte ones are used.
  EXPECT_EQ(t.fields()[0].name, "CUSTOMER_NAME_LONGER_THAN_TEN");
  EXPECT_EQ(textsOf(t, 0), QStringList({"Anna", "12", "2001-02-03", "T", "-5", "2.5", "first memo"}));
  EXPECT_EQ(textsOf(t, 1), QStringList({"Bo", "-3", "", "F", "", "", ""}));
  QByteArray raw;
  ASSERT_TRUE(t.readRecord(0, &raw));
  // The value must be a number as well as look like one, so its type is compared too.
  EXPECT_EQ(t.value(raw.constData(), 4), QVariant(qlonglong(-5)));
  EXPECT_DOUBLE_EQ(t.value(raw.constData(), 5).toDouble(), 2.5);
  EXPECT_FALSE(t.updateRecord(0, {{1, QStringLiteral("13")}}));
  EXPECT_FALSE(t.appendRecord({}));
  EXPECT_EQ(readFile(path), bytes);

  // Without a memo field (version 0x04) the same.
  const QByteArray plain = dbase7Table(0x04, {{"NAME", 'C', 6}}, {" Zed   "});
  writeFile(path, plain);
  dbf::Table again;
  ASSERT_TRUE(again.open(path)) << again.errorString().toStdString();
  EXPECT_TRUE(again.isReadOnly());
  EXPECT_TRUE(again.readOnlyReason().contains("dBase 7")) << again.readOnlyReason().toStdString();
  EXPECT_EQ(textsOf(again, 0), QStringList({"Zed"}));
}
