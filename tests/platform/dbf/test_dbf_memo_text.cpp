// Tables whose header names no code page and whose records are plain ASCII: their memos say how
// the table's text is written, as LibreOffice's own bibliography shows (UTF-8 memos). The table
// reads them as dbfread does in that encoding, and an edited memo is written in it.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "platform/dbf/Table.h"
#include "platform/dbf/TableModel.h"
#include "tests/platform/dbf/DbfBuilder.h"
#include "tests/platform/dbf/DbfTestHelpers.h"
#include "tests/support/TestFiles.h"
#include "tests/support/Waits.h"

using namespace dbf_testing;
using testing_support::readFile;
using testing_support::writeFile;

namespace {

QString memoText(const dbf::Table& t, quint32 record) {
  QByteArray raw;
  if (!t.readRecord(record, &raw)) return QStringLiteral("<unreadable>");
  QString warning;
  const QString text = t.text(raw.constData(), t.fieldIndex(QStringLiteral("NOTE")), &warning);
  return warning.isEmpty() ? text : warning;
}

}  // namespace

// The bibliography read directly and through the grid's model (whose scan of the rows settles
// the code page) gives dbfread's UTF-8 memos; a memo edited through the table goes to the memo
// file in UTF-8, after the other memos, whose bytes stay as they were.
TEST(DbfMemoText, UTF8MemosOfATableWithoutACodePageAreReadAndWrittenAsUTF8) {
  QTemporaryDir dir;
  const QString path = writeUtf8MemoTable(dir.path(), QStringLiteral("biblio"), bibliographyRecords());
  const QString dbt = dir.filePath(QStringLiteral("biblio.dbt"));
  const QJsonArray theirs = dbfread(path, QStringLiteral("utf-8"))["live"].toArray();
  ASSERT_EQ(theirs.size(), 4);
  ASSERT_EQ(theirs[0].toObject()["NOTE"].toString(), QString::fromUtf8("Français"));

  {
    dbf::TableModel model;
    QSignalSpy settled(&model, &dbf::TableModel::codePageSettled);
    ASSERT_TRUE(model.open(path, fixedClock())) << model.errorString().toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return model.isScanComplete() && model.table().isCodePageSettled(); },
                                testing_support::kPatientMs))
        << "awaited: the scan of the rows settling the code page";
    EXPECT_EQ(model.table().codePage().displayName().toStdString(), "UTF-8");
    for (int r = 0; r < 4; ++r)
      EXPECT_EQ(model.data(model.index(r, 2), Qt::DisplayRole).toString().toStdString(),
                theirs[r].toObject()["NOTE"].toString().toStdString())
          << "row " << r + 1 << " in the grid";
  }

  const QByteArray memosBefore = readFile(dbt);
  const QByteArray tableBefore = readFile(path);
  dbf::Table t;
  ASSERT_TRUE(t.open(path, fixedClock())) << t.errorString().toStdString();
  for (quint32 r = 0; r < 4; ++r)
    EXPECT_EQ(memoText(t, r).toStdString(), theirs[int(r)].toObject()["NOTE"].toString().toStdString())
        << "record " << r + 1;
  const QString edited = QString::fromUtf8("Übersetzung ins Französische");
  ASSERT_TRUE(t.updateRecord(1, {{2, edited}})) << t.errorString().toStdString();
  EXPECT_EQ(t.codePage().name().toStdString(), "UTF-8");
  EXPECT_EQ(memoText(t, 1).toStdString(), edited.toStdString());
  t.close();

  const QByteArray memosAfter = readFile(dbt);
  ASSERT_GT(memosAfter.size(), memosBefore.size());
  // Past the next-free pointer, every byte there before is there still.
  EXPECT_EQ(memosAfter.mid(4, memosBefore.size() - 4), memosBefore.mid(4)) << "other memos changed";
  const QByteArray added = memosAfter.mid(memosBefore.size());
  EXPECT_TRUE(added.startsWith(edited.toUtf8() + "\x1A\x1A"))
      << "the memo is written as " << added.left(40).toHex(' ').toStdString();
  const QByteArray tableAfter = readFile(path);
  EXPECT_EQ(tableAfter.size(), tableBefore.size());

  const QJsonArray after = dbfread(path, QStringLiteral("utf-8"))["live"].toArray();
  ASSERT_EQ(after.size(), 4) << "dbfread does not read the edited table as UTF-8";
  for (int r = 0; r < 4; ++r)
    EXPECT_EQ(after[r].toObject()["NOTE"].toString().toStdString(),
              (r == 1 ? edited : theirs[r].toObject()["NOTE"].toString()).toStdString())
        << "record " << r + 1 << " as dbfread reads it";
}

