// dBase IV binary and OLE fields: raw bytes in the memo file, NULL when blank; FoxPro's 'B'
// double is left alone, and a dBase III memo file (which ends a memo at 0x1A) takes no bytes.
#include <gtest/gtest.h>

#include <QDir>
#include <QJsonArray>
#include <QTemporaryDir>

#include "platform/dbf/Table.h"
#include "tests/platform/dbf/DbfBuilder.h"
#include "tests/platform/dbf/DbfTestHelpers.h"
#include "tests/support/TestFiles.h"

using namespace dbf_testing;

namespace {

QString writeBinaryTable(const QString& folder, quint8 version) {
  TableSpec s;
  s.version = version;
  s.fields = {{"NAME", 'C', 8}, {"PHOTO", 'B', 10}, {"OLE", 'G', 10}};
  s.records = {record(s, {"one", right("1", 10), ""}), record(s, {"two", "", ""})};
  const QString path = QDir(folder).filePath("bin.dbf");
  testing_support::writeFile(path, buildTable(s));
  const QByteArray stored("\x00\x1A\x1F" "abc", 6);
  testing_support::writeFile(QDir(folder).filePath("bin.dbt"),
                             version == 0x8B ? buildDbt4({stored}) : buildDbt3({"abc"}));
  return path;
}

QVariant valueOf(const dbf::Table& t, quint32 record, int field) {
  QByteArray raw;
  EXPECT_TRUE(t.readRecord(record, &raw));
  return t.value(raw.constData(), field);
}

}  // namespace

TEST(DbfBinaryFields, BytesGoInWholeAndNullLeavesTheFieldBlank) {
  QTemporaryDir dir;
  const QString path = writeBinaryTable(dir.path(), 0x8B);
  dbf::Table t;
  ASSERT_TRUE(t.open(path, fixedClock())) << t.errorString().toStdString();
  EXPECT_TRUE(t.fields()[1].isBinaryMemo());
  EXPECT_TRUE(t.fields()[2].isBinaryMemo());
  EXPECT_EQ(valueOf(t, 0, 1).toByteArray(), QByteArray("\x00\x1A\x1F" "abc", 6));
  EXPECT_TRUE(valueOf(t, 1, 1).isNull());

  const QByteArray picture = QByteArray("\x89PNG\r\n\x1A\n", 8) + QByteArray(700, '\x1A');  // spans two blocks
  ASSERT_TRUE(t.updateRecord(1, {{1, picture}, {2, QByteArray("ole")}})) << t.errorString().toStdString();
  quint32 added = 0;
  ASSERT_TRUE(t.appendRecord({{0, "three"}, {1, QByteArray("x")}}, &added));
  ASSERT_TRUE(t.updateRecord(0, {{1, QVariant()}}));

  dbf::Table again;
  ASSERT_TRUE(again.open(path, dbf::OpenOptions{true, {}}));
  EXPECT_TRUE(valueOf(again, 0, 1).isNull());
  EXPECT_EQ(valueOf(again, 1, 1).toByteArray(), picture);
  EXPECT_EQ(valueOf(again, 1, 2).toByteArray(), "ole");
  EXPECT_EQ(valueOf(again, added, 1).toByteArray(), "x");
  // dbfread sees the same records (it reads a dBase IV memo's 8 head bytes as data length,
  // so only the start of its bytes is compared).
  const QJsonObject read = dbfread(path);
  ASSERT_EQ(read["live"].toArray().size(), 3);
  EXPECT_TRUE(read["live"].toArray()[0].toObject()["PHOTO"].isNull());
  EXPECT_TRUE(read["live"].toArray()[2].toObject()["PHOTO"].toString().startsWith("x"));
}

TEST(DbfBinaryFields, OtherLayoutsAreNotBinaryMemos) {
  QTemporaryDir dir;
  // A dBase III memo file ends a memo at its first 0x1A: bytes are refused, text still works.
  dbf::Table t;
  ASSERT_TRUE(t.open(writeBinaryTable(dir.path(), 0x83), fixedClock()));
  EXPECT_FALSE(t.updateRecord(1, {{1, QByteArray("a\x1A" "b", 3)}}));
  EXPECT_TRUE(t.errorString().contains("dBase IV")) << t.errorString().toStdString();
  // FoxPro's eight-byte 'B' is a double, its four-byte 'G' a block: neither is one of these.
  EXPECT_FALSE((dbf::Field{"D", 'B', 8}).isBinaryMemo());
  EXPECT_FALSE((dbf::Field{"G", 'G', 4}).isBinaryMemo());
}
