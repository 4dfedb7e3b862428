/*
 * Tests the dBase engine: opening, decoding, editing, refusing and locking tables, and encoding
 * values. Most of the work follows one path: a TableSpec is built into a file, dbf::Table opens
 * and changes it, and the file is compared with the bytes buildTable gives for the spec changed in
 * the same way. Such a comparison needs fixedClock(), because an edit also writes the date into
 * the header. Other tests let outside programs judge: dbfread and dbview read what the engine
 * wrote, and a Python script writes tables for the engine to read. Tables are closed, by scope or
 * by close(), before another program opens them.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QJsonArray>
#include <QTemporaryDir>

#include "platform/dbf/CodePage.h"
#include "platform/dbf/Table.h"
#include "platform/dbf/Values.h"
#include "tests/platform/dbf/DbfBuilder.h"
#include "tests/platform/dbf/DbfTestHelpers.h"
#include "tests/support/TestFiles.h"

using namespace dbf_testing;
using testing_support::readFile;
using testing_support::writeFile;

namespace {

// A failed read gives a marker text instead of an empty string, so that it cannot pass for a blank
// field in a comparison.
QString textOf(const dbf::Table& t, quint32 record, const char* field, QString* warning = nullptr) {
  QByteArray raw;
  if (!t.readRecord(record, &raw)) return QStringLiteral("<unreadable>");
  return t.text(raw.constData(), t.fieldIndex(QString::fromLatin1(field)), warning);
}

// Replaces the last four characters, so "a/sample.dbf" gives "a/sample.dbt". The path must end in
// a three-letter extension, and the result fits dBase memo files, not FoxPro's .FPT.
QString memoPath(const QString& table) {
  return table.left(table.size() - 4) + QStringLiteral(".dbt");
}

// GoogleTest makes a new fixture for each test, so each test starts in an empty folder that is
// removed with it. Loops inside one test share the folder, which is why many of them put the
// version into the file name.
class DbfTable : public ::testing::Test {
 protected:
  QTemporaryDir dir;
};

}  // namespace

TEST_F(DbfTable, ReadsEveryFieldTypeAndMemoOfBothVersions) {
  for (quint8 version : {quint8(0x83), quint8(0x8B)}) {
    SCOPED_TRACE(version);
    // The version goes into the name as a decimal number, so 0x83 makes "v131.dbf" and 0x8B
    // "v139.dbf", each with its own memo file.
    const QString path = writeSample(dir.path(), QStringLiteral("v%1").arg(version), version);
    dbf::Table t;
    ASSERT_TRUE(t.open(path)) << t.errorString().toStdString();
    EXPECT_FALSE(t.isReadOnly()) << t.readOnlyReason().toStdString();
    EXPECT_EQ(t.recordCount(), 3u);
    EXPECT_EQ(t.header().lastUpdate, QDate(2024, 1, 2));
    ASSERT_EQ(t.fields().size(), 6);
    EXPECT_EQ(t.fields()[2].decimals, 2);
    EXPECT_EQ(textsOf(t, 0), QStringList({"Anna", "12", "3.25", "2001-02-03", "T", "first memo"}));
    // Language driver 0: Windows-1252. "?" is an unset logical.
    EXPECT_EQ(textsOf(t, 2), QStringList({QString::fromUtf8("Zoë"), "-4", "0.50", "1999-12-31", "",
                                          "second\r\nmemo"}));
    // The deleted record is still read like the others, and its blank memo number means no memo,
    // not an error.
    EXPECT_EQ(textOf(t, 1, "NOTES"), "");

    QByteArray raw;
    ASSERT_TRUE(t.readRecord(1, &raw));
    EXPECT_TRUE(dbf::Table::isDeleted(raw));
    ASSERT_TRUE(t.readRecord(2, &raw));
    EXPECT_FALSE(dbf::Table::isDeleted(raw));
    // value() gives typed results where text() gives strings: a number without decimals is an
    // integer, and the unset logical, shown as an empty text, is an invalid QVariant.
    EXPECT_EQ(t.value(raw.constData(), 1), QVariant(qlonglong(-4)));
    EXPECT_DOUBLE_EQ(t.value(raw.constData(), 2).toDouble(), 0.5);
    EXPECT_EQ(t.value(raw.constData(), 3), QVariant(QDate(1999, 12, 31)));
    EXPECT_FALSE(t.value(raw.constData(), 4).isValid());
    // Records are counted from 0, so with three records number 3 is the first that does not exist.
    EXPECT_FALSE(t.readRecord(3, &raw));
  }
}

TEST_F(DbfTable, RefusesDamagedFilesWithAMessage) {
  TableSpec good = sampleSpec(0x03);
  // Without its memo field the table needs no memo file. The ten bytes of NOTES must leave the
  // records too, or they would no longer match the field widths: 45 bytes become 35.
  good.fields.removeLast();
  for (QByteArray& r : good.records) r.chop(10);
  const QByteArray valid = buildTable(good);

  // Bytes 8 and 9 hold the header length, low byte first, so FF 7F says 32767. Bytes 10 and 11
  // hold the record length in the same way. The whole file has only a few hundred bytes.
  QByteArray headerPastFile = valid;
  headerPastFile[8] = char(0xFF);
  headerPastFile[9] = char(0x7F);
  QByteArray recordPastFile = valid;
  recordPastFile[10] = char(0xFF);
  recordPastFile[11] = char(0x7F);
  // Descriptors start at byte 32, and the width is byte 16 of a descriptor, so this changes the
  // first field alone.
  QByteArray fieldPastRecord = valid;
  fieldPastRecord[32 + 16] = char(200);  // NAME wider than the record
  QByteArray zeroWidth = valid;
  zeroWidth[32 + 16] = 0;
  // A record length of 1 has room for the deletion flag but for no field, and a length of 0 not
  // even for the flag.
  QByteArray recordLengthOne = valid;
  recordLengthOne[10] = 1;
  recordLengthOne[11] = 0;
  QByteArray recordLengthZero = valid;
  recordLengthZero[10] = 0;
  recordLengthZero[11] = 0;

  // Each case spoils one thing in an otherwise valid file. The cut at 50 bytes falls inside the
  // first descriptor, which covers bytes 32 to 63.
  const struct {
    const char* name;
    QByteArray bytes;
  } cases[] = {
      {"empty", QByteArray()},
      {"short header", valid.left(10)},
      {"header cut in the descriptors", valid.left(50)},
      {"header length past the file", headerPastFile},
      {"record length past the file", recordPastFile},
      {"field past the record", fieldPastRecord},
      {"field of width 0", zeroWidth},
      {"record length 1", recordLengthOne},
      {"record length 0", recordLengthZero},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = dir.filePath(QStringLiteral("bad.dbf"));
    QFile::remove(path);
    writeFile(path, c.bytes);
    dbf::Table t;
    EXPECT_FALSE(t.open(path));
    // A refused open must leave the object closed and with a message, since the caller has nothing
    // else to show.
    EXPECT_FALSE(t.isOpen());
    EXPECT_FALSE(t.errorString().isEmpty());
  }
  dbf::Table t;
  EXPECT_FALSE(t.open(dir.filePath(QStringLiteral("missing.dbf"))));
  EXPECT_TRUE(t.errorString().contains("missing.dbf"));
  // A path that exists but is a folder is refused just like a missing file.
  EXPECT_FALSE(t.open(dir.path()));
}

// Puts bytes into an existing file without truncating it to nothing first, which some file
// systems answer with a flush to disk: this runs a thousand times.
void overwrite(const QString& path, const QByteArray& bytes) {
  // ReadWrite keeps the old content, so the new bytes are laid over it and the resize then cuts
  // off what a longer earlier version left behind. The ASSERT macros return from this function
  // only, not from the test that calls it.
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadWrite));
  ASSERT_EQ(f.write(bytes), bytes.size());
  ASSERT_TRUE(f.resize(bytes.size()));
}

// Reads every field of every record, memos included, as the grid would.
void readEverything(const dbf::Table& t) {
  // The decoded values are dropped on purpose: with damaged input no particular result is
  // expected, only that each access comes back. Records below recordCount() must be readable, even
  // in a damaged table that was allowed to open.
  QByteArray raw;
  for (quint32 r = 0; r < t.recordCount(); ++r) {
    ASSERT_TRUE(t.readRecord(r, &raw));
    for (int f = 0; f < t.fields().size(); ++f) {
      QString warning;
      t.text(raw.constData(), f, &warning);
      t.value(raw.constData(), f, &warning);
    }
  }
}

TEST_F(DbfTable, EveryCutAndEveryDamagedHeaderByteOpensOrIsRefusedSafely) {
  for (quint8 version : {quint8(0x83), quint8(0x8B)}) {
    SCOPED_TRACE(version);
    const QString path = writeSample(dir.path(), QStringLiteral("cut"), version);
    const QByteArray table = readFile(path);
    const QByteArray memo = readFile(memoPath(path));
    // The cut runs from the empty file to the whole one. A shortened table may open or be refused,
    // depending on where it ends; if it opens, its records must read, and if not, there must be a
    // message.
    for (int cut = 0; cut <= table.size(); ++cut) {
      overwrite(path, table.left(cut));
      dbf::Table t;
      if (t.open(path))
        readEverything(t);
      else
        EXPECT_FALSE(t.errorString().isEmpty());
    }
    overwrite(path, table);
    // Here the table is whole and only the memo file is shortened, so the table has to open at
    // each length. Steps of 7 bytes place the cuts at changing positions within the blocks.
    for (int cut = 0; cut <= memo.size(); cut += 7) {
      overwrite(memoPath(path), memo.left(cut));
      dbf::Table t;
      ASSERT_TRUE(t.open(path));
      readEverything(t);
    }
    overwrite(memoPath(path), memo);
    // The fixed header, six descriptors of 32 bytes and the terminator: 32 + 192 + 1 = 225 bytes.
    const int headerLength = 32 + 32 * 6 + 1;
    for (int at = 0; at < headerLength; ++at) {
      // The three values are zero, the largest unsigned byte and the largest positive signed byte,
      // the ends at which lengths and counts tend to go wrong. Each round damages one byte of a
      // fresh copy.
      for (char b : {'\0', '\xFF', '\x7F'}) {
        QByteArray damaged = table;
        damaged[at] = b;
        overwrite(path, damaged);
        dbf::Table t;
        if (t.open(path)) readEverything(t);
      }
    }
    // A damaged memo block length must not be trusted.
    QByteArray badMemo = memo;
    // Block 1 starts at byte 512, and in a dBase IV file bytes 4 to 7 of a block are its length,
    // low byte first. The length of "first memo" becomes 0x7F0000FF, over two billion bytes, in a
    // file of a few blocks. A dBase III block has no length, so there the same bytes only change
    // two letters of the text.
    badMemo[512 + 4] = '\xFF';
    badMemo[512 + 7] = '\x7F';
    overwrite(path, table);
    overwrite(memoPath(path), badMemo);
    dbf::Table t;
    ASSERT_TRUE(t.open(path));
    readEverything(t);
  }
}

TEST_F(DbfTable, ACountPastTheEndOfTheFileReadsWhatIsThereReadOnly) {
  TableSpec s = sampleSpec(0x83);
  // The header claims 1000 records while the file holds 3. The count reported must be the 3 that
  // can be read, and the append must be refused.
  s.recordCountOverride = 1000;
  const QString path = dir.filePath(QStringLiteral("short.dbf"));
  writeFile(path, buildTable(s));
  writeFile(memoPath(path), buildDbt3(sampleMemos()));
  dbf::Table t;
  ASSERT_TRUE(t.open(path));
  EXPECT_EQ(t.recordCount(), 3u);
  EXPECT_TRUE(t.isReadOnly());
  EXPECT_FALSE(t.appendRecord({}));
}

TEST_F(DbfTable, AMemoPointerPastTheEndShowsEmptyWithAReason) {
  for (quint8 version : {quint8(0x83), quint8(0x8B)}) {
    SCOPED_TRACE(version);
    TableSpec s = sampleSpec(version);
    // Block 999 lies far behind the two memos that the file holds. The other records keep their
    // numbers, so the same table also shows that one bad pointer leaves the rest readable.
    s.records[0] = record(s, {"Anna", right("12", 5), "", "", "", right("999", 10)});
    const QString path = dir.filePath(QStringLiteral("memo%1.dbf").arg(version));
    writeFile(path, buildTable(s));
    writeFile(memoPath(path),
              version == 0x8B ? buildDbt4(sampleMemos()) : buildDbt3(sampleMemos()));
    dbf::Table t;
    ASSERT_TRUE(t.open(path));
    QString warning;
    EXPECT_EQ(textOf(t, 0, "NOTES", &warning), "");
    EXPECT_TRUE(warning.contains("past the end")) << warning.toStdString();
    // Cleared so that the warning of the first read cannot be taken for one from the second.
    warning.clear();
    EXPECT_EQ(textOf(t, 2, "NOTES", &warning), "second\r\nmemo");
    EXPECT_TRUE(warning.isEmpty());
  }
}

// The rest reads, and the table opens read-only naming the memo file it lacks: records written
// without their memo file would be parted from their memos for good.
TEST_F(DbfTable, AMissingMemoFileLeavesTheRestReadableAndTheTableReadOnly) {
  const QString path = writeSample(dir.path());
  QFile::remove(memoPath(path));
  const QByteArray before = readFile(path);
  dbf::Table t;
  ASSERT_TRUE(t.open(path));
  QString warning;
  EXPECT_EQ(textOf(t, 0, "NAME"), "Anna");
  EXPECT_EQ(textOf(t, 0, "NOTES", &warning), "");
  EXPECT_TRUE(warning.contains("sample.dbt is missing")) << warning.toStdString();
  EXPECT_TRUE(t.isReadOnly());
  EXPECT_TRUE(t.readOnlyReason().contains("sample.dbt")) << t.readOnlyReason().toStdString();
  EXPECT_FALSE(t.updateRecord(0, {{5, QStringLiteral("new memo")}}));
  // The name has nothing to do with the memo, yet this edit is refused as well: the whole table is
  // read-only, not just its memo field.
  EXPECT_FALSE(t.updateRecord(0, {{0, QStringLiteral("Still")}}));
  EXPECT_EQ(readFile(path), before);
}

TEST_F(DbfTable, FindsTheMemoFileIgnoringCase) {
  const QString path = writeSample(dir.path(), QStringLiteral("Mixed"));
  // On a file system that tells case apart, MIXED.DBT is not the name derived from Mixed.dbf, so
  // it takes a search that ignores case to find it.
  QFile::rename(memoPath(path), dir.filePath(QStringLiteral("MIXED.DBT")));
  dbf::Table t;
  ASSERT_TRUE(t.open(path));
  EXPECT_EQ(textOf(t, 0, "NOTES"), "first memo");
}

TEST_F(DbfTable, EditWritesTheRecordAndTheHeaderDateByteForByte) {
  for (quint8 version : {quint8(0x03), quint8(0x83), quint8(0x8B)}) {
    SCOPED_TRACE(version);
    const QString path = writeSample(dir.path(), QStringLiteral("e%1").arg(version), version);
    // Taken before the edit, because the edit below leaves the memo field out and the memo file
    // must come through it unchanged.
    const QByteArray memoBefore = readFile(memoPath(path));
    {
      dbf::Table t;
      ASSERT_TRUE(t.open(path, fixedClock()));
      // The values are given as a user would type them. The file must hold them in stored form:
      // "-7.5" as "-7.50" right-justified in 8 characters, the date without dashes, "f" as "F",
      // and the first letter as the single byte C9.
      ASSERT_TRUE(t.updateRecord(2, {{0, QStringLiteral("Émile")},
                                     {1, QStringLiteral("123")},
                                     {2, QStringLiteral("-7.5")},
                                     {3, QStringLiteral("2020-02-29")},
                                     {4, QStringLiteral("f")}}))
          << t.errorString().toStdString();
      EXPECT_EQ(t.header().lastUpdate, fixedToday());
    }
    TableSpec expected = sampleSpec(version);
    expected.date = fixedToday();
    // NOTES keeps block 2, as the update did not name field 5. record() pads the name with blanks,
    // so bytes left over from the old name would show up as a difference.
    expected.records[2] = record(expected, {"\xC9mile", right("123", 5), right("-7.50", 8),
                                            "20200229", "F", right("2", 10)});
    EXPECT_EQ(readFile(path), buildTable(expected));
    EXPECT_EQ(readFile(memoPath(path)), memoBefore);  // unchanged memo: no new block
  }
}

TEST_F(DbfTable, AppendWritesRecordEndMarkAndCountByteForByte) {
  const QString path = writeSample(dir.path());
  {
    dbf::Table t;
    ASSERT_TRUE(t.open(path, fixedClock()));
    quint32 number = 0;
    // Values may come typed instead of as text, here a double, a QDate and a bool. Fields not
    // named, QTY and NOTES, must be written as blanks.
    ASSERT_TRUE(t.appendRecord(
        {{0, QStringLiteral("New")}, {2, 12.34}, {3, QDate(2026, 1, 31)}, {4, true}}, &number))
        << t.errorString().toStdString();
    EXPECT_EQ(number, 3u);
    EXPECT_EQ(t.recordCount(), 4u);
    EXPECT_EQ(textOf(t, 3, "PRICE"), "12.34");
  }
  TableSpec expected = sampleSpec();
  expected.date = fixedToday();
  // The fourth record is all the spec needs: buildTable takes the header's count from the list and
  // puts the end mark behind the last record, so the comparison covers both.
  expected.records << record(expected, {"New", "", right("12.34", 8), "20260131", "T", ""});
  EXPECT_EQ(readFile(path), buildTable(expected));
}

TEST_F(DbfTable, AppendWithoutAnEndMarkStillLeavesOne) {
  TableSpec s = sampleSpec(0x03);
  s.fields.removeLast();
  for (QByteArray& r : s.records) r.chop(10);
  // The file ends directly after its last record. The append then has no mark to replace, but must
  // still write one behind the new record.
  s.endMark = false;
  const QString path = dir.filePath(QStringLiteral("nomark.dbf"));
  writeFile(path, buildTable(s));
  {
    dbf::Table t;
    ASSERT_TRUE(t.open(path, fixedClock()));
    ASSERT_TRUE(t.appendRecord({{0, QStringLiteral("x")}}));
  }
  s.endMark = true;
  s.date = fixedToday();
  s.records << record(s, {"x"});
  EXPECT_EQ(readFile(path), buildTable(s));
}

TEST_F(DbfTable, DeleteMarksTheRecordByteForByte) {
  const QString path = writeSample(dir.path());
  {
    dbf::Table t;
    ASSERT_TRUE(t.open(path, fixedClock()));
    ASSERT_TRUE(t.deleteRecord(0));
    // One past the last record: the call must fail, and the comparison below shows that it changed
    // nothing.
    EXPECT_FALSE(t.deleteRecord(3));
  }
  TableSpec expected = sampleSpec();
  expected.date = fixedToday();
  // Deleting only turns the flag, the first byte of a record, into an asterisk. The values stay in
  // the file and the record count stays the same.
  expected.records[0][0] = '*';
  EXPECT_EQ(readFile(path), buildTable(expected));
}

TEST_F(DbfTable, MemoWritesAppendAtTheNextFreeBlockByteForByte) {
  for (quint8 version : {quint8(0x83), quint8(0x8B)}) {
    SCOPED_TRACE(version);
    const QString path = writeSample(dir.path(), QStringLiteral("m%1").arg(version), version);
    const QByteArray longMemo(600, 'L');  // two blocks
    {
      dbf::Table t;
      ASSERT_TRUE(t.open(path, fixedClock()));
      ASSERT_TRUE(t.updateRecord(0, {{5, QString::fromLatin1(longMemo)}}))
          << t.errorString().toStdString();
      ASSERT_TRUE(t.updateRecord(2, {{5, QString::fromUtf8("naïve")}}));
      // This record has no memo yet, and an empty text must not create one. The expected memo file
      // below holds only the two long-standing memos and the two new texts.
      ASSERT_TRUE(t.updateRecord(1, {{5, QString()}}));
      EXPECT_EQ(textOf(t, 0, "NOTES"), QString::fromLatin1(longMemo));
      EXPECT_EQ(textOf(t, 2, "NOTES"), QString::fromUtf8("naïve"));
    }
    // The replaced memos stay where they are, since new texts go behind them. The sample fills
    // blocks 1 and 2, the 600 bytes take blocks 3 and 4, and the last text lands in block 5; so
    // blocks[2] is 3 and blocks[3] is 5.
    const QList<QByteArray> memos = sampleMemos() + QList<QByteArray>{longMemo, "na\xEFve"};
    QList<quint32> blocks;
    const QByteArray expectedMemo =
        version == 0x8B ? buildDbt4(memos, 512, &blocks) : buildDbt3(memos, &blocks);
    EXPECT_EQ(readFile(memoPath(path)), expectedMemo);
    TableSpec expected = sampleSpec(version);
    expected.date = fixedToday();
    // The block number is the last ten bytes of the record, as NOTES is the last field.
    expected.records[0].replace(expected.records[0].size() - 10, 10,
                                right(QByteArray::number(blocks[2]), 10));
    expected.records[2].replace(expected.records[2].size() - 10, 10,
                                right(QByteArray::number(blocks[3]), 10));
    EXPECT_EQ(readFile(path), buildTable(expected));
  }
}

TEST_F(DbfTable, AStaleNextFreePointerNeverOverwritesAnotherMemo) {
  for (quint8 version : {quint8(0x83), quint8(0x8B)}) {
    SCOPED_TRACE(version);
    const QString path = writeSample(dir.path(), QStringLiteral("stale%1").arg(version), version);
    // Another program left the pointer at the first block, behind the memos it wrote.
    QByteArray memo = readFile(memoPath(path));
    // The first four bytes of the memo file are the next free block, low byte first. Followed as
    // it stands, this pointer would put the new text over "first memo" in block 1.
    memo.replace(0, 4, QByteArray("\x01\x00\x00\x00", 4));
    writeFile(memoPath(path), memo);
    dbf::Table t;
    ASSERT_TRUE(t.open(path, fixedClock()));
    quint32 added = 0;
    ASSERT_TRUE(t.appendRecord({{0, QStringLiteral("New")}, {5, QStringLiteral("added memo")}},
                               &added))
        << t.errorString().toStdString();
    EXPECT_EQ(textOf(t, added, "NOTES"), "added memo");
    EXPECT_EQ(textOf(t, 0, "NOTES"), "first memo");
    EXPECT_EQ(textOf(t, 2, "NOTES"), "second\r\nmemo");
    // Only the first four bytes may differ, because the pointer itself is moved on. Everything
    // else that was in the file must still be there, and the new memo may only follow it.
    EXPECT_EQ(readFile(memoPath(path)).mid(4, memo.size() - 4), memo.mid(4));
  }
}

TEST_F(DbfTable, ReadsDbase4MemosWithTheHeadersBlockSize) {
  TableSpec s = sampleSpec(0x8B);
  QList<quint32> blocks;
  // With 64-byte blocks the second memo needs two: 100 bytes of text and the 8 bytes before it
  // make 108. Reading or appending in steps of 512 would miss the right places.
  const QByteArray memo = buildDbt4({"tiny", QByteArray(100, 'b')}, 64, &blocks);
  s.records[0].replace(s.records[0].size() - 10, 10, right(QByteArray::number(blocks[0]), 10));
  s.records[2].replace(s.records[2].size() - 10, 10, right(QByteArray::number(blocks[1]), 10));
  const QString path = dir.filePath(QStringLiteral("small.dbf"));
  writeFile(path, buildTable(s));
  writeFile(memoPath(path), memo);
  dbf::Table t;
  ASSERT_TRUE(t.open(path, fixedClock()));
  EXPECT_EQ(textOf(t, 0, "NOTES"), "tiny");
  EXPECT_EQ(textOf(t, 2, "NOTES"), QString(100, u'b'));
  ASSERT_TRUE(t.updateRecord(0, {{5, QStringLiteral("grown")}}));
  EXPECT_EQ(textOf(t, 0, "NOTES"), "grown");
  // "tiny" is still in the file although no record names it any more, and "grown" follows behind
  // the long memo.
  EXPECT_EQ(readFile(memoPath(path)), buildDbt4({"tiny", QByteArray(100, 'b'), "grown"}, 64));
}

TEST_F(DbfTable, ValuesAreCheckedAgainstWidthDecimalsAndTypeBeforeWriting) {
  const dbf::Field num{"N", 'N', 6, 2, 1};
  const dbf::Field whole{"W", 'N', 4, 0, 1};
  const dbf::Field date{"D", 'D', 8, 0, 1};
  const dbf::Field logical{"L", 'L', 1, 0, 1};
  const dbf::Field text{"C", 'C', 4, 0, 1};
  const dbf::Field memo{"M", 'M', 10, 0, 1};
  const dbf::Field general{"G", 'G', 10, 0, 1};
  // The refusals follow from width and precision. In the field of 6 with 2 decimals, "1234.5"
  // would become "1234.50", 7 characters; "1.234" would lose a digit, while "1.230" loses only a
  // zero. In the field of 4, "-1000" fails because the sign takes a place too. Trailing blanks in
  // a text do not count, as the field is padded with blanks anyway. Memo and general fields are
  // refused here; memo text goes in through updateRecord().
  const struct {
    const dbf::Field* field;
    QVariant value;
    const char* bytes;  // nullptr: refused
  } cases[] = {
      {&num, "1.5", "  1.50"},
      {&num, "-1", " -1.00"},
      {&num, "+.5", "  0.50"},
      {&num, "123.45", "123.45"},
      {&num, "1234.5", nullptr},
      {&num, "1.234", nullptr},
      {&num, "1.230", "  1.23"},
      {&num, "-0.00", " -0.00"},  // a typed sign is kept, as dBase can store it
      {&num, "abc", nullptr},
      {&num, "1e3", nullptr},
      {&num, ".", nullptr},
      {&num, "", "      "},
      {&num, QVariant(), "      "},
      {&num, 2.5, "  2.50"},
      {&whole, "9999", "9999"},
      {&whole, "10000", nullptr},
      {&whole, "-999", "-999"},
      {&whole, "-1000", nullptr},
      {&whole, "007", "   7"},
      {&whole, "1.0", "   1"},
      {&whole, "1.5", nullptr},
      {&date, "2024-02-29", "20240229"},
      {&date, "20240229", "20240229"},
      {&date, "2023-02-29", nullptr},
      {&date, "31/12/2024", nullptr},
      {&date, "", "        "},
      {&date, QDate(1900, 1, 1), "19000101"},
      {&logical, "t", "T"},
      {&logical, "No", "F"},
      {&logical, "?", " "},
      {&logical, "maybe", nullptr},
      {&logical, true, "T"},
      {&logical, "", " "},
      {&text, "abcd", "abcd"},
      {&text, "ab", "ab  "},
      {&text, "abcde", nullptr},
      {&text, "abcd  ", "abcd"},
      {&text, QString::fromUtf8("é€"), "\xE9\x80  "},
      {&text, QString::fromUtf8("\u4e2d"), nullptr},
      {&memo, "x", nullptr},
      {&general, "x", nullptr},
  };
  // The code page decides which texts fit: é and € are one byte each in Windows-1252, and the
  // Chinese character has none.
  dbf::CodePage cp("CP1252");
  for (const auto& c : cases) {
    SCOPED_TRACE(QStringLiteral("%1 <- %2").arg(c.field->name, c.value.toString()).toStdString());
    QByteArray out;
    QString error;
    const bool ok = dbf::encodeField(*c.field, c.value, cp, &out, &error);
    if (c.bytes) {
      EXPECT_TRUE(ok) << error.toStdString();
      EXPECT_EQ(out, QByteArray(c.bytes));
    } else {
      EXPECT_FALSE(ok);
      // What the field holds, or why the value cannot go in at all, after its name.
      EXPECT_TRUE(error.startsWith(c.field->name + QStringLiteral(" holds ")) || error.startsWith(c.field->name + u':'))
          << error.toStdString();
    }
  }
}

TEST_F(DbfTable, ARefusedValueLeavesTheFileAlone) {
  const QString path = writeSample(dir.path());
  const QByteArray before = readFile(path);
  const QByteArray memoBefore = readFile(memoPath(path));
  dbf::Table t;
  ASSERT_TRUE(t.open(path, fixedClock()));
  // The memo is fine, the number is not: nothing may be written, not even the memo block.
  EXPECT_FALSE(t.updateRecord(0, {{5, QStringLiteral("new memo")}, {1, QStringLiteral("123456")}}));
  EXPECT_TRUE(t.errorString().contains("QTY"));
  EXPECT_FALSE(t.appendRecord({{3, QStringLiteral("not a date")}}));
  EXPECT_FALSE(t.updateRecord(0, {{0, QString::fromUtf8("\u4e2d")}}));
  EXPECT_TRUE(t.errorString().contains("CP1252"));
  EXPECT_EQ(readFile(path), before);
  EXPECT_EQ(readFile(memoPath(path)), memoBefore);
}

TEST_F(DbfTable, TheLanguageDriverChoosesTheCodePage) {
  // A row gives the header's driver byte, some stored bytes and the text they stand for. The same
  // letter has different bytes under different drivers: é is E9 for 0x57 but 82 for 0x01.
  const struct {
    quint8 driver;
    QByteArray stored;
    const char* text;
  } cases[] = {
      {0x00, "\x80\xE9", "€é"}, {0x03, "\x80\xE9", "€é"}, {0x57, "\xE9", "é"},
      {0x26, "\x8F\xE0", "Пр"}, {0xC9, "\xCF\xF0", "Пр"}, {0x01, "\x82", "é"},
      {0xC8, "\x8A", "Š"},      {0x42, "\x80", "€"},  // unknown byte: Windows-1252
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.driver);
    dbf::CodePage cp(dbf::CodePage::nameFor(c.driver));
    EXPECT_EQ(cp.decode(c.stored), QString::fromUtf8(c.text));
    QByteArray back;
    // Encoding the text again must give the stored bytes, so that an unchanged value is written
    // back as it was.
    ASSERT_TRUE(cp.encode(QString::fromUtf8(c.text), &back));
    EXPECT_EQ(back, c.stored);
  }
  dbf::CodePage russian(dbf::CodePage::nameFor(0x26));
  // Filled beforehand to show that a failed encode leaves the caller's buffer as it was, not
  // emptied or half written.
  QByteArray out = "untouched";
  EXPECT_FALSE(russian.encode(QString::fromUtf8("€"), &out));
  EXPECT_EQ(out, "untouched");
  // A byte Windows-1252 has no character for does not end the text.
  EXPECT_EQ(dbf::CodePage("CP1252").decode(QByteArray("a\x81z")), QString::fromUtf8("a\uFFFDz"));
}

TEST_F(DbfTable, ACyrillicTableIsReadAndWrittenInItsCodePage) {
  TableSpec s;
  s.language = 0x26;
  s.fields = {{"NAME", 'C', 8}};
  s.records = {record(s, {"\x8F\xE0\xA8\xA2\xA5\xE2"})};
  const QString path = dir.filePath(QStringLiteral("ru.dbf"));
  writeFile(path, buildTable(s));
  dbf::Table t;
  ASSERT_TRUE(t.open(path, fixedClock()));
  EXPECT_EQ(textOf(t, 0, "NAME"), QString::fromUtf8("Привет"));
  // This code page has no é, so the edit is refused rather than stored with a substitute
  // character.
  EXPECT_FALSE(t.updateRecord(0, {{0, QString::fromUtf8("Café")}}));
  ASSERT_TRUE(t.updateRecord(0, {{0, QString::fromUtf8("Мир")}}));
  t.close();
  // dbfread is told the encoding, so it gives back the word only if the engine wrote it in that
  // code page.
  const QJsonObject read = dbfread(path, QStringLiteral("cp866"));
  EXPECT_EQ(read["live"].toArray()[0].toObject()["NAME"].toString(), QString::fromUtf8("Мир"));
}

// Byte 0 names no code page: the file's own text decides once, and edits keep to it.
TEST_F(DbfTable, ATableWithoutALanguageByteKeepsTheEncodingItsTextIsIn) {
  const struct {
    const char* what;
    QByteArray stored;         // the first record's NAME
    QByteArray codePage;       // what the engine settles on
    const char* readBack;      // the first record as shown
    const char* dbfreadCodec;  // how the edited file must read
  } cases[] = {
      {"UTF-8 text", "Z\xC3\xBCrich", "UTF-8", "Zürich", "utf-8"},
      {"Windows-1252 text", "Z\xFCrich", "CP1252", "Zürich", "cp1252"},
      {"plain ASCII", "Zurich", "CP1252", "Zurich", "cp1252"},
      // Bytes Windows-1252 leaves undefined: a DOS program wrote the table.
      {"DOS text", "Z\x81rich", "CP437", "Zürich", "cp437"},
      {"DOS text whose other bytes Windows-1252 reads", "\x90vora C\xA2rd", "CP437",
       "Évora Córd", "cp437"},
  };
  // The decision is put off until it matters: plain ASCII read first must not settle it, and
  // whichever comes first, the edit or reading the text, must see the same code page.
  for (const auto& c : cases) {
    // Both orders must end the same. The edited record is plain ASCII and only the other one shows
    // the encoding, so an edit that comes first has to look beyond its own record. If it took
    // Windows-1252 in the UTF-8 table, è would be stored as the single byte E8 and that table
    // would hold two encodings.
    for (const bool editFirst : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (editFirst ? ", edited first" : ", read first"));
      TableSpec s;
      s.fields = {{"NAME", 'C', 12}};
      s.records = {record(s, {"Bern"}), record(s, {c.stored})};
      const QString path = dir.filePath(QStringLiteral("enc.dbf"));
      writeFile(path, buildTable(s));
      dbf::Table t;
      ASSERT_TRUE(t.open(path, fixedClock()));
      // Read before anything else in both orders: an ASCII name fits each of the code pages and so
      // must leave the choice open.
      EXPECT_EQ(textOf(t, 0, "NAME"), QStringLiteral("Bern"));
      if (editFirst) ASSERT_TRUE(t.updateRecord(0, {{0, QString::fromUtf8("Genève")}}));
      EXPECT_EQ(textOf(t, 1, "NAME"), QString::fromUtf8(c.readBack));
      if (!editFirst) ASSERT_TRUE(t.updateRecord(0, {{0, QString::fromUtf8("Genève")}}));
      EXPECT_EQ(t.codePage().name(), c.codePage);
      EXPECT_EQ(textOf(t, 0, "NAME"), QString::fromUtf8("Genève"));
      t.close();
      // One codec has to read both records, the one the engine wrote and the one it left alone.
      const QJsonArray live = dbfread(path, QString::fromLatin1(c.dbfreadCodec))["live"].toArray();
      EXPECT_EQ(live[0].toObject()["NAME"].toString(), QString::fromUtf8("Genève"));
      EXPECT_EQ(live[1].toObject()["NAME"].toString(), QString::fromUtf8(c.readBack));
    }
  }
}

TEST_F(DbfTable, AnIndexBesideThatAnEditWouldLeaveStaleMakesTheTableReadOnly) {
  // headerFlag sets the header's own mark for an index, and named is the wording the reason must
  // contain. The rows with the flag off show that an index file beside the table is enough by
  // itself, and the names in capitals that case does not matter.
  struct Case {
    quint8 version;
    bool headerFlag;
    const char* indexName;
    const char* named;
  };
  const Case cases[] = {
      {0x83, false, "idx.mdx", "production index (.mdx)"},
      {0x8B, true, "IDX.MDX", "production index (.mdx)"},
      {0xF5, true, "idx.cdx", "structural index (.cdx)"},
      {0x30, true, "IDX.CDX", "structural index (.cdx)"},
      {0x03, false, "idx.cdx", "structural index (.cdx)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.indexName);
    SCOPED_TRACE(int(c.version));
    // Each case has its own folder, or the index files of earlier cases would still lie beside the
    // table.
    QTemporaryDir here;
    TableSpec s = sampleSpec(c.version);
    s.fields.removeLast();  // no memo: only the index decides
    for (QByteArray& r : s.records) r.chop(10);
    s.productionIndex = c.headerFlag;
    const QString path = here.filePath(QStringLiteral("idx.dbf"));
    writeFile(path, buildTable(s));
    // The index holds nothing but zeros, so a refusal cannot depend on its being a well-formed
    // index.
    writeFile(here.filePath(QString::fromLatin1(c.indexName)), QByteArray(1024, '\0'));
    const QByteArray before = readFile(path);
    dbf::Table t;
    ASSERT_TRUE(t.open(path)) << t.errorString().toStdString();
    EXPECT_TRUE(t.isReadOnly());
    EXPECT_EQ(t.readOnlyReason(),
              QStringLiteral("The table has a %1 that we do not maintain; opened read-only.")
                  .arg(QString::fromLatin1(c.named)));
    // The three ways to change a table are tried in turn, and the bytes compared at the end show
    // that none of them got as far as the file.
    EXPECT_FALSE(t.updateRecord(0, {{0, QStringLiteral("x")}}));
    EXPECT_FALSE(t.appendRecord({}));
    EXPECT_FALSE(t.deleteRecord(0));
    EXPECT_EQ(readFile(path), before);
  }
}

TEST_F(DbfTable, TheAdvisoryLockKeepsASecondWriterOut) {
  const QString path = writeSample(dir.path());
  // Held by pointer so that it can be destroyed in the middle of the test, while the second table
  // stays open.
  auto first = std::make_unique<dbf::Table>();
  ASSERT_TRUE(first->open(path));
  EXPECT_FALSE(first->isReadOnly());
  dbf::Table second;
  ASSERT_TRUE(second.open(path));
  EXPECT_TRUE(second.isReadOnly());
  EXPECT_TRUE(second.readOnlyReason().contains("elsewhere"));
  EXPECT_EQ(textOf(second, 0, "NAME"), "Anna");  // readers are welcome
  EXPECT_FALSE(second.deleteRecord(0));
  // Destroying the first table gives up its lock. The third can then write although the second is
  // still open, which shows that a table opened read-only holds no lock that keeps writers out.
  first.reset();
  dbf::Table third;
  ASSERT_TRUE(third.open(path));
  EXPECT_FALSE(third.isReadOnly());
}

TEST_F(DbfTable, DbfreadReadsEveryTableTheEngineWrote) {
  for (quint8 version : {quint8(0x83), quint8(0x8B)}) {
    SCOPED_TRACE(version);
    const QString path = writeSample(dir.path(), QStringLiteral("x%1").arg(version), version);
    {
      dbf::Table t;
      ASSERT_TRUE(t.open(path, fixedClock()));
      // One edit, one append and one deletion leave four records: numbers 0 and 3 live, 1 and 2
      // deleted. The sizes and the order checked below follow from that.
      ASSERT_TRUE(
          t.updateRecord(0, {{0, QString::fromUtf8("Ännä")}, {5, QStringLiteral("edited memo")}}));
      ASSERT_TRUE(t.appendRecord({{0, QStringLiteral("Added")},
                                  {1, QStringLiteral("7")},
                                  {2, QStringLiteral("2.5")},
                                  {3, QStringLiteral("2026-12-16")},
                                  {4, QStringLiteral("T")},
                                  {5, QStringLiteral("appended memo")}}));
      ASSERT_TRUE(t.deleteRecord(2));
    }
    const QJsonObject read = dbfread(path);
    const QJsonArray live = read["live"].toArray();
    const QJsonArray deleted = read["deleted"].toArray();
    ASSERT_EQ(live.size(), 2);
    ASSERT_EQ(deleted.size(), 2);
    const QJsonObject first = live[0].toObject();
    EXPECT_EQ(first["NAME"].toString(), QString::fromUtf8("Ännä"));
    EXPECT_EQ(first["QTY"].toInt(), 12);
    EXPECT_DOUBLE_EQ(first["PRICE"].toDouble(), 3.25);
    EXPECT_EQ(first["BORN"].toString(), "2001-02-03");
    EXPECT_TRUE(first["OK"].toBool());
    // dbfread reads a dBase IV memo 8 bytes too long: only its start is ours.
    EXPECT_TRUE(first["NOTES"].toString().startsWith("edited memo"));
    // A dBase III memo ends at its end mark and carries no length, so here dbfread must give
    // exactly the text that was stored.
    if (version == 0x83) {
      EXPECT_EQ(first["NOTES"].toString(), "edited memo");
    }
    const QJsonObject added = live[1].toObject();
    EXPECT_EQ(added["NAME"].toString(), "Added");
    EXPECT_EQ(added["QTY"].toInt(), 7);
    EXPECT_DOUBLE_EQ(added["PRICE"].toDouble(), 2.5);
    EXPECT_EQ(added["BORN"].toString(), "2026-12-16");
    EXPECT_TRUE(added["OK"].toBool());
    EXPECT_TRUE(added["NOTES"].toString().startsWith("appended memo"));
    EXPECT_EQ(deleted[0].toObject()["NAME"].toString(), "Gone");
    EXPECT_EQ(deleted[1].toObject()["NAME"].toString(), QString::fromUtf8("Zoë"));
    // The question mark in the sample's OK field means unset, which dbfread reports as null and
    // not as false.
    EXPECT_TRUE(deleted[1].toObject()["OK"].isNull());
    EXPECT_TRUE(deleted[1].toObject()["NOTES"].toString().startsWith("second\r\nmemo"));
  }
}

TEST_F(DbfTable, TablesMadeByPythonDbfShowTheSameValues) {
  // The reverse of the test above: another program writes the tables and the engine must read
  // them. The 700-character memo is longer than one 512-byte block.
  for (const char* kind : {"db3", "fp"}) {
    SCOPED_TRACE(kind);
    const QString path = dir.filePath(QStringLiteral("made_%1.dbf").arg(QString::fromLatin1(kind)));
    const QString script = qEnvironmentVariable("SUITE_SOURCE_DIR") +
                           QStringLiteral("/tests/platform/dbf/dbf_make.py");
    QByteArray err;
    // The script runs outside the test, so its error output is collected and shown when it does
    // not end with 0.
    ASSERT_EQ(testing_support::runProgram(QStringLiteral("/usr/bin/python3"),
                                          {script, path, QString::fromLatin1(kind)}, nullptr, &err),
              0)
        << err.toStdString();
    dbf::Table t;
    ASSERT_TRUE(t.open(path)) << t.errorString().toStdString();
    // The tables must open for writing, as one of them is edited further down.
    EXPECT_FALSE(t.isReadOnly()) << t.readOnlyReason().toStdString();
    ASSERT_EQ(t.recordCount(), 3u);
    EXPECT_EQ(textsOf(t, 0), QStringList({QString::fromUtf8("Zoë"), "12", "3.25", "2001-02-03", "T",
                                          "memo one\r\nline two"}));
    EXPECT_EQ(textsOf(t, 1), QStringList({"Bob", "-4", "0.50", "", "F", ""}));
    EXPECT_EQ(textsOf(t, 2),
              QStringList({"Cy", "0", "100.00", "1999-12-31", "", QString(700, u'x')}));
    // Edited here, the memo reads back there.
    ASSERT_TRUE(t.updateRecord(1, {{5, QStringLiteral("memo for Bob")}})) << t.errorString().toStdString();
    t.close();
    EXPECT_EQ(dbfread(path)["live"].toArray()[1].toObject()["NOTES"].toString(), "memo for Bob");
  }
}

TEST_F(DbfTable, DbviewListsAnEditedDbase3Table) {
  TableSpec s = sampleSpec(0x03);
  // The table has no memo field, so dbview is given one file that is complete in itself.
  s.fields.removeLast();
  for (QByteArray& r : s.records) r.chop(10);
  const QString path = dir.filePath(QStringLiteral("view.dbf"));
  writeFile(path, buildTable(s));
  {
    dbf::Table t;
    ASSERT_TRUE(t.open(path, fixedClock()));
    ASSERT_TRUE(t.updateRecord(0, {{0, QStringLiteral("Edited")}, {1, QStringLiteral("77")}}));
    ASSERT_TRUE(
        t.appendRecord({{0, QStringLiteral("Appended")}, {3, QStringLiteral("2026-12-16")}}));
  }
  QByteArray out, err;
  ASSERT_EQ(testing_support::runProgram(QStringLiteral("/usr/bin/dbview"),
                                        {QStringLiteral("-b"), path}, &out, &err),
            0)
      << err.toStdString();
  const QList<QByteArray> lines = out.split('\n');
  // Checked before lines[0] is used, since a run that printed nothing would leave no records to
  // look at.
  ASSERT_GE(lines.size(), 3);
  // One line a record, fields cut by ':' ; dbview lists deleted records too.
  EXPECT_TRUE(lines[0].startsWith("Edited")) << out.toStdString();
  // QTY is 5 wide, so 77 comes with three blanks before it, and the colon right behind shows that
  // it ends at the field's edge.
  EXPECT_TRUE(lines[0].contains("   77:")) << out.toStdString();
  EXPECT_TRUE(out.contains("Appended")) << out.toStdString();
  // The date is expected as it is stored, eight digits without the dashes it was typed with.
  EXPECT_TRUE(out.contains("20261216")) << out.toStdString();
}