// What the memos of such a table say of its code page, looked at directly and by the scan of
// the rows alike; the records' own text, where they have any beyond ASCII, decides instead.
TEST(DbfMemoText, TheMemosDecideTheCodePageWhereTheRecordsAreASCII) {
  // "ü" first, and another across the end of the head a grid cell shows.
  const QByteArray cutInUe =
      "\xC3\xBC" + QByteArray(int(dbf::Table::kMemoHeadBytes) - 3, 'a') + "\xC3\xBC tail";
  const struct {
    const char* what;
    QByteArray title;  // of the first record
    QByteArray memo;   // of the first record; the others are ASCII
    QByteArray codePage;
    const char* dbfreadCodec;
  } cases[] = {
      {"UTF-8", "Dictionary", "Fran\xC3\xA7" "ais", "UTF-8", "utf-8"},
      {"Windows-1252", "Dictionary", "Fran\xE7" "ais", "CP1252", "cp1252"},
      {"DOS", "Dictionary", "Z\x81rich", "CP437", "cp437"},
      {"ASCII", "Dictionary", "Francais", "CP1252", "cp1252"},
      // A character across the end of the head a cell shows is still UTF-8.
      {"UTF-8 with a character across a cell's head", "Dictionary", cutInUe, "UTF-8", "utf-8"},
      {"Windows-1252 records", "Dictionnaire fran\xE7" "ais", "Fran\xC3\xA7" "ais", "CP1252", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QTemporaryDir dir;
    QList<QPair<QByteArray, QByteArray>> rows = {{c.title, c.memo}};
    // More records than the model reads at open, so the scan of the rows does the look.
    for (int i = 0; i < 3000; ++i) rows.append({"Plain", i % 3 ? QByteArray("An English note") : QByteArray()});
    const QString path = writeUtf8MemoTable(dir.path(), QStringLiteral("notes"), rows);

    dbf::Table direct;
    ASSERT_TRUE(direct.open(path, dbf::OpenOptions{true, {}}));
    EXPECT_EQ(direct.codePage().name().toStdString(), c.codePage.toStdString()) << "looked at directly";

    dbf::TableModel model;
    ASSERT_TRUE(model.open(path, dbf::OpenOptions{true, {}}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return model.isScanComplete(); }, testing_support::kPatientMs))
        << "awaited: the scan of the rows";
    ASSERT_TRUE(model.table().isCodePageSettled());
    EXPECT_EQ(model.table().codePage().name().toStdString(), c.codePage.toStdString()) << "looked at by the scan";
    if (!c.dbfreadCodec) continue;
    const QJsonArray theirs = dbfread(path, QString::fromLatin1(c.dbfreadCodec))["live"].toArray();
    ASSERT_EQ(theirs.size(), rows.size());
    EXPECT_EQ(memoText(direct, 0).right(40).toStdString(), theirs[0].toObject()["NOTE"].toString().right(40).toStdString())
        << "the first memo's end";
    EXPECT_EQ(memoText(direct, 0), theirs[0].toObject()["NOTE"].toString()) << "the first memo";
  }
}

