// FoxPro tables: FoxPro 2 with ".fpt" memos, Visual FoxPro with its binary types, NULL flags and
// autoincrementing fields. Edits are written the format's own way and read back by dbfread.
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

// Collects the text of each field in one record, hidden ones such as the null flags included, so
// expected lists need an entry for those too. A record that cannot be read gives an empty list,
// which fails a comparison with a full one; callers that take last() or [1] need a record that can
// be read.
QStringList foxTexts(const dbf::Table& t, quint32 record) {
  QByteArray raw;
  QStringList out;
  if (!t.readRecord(record, &raw)) return out;
  for (int f = 0; f < t.fields().size(); ++f) out << t.text(raw.constData(), f);
  return out;
}

// Reads four bytes high byte first, as the memo file's header and block headers store numbers: 00
// 00 00 96 gives 150. The cast to quint8 matters where char is signed, since 0x96 would otherwise
// be widened with its sign and spoil the upper bytes. The caller must make sure that at + 3 lies
// inside the array.
quint32 beAt(const QByteArray& b, qsizetype at) {
  quint32 v = 0;
  for (int i = 0; i < 4; ++i) v = (v << 8) | quint8(b[at + i]);
  return v;
}

// The low-byte-first counterpart for numbers in the table's own header: it starts at the last byte
// and works down, so 09 00 00 00 gives 9. The index has to be signed, because the loop ends when
// it reaches -1.
quint32 leAt(const QByteArray& b, qsizetype at) {
  quint32 v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | quint8(b[at + i]);
  return v;
}

// Googletest builds a new fixture object for each test, so each one starts with an empty directory
// that is removed with the object.
class DbfFoxPro : public ::testing::Test {
 protected:
  QTemporaryDir dir;
};

}  // namespace

TEST_F(DbfFoxPro, FoxProTwoMemosGoIntoTheFptAtItsOwnBlockSize) {
  // The three runs share one directory, so the block size goes into the file names to keep them
  // apart.
  for (int blockSize : {64, 32, 512}) {
    SCOPED_TRACE(blockSize);
    const QString path = writeFoxSample(dir.path(), QStringLiteral("fox%1").arg(blockSize), blockSize);
    const QString fptPath = dir.filePath(QStringLiteral("FOX%1.FPT").arg(blockSize));
    // Taken before any edit: this is the block where the first new memo must land, and the edits
    // below move the number on.
    const quint32 next = beAt(readFile(fptPath), 0);
    // With its 8-byte header this memo takes 158 bytes: three blocks of 64, five of 32, or a
    // single one of 512.
    const QString longMemo(150, u'm');
    {
      // The table lives only in this scope, so it is gone before the files are read back and given
      // to dbfread.
      dbf::Table t;
      ASSERT_TRUE(t.open(path, fixedClock())) << t.errorString().toStdString();
      EXPECT_FALSE(t.isReadOnly()) << t.readOnlyReason().toStdString();
      EXPECT_EQ(foxTexts(t, 0).last(), "first memo");
      ASSERT_TRUE(t.updateRecord(0, {{0, QString::fromUtf8("Ännä")}, {5, QStringLiteral("edited memo")}}))
          << t.errorString().toStdString();
      ASSERT_TRUE(t.appendRecord({{0, QStringLiteral("Added")}, {1, QStringLiteral("7")}, {5, longMemo}}))
          << t.errorString().toStdString();
      // This leaves the first and the added record live. The deleted list grows to two, and the
      // record deleted here must still lead to its memo.
      ASSERT_TRUE(t.deleteRecord(2));
    }
    // Each memo: its type (1, text) and length big-endian, then the bytes, padded to whole blocks
    // of the header's size; the header's next free block (big-endian) moves past them.
    const QByteArray fpt = readFile(fptPath);
    // Blocks are counted from the start of the file, header included, so a block's number times
    // the block size is its byte offset.
    const qsizetype first = qsizetype(next) * blockSize;
    EXPECT_EQ(beAt(fpt, first), 1u);
    EXPECT_EQ(beAt(fpt, first + 4), 11u);
    EXPECT_EQ(fpt.mid(first + 8, 11), "edited memo");
    // Rounds header and text up to whole blocks. The 19 bytes of "edited memo" give (19 + 63) / 64
    // = 1 block of 64, and the 158 bytes of the long memo give (158 + 63) / 64 = 3, so the next
    // free block ends up at next + 4.
    const quint32 second = next + quint32((8 + 11 + blockSize - 1) / blockSize);
    EXPECT_EQ(beAt(fpt, qsizetype(second) * blockSize + 4), 150u);
    const quint32 end = second + quint32((8 + 150 + blockSize - 1) / blockSize);
    EXPECT_EQ(beAt(fpt, 0), end);
    // The last memo has to be padded as well: without that the file would end inside the block
    // before the next free one.
    EXPECT_EQ(fpt.size(), qsizetype(end) * blockSize);
    // The edits must leave the header's block size alone, since the block numbers in the records
    // are only right for that size.
    EXPECT_EQ(quint8(fpt[6]) * 256 + quint8(fpt[7]), blockSize);

    const QJsonObject read = dbfread(path);
    const QJsonArray live = read["live"].toArray();
    ASSERT_EQ(live.size(), 2);
    EXPECT_EQ(live[0].toObject()["NAME"].toString(), QString::fromUtf8("Ännä"));
    EXPECT_EQ(live[0].toObject()["NOTES"].toString(), "edited memo");
    EXPECT_EQ(live[1].toObject()["NAME"].toString(), "Added");
    EXPECT_EQ(live[1].toObject()["QTY"].toInt(), 7);
    EXPECT_EQ(live[1].toObject()["NOTES"].toString(), longMemo);
    const QJsonArray deleted = read["deleted"].toArray();
    ASSERT_EQ(deleted.size(), 2);
    EXPECT_EQ(deleted[1].toObject()["NOTES"].toString(), "second\r\nmemo");
  }
}

