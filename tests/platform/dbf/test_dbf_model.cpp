// The grid's model over the engine: rows from the background scan, the edit buffer.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "platform/dbf/TableModel.h"
#include "tests/platform/dbf/DbfBuilder.h"
#include "tests/platform/dbf/DbfTestHelpers.h"
#include "tests/support/MemoryLimit.h"
#include "tests/support/TestFiles.h"
#include "tests/support/Waits.h"

using namespace dbf_testing;
using testing_support::writeFile;

namespace {

// Google Test builds a new fixture for each test, so every test gets its own empty directory and
// may reuse file names. Models and tables declared in a test body are destroyed before the
// directory is removed.
class DbfModel : public ::testing::Test {
 protected:
  QTemporaryDir dir;
};

}  // namespace

TEST_F(DbfModel, TheModelShowsLiveRecordsAndGrowsAsTheScanGoesOn) {
  TableSpec s;
  s.fields = {{"N", 'N', 6}};
  const int total = 20001;  // the last record is live
  // Records with i % 3 == 1 are marked deleted: 6,667 of the 20,001, which leaves 13,334 live.
  // Record 20000 is live because 20000 % 3 is 2, so losing the end of the scan would show in the
  // last row.
  int live = 0;
  for (int i = 0; i < total; ++i) {
    s.records << record(s, {right(QByteArray::number(i), 6)}, i % 3 == 1);
    live += i % 3 == 1 ? 0 : 1;
  }
  const QString path = dir.filePath(QStringLiteral("big.dbf"));
  writeFile(path, buildTable(s));

  dbf::TableModel model;
  ASSERT_TRUE(model.open(path));
  // The first screenful is there at once, before the scan has reported anything.
  ASSERT_GT(model.rowCount(), 40);
  // The upper bound fails a model that reads the whole file before open() returns, since 13,334
  // rows would then be there already.
  EXPECT_LE(model.rowCount(), 1000);
  // Rows count live records only. Record 1 is deleted, so rows 0, 1 and 2 show records 0, 2 and 3.
  EXPECT_EQ(model.data(model.index(0, 0)).toString(), "0");
  EXPECT_EQ(model.data(model.index(1, 0)).toString(), "2");
  EXPECT_EQ(model.data(model.index(2, 0)).toString(), "3");
  ASSERT_TRUE(QTest::qWaitFor([&] { return model.isScanComplete(); }, testing_support::kPatientMs)) << "awaited: model.isScanComplete()";
  while (model.canFetchMore({})) model.fetchMore({});
  // The scan being complete and the rows being handed to the view are separate things, so the
  // count is compared only after fetchMore() has nothing left to give.
  ASSERT_EQ(model.rowCount(), live);
  EXPECT_EQ(model.data(model.index(live - 1, 0)).toString(), QString::number(total - 1));
  // recordAt() gives the record's number in the file, deleted ones counted. Row 997, for example,
  // is record 1496, and 1496 % 3 is 2. A result of 1 would mean a deleted record had slipped in.
  for (int row = 0; row < live; row += 997) EXPECT_NE(model.recordAt(row) % 3, 1) << row;

  // Closing or reopening in the middle of a scan drops the old scan's late reports.
  for (int round = 0; round < 3; ++round) {
    ASSERT_TRUE(model.open(path));
    model.close();
    // Reports already queued by the closed scan are delivered here. If the model still took them,
    // rows would appear in a closed table.
    QCoreApplication::processEvents();
    EXPECT_EQ(model.rowCount(), 0);
  }
  ASSERT_TRUE(model.open(path));
  // The second open() comes with no close() between, while the first scan may still be running.
  // Rows taken from both scans would push the count above the number of live records.
  ASSERT_TRUE(model.open(path));
  ASSERT_TRUE(QTest::qWaitFor([&] { return model.isScanComplete(); }, testing_support::kPatientMs)) << "awaited: model.isScanComplete()";
  model.fetchAll();
  EXPECT_EQ(model.rowCount(), live);
}

