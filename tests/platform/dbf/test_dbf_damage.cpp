// Memo files another program left damaged, and table headers whose layout is unusual: each
// opens with its reason, reads what can be read, and is never written where the damage points.
// Every memo file a test writes is read back by dbfread: the other records' memos are unchanged.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QTemporaryDir>

#include "platform/dbf/MemoFile.h"
#include "platform/dbf/Table.h"
#include "tests/platform/dbf/DbfBuilder.h"
#include "tests/platform/dbf/DbfTestHelpers.h"
#include "tests/support/TestFiles.h"

using namespace dbf_testing;
using testing_support::readFile;
using testing_support::writeFile;

namespace {

QString textOf(const dbf::Table& t, quint32 record, int field, QString* warning = nullptr) {
  QByteArray raw;
  if (!t.readRecord(record, &raw)) return QStringLiteral("<unreadable>");
  return t.text(raw.constData(), field, warning);
}

void putBe32(QByteArray& b, int at, quint32 v) {
  for (int i = 0; i < 4; ++i) b[at + i] = char((v >> (8 * (3 - i))) & 0xFF);
}
void putLe32(QByteArray& b, int at, quint32 v) {
  for (int i = 0; i < 4; ++i) b[at + i] = char((v >> (8 * i)) & 0xFF);
}

// Memo notes of every record, live and deleted, in file order, as dbfread reads them.
QStringList dbfreadNotes(const QString& path) {
  const QJsonObject read = dbfread(path);
  QStringList notes;
  for (const char* part : {"live", "deleted"})
    for (const QJsonValue& r : read[QString::fromLatin1(part)].toArray())
      notes << r.toObject()["NOTES"].toString();
  return notes;
}

// The memo file kinds a table can have, shaped as each program leaves them: FoxPro 2 (".FPT",
// 64-byte blocks, header pointer big-endian), dBase III (".dbt", 512-byte blocks) and dBase IV.
struct MemoShape {
  const char* name;
  quint8 version;
};
const MemoShape kShapes[] = {{"FoxPro", 0xF5}, {"dBase III", 0x83}, {"dBase IV", 0x8B}};

class DbfDamage : public ::testing::Test {
 protected:
  // Writes the sample table in the shape; *memo gets its memo file's path.
  QString write(const MemoShape& shape, QString name, QString* memo) {
    // dbfread takes an ".fpt" before a ".dbt" of the same name: each shape has its own.
    name += QString::number(shape.version, 16);
    if (shape.version == 0xF5) {
      *memo = dir.filePath(name.toUpper() + QStringLiteral(".FPT"));
      return writeFoxSample(dir.path(), name);
    }
    *memo = dir.filePath(name + QStringLiteral(".dbt"));
    return writeSample(dir.path(), name, shape.version);
  }
  // The memo file's header pointer to the next free block, as the shape stores it.
  static void setNextFree(const MemoShape& shape, QByteArray& memo, quint32 block) {
    if (shape.version == 0xF5)
      putBe32(memo, 0, block);
    else
      putLe32(memo, 0, block);
  }
  static int blockSize(const MemoShape& shape) { return shape.version == 0xF5 ? 64 : 512; }

  QTemporaryDir dir;
};

}  // namespace

TEST_F(DbfDamage, ANextFreePointerPastTheEndOpensReadOnlyAndNothingIsWritten) {
  for (const MemoShape& shape : kShapes) {
    for (quint32 next : {0x7FFFFFFFu, 0u /* set below: one block past the end */}) {
      SCOPED_TRACE(std::string(shape.name) + " next " + std::to_string(next));
      QString memoPath;
      const QString path = write(shape, QStringLiteral("lie%1").arg(next), &memoPath);
      QByteArray memo = readFile(memoPath);
      const quint32 pointer = next ? next : quint32(memo.size() / blockSize(shape)) + 1;
      setNextFree(shape, memo, pointer);
      writeFile(memoPath, memo);
      const QByteArray tableBefore = readFile(path);
      {
        dbf::Table t;
        ASSERT_TRUE(t.open(path, fixedClock())) << t.errorString().toStdString();
        EXPECT_TRUE(t.isReadOnly());
        EXPECT_TRUE(t.readOnlyReason().contains(memoPath)) << t.readOnlyReason().toStdString();
        EXPECT_TRUE(t.readOnlyReason().contains(QStringLiteral("next free block is %1").arg(pointer)))
            << t.readOnlyReason().toStdString();
        EXPECT_TRUE(textOf(t, 0, 5).startsWith("first memo"));  // memos still read
        EXPECT_FALSE(t.updateRecord(0, {{5, QStringLiteral("would land far away")}}));
        EXPECT_FALSE(t.appendRecord({{5, QStringLiteral("so would this")}}));
      }
      EXPECT_EQ(readFile(memoPath), memo);
      EXPECT_EQ(QFileInfo(memoPath).size(), memo.size());
      EXPECT_EQ(readFile(path), tableBefore);
    }
  }
}

