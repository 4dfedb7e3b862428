// Tables right at the edges the engine decides on: a memo exactly as long as the head a grid
// cell shows, and a header whose character fields carry junk in their decimals byte while the
// record is longer than its fields.
#include <gtest/gtest.h>

#include <QDir>
#include <QJsonArray>
#include <QTemporaryDir>

#include "platform/dbf/Table.h"
#include "platform/dbf/TableModel.h"
#include "tests/platform/dbf/DbfBuilder.h"
#include "tests/platform/dbf/DbfTestHelpers.h"
#include "tests/support/TestFiles.h"

using namespace dbf_testing;
using testing_support::readFile;
using testing_support::writeFile;

namespace {

constexpr int kHead = int(dbf::Table::kMemoHeadBytes);

// A memo's text of exactly `size` bytes that ends in a mark, so a cut shows.
QByteArray memoOf(int size) { return QByteArray(size - 4, 'm') + "tail"; }

struct MemoKindCase {
  const char* name;
  quint8 version;
  QByteArray (*memoFile)(const QList<QByteArray>& memos, QList<quint32>* blocks);
  const char* memoName;
};

const MemoKindCase kMemoKinds[] = {
    {"dBase III", 0x83, [](const QList<QByteArray>& m, QList<quint32>* b) { return buildDbt3(m, b); }, "edge.dbt"},
    {"dBase IV", 0x8B, [](const QList<QByteArray>& m, QList<quint32>* b) { return buildDbt4(m, 512, b); }, "edge.dbt"},
    {"FoxPro", 0xF5, [](const QList<QByteArray>& m, QList<quint32>* b) { return buildFpt(m, 64, b); }, "EDGE.FPT"},
};

}  // namespace

// A memo of exactly the head's length is shown whole, with no mark that more follows; one byte
// more and the cell shows the head and the mark.
TEST(DbfEdges, AMemoOfExactlyTheHeadsLengthIsShownUncut) {
  const int sizes[] = {kHead - 1, kHead, kHead + 1};
  for (const MemoKindCase& kind : kMemoKinds) {
    SCOPED_TRACE(kind.name);
    QTemporaryDir dir;
    TableSpec s;
    s.version = kind.version;
    s.fields = {{"NAME", 'C', 10}, {"NOTES", 'M', 10}};
    QList<QByteArray> memos;
    for (int size : sizes) memos << memoOf(size);
    QList<quint32> blocks;
    writeFile(dir.filePath(kind.memoName), kind.memoFile(memos, &blocks));
    for (int i = 0; i < memos.size(); ++i)
      s.records << record(s, {"r" + QByteArray::number(sizes[i]), right(QByteArray::number(blocks[i]), 10)});
    const QString path = dir.filePath("edge.dbf");
    writeFile(path, buildTable(s));

    dbf::TableModel model;
    ASSERT_TRUE(model.open(path)) << model.errorString().toStdString();
    model.fetchAll();
    ASSERT_EQ(model.rowCount(), 3);
    for (int row = 0; row < 3; ++row) {
      SCOPED_TRACE(sizes[row]);
      const QString shown = model.data(model.index(row, 1), Qt::DisplayRole).toString();
      const QString whole = QString::fromLatin1(memos[row]);
      const QString expected = sizes[row] <= kHead ? whole : whole.left(kHead) + QChar(0x2026);
      EXPECT_TRUE(shown == expected) << "a memo of " << sizes[row] << " bytes is shown as " << shown.size()
                                     << " characters ending in \"" << shown.right(6).toStdString()
                                     << "\"; expected " << expected.size() << " ending in \""
                                     << expected.right(6).toStdString() << "\"";
      EXPECT_TRUE(model.data(model.index(row, 1), Qt::EditRole).toString() == whole)
          << "the memo's edit text is not the whole memo";
    }
  }
}