TEST_F(DbfModel, TheModelEditsPostsCancelsInsertsAndDeletes) {
  const QString path = writeSample(dir.path());
  dbf::TableModel model;
  ASSERT_TRUE(model.open(path, fixedClock()));
  ASSERT_EQ(model.rowCount(), 2);
  EXPECT_EQ(model.data(model.index(1, 0)).toString(), QString::fromUtf8("Zoë"));

  // Cancel drops an edit.
  ASSERT_TRUE(model.setData(model.index(0, 0), QStringLiteral("Changed")));
  EXPECT_EQ(model.state(), dbf::TableModel::State::Edit);
  EXPECT_EQ(model.data(model.index(0, 0)).toString(), "Changed");
  model.cancel();
  EXPECT_EQ(model.state(), dbf::TableModel::State::Browse);
  EXPECT_EQ(model.data(model.index(0, 0)).toString(), "Anna");

  // A bad value stays pending with the reason; a good one posts.
  ASSERT_TRUE(model.setData(model.index(0, 1), QStringLiteral("1234567")));
  EXPECT_FALSE(model.post());
  EXPECT_TRUE(model.errorString().contains("QTY"));
  EXPECT_EQ(model.state(), dbf::TableModel::State::Edit);
  ASSERT_TRUE(model.setData(model.index(0, 1), QStringLiteral("99")));
  // Editing another row posts the pending one first.
  ASSERT_TRUE(model.setData(model.index(1, 5), QStringLiteral("memo via grid")));
  // The buffer holds one row at a time. Row 0's 99 was written when it moved to row 1, which the
  // last line of the test confirms from the file.
  EXPECT_EQ(model.editRow(), 1);
  ASSERT_TRUE(model.post());

  const int row = model.insertRow();
  ASSERT_EQ(row, 2);
  // The new row counts as soon as it is inserted, before anything is stored, so posting it must
  // not add a second one.
  EXPECT_EQ(model.rowCount(), 3);
  ASSERT_TRUE(model.setData(model.index(row, 0), QStringLiteral("Inserted")));
  ASSERT_TRUE(model.post()) << model.errorString().toStdString();
  EXPECT_EQ(model.rowCount(), 3);
  // The sample holds three records, one of them deleted, so the appended record is number 3
  // although it is shown in row 2.
  EXPECT_EQ(model.recordAt(2), 3);

  // An insert cancelled, or left without typing, leaves nothing behind.
  model.insertRow();
  model.cancel();
  EXPECT_EQ(model.rowCount(), 3);
  model.insertRow();
  EXPECT_TRUE(model.checkBrowseMode());
  EXPECT_EQ(model.rowCount(), 3);
  // Four is the sample's three records and the one posted insert; neither abandoned insert reached
  // the file.
  EXPECT_EQ(model.table().recordCount(), 4u);

  // Deleting marks the record and takes its row out of the grid. The record stays in the file,
  // where dbfread lists it as deleted below.
  ASSERT_TRUE(model.deleteRow(0));
  EXPECT_EQ(model.rowCount(), 2);
  EXPECT_EQ(model.data(model.index(0, 0)).toString(), QString::fromUtf8("Zoë"));

  model.close();
  const QJsonObject read = dbfread(path);
  const QJsonArray live = read["live"].toArray();
  ASSERT_EQ(live.size(), 2);
  EXPECT_EQ(live[0].toObject()["NOTES"].toString(), "memo via grid");
  EXPECT_EQ(live[1].toObject()["NAME"].toString(), "Inserted");
  ASSERT_EQ(read["deleted"].toArray().size(), 2);
  // The first deleted record is Anna's, with the 99 that was posted only because the edit moved to
  // another row. The other is the one the sample already held as deleted.
  EXPECT_EQ(read["deleted"].toArray()[0].toObject()["QTY"].toInt(), 99);
}