TEST_F(DbfFoxPro, AVisualFoxProTableMadeElsewhereIsEditedInItsOwnTypes) {
  const QString path = dir.filePath(QStringLiteral("made_vfp.dbf"));
  // The table comes from a script and not from the builder, so the engine is tried on a file its
  // own test helpers did not lay out. The script is found through SUITE_SOURCE_DIR, which must
  // name the source tree.
  const QString script =
      qEnvironmentVariable("SUITE_SOURCE_DIR") + QStringLiteral("/tests/platform/dbf/dbf_make.py");
  QByteArray err;
  ASSERT_EQ(testing_support::runProgram(QStringLiteral("/usr/bin/python3"), {script, path, QStringLiteral("vfp")},
                                        nullptr, &err),
            0)
      << err.toStdString();
  {
    dbf::Table t;
    ASSERT_TRUE(t.open(path, fixedClock())) << t.errorString().toStdString();
    EXPECT_FALSE(t.isReadOnly()) << t.readOnlyReason().toStdString();
    // Fields: NAME BORN QTY PRICE STAMP RATIO OK NOTES, then the hidden _NullFlags.
    EXPECT_EQ(foxTexts(t, 0), QStringList({QString::fromUtf8("Zoë"), "2001-02-03", "12", "3.2500",
                                           "2001-02-03 04:05:06", "0.1", "T", "memo one\r\nline two", ""}));
    // The second record covers the blanks: date, timestamp and memo without a value read as empty
    // text, while its false logical still reads as F.
    EXPECT_EQ(foxTexts(t, 1), QStringList({"", "", "-4", "0.5000", "", "2.5", "F", "", ""}));
    QString why;
    // QTY is a signed 32-bit integer that ends at 2147483647, so 3000000000 has to be refused and
    // not wrapped round.
    EXPECT_FALSE(t.validate({{2, QStringLiteral("3000000000")}}, &why));
    EXPECT_TRUE(why.startsWith("QTY")) << why.toStdString();
    // PRICE keeps four decimals; a fifth is refused and not rounded away.
    EXPECT_FALSE(t.validate({{3, QStringLiteral("1.23456")}}, &why));
    EXPECT_TRUE(why.startsWith("PRICE")) << why.toStdString();
    EXPECT_FALSE(t.validate({{4, QStringLiteral("yesterday")}}, &why));
    ASSERT_TRUE(t.updateRecord(1, {{0, QStringLiteral("Bob")},
                                   {2, QStringLiteral("7")},
                                   {3, QStringLiteral("-12.3456")},
                                   {4, QStringLiteral("2026-12-16 10:30:00")},
                                   {5, QStringLiteral("0.25")},
                                   {7, QStringLiteral("new memo")}}))
        << t.errorString().toStdString();
    // The lowest 32-bit integer marks the other end of QTY's range, and 1e-3 shows that a double
    // may be typed with an exponent. The hidden flags field is left out and is checked below.
    ASSERT_TRUE(t.appendRecord({{0, QStringLiteral("Added")},
                                {1, QStringLiteral("2026-12-16")},
                                {2, QStringLiteral("-2147483648")},
                                {3, QStringLiteral("1.5")},
                                {4, QStringLiteral("2026-12-16 08:00:00")},
                                {5, QStringLiteral("1e-3")},
                                {6, QStringLiteral("T")},
                                {7, QStringLiteral("appended memo")}}))
        << t.errorString().toStdString();
  }
  const QJsonArray live = dbfread(path)["live"].toArray();
  ASSERT_EQ(live.size(), 3);
  const QJsonObject bob = live[1].toObject();
  EXPECT_EQ(bob["NAME"].toString(), "Bob");
  EXPECT_EQ(bob["QTY"].toInt(), 7);
  EXPECT_EQ(bob["PRICE"].toString(), "-12.3456");
  EXPECT_EQ(bob["STAMP"].toString(), "2026-12-16T10:30:00");
  EXPECT_DOUBLE_EQ(bob["RATIO"].toDouble(), 0.25);
  EXPECT_EQ(bob["NOTES"].toString(), "new memo");
  const QJsonObject added = live[2].toObject();
  EXPECT_EQ(added["NAME"].toString(), "Added");
  EXPECT_EQ(added["BORN"].toString(), "2026-12-16");
  EXPECT_EQ(added["QTY"].toDouble(), -2147483648.0);
  EXPECT_EQ(added["PRICE"].toString(), "1.5");
  EXPECT_EQ(added["STAMP"].toString(), "2026-12-16T08:00:00");
  EXPECT_DOUBLE_EQ(added["RATIO"].toDouble(), 0.001);
  EXPECT_TRUE(added["OK"].toBool());
  EXPECT_EQ(added["NOTES"].toString(), "appended memo");
  // An added record with no NULL in it must carry a flags byte of zero, not a blank one.
  EXPECT_EQ(added["_NULLFLAGS"].toString(), QString(QChar(0)));
  // The first record is as it was.
  EXPECT_EQ(live[0].toObject()["NOTES"].toString(), "memo one\r\nline two");
  // The engine shows four decimals, 3.2500, where dbfread's value comes back as 3.25: the same
  // amount in another form.
  EXPECT_EQ(live[0].toObject()["PRICE"].toString(), "3.25");
}