TEST_F(DbfDamage, AHeaderDamagedWhileTheTableIsOpenIsNeverWrittenPast) {
  // Another program damages the pointer after the table was opened writable.
  for (const MemoShape& shape : kShapes) {
    SCOPED_TRACE(shape.name);
    QString memoPath;
    const QString path = write(shape, QStringLiteral("later"), &memoPath);
    dbf::Table t;
    ASSERT_TRUE(t.open(path, fixedClock()));
    ASSERT_FALSE(t.isReadOnly()) << t.readOnlyReason().toStdString();
    QByteArray memo = readFile(memoPath);
    setNextFree(shape, memo, 0x7FFFFFFF);
    writeFile(memoPath, memo);
    EXPECT_FALSE(t.updateRecord(0, {{5, QStringLiteral("edited")}}));
    EXPECT_TRUE(t.errorString().contains(memoPath)) << t.errorString().toStdString();
    EXPECT_EQ(QFileInfo(memoPath).size(), memo.size());
    EXPECT_EQ(readFile(memoPath), memo);
  }
}

TEST_F(DbfDamage, APointerBeforeTheFirstBlockWritesAtTheRealEnd) {
  for (const MemoShape& shape : kShapes) {
    SCOPED_TRACE(shape.name);
    QString memoPath;
    const QString path = write(shape, QStringLiteral("low"), &memoPath);
    QByteArray memo = readFile(memoPath);
    setNextFree(shape, memo, 0);
    writeFile(memoPath, memo);
    {
      dbf::Table t;
      ASSERT_TRUE(t.open(path, fixedClock()));
      ASSERT_FALSE(t.isReadOnly()) << t.readOnlyReason().toStdString();
      ASSERT_TRUE(t.updateRecord(2, {{5, QStringLiteral("third record's new memo")}}))
          << t.errorString().toStdString();
    }
    const QByteArray after = readFile(memoPath);
    EXPECT_EQ(after.mid(4, memo.size() - 4), memo.mid(4));  // every old memo where it was
    const QStringList notes = dbfreadNotes(path);
    ASSERT_EQ(notes.size(), 3);
    EXPECT_TRUE(notes[0].startsWith("first memo")) << notes[0].toStdString();
    EXPECT_TRUE(notes[1].startsWith("third record's new memo")) << notes[1].toStdString();
  }
}

TEST_F(DbfDamage, ARecordPointingAtOrPastTheEndReadsAsDamagedAndNoMemoIsWrittenThere) {
  for (const MemoShape& shape : kShapes) {
    for (int beyond : {0, 3}) {
      SCOPED_TRACE(std::string(shape.name) + " beyond " + std::to_string(beyond));
      QString memoPath;
      const QString path = write(shape, QStringLiteral("end%1").arg(beyond), &memoPath);
      const QByteArray memo = readFile(memoPath);
      const quint32 end = quint32(memo.size() / blockSize(shape)) + quint32(beyond);
      // The deleted record claims the block where the next memo would go.
      QByteArray table = readFile(path);
      const int recordLength = 1 + 12 + 5 + 8 + 8 + 1 + 10;
      const int second = int(table.size()) - 1 - 2 * recordLength;
      table.replace(second + recordLength - 10, 10, right(QByteArray::number(end), 10));
      writeFile(path, table);
      {
        dbf::Table t;
        ASSERT_TRUE(t.open(path, fixedClock()));
        QString warning;
        EXPECT_EQ(textOf(t, 1, 5, &warning), "");
        EXPECT_TRUE(warning.contains("at or past the end")) << warning.toStdString();
        EXPECT_FALSE(t.updateRecord(0, {{5, QStringLiteral("would be shared")}}));
        EXPECT_TRUE(t.errorString().contains(memoPath)) << t.errorString().toStdString();
        EXPECT_TRUE(t.errorString().contains("record 2")) << t.errorString().toStdString();
        EXPECT_TRUE(t.isReadOnly());
        EXPECT_FALSE(t.appendRecord({{5, QStringLiteral("also shared")}}));
      }
      EXPECT_EQ(readFile(memoPath), memo);
      EXPECT_EQ(readFile(path), table);
    }
  }
}

TEST_F(DbfDamage, AFoxProBlockSizeOfZeroIsNamedAndReadOnly) {
  QString memoPath;
  const QString path = write(kShapes[0], QStringLiteral("zero"), &memoPath);
  QByteArray memo = readFile(memoPath);
  memo[6] = 0;
  memo[7] = 0;
  writeFile(memoPath, memo);
  const QByteArray table = readFile(path);
  dbf::Table t;
  ASSERT_TRUE(t.open(path, fixedClock()));
  EXPECT_TRUE(t.isReadOnly());
  EXPECT_TRUE(t.readOnlyReason().contains("block size of 0")) << t.readOnlyReason().toStdString();
  QString warning;
  EXPECT_EQ(textOf(t, 0, 5, &warning), "");
  EXPECT_TRUE(warning.contains("block size of 0")) << warning.toStdString();
  EXPECT_EQ(textOf(t, 0, 0), "Anna");
  EXPECT_FALSE(t.updateRecord(0, {{0, QStringLiteral("Edited")}}));
  EXPECT_EQ(readFile(path), table);
  EXPECT_EQ(readFile(memoPath), memo);
}