// Every memo counts, not the first few hundred: a Windows-1252 memo after 600 UTF-8 ones makes
// the table's text Windows-1252 (read as dbfread reads it in that code page, every byte kept by
// an edit), and the code page's name says where UTF-8 text meets other text. Records beyond
// ASCII decide before any memo, however late they come: past the first megabyte of ASCII
// records, after a UTF-8 memo.
TEST(DbfMemoText, EveryMemoCountsAndRecordsBeyondASCIIDecideFirst) {
  const QByteArray utf8 = "Fran\xC3\xA7" "ais", cp1252 = "caf\xE9 na\xEFve";
  QList<QPair<QByteArray, QByteArray>> lateMemo(600, {"Plain", utf8});
  lateMemo.append(qMakePair(QByteArray("Plain"), cp1252));
  for (int i = 0; i < 100; ++i) lateMemo.append(qMakePair(QByteArray("Plain"), QByteArray("An English note")));
  // Records of 71 bytes: 16,000 of them pass the first megabyte the look reads at once.
  QList<QPair<QByteArray, QByteArray>> lateRecord = {{"Plain", utf8}};
  for (int i = 0; i < 16000; ++i) lateRecord.append(qMakePair(QByteArray("Plain"), QByteArray()));
  lateRecord.append(qMakePair(QByteArray("Caf\xE9"), QByteArray()));
  const struct {
    const char* what;
    QList<QPair<QByteArray, QByteArray>> rows;
    const char* codePageText;
    int changedRow;  // a row whose memo is read as dbfread reads it in Windows-1252
  } cases[] = {
      {"a Windows-1252 memo after 600 UTF-8 ones", lateMemo,
       "Windows-1252, the text mixes UTF-8 (first at record 1, NOTE) with another code page (first at "
       "record 601, NOTE): the UTF-8 text shows as Windows-1252",
       600},
      {"a Windows-1252 record past the first megabyte", lateRecord, "Windows-1252", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QTemporaryDir dir;
    const QString path = writeUtf8MemoTable(dir.path(), QStringLiteral("late"), c.rows);

    dbf::Table direct;
    ASSERT_TRUE(direct.open(path, fixedClock()));
    EXPECT_EQ(direct.codePage().name().toStdString(), "CP1252") << "looked at directly";
    EXPECT_EQ(direct.codePageText().toStdString(), c.codePageText);

    dbf::TableModel model;
    ASSERT_TRUE(model.open(path, dbf::OpenOptions{true, {}}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return model.isScanComplete(); }, testing_support::kPatientMs))
        << "awaited: the scan of the rows";
    ASSERT_TRUE(model.table().isCodePageSettled());
    EXPECT_EQ(model.table().codePage().name().toStdString(), "CP1252") << "looked at by the scan";
    EXPECT_EQ(model.table().codePageText().toStdString(), c.codePageText) << "looked at by the scan";
    model.close();

    const QJsonArray theirs = dbfread(path, QStringLiteral("cp1252"))["live"].toArray();
    ASSERT_EQ(theirs.size(), c.rows.size());
    EXPECT_EQ(memoText(direct, quint32(c.changedRow)).toStdString(),
              theirs[c.changedRow].toObject()["NOTE"].toString().toStdString());
    // An edit of another field leaves the memo's bytes as they are.
    const QString dbt = dir.filePath(QStringLiteral("late.dbt"));
    const QByteArray memos = readFile(dbt);
    ASSERT_TRUE(direct.updateRecord(quint32(c.changedRow), {{0, QStringLiteral("edited")}}))
        << direct.errorString().toStdString();
    EXPECT_TRUE(readFile(dbt) == memos) << "the memo file changed";
    direct.close();
    const QJsonArray after = dbfread(path, QStringLiteral("cp1252"))["live"].toArray();
    EXPECT_EQ(after[c.changedRow].toObject()["NOTE"], theirs[c.changedRow].toObject()["NOTE"]);
    EXPECT_EQ(after[c.changedRow].toObject()["TITLE"], theirs[c.changedRow].toObject()["TITLE"]);
  }
}

// A header naming a code page this system cannot read (Kamenický, or a byte no table knows): the
// table is shown in Windows-1252 as a stand-in, says so, and is never written in it.
TEST(DbfMemoText, ATableInACodePageThatCannotBeReadOpensReadOnlyNamingIt) {
  const struct {
    quint8 language;
    const char* name;
  } cases[] = {
      {0x68, "Kamenický, the Czech DOS code page 895"},
      {0x69, "Mazovia, the Polish DOS code page 620"},
      {0xF0, "the code page of language driver 0xF0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir dir;
    TableSpec s;
    s.language = c.language;
    s.fields = {{"CITY", 'C', 10}};
    s.records = {record(s, {"Plze\xA4"})};
    const QString path = dir.filePath(QStringLiteral("czech.dbf"));
    const QByteArray bytes = buildTable(s);
    writeFile(path, bytes);
    dbf::Table t;
    ASSERT_TRUE(t.open(path, fixedClock())) << t.errorString().toStdString();
    EXPECT_TRUE(t.isReadOnly());
    EXPECT_EQ(t.readOnlyReason().toStdString(),
              "The table's text is in " + std::string(c.name) +
                  ", which cannot be read here: it is shown as Windows-1252 and opened read-only.");
    EXPECT_EQ(t.codePageText().toStdString(), "Windows-1252, in place of " + std::string(c.name));
    EXPECT_FALSE(t.updateRecord(0, {{0, QStringLiteral("Plzen")}}));
    EXPECT_FALSE(t.appendRecord({{0, QStringLiteral("Brno")}}));
    t.close();
    EXPECT_EQ(readFile(path), bytes);
  }
}
