// dBase and FoxPro edits with memos when the disk fills up: an edit that cannot be written leaves
// the table and its memo file as they were (an unused memo at most, never half a record), says
// so naming the file, and dbfread still reads every record's memo.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QTemporaryDir>

#include "platform/dbf/Table.h"
#include "tests/platform/dbf/DbfBuilder.h"
#include "tests/platform/dbf/DbfTestHelpers.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/TestFiles.h"

using namespace dbf_testing;
using testing_support::FileSizeLimit;
using testing_support::readFile;
using testing_support::writeFile;

namespace {

struct Shape {
  const char* name;
  quint8 version;
};
const Shape kShapes[] = {{"FoxPro", 0xF5}, {"dBase III", 0x83}, {"dBase IV", 0x8B}};

// Every record's name and memo, live and deleted, as dbfread reads them.
QStringList dbfreadRecords(const QString& path) {
  const QJsonObject read = dbfread(path);
  QStringList out;
  for (const char* part : {"live", "deleted"})
    for (const QJsonValue& r : read[QString::fromLatin1(part)].toArray())
      out << r.toObject()["NAME"].toString() + u'|' + r.toObject()["NOTES"].toString();
  return out;
}

class DbfFullDisk : public ::testing::Test {
 protected:
  // The sample table in the shape, with `extra` more records (no memos) so the table can be
  // made longer than its memo file. *memo gets the memo file's path.
  QString write(const Shape& shape, int extra, QString* memo) {
    const QString name = QStringLiteral("full%1_%2").arg(shape.version, 0, 16).arg(extra);
    QString path;
    if (shape.version == 0xF5) {
      path = writeFoxSample(dir.path(), name);
      *memo = dir.filePath(name.toUpper() + QStringLiteral(".FPT"));
    } else {
      path = writeSample(dir.path(), name, shape.version);
      *memo = dir.filePath(name + QStringLiteral(".dbt"));
    }
    if (extra > 0) {
      // Records appended by hand, byte for byte as the builder lays them out.
      TableSpec s = sampleSpec(shape.version);
      QByteArray bytes = readFile(path);
      bytes.chop(1);  // the end mark
      for (int i = 0; i < extra; ++i)
        bytes += record(s, {"Extra" + QByteArray::number(i), right("1", 5)});
      bytes += '\x1A';
      const quint32 count = quint32(3 + extra);
      for (int i = 0; i < 4; ++i) bytes[4 + i] = char((count >> (8 * i)) & 0xFF);
      writeFile(path, bytes);
    }
    return path;
  }

  QTemporaryDir dir;
};

}  // namespace

TEST_F(DbfFullDisk, AMemoThatDoesNotFitLeavesBothFilesAsTheyWere) {
  for (const Shape& shape : kShapes) {
    SCOPED_TRACE(shape.name);
    QString memoPath;
    const QString path = write(shape, 0, &memoPath);
    const QByteArray table = readFile(path);
    const QByteArray memo = readFile(memoPath);
    const QStringList before = dbfreadRecords(path);
    dbf::Table t;
    ASSERT_TRUE(t.open(path, fixedClock()));
    ASSERT_FALSE(t.isReadOnly()) << t.readOnlyReason().toStdString();
    bool updated = true, appended = true;
    {
      // Room for the start of a memo only: the write fails part-way.
      FileSizeLimit limit(rlim_t(memo.size() + 16));
      ASSERT_TRUE(limit.ok());
      updated = t.updateRecord(0, {{0, QStringLiteral("Changed")}, {5, QString(3000, u'm')}});
      appended = t.appendRecord({{0, QStringLiteral("Added")}, {5, QString(3000, u'n')}});
    }
    EXPECT_FALSE(updated);
    EXPECT_FALSE(appended);
    EXPECT_TRUE(t.errorString().contains(memoPath)) << t.errorString().toStdString();
    EXPECT_TRUE(t.errorString().contains("could not be written")) << t.errorString().toStdString();
    t.close();
    EXPECT_EQ(readFile(path), table);
    EXPECT_EQ(readFile(memoPath), memo);
    EXPECT_EQ(dbfreadRecords(path), before);
  }
}

TEST_F(DbfFullDisk, ARecordThatDoesNotFitLeavesTheTableAsItWas) {
  for (const Shape& shape : kShapes) {
    for (bool withMemo : {true, false}) {
      SCOPED_TRACE(std::string(shape.name) + (withMemo ? " with a memo" : " without a memo"));
      QString memoPath;
      const QString path = write(shape, 200, &memoPath);
      const QByteArray table = readFile(path);
      ASSERT_GT(table.size(), readFile(memoPath).size() + 1024);  // the memo fits, the record not
      const QStringList before = dbfreadRecords(path);
      dbf::Table t;
      ASSERT_TRUE(t.open(path, fixedClock()));
      dbf::Changes changes{{0, QStringLiteral("Added")}};
      if (withMemo) changes.insert(5, QStringLiteral("the memo of a record never added"));
      bool appended = true;
      {
        FileSizeLimit limit(rlim_t(table.size()));
        ASSERT_TRUE(limit.ok());
        appended = t.appendRecord(changes);
      }
      EXPECT_FALSE(appended);
      EXPECT_TRUE(t.errorString().contains(path)) << t.errorString().toStdString();
      EXPECT_TRUE(t.errorString().contains("could not be written")) << t.errorString().toStdString();
      EXPECT_EQ(t.recordCount(), 203u);
      // The table as it was, and still usable once there is room again.
      EXPECT_EQ(readFile(path), table);
      ASSERT_TRUE(t.appendRecord(changes)) << t.errorString().toStdString();
      t.close();
      const QStringList after = dbfreadRecords(path);
      ASSERT_EQ(after.size(), before.size() + 1);
      EXPECT_TRUE(after[203 - 1].startsWith("Added|")) << after[202].toStdString();
    }
  }
}