TEST_F(DbfFoxPro, NullFlagsAutoNumbersAndFieldsWeCannotWrite) {
  // ID numbers itself (next 5, step 2); NOTE may be NULL; NICK is a Varchar (its length bit
  // comes first, then NOTE's null bit); PIC is a General field.
  TableSpec s;
  s.version = 0x32;
  s.language = 0x03;
  // After name, type, length and decimals come the field's flags, then the next number and the
  // step for ID.
  s.fields = {{"ID", 'I', 4, 0, 0x0C, 5, 2},
              {"NICK", 'V', 6},
              {"NOTE", 'C', 8, 0, 0x02},
              {"PIC", 'G', 4},
              {"_NullFlags", '0', 1, 0, 0x05}};
  // The length 6 is given because the text holds zero bytes, at which a plain C string would end.
  // The last byte, 2, is the length of "ab" and counts only while NICK's length bit is set.
  QByteArray nick("ab\0\0\0\x02", 6);
  // Flags byte 3 sets bit 0, NICK's length bit, and bit 1, NOTE's null bit. In the second record
  // both are clear: "sixsix" fills all six bytes, so it has no room for a length byte and needs
  // none.
  s.records = {record(s, {le32Bytes(1), nick, "", le32Bytes(0), QByteArray(1, '\x03')}),
               record(s, {le32Bytes(3), "sixsix", "kept", le32Bytes(0), QByteArray(1, '\0')})};
  const QString path = dir.filePath(QStringLiteral("auto.dbf"));
  writeFile(path, buildTable(s));
  writeFile(dir.filePath(QStringLiteral("auto.fpt")), buildFpt({}));
  {
    dbf::Table t;
    ASSERT_TRUE(t.open(path, fixedClock())) << t.errorString().toStdString();
    EXPECT_FALSE(t.isReadOnly()) << t.readOnlyReason().toStdString();
    QByteArray raw;
    ASSERT_TRUE(t.readRecord(0, &raw));
    EXPECT_EQ(foxTexts(t, 0), QStringList({"1", "ab", "", "", ""}));
    // As text, NULL and an empty field look the same, so only the invalid value tells them apart.
    EXPECT_FALSE(t.value(raw.constData(), 2).isValid());  // NULL
    EXPECT_EQ(foxTexts(t, 1), QStringList({"3", "sixsix", "kept", "", ""}));
    // NOTE, field 2, is the only one that may be edited. For the others the file is compared byte
    // for byte, so an edit that was refused but had already written something would fail here.
    for (int field : {0, 1, 3, 4}) {
      SCOPED_TRACE(field);
      EXPECT_FALSE(t.fields()[field].isWritable());
      const QByteArray before = readFile(path);
      EXPECT_FALSE(t.updateRecord(1, {{field, QStringLiteral("9")}}));
      EXPECT_TRUE(t.errorString().contains("cannot be changed")) << t.errorString().toStdString();
      EXPECT_EQ(readFile(path), before);
    }
    ASSERT_TRUE(t.updateRecord(0, {{2, QStringLiteral("now set")}}));
    // The record is read again because raw still holds the bytes from before the edit.
    ASSERT_TRUE(t.readRecord(0, &raw));
    EXPECT_EQ(t.value(raw.constData(), 2).toString(), "now set");
    EXPECT_EQ(foxTexts(t, 0)[1], "ab");  // the length bit stays
    ASSERT_TRUE(t.appendRecord({{2, QStringLiteral("one")}}));
    // Even with no values given, a record is added and takes its own number.
    ASSERT_TRUE(t.appendRecord({}));
  }
  const QByteArray file = readFile(path);
  // The first field descriptor follows the 32-byte file header, and ID is the first field. Its
  // next number is stored 19 bytes into the descriptor.
  const int idDescriptor = 32;
  EXPECT_EQ(leAt(file, idDescriptor + 19), 9u);  // 5 and 7 handed out
  dbf::Table again;
  ASSERT_TRUE(again.open(path));
  EXPECT_EQ(again.recordCount(), 4u);
  EXPECT_EQ(foxTexts(again, 2), QStringList({"5", "", "one", "", ""}));
  EXPECT_EQ(foxTexts(again, 3), QStringList({"7", "", "", "", ""}));
  const QJsonArray live = dbfread(path)["live"].toArray();
  ASSERT_EQ(live.size(), 4);
  EXPECT_EQ(live[2].toObject()["ID"].toInt(), 5);
  EXPECT_EQ(live[3].toObject()["ID"].toInt(), 7);
  // NOTE's null bit is cleared by the edit, NICK's length bit kept.
  EXPECT_EQ(live[0].toObject()["_NullFlags"].toString(), QString(QChar(1)));
  // The flags byte went from 3 to 1. Had the null bit stayed set, the new text would be in the
  // record but dbfread would still read NULL.
  EXPECT_EQ(live[0].toObject()["NOTE"].toString(), "now set");
}

// NAME is marked as able to be NULL, but no field holds the bit that would say so. The values can
// still be read, so the table opens, but not for editing.
TEST_F(DbfFoxPro, NullBitsWithoutTheirFlagsFieldLeaveTheTableReadOnly) {
  TableSpec s;
  s.version = 0x30;
  s.fields = {{"NAME", 'C', 8, 0, 0x02}};
  s.records = {record(s, {"x"})};
  const QString path = dir.filePath(QStringLiteral("noflags.dbf"));
  writeFile(path, buildTable(s));
  dbf::Table t;
  ASSERT_TRUE(t.open(path));
  EXPECT_TRUE(t.isReadOnly());
  EXPECT_TRUE(t.readOnlyReason().contains("null flags")) << t.readOnlyReason().toStdString();
  EXPECT_EQ(foxTexts(t, 0), QStringList({"x"}));
}