// A pointer to a block inside the memo file's header (FoxPro's first blocks with small ones)
// would show the header's own bytes as the memo: it reads as damage, named like a pointer past
// the end, and the memo is never shown.
TEST_F(DbfDamage, APointerIntoTheMemoFileHeaderReadsAsDamaged) {
  QString memoPath;
  const QString path = write(kShapes[0], QStringLiteral("intohead"), &memoPath);
  QByteArray memo = readFile(memoPath);
  // What another program keeps in the header's spare bytes, shaped like a memo block.
  putBe32(memo, 64, 1);
  putBe32(memo, 68, 20);
  memo.replace(72, 20, "TEXT FROM THE HEADER");
  writeFile(memoPath, memo);
  QByteArray table = readFile(path);
  const int recordLength = 1 + 12 + 5 + 8 + 8 + 1 + 10;
  const int first = int(table.size()) - 1 - 3 * recordLength;
  // Block 1 of 64 bytes: bytes 64 to 127, inside the 512-byte header.
  table.replace(first + recordLength - 10, 10, right("1", 10));
  writeFile(path, table);
  dbf::Table t;
  ASSERT_TRUE(t.open(path, fixedClock()));
  QString warning;
  EXPECT_EQ(textOf(t, 0, 5, &warning), "");
  EXPECT_TRUE(warning.contains("memo block 1 lies inside the memo file's header"))
      << warning.toStdString();
  QByteArray raw;
  ASSERT_TRUE(t.readRecord(0, &raw));
  QString cellWarning;
  EXPECT_EQ(t.cellText(raw.constData(), 5, &cellWarning), "");
  EXPECT_EQ(cellWarning, warning);
  EXPECT_EQ(textOf(t, 2, 5), "second\r\nmemo") << "the other records read as before";
}

// A memo longer than an editor holds is only ever shown by its head: no change to it is
// written, whatever hands it back, while the rest of its record and other memos stay editable.
// dBase III and Visual FoxPro. dbfread reads the FoxPro memo back; it takes minutes over a 5 MB
// dBase III memo (it joins the memo block by block), so that memo file is compared byte for byte.
TEST(DbfLongMemo, AChangeToAMemoTooLongToEditIsRefusedAndTheMemoStaysWhole) {
  constexpr qint64 kFiveMegabytes = 5 << 20;
  for (const quint8 version : {quint8(0x83), quint8(0x30)}) {
    SCOPED_TRACE(version);
    QTemporaryDir dir;
    const QString path = writeLongMemoTable(dir.path(), QStringLiteral("big"), version, kFiveMegabytes);
    const QString memoPath = dbf::MemoFile::findBeside(path, version == 0x30 ? dbf::MemoKind::FoxPro
                                                                              : dbf::MemoKind::Dbase3);
    const QByteArray memo = readFile(memoPath);
    {
      dbf::Table t;
      ASSERT_TRUE(t.open(path, fixedClock()));
      QByteArray raw;
      ASSERT_TRUE(t.readRecord(0, &raw));
      EXPECT_TRUE(t.memoTooLongToEdit(raw.constData(), 1));
      const QString head = t.cellText(raw.constData(), 1);
      ASSERT_EQ(head.size(), dbf::Table::kMemoHeadBytes + 1);
      for (const QString& edit : {head + "Z", QStringLiteral("Z"), QString()}) {
        EXPECT_FALSE(t.updateRecord(0, {{1, edit}})) << "a change of " << edit.size() << " characters";
        EXPECT_TRUE(t.errorString().contains("NOTES is longer than 4 MB")) << t.errorString().toStdString();
      }
      EXPECT_TRUE(t.updateRecord(0, {{0, QStringLiteral("renamed")}})) << t.errorString().toStdString();
      EXPECT_EQ(readFile(memoPath), memo) << "no memo written";
      EXPECT_TRUE(t.updateRecord(1, {{1, QStringLiteral("edited short memo")}})) << t.errorString().toStdString();
      ASSERT_TRUE(t.readRecord(0, &raw));
      EXPECT_TRUE(t.text(raw.constData(), 1) == longMemo(kFiveMegabytes));
    }
    // The header's next-free pointer moved past the new memo; every byte after it is as it was.
    EXPECT_EQ(readFile(memoPath).mid(4, memo.size() - 4), memo.mid(4)) << "the long memo where it was";
    if (version != 0x30) continue;
    const QJsonArray live = dbfread(path)["live"].toArray();
    ASSERT_EQ(live.size(), 2);
    EXPECT_EQ(live[0].toObject()["NAME"].toString(), "renamed");
    EXPECT_TRUE(live[0].toObject()["NOTES"].toString() == longMemo(kFiveMegabytes))
        << "the memo read back has " << live[0].toObject()["NOTES"].toString().size() << " characters";
    EXPECT_EQ(live[1].toObject()["NOTES"].toString(), "edited short memo");
  }
}