// Older writers leave a number in a character field's decimals byte; Clipper and FoxPro keep a
// width past 255 there. When the record is longer than the fields in either reading, the
// narrow widths are the only ones that fit: the table opens read-only with them, and its values
// are those a trusted reader finds in the same records written cleanly.
TEST(DbfEdges, JunkInTheDecimalsOfATableWithSpareRecordBytesOpensReadOnlyWithTheNarrowWidths) {
  QTemporaryDir dir;
  TableSpec clean;
  clean.fields = {{"NAME", 'C', 10}, {"CITY", 'C', 8}, {"QTY", 'N', 4}};
  const QList<QList<QByteArray>> rows = {{"Anna", "Paris", right("7", 4)}, {"Bo", "Oslo", right("12", 4)}};
  for (const auto& values : rows) clean.records << record(clean, values);
  const QString cleanPath = dir.filePath("clean.dbf");
  writeFile(cleanPath, buildTable(clean));

  TableSpec junk = clean;
  junk.fields[0].decimals = 2;
  junk.fields[1].decimals = 0x20;
  junk.records.clear();
  for (const auto& values : rows) junk.records << record(junk, values) + "XYZ";  // three spare bytes
  QByteArray bytes = buildTable(junk);
  bytes[10] = char(recordLength(junk) + 3);
  const QString path = dir.filePath("junk.dbf");
  writeFile(path, bytes);

  dbf::Table t;
  ASSERT_TRUE(t.open(path, fixedClock())) << "the table was refused: " << t.errorString().toStdString();
  EXPECT_TRUE(t.isReadOnly());
  EXPECT_TRUE(t.readOnlyReason().contains("fill 23 bytes")) << t.readOnlyReason().toStdString();
  ASSERT_EQ(t.fields().size(), 3);
  EXPECT_EQ(t.fields()[0].length, 10);
  EXPECT_EQ(t.fields()[1].length, 8);
  EXPECT_EQ(t.fields()[2].length, 4);

  const QJsonArray expected = dbfread(cleanPath)["live"].toArray();
  ASSERT_EQ(expected.size(), 2);
  ASSERT_EQ(t.recordCount(), 2u);
  for (quint32 r = 0; r < 2; ++r) {
    const QJsonObject row = expected[int(r)].toObject();
    EXPECT_EQ(textsOf(t, r), QStringList({row["NAME"].toString(), row["CITY"].toString(),
                                          QString::number(row["QTY"].toInt())}))
        << "record " << r + 1;
  }
  EXPECT_FALSE(t.updateRecord(0, {{2, QStringLiteral("9")}}));
  EXPECT_EQ(readFile(path), bytes);
}