TEST_F(DbfModel, TheModelReportsAnUnreadableMemoOnce) {
  TableSpec s = sampleSpec();
  // The memo field points at block 999, far past the end of the small memo file written below.
  s.records[0] = record(s, {"Anna", "", "", "", "", right("999", 10)});
  const QString path = dir.filePath(QStringLiteral("m.dbf"));
  writeFile(path, buildTable(s));
  writeFile(dir.filePath(QStringLiteral("m.dbt")), buildDbt3(sampleMemos()));
  dbf::TableModel model;
  ASSERT_TRUE(model.open(path));
  QSignalSpy notices(&model, &dbf::TableModel::notice);
  EXPECT_EQ(model.data(model.index(0, 5)).toString(), "");
  EXPECT_EQ(model.data(model.index(0, 5)).toString(), "");
  // The notice may arrive after data() has returned, so the event loop runs until it does. Its
  // text counts records from 1, hence "Record 1" for row 0.
  ASSERT_TRUE(QTest::qWaitFor([&] { return notices.size() == 1; }, testing_support::kPatientMs)) << "awaited: notices.size() == 1";
  EXPECT_TRUE(notices[0][0].toString().contains("Record 1"))
      << notices[0][0].toString().toStdString();
  EXPECT_EQ(model.data(model.index(0, 0)).toString(), "Anna");
}

TEST_F(DbfModel, AReadOnlyModelRefusesEdits) {
  const QString path = writeSample(dir.path());
  // An .mdx file bearing the table's name is enough to make the table read-only, and the reason
  // given for a refused edit mentions it.
  writeFile(dir.filePath(QStringLiteral("sample.mdx")), QByteArray(16, '\0'));
  dbf::TableModel model;
  ASSERT_TRUE(model.open(path));
  EXPECT_FALSE(model.flags(model.index(0, 0)) & Qt::ItemIsEditable);
  EXPECT_FALSE(model.setData(model.index(0, 0), QStringLiteral("x")));
  EXPECT_EQ(model.insertRow(), -1);
  EXPECT_FALSE(model.deleteRow(0));
  EXPECT_TRUE(model.errorString().contains(".mdx"));
}