// A table of no fields, as GIS programs write one that only counts the shapes beside it: the
// header, its end mark and records of the deleted flag alone. It opens read-only (there is
// nothing in it to edit) with the records dbfread reads, live and deleted, and stays as it was;
// a count in the header past the file's end does not make its end mark a record.
TEST(DbfEdges, ATableOfNoFieldsOpensReadOnlyWithItsRecords) {
  const struct {
    const char* name;
    QByteArray flags;  // one record each: ' ' live, '*' deleted
    bool endMark;
    int count;           // the header's record count, -1 for the records there
    const char* reason;  // why it is read-only
  } cases[] = {
      {"storms", QByteArray(12, ' '), true, -1, "no fields"},
      {"deleted among them", " * **  ", true, -1, "no fields"},
      {"no records", "", true, -1, "no fields"},
      {"no end mark", "   ", false, -1, "no fields"},
      {"a count past the end", "   ", true, 9, "shorter than its header"},
      {"a count past the end, deleted last", " **", true, 4, "shorter than its header"},
      {"a count past the end, no end mark", "   ", false, 9, "shorter than its header"},
      {"a count past the end, no records", "", true, 2, "shorter than its header"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir dir;
    TableSpec s;
    s.version = 0x03;
    s.date = QDate(1995, 7, 26);
    s.language = 0x57;
    s.endMark = c.endMark;
    s.recordCountOverride = c.count;
    for (const char flag : c.flags) s.records << QByteArray(1, flag);
    const QByteArray bytes = buildTable(s);
    ASSERT_EQ(bytes[10], 1);  // the record length: the flag alone
    const QString path = dir.filePath("storms.dbf");
    writeFile(path, bytes);

    const QJsonObject theirs = dbfread(path);
    const int live = int(theirs["live"].toArray().size());
    const int deleted = int(theirs["deleted"].toArray().size());
    ASSERT_EQ(live + deleted, c.flags.size()) << "dbfread read another table";

    dbf::Table t;
    ASSERT_TRUE(t.open(path, fixedClock())) << "the table was refused: " << t.errorString().toStdString();
    EXPECT_TRUE(t.fields().isEmpty());
    EXPECT_EQ(t.recordCount(), quint32(live + deleted));
    EXPECT_TRUE(t.isReadOnly());
    EXPECT_TRUE(t.readOnlyReason().contains(c.reason)) << t.readOnlyReason().toStdString();
    EXPECT_FALSE(t.appendRecord({}));
    t.close();

    dbf::TableModel model;
    ASSERT_TRUE(model.open(path, fixedClock())) << model.errorString().toStdString();
    model.fetchAll();
    EXPECT_EQ(model.rowCount(), live);
    EXPECT_EQ(model.columnCount(), 0);
    EXPECT_EQ(model.insertRow(), -1);
    model.close();
    EXPECT_EQ(readFile(path), bytes);
  }
}

// A version byte that does not settle the memo layout (XBase.pm writes 0x84 and 0x85 tables with
// a dBase IV ".dbt" whose header gives no block size; a 0x03 table may have memo fields too):
// the memo file's first block decides, so dBase IV memos read as dbfread reads them, without
// their block header, and a dBase III memo file still reads as one.
TEST(DbfEdges, AMemoFileIsReadByItsOwnBlocksWhereTheVersionByteDoesNotSettleIt) {
  using Build = QByteArray (*)(const QList<QByteArray>&, QList<quint32>*);
  const Build dbt4 = [](const QList<QByteArray>& m, QList<quint32>* b) { return buildDbt4(m, 512, b); };
  const Build dbt4Small = [](const QList<QByteArray>& m, QList<quint32>* b) { return buildDbt4(m, 64, b); };
  const Build dbt3 = [](const QList<QByteArray>& m, QList<quint32>* b) { return buildDbt3(m, b); };
  const struct {
    const char* what;
    quint8 version;
    Build build;
    bool xbaseHeader;     // as XBase.pm writes it: no block size, no version in the header
    bool dbfreadReadsIt;  // dbfread takes every .dbt but 0x83's for dBase IV, in 512-byte blocks
  } cases[] = {
      {"XBase.pm version 4", 0x84, dbt4, true, true},
      {"XBase.pm version 5", 0x85, dbt4, true, true},
      {"dBase III table byte with a dBase IV memo file", 0x03, dbt4, false, true},
      {"dBase IV memo file of 64-byte blocks", 0x84, dbt4Small, false, false},
      {"0x84 with a dBase III memo file", 0x84, dbt3, false, false},
  };
  const QList<QByteArray> memos = {"short memo", QByteArray(700, 'w') + "end"};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QTemporaryDir dir;
    QList<quint32> blocks;
    QByteArray dbt = c.build(memos, &blocks);
    if (c.xbaseHeader) dbt[16] = dbt[20] = dbt[21] = 0;
    TableSpec s;
    s.version = c.version;
    s.language = 0x03;
    s.fields = {{"NAME", 'C', 10}, {"NOTES", 'M', 10}};
    for (int i = 0; i < memos.size(); ++i)
      s.records << record(s, {"r" + QByteArray::number(i), right(QByteArray::number(blocks[i]), 10)});
    const QString path = dir.filePath("xbase.dbf");
    writeFile(path, buildTable(s));
    writeFile(dir.filePath("xbase.dbt"), dbt);

    dbf::Table t;
    ASSERT_TRUE(t.open(path, dbf::OpenOptions{true, {}})) << t.errorString().toStdString();
    for (quint32 r = 0; r < 2; ++r) {
      const QStringList texts = textsOf(t, r);
      ASSERT_EQ(texts.size(), 2);
      EXPECT_EQ(texts[1].toStdString(), memos[int(r)].toStdString()) << "record " << r + 1;
    }
    if (!c.dbfreadReadsIt) continue;
    const QJsonArray theirs = dbfread(path)["live"].toArray();
    ASSERT_EQ(theirs.size(), 2);
    for (int r = 0; r < 2; ++r) {
      // dbfread takes the block's length for the text's, so eight bytes of padding come after it.
      QString text = theirs[r].toObject()["NOTES"].toString();
      while (text.endsWith(QChar(0))) text.chop(1);
      EXPECT_EQ(text.toStdString(), memos[r].toStdString()) << "dbfread reads record " << r + 1 << " otherwise";
    }
  }
}