TEST_F(DbfModel, TheScanOfTheRowsSettlesTheCodePageAsTheWholeFileLookDoes) {
  // Text past the records read at open: only the scan sees it. Both valid UTF-8 (or only ASCII)
  // and a single Windows-1252 byte after valid UTF-8 must come out as the direct look says.
  const struct {
    const char* what;
    // The early text goes into record 3 and the late text into record 4321 of 5,000; all other
    // records say "Bern".
    QByteArray early, late;
    quint8 language;
    // A language byte of 0 leaves the choice to the text, while 0x57 settles it whatever the text
    // holds. Byte 0x81 alone is unassigned in Windows-1252 and points to DOS, but within the valid
    // UTF-8 pair C3 81 it is no such evidence.
    QByteArray codePage;
  } cases[] = {
      {"UTF-8 late", "Bern", "Z\xC3\xBCrich", 0, "UTF-8"},
      {"UTF-8, then Windows-1252", "Z\xC3\xBCrich", "Z\xFCrich", 0, "CP1252"},
      {"plain ASCII", "Bern", "Zurich", 0, "CP1252"},
      {"the header names one", "Bern", "Z\xC3\xBCrich", 0x57, "CP1252"},
      {"Windows-1252, then a DOS byte", "Z\xFCrich", "Z\x81rich", 0, "CP437"},
      {"UTF-8 holding the same byte", "\xC3\x81vila", "Z\xC3\xBCrich", 0, "UTF-8"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TableSpec s;
    s.language = c.language;
    s.fields = {{"NAME", 'C', 12}, {"N", 'N', 6}};
    for (int i = 0; i < 5000; ++i)
      s.records << record(s, {i == 3 ? c.early : i == 4321 ? c.late : QByteArray("Bern"), right("1", 6)});
    const QString path = dir.filePath(QStringLiteral("enc.dbf"));
    writeFile(path, buildTable(s));

    dbf::TableModel model;
    // The spy is attached before open(), so a code page settled during opening is counted as well.
    QSignalSpy settled(&model, &dbf::TableModel::codePageSettled);
    ASSERT_TRUE(model.open(path));
    ASSERT_TRUE(QTest::qWaitFor([&] { return model.isScanComplete(); }, testing_support::kPatientMs)) << "awaited: model.isScanComplete()";
    EXPECT_EQ(settled.size(), 1);
    ASSERT_TRUE(model.table().isCodePageSettled());
    EXPECT_EQ(model.table().codePage().name(), c.codePage);
    dbf::Table direct;
    ASSERT_TRUE(direct.open(path, dbf::OpenOptions{true, {}}));
    EXPECT_EQ(direct.codePage().name(), c.codePage);
  }
}

// A grid cell shows a memo's head, read no further, whatever size the memo claims; an edit gets
// the whole memo.
TEST(DbfMemoCells, ACellReadsAMemosHeadOnlyAndAnEditTheWholeMemo) {
  QTemporaryDir dir;
  // All 2,000 records name this one memo of 62,914,560 bytes, so the file stays small while each
  // cell claims a huge text.
  const qint64 big = 60ll << 20;
  const QString path = dbf_testing::writeSharedMemoTable(dir.path(), QStringLiteral("shared"), 2000, big);
  const auto run = testing_support::runMeasuringGrowth([&] {
    dbf::TableModel model;
    // The measured function answers with a string. A failed open returns its error text, which
    // then appears in the failed comparison below.
    if (!model.open(path)) return model.errorString();
    model.fetchAll();
    QString first;
    // The rows a few screens of the grid paint.
    for (int row = 0; row < 300; ++row) {
      const QString cell = model.data(model.index(row, 1), Qt::DisplayRole).toString();
      if (row == 0) first = cell;
    }
    return QStringLiteral("%1 %2 %3").arg(model.rowCount()).arg(first.size()).arg(first.endsWith(QChar(0x2026)));
  });
  ASSERT_TRUE(run.finished) << "signal " << run.signal;
  // The extra character is the ellipsis that marks a cut memo. The memo is ASCII, so its head has
  // as many characters as bytes.
  EXPECT_EQ(run.said, QStringLiteral("2000 %1 1").arg(dbf::Table::kMemoHeadBytes + 1)) << run.said.toStdString();
  // The limit of 48 MB is below the size of the memo, so loading it whole even once would exceed
  // it.
  EXPECT_LT(run.growth, 48ll << 20) << "the cells of 300 rows naming one 60 MB memo";

  // A short memo is shown whole; a long one's edit text is all of it.
  const QString small = dbf_testing::writeSharedMemoTable(dir.path(), QStringLiteral("small"), 2, 100);
  dbf::TableModel model;
  ASSERT_TRUE(model.open(small));
  // Ten times the ten characters of "memo head " make the 100 bytes exactly, with no ellipsis
  // added.
  EXPECT_EQ(model.data(model.index(0, 1), Qt::DisplayRole).toString(), QString("memo head ").repeated(10));
  const QString mid = dbf_testing::writeSharedMemoTable(dir.path(), QStringLiteral("mid"), 2, 6000);
  ASSERT_TRUE(model.open(mid));
  const QString shown = model.data(model.index(1, 1), Qt::DisplayRole).toString();
  const QString whole = model.data(model.index(1, 1), Qt::EditRole).toString();
  EXPECT_EQ(whole.size(), 6000);
  // The edit text must not be the cut one, or posting an edit would replace the memo with its head
  // and an ellipsis.
  EXPECT_EQ(shown, whole.left(int(dbf::Table::kMemoHeadBytes)) + QChar(0x2026));
}
