#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstring>
#include <functional>
#include <limits>

#include "platform/cds/Dataset.h"
#include "platform/cds/Store.h"
#include "platform/cds/TableModel.h"
#include "platform/db/Connection.h"
#include "platform/db/Table.h"
#include "tests/support/CutOffSave.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/Sqlite3.h"
#include "tests/support/StoredCells.h"
#include "tests/support/TestFiles.h"
#include "tests/support/Unprivileged.h"

using namespace cds;

namespace {

FieldDefs itemFields() {
  return {{"ID", FieldType::AutoInc, 0},   {"Group", FieldType::String, 20},
          {"GroupName", FieldType::String, 25}, {"Size", FieldType::LargeInt, 0},
          {"Flag", FieldType::Boolean, 0}, {"Picture", FieldType::Blob, 0}};
}

void addRow(Dataset& d, const QString& group, const QVariant& name, qint64 size = 0) {
  d.append();
  d.setValue("Group", group);
  d.setValue("GroupName", name);
  d.setValue("Size", size);
  ASSERT_TRUE(d.post()) << d.errorString().toStdString();
}

QStringList column(Dataset& d, int pos) {
  QStringList out;
  for (d.first(); !d.eof(); d.next()) out << (d.isNull(pos) ? "<null>" : d.asString(pos));
  return out;
}

QString sqliteScalar(const QString& path, const char* sql) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
  sqlite3_stmt* st = nullptr;
  QString out;
  if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK) {
    const int rc = sqlite3_step(st);
    if (rc == SQLITE_ROW)
      out = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
  }
  sqlite3_finalize(st);
  sqlite3_close(db);
  return out;
}

int unixMode(const QString& path) {
  struct stat st {};
  ::stat(QFile::encodeName(path).constData(), &st);
  return int(st.st_mode & 0777);
}

// A child process posts `kept` (each committed at once), then posts a batch of large records,
// so that SQLite writes part of it into the file, and is killed with SIGKILL before the batch
// ends. The file's rollback journal is left beside it.
void makeCutOffFile(const QString& path, const QStringList& kept) {
  ASSERT_TRUE(testing_support::killInTheMiddleOfASave(path, [&] {
    // Never closed: closing would commit the batch.
    auto* d = new Dataset(itemFields());
    if (!d->open(path)) return false;
    for (const QString& name : kept) {
      d->append();
      d->setValue("GroupName", name);
      if (!d->post()) return false;
    }
    if (!d->beginBatch()) return false;
    for (int i = 0; i < 30; ++i) {
      d->append();
      d->setValue("GroupName", "never committed");
      d->setValue("Picture", QByteArray(100000, char(i)));
      if (!d->post()) return false;
    }
    return true;
  }));
}

// A record file opened through the table layer, as the print paths open it.
struct SourceTable {
  std::unique_ptr<db::Connection> connection;
  std::unique_ptr<db::Table> table;

  void open(const QString& path) {
    db::Refusal refusal;
    connection = db::connect(db::paramsForFile(path), &refusal);
    ASSERT_TRUE(connection) << refusal.message.toStdString();
    QString error;
    table = connection->open(QFileInfo(path).completeBaseName(), &error);
    ASSERT_TRUE(table) << error.toStdString();
    ASSERT_FALSE(table->isReadOnly()) << table->readOnlyReason().toStdString();
  }
  void close() {
    table.reset();
    connection.reset();
  }
};

}  // namespace

TEST(Dataset, CreatesMissingFileAndRoundTripsTypes) {
  QTemporaryDir dir;
  const QString path = dir.filePath("Items.cds");
  Dataset d(itemFields());
  ASSERT_TRUE(d.open(path));
  EXPECT_EQ(unixMode(path), 0600);
  d.append();
  d.setValue("Group", "Photo Albums");
  d.setValue("GroupName", QString(26, u'x'));  // one past the width
  d.setValue("Flag", true);
  d.setValue("Picture", QByteArray("\x00\x01\x02", 3));
  ASSERT_TRUE(d.post());
  d.close();

  ASSERT_TRUE(d.open(path));
  EXPECT_EQ(d.recordCount(), 1);
  EXPECT_EQ(d.asString(2), QString(25, u'x'));
  EXPECT_TRUE(d.asBoolean(4));
  EXPECT_EQ(d.value(5).toByteArray().size(), 3);
  EXPECT_TRUE(d.isNull(3));
  EXPECT_EQ(d.asInteger(3), 0);
  EXPECT_THROW(d.value(6), FieldError);
  EXPECT_THROW(d.value("Missing"), FieldError);

  d.setValue("GroupName", "");
  ASSERT_TRUE(d.post());
  EXPECT_TRUE(d.isNull(2));
  EXPECT_EQ(d.asString(2), "");
  // No side files: a closed file is one file.
  d.close();
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Items.cds"});
}

TEST(Dataset, AutoIncIsNeverReused) {
  QTemporaryDir dir;
  Dataset d(itemFields());
  ASSERT_TRUE(d.open(dir.filePath("a.cds")));
  addRow(d, "g", "one");
  addRow(d, "g", "two");
  EXPECT_EQ(d.asInteger(0), 2);
  ASSERT_TRUE(d.remove());  // the highest ID
  d.close();
  ASSERT_TRUE(d.open(dir.filePath("a.cds")));  // a file written after a delete opens
  addRow(d, "g", "three");
  EXPECT_EQ(d.asInteger(0), 3);
}

TEST(Dataset, SortFilterLocateAndImplicitPost) {
  QTemporaryDir dir;
  Dataset d(itemFields());
  ASSERT_TRUE(d.open(dir.filePath("s.cds")));
  addRow(d, "b", "x", 1);
  addRow(d, "a", "y", 2);
  addRow(d, "b", QVariant(), 3);  // null sorts first
  addRow(d, "a", "y", 4);         // tie: insertion order
  addRow(d, "B", "z", 5);         // ordinal compare: "B" before "a"
  ASSERT_TRUE(d.setIndexFieldNames("Group;GroupName"));
  EXPECT_EQ(column(d, 3), (QStringList{"5", "2", "4", "3", "1"}));

  ASSERT_TRUE(d.setFilter({"Group"}, {"b"}));
  EXPECT_EQ(d.recordCount(), 2);
  EXPECT_EQ(column(d, 3), (QStringList{"3", "1"}));
  EXPECT_FALSE(d.locate({"GroupName"}, {"y"}));  // filtered out
  d.clearFilter();
  ASSERT_TRUE(d.locate({"Group", "GroupName"}, {"a", "y"}));
  EXPECT_EQ(d.asInteger(3), 2);
  EXPECT_FALSE(d.locate({"GroupName"}, {"Y"}));  // exact and case-sensitive

  // A move posts a changed record.
  d.setValue("Size", 20);
  d.next();
  ASSERT_TRUE(d.locate({"Size"}, {20}));
  EXPECT_EQ(d.state(), Dataset::State::Browse);

  // An unchanged edit is cancelled by a move; an appended, unchanged record is dropped.
  const int before = d.recordCount();
  d.append();
  d.first();
  EXPECT_EQ(d.recordCount(), before);
}

TEST(Dataset, ReadOnlyNeverWrites) {
  QTemporaryDir dir;
  const QString path = dir.filePath("r.cds");
  {
    Dataset d(itemFields());
    ASSERT_TRUE(d.open(path));
    addRow(d, "g", "n");
  }
  const QByteArray before = testing_support::readFile(path);
  Dataset r;
  ASSERT_TRUE(r.open(path, true));
  r.append();
  EXPECT_NE(r.state(), Dataset::State::Insert);
  EXPECT_FALSE(r.edit());
  r.close();
  EXPECT_EQ(testing_support::readFile(path), before);
  EXPECT_FALSE(Dataset().open(dir.filePath("missing.cds"), true));
  EXPECT_FALSE(QFileInfo::exists(dir.filePath("missing.cds")));
}

TEST(Dataset, PostSurvivesACrash) {
  QTemporaryDir dir;
  const QString path = dir.filePath("crash.cds");
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    Dataset d(itemFields());
    if (!d.open(path)) _exit(3);
    d.append();
    d.setValue("GroupName", "kept");
    if (!d.post()) _exit(4);
    d.append();
    d.setValue("GroupName", "never posted");
    abort();
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));
  Dataset d;
  ASSERT_TRUE(d.open(path));
  EXPECT_EQ(column(d, 2), QStringList{"kept"});
  d.close();
  EXPECT_EQ(sqliteScalar(path, "PRAGMA integrity_check"), "ok");
}

TEST(Dataset, AReadOnlyOpenUndoesASaveCutOffByAKill) {
  QTemporaryDir dir;
  const QString path = dir.filePath("cut.cds");
  const QStringList kept = {"one", "two", "three"};
  makeCutOffFile(path, kept);
  Dataset r;
  ASSERT_TRUE(r.open(path, true)) << r.errorString().toStdString();
  EXPECT_EQ(column(r, 2), kept);
  r.close();
  EXPECT_FALSE(QFileInfo::exists(path + "-journal"));
  EXPECT_EQ(sqliteScalar(path, "PRAGMA integrity_check"), "ok");
}

TEST(Dataset, ForeignContentIsRefusedWithTheFileName) {
  QTemporaryDir dir;
  const char* tampering[] = {
      "CREATE TRIGGER t AFTER INSERT ON cds_rows BEGIN DELETE FROM cds_rows; END",
      "CREATE TABLE extra(x)",
      "CREATE INDEX i ON cds_rows(c1)",
      "PRAGMA application_id=7",
      "PRAGMA user_version=2",  // written by a newer version
      "DROP TABLE cds_rows",
  };
  int n = 0;
  for (const char* sql : tampering) {
    const QString path = dir.filePath(QStringLiteral("f%1.cds").arg(n++));
    {
      Dataset d(itemFields());
      ASSERT_TRUE(d.open(path));
    }
    sqliteScalar(path, sql);
    Dataset d;
    EXPECT_FALSE(d.open(path)) << sql;
    EXPECT_TRUE(d.errorString().contains(path)) << d.errorString().toStdString();
  }
  testing_support::writeFile(dir.filePath("text.cds"), "not a database at all");
  Dataset d;
  EXPECT_FALSE(d.open(dir.filePath("text.cds")));
  EXPECT_TRUE(d.errorString().contains("text.cds"));
}

TEST(Dataset, CopiesAreCompletePrivateAndNeverHitAnOpenFile) {
  QTemporaryDir dir;
  const QString items = dir.filePath("Items.cds");
  const QString copy = dir.filePath("Backup.cds");
  testing_support::writeFile(copy, "old target");
  Dataset d(itemFields());
  ASSERT_TRUE(d.open(items));
  addRow(d, "g", "first");
  ASSERT_TRUE(d.saveCopy(copy)) << d.errorString().toStdString();
  EXPECT_EQ(unixMode(copy), 0600);
  {
    Dataset c;
    ASSERT_TRUE(c.open(copy, true));
    EXPECT_EQ(column(c, 2), QStringList{"first"});
  }
  // Onto the open file itself: nothing is written, and later posts are kept.
  EXPECT_FALSE(d.saveCopy(items));
  QString error;
  EXPECT_FALSE(copyFile(copy, items, &error));
  EXPECT_TRUE(error.contains(items));
  addRow(d, "g", "second");
  d.close();
  ASSERT_TRUE(d.open(items));
  EXPECT_EQ(column(d, 2), (QStringList{"first", "second"}));
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
            (QStringList{"Backup.cds", "Items.cds"}));
}

TEST(Dataset, BatchGroupsPosts) {
  QTemporaryDir dir;
  Dataset d(itemFields());
  ASSERT_TRUE(d.open(dir.filePath("b.cds")));
  ASSERT_TRUE(d.beginBatch());
  for (int i = 0; i < 1000; ++i) addRow(d, "g", QString::number(i), i);
  ASSERT_TRUE(d.endBatch());
  EXPECT_EQ(d.recordCount(), 1000);
  d.last();
  EXPECT_EQ(d.asInteger(3), 999);
}

TEST(Dataset, BulkAppendNumbersLikeSinglePostsAndOrderedReadIsOrdinal) {
  QTemporaryDir dir;
  const QString path = dir.filePath("bulk.cds");
  {
    Dataset d(itemFields());
    ASSERT_TRUE(d.open(path));
    addRow(d, "b", "single");
    QList<QVector<QVariant>> rows;
    for (const char* g : {"a", "B", "", "a"})
      rows.append({99, QString::fromLatin1(g), QStringLiteral("bulk-%1").arg(rows.size()), 7});
    ASSERT_TRUE(d.appendRows(rows)) << d.errorString().toStdString();
    addRow(d, "c", "äfter");  // not ASCII: one conversion each way
    EXPECT_EQ(d.recordCount(), 6);
  }
  Dataset d(itemFields());
  ASSERT_TRUE(d.open(path, true));
  QStringList seen;
  ASSERT_TRUE(d.readOrdered("Group;GroupName", {"ID", "Group", "GroupName"}, [&](const QVector<QVariant>& v) {
    seen << QStringLiteral("%1:%2:%3").arg(v[0].toInt()).arg(v[1].isNull() ? "<null>" : v[1].toString(), v[2].toString());
    return true;
  }));
  // Given IDs are replaced by the file's own numbers; empty text is null and sorts first; the
  // comparison is by code point, so "B" comes before "a".
  EXPECT_EQ(seen, QStringList({"4:<null>:bulk-2", "3:B:bulk-1", "2:a:bulk-0", "5:a:bulk-3",
                               "1:b:single", "6:c:äfter"}));
  // The same rows as the file holds them: UTF-8 bytes, null as empty, numbers as integers.
  QStringList raw;
  ASSERT_TRUE(d.readStored("Group;GroupName", {"ID", "Group", "GroupName"}, [&](const cds::StoredRow& r) {
    raw << QStringLiteral("%1:%2:%3").arg(r.integer(0)).arg(r.isNull(1) ? "<null>" : QString::fromUtf8(r.text(1)),
                                                         QString::fromUtf8(r.text(2)));
    return true;
  }));
  EXPECT_EQ(raw, seen);
  int visited = 0;
  EXPECT_TRUE(d.readOrdered("", {"ID"}, [&](const QVector<QVariant>&) { return ++visited < 2; }));
  EXPECT_EQ(visited, 2);
  EXPECT_FALSE(d.readOrdered("Nope", {"ID"}, [](const QVector<QVariant>&) { return true; }));
  EXPECT_FALSE(d.appendRows({{0, "x", "y", 1}}));
  EXPECT_EQ(d.recordCount(), 6);
}

TEST(Dataset, RowsGivenAsTextAreStoredByteForByteAsTheirQStrings) {
  const FieldDefs fields = {{"ID", FieldType::AutoInc, 0},
                            {"Short", FieldType::String, 5},
                            {"Note", FieldType::Memo, 0},
                            {"Wide", FieldType::String, 0},
                            {"When", FieldType::DateTime, 0}};
  // Texts around the cut at 5 characters (UTF-16 units) and the ones the UTF-16 route changes.
  const QByteArray texts[] = {
      "", "abc", "abcde", "abcdefgh", "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9",
      "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e",
      "ab\xf0\x9f\x98\x80" "cd",  // a pair inside the cut
      "abcd\xf0\x9f\x98\x80",     // the cut falls between the halves of a pair
      "\xf0\x9f\x98\x80",         // a pair alone
      "\xef\xbb\xbf" "abc",       // a leading byte-order mark
      "a\xef\xbb\xbf" "b",        // the same character further in
      "ab\xff" "cd",              // not UTF-8
      "ab\xed\xa0\x80",           // an encoded surrogate
      "\xc0\xaf",                 // an overlong form
      QByteArray("a\0b", 3),      // a NUL inside
  };
  const QDateTime when(QDate(2024, 7, 1), QTime(10, 20, 30, 40));
  const QByteArray whenText = toStored(fields[4], when).toString().toUtf8();
  QTemporaryDir dir;
  const QString byValues = dir.filePath("values.cds"), byText = dir.filePath("text.cds");
  {
    Dataset values(fields), text(fields);
    ASSERT_TRUE(values.open(byValues) && text.open(byText));
    // A row posted on its own first: the bulk rows are numbered after it either way.
    for (Dataset* d : {&values, &text}) {
      d->append();
      d->setValue("Short", "first");
      ASSERT_TRUE(d->post()) << d->errorString().toStdString();
    }
    QList<QVector<QVariant>> rows;
    TextRows cells(int(fields.size()));
    for (const QByteArray& t : texts) {
      rows.append({QVariant(), QString::fromUtf8(t), QString::fromUtf8(t), QString::fromUtf8(t), when});
      cells.addRow();
      for (int i = 1; i <= 3; ++i) cells.set(i, t);
      cells.set(4, whenText);
    }
    rows.append({QVariant(), QVariant(), QVariant(), QVariant(), QVariant()});
    cells.addRow();  // all null
    ASSERT_TRUE(values.appendRows(rows)) << values.errorString().toStdString();
    ASSERT_TRUE(text.appendText(cells)) << text.errorString().toStdString();
    for (Dataset* d : {&values, &text}) {
      d->append();
      d->setValue("Short", "last");
      ASSERT_TRUE(d->post()) << d->errorString().toStdString();
    }
  }
  const std::vector<std::string> expected = testing_support::storedCells(byValues),
                                 got = testing_support::storedCells(byText);
  ASSERT_EQ(expected.size(), std::size(texts) + 3);
  EXPECT_EQ(got, expected);
  Dataset d(fields);
  ASSERT_TRUE(d.open(byText, true));
  QStringList shorts;
  ASSERT_TRUE(d.readOrdered("", {"ID", "Short"}, [&](const QVector<QVariant>& v) {
    shorts << QStringLiteral("%1:%2").arg(v[0].toInt()).arg(v[1].isNull() ? "<null>" : v[1].toString());
    return true;
  }));
  EXPECT_EQ(shorts.mid(0, 5), QStringList({"1:first", "2:<null>", "3:abc", "4:abcde", "5:abcde"}));
  EXPECT_EQ(shorts.last(), QStringLiteral("%1:last").arg(std::size(texts) + 3));
}

TEST(Dataset, TextRowsRefuseLayoutsTheyCannotFillAndWriteNothing) {
  QTemporaryDir dir;
  Dataset d(itemFields());
  ASSERT_TRUE(d.open(dir.filePath("t.cds")));
  TextRows numbers(int(itemFields().size()));
  numbers.addRow();
  numbers.set(1, "g");
  EXPECT_FALSE(d.appendText(numbers));
  EXPECT_TRUE(d.errorString().contains("Size")) << d.errorString().toStdString();
  Dataset texts({{"ID", FieldType::AutoInc, 0}, {"Name", FieldType::String, 10}});
  ASSERT_TRUE(texts.open(dir.filePath("u.cds")));
  TextRows three(3);
  three.addRow();
  EXPECT_FALSE(texts.appendText(three));
  // A date cell is taken as its stored text only when it is a date of its field: the whole
  // call is refused with the field's words, naming the record.
  Dataset dated({{"Name", FieldType::String, 10}, {"Born", FieldType::Date, 0}, {"Seen", FieldType::DateTime, 0}});
  ASSERT_TRUE(dated.open(dir.filePath("v.cds")));
  const struct {
    int field;
    const char* text;
    const char* said;
  } dates[] = {
      {1, "2023-02-29", "Born holds dates from 0001-01-01 to 9999-12-31 (year-month-day). (record 2 of those added)"},
      {1, "2020-13-45", "Born holds dates from 0001-01-01 to 9999-12-31 (year-month-day). (record 2 of those added)"},
      {2, "2020-02-28 11:22", "Seen holds dates and times from 0001-01-01 00:00:00 to 9999-12-31 23:59:59. "
                              "(record 2 of those added)"},
  };
  for (const auto& c : dates) {
    SCOPED_TRACE(c.text);
    TextRows rows(3);
    rows.addRow();
    rows.set(0, "kept out");
    rows.set(1, "2020-02-28");
    rows.set(2, "2020-02-28T11:22:33.123");
    rows.addRow();
    rows.set(c.field, c.text);
    EXPECT_FALSE(dated.appendText(rows));
    EXPECT_EQ(dated.errorString().toStdString(), c.said);
  }
  EXPECT_EQ(d.recordCount(), 0);
  EXPECT_EQ(texts.recordCount(), 0);
  EXPECT_EQ(dated.recordCount(), 0);
}

TEST(CdsDump, PrintsFieldsThenOneLinePerRecord) {
  QTemporaryDir dir;
  const QString path = dir.filePath("d.cds");
  {
    Dataset d(itemFields());
    ASSERT_TRUE(d.open(path));
    addRow(d, "tab\there", "line\nbreak");
    addRow(d, "back\\slash", QVariant());
  }
  QByteArray out;
  ASSERT_EQ(testing_support::runProgram(testing_support::binPath("cdsdump"), {path}, &out), 0);
  const QList<QByteArray> lines = out.trimmed().split('\n');
  ASSERT_EQ(lines.size(), 1 + 6 + 1 + 2);
  EXPECT_EQ(lines[0], "fields 6");
  EXPECT_EQ(lines[2], "1\tGroup\tString\t20");
  EXPECT_EQ(lines[7], "records 2");
  EXPECT_EQ(lines[8], "1\ttab\\there\tline\\nbreak\t0\t\\N\t\\N");
  EXPECT_EQ(lines[9], "2\tback\\\\slash\t\\N\t0\t\\N\t\\N");
}

TEST(CdsDump, ACutOffSaveIsNamedWhereItCannotBeUndoneAndUndoneWhereItCan) {
  QTemporaryDir dir;
  const QString path = dir.filePath("cut.cds");
  makeCutOffFile(path, {"one", "two"});
  const QByteArray before = testing_support::readFile(path);
  using testing_support::setMode;
  ASSERT_TRUE(setMode(path, 0444) && setMode(path + "-journal", 0444) && setMode(dir.path(), 0555));
  QByteArray out, err;
  EXPECT_EQ(testing_support::runProgramUnprivileged(testing_support::binPath("cdsdump"), {path},
                                                    &out, &err),
            1);
  setMode(dir.path(), 0755);
  setMode(path, 0600);
  EXPECT_TRUE(err.contains("last save of " + path.toUtf8() + " was interrupted")) << err.constData();
  EXPECT_FALSE(err.contains("not a record file")) << err.constData();
  EXPECT_EQ(testing_support::readFile(path), before);
  ASSERT_TRUE(QFileInfo::exists(path + "-journal"));

  ASSERT_EQ(testing_support::runProgram(testing_support::binPath("cdsdump"), {path}, &out, &err), 0)
      << err.constData();
  const QList<QByteArray> lines = out.trimmed().split('\n');
  ASSERT_EQ(lines.size(), 1 + 6 + 1 + 2) << out.constData();
  EXPECT_EQ(lines[7], "records 2");
  EXPECT_EQ(lines[8], "1\t\\N\tone\t\\N\t\\N\t\\N");
  EXPECT_EQ(lines[9], "2\t\\N\ttwo\t\\N\t\\N\t\\N");
  EXPECT_FALSE(QFileInfo::exists(path + "-journal"));
}

// An insert that the disk refuses says why in the disk's words, naming the file, whether the
// file numbers its rows itself (the number is taken and written first) or not, in a transaction
// of its own or in the caller's: never "not an error". The file keeps its rows, and with room
// again the next insert gets the number the refused one would have had.
TEST(Store, AnInsertOnAFullDiskGivesTheDisksReason) {
  const struct {
    const char* name;
    bool autoInc;
    bool callersTransaction;
  } cases[] = {
      {"numbered, alone", true, false},
      {"numbered, in a transaction", true, true},
      {"not numbered, alone", false, false},
      {"not numbered, in a transaction", false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir dir;
    const QString path = dir.filePath("Items.cds");
    FieldDefs fields = itemFields();
    if (!c.autoInc) fields[0] = {"ID", FieldType::Integer, 0};
    QString error;
    ASSERT_TRUE(Store::create(path, fields, &error)) << error.toStdString();
    Store store;
    ASSERT_TRUE(store.open(path, false, &error)) << error.toStdString();
    QVector<QVariant> row(fields.size());
    row[0] = c.autoInc ? QVariant() : QVariant(1);
    row[2] = QStringLiteral("first");
    ASSERT_GE(store.insert(&row, &error), 0) << error.toStdString();
    const QByteArray before = testing_support::readFile(path);

    row[2] = QStringLiteral("refused");
    row[5] = QByteArray(20000, 'p');  // more than one page of the file
    qint64 rowid = 0;
    error.clear();
    {
      testing_support::FileSizeLimit full(1024);
      ASSERT_TRUE(full.ok());
      if (c.callersTransaction) {
        ASSERT_TRUE(store.begin(&error)) << error.toStdString();
      }
      rowid = store.insert(&row, &error);
    }
    if (c.callersTransaction) store.rollback();
    EXPECT_EQ(rowid, -1);
    EXPECT_FALSE(error.contains("not an error")) << error.toStdString();
    EXPECT_TRUE(error.startsWith(path + " could not be written")) << error.toStdString();
    EXPECT_TRUE(error.contains("larger than this system allows")) << error.toStdString();
    EXPECT_EQ(testing_support::readFile(path), before);

    row[2] = QStringLiteral("second");
    row[0] = c.autoInc ? QVariant() : QVariant(2);
    ASSERT_GE(store.insert(&row, &error), 0) << error.toStdString();
    if (c.autoInc) {
      EXPECT_EQ(row[0].toLongLong(), 2);
    }
    EXPECT_EQ(store.count({}, &error), 2);
  }
}

// A record of every kind of field a user types into, as the grid hands values over: text from a
// line editor, numbers from a number editor. A value outside its field is refused with the
// field's name and what it holds, by every path that writes into a record file (the grid, the
// dataset's own setValue and bulk append, the table source the print paths use), and the file
// keeps every byte; a value at the edge is written as it stands and read back so by cdsdump.
TEST(TableModel, AValueOutsideItsFieldIsRefusedWithItsRangeAndWritesNothing) {
  QTemporaryDir dir;
  const QString path = dir.filePath("typed.cds");
  const FieldDefs fields = {{"Small", FieldType::SmallInt, 0}, {"Qty", FieldType::Integer, 0},
                            {"Big", FieldType::LargeInt, 0},   {"Price", FieldType::Float, 0},
                            {"Done", FieldType::Boolean, 0},   {"Born", FieldType::Date, 0},
                            {"Seen", FieldType::DateTime, 0},  {"Code", FieldType::String, 5},
                            {"Id", FieldType::AutoInc, 0}};
  {
    Dataset d(fields);
    ASSERT_TRUE(d.open(path));
    d.append();
    d.setValue("Qty", 7);
    ASSERT_TRUE(d.post());
    d.append();  // a second record, empty but for its number
    ASSERT_TRUE(d.post());
  }
  const char* small = "Small holds whole numbers from -32768 to 32767.";
  const char* qty = "Qty holds whole numbers from -2147483648 to 2147483647.";
  const char* big = "Big holds whole numbers from -9223372036854775808 to 9223372036854775807.";
  const struct {
    int row;
    int column;
    QVariant typed;
    const char* said;
    bool typedOnly = false;  // a String's length: the program's own writes are cut to it
  } refused[] = {
      {0, 0, qlonglong(70000), small},
      {0, 0, qlonglong(-32769), small},
      {0, 0, 2.5, small},
      {0, 1, qlonglong(5000000000), qty},
      {0, 1, qlonglong(-2147483649), qty},
      {0, 1, qlonglong(2147483648), qty},
      {0, 1, 2.5, qty},
      {0, 1, QString("2.5"), qty},
      {1, 1, QString("abc"), qty},
      {1, 1, QString("5000000000"), qty},
      {0, 2, QString("9223372036854775808"), big},
      {0, 2, QString("-9223372036854775809"), big},
      {0, 2, 1e19, big},
      {0, 2, 0.5, big},
      {1, 3, QString("cheap"), "Price holds numbers."},
      {1, 3, QString("inf"), "Price holds numbers."},
      {1, 3, QString("1e309"), "Price holds numbers."},
      {1, 3, std::numeric_limits<double>::infinity(), "Price holds numbers."},
      {1, 4, QString("maybe"), "Done holds True or False."},
      {1, 4, qlonglong(2), "Done holds True or False."},
      {1, 5, QString("2024-02-30"), "Born holds dates from 0001-01-01 to 9999-12-31 (year-month-day)."},
      {1, 5, QString("2023-02-29"), "Born holds dates from 0001-01-01 to 9999-12-31 (year-month-day)."},
      {1, 5, QString("yesterday"), "Born holds dates from 0001-01-01 to 9999-12-31 (year-month-day)."},
      {1, 5, QDate(10000, 1, 1), "Born holds dates from 0001-01-01 to 9999-12-31 (year-month-day)."},
      {1, 6, QString("2024-02-29 25:00:00"),
       "Seen holds dates and times from 0001-01-01 00:00:00 to 9999-12-31 23:59:59."},
      {1, 6, QString("2023-02-29 10:00:00"),
       "Seen holds dates and times from 0001-01-01 00:00:00 to 9999-12-31 23:59:59."},
      {1, 7, QString("sixsix"), "Code holds at most 5 characters.", true},
  };
  const QByteArray before = testing_support::readFile(path);
  // Each path opens the file, is given every value and says why it refused it.
  struct WritePath {
    const char* name;
    std::function<bool(int row, int column, const QVariant& v, QString* why)> write;
    bool typedOnly = false;
  };
  Dataset d;
  TableModel model(&d);
  SourceTable source;
  const WritePath paths[] = {
      {"the grid", [&](int row, int column, const QVariant& v, QString* why) {
         const bool ok = model.setData(model.index(row, column), v);
         *why = d.errorString();
         EXPECT_FALSE(d.isModified());
         return ok;
       }, true},
      {"setValue", [&](int row, int column, const QVariant& v, QString* why) {
         EXPECT_TRUE(d.moveTo(row));
         if (d.setValue(column, v)) return true;
         *why = d.errorString();
         // A caller that posts anyway is told the same, and nothing is written.
         EXPECT_FALSE(d.post());
         EXPECT_EQ(d.errorString(), *why);
         d.cancel();
         return false;
       }},
      {"appendRows", [&](int, int column, const QVariant& v, QString* why) {
         QVector<QVariant> row(fields.size());
         row[column] = v;
         const bool ok = d.appendRows({row});
         // The reason names the record of those given.
         *why = d.errorString();
         EXPECT_TRUE(why->endsWith(" (record 1 of those added)")) << why->toStdString();
         why->chop(int(std::strlen(" (record 1 of those added)")));
         return ok;
       }},
      {"the table source", [&](int row, int column, const QVariant& v, QString* why) {
         const bool ok = source.table->setValue(row, column, v);
         *why = source.table->errorString();
         return ok;
       }, true},
  };
  for (const WritePath& p : paths) {
    SCOPED_TRACE(p.name);
    if (QString(p.name) == "the table source") {
      ASSERT_NO_FATAL_FAILURE(source.open(path));
    } else {
      ASSERT_TRUE(d.open(path));
      model.reload();
    }
    for (const auto& c : refused) {
      if (c.typedOnly && !p.typedOnly) continue;
      SCOPED_TRACE(fields[c.column].name.toStdString() + " given " + c.typed.toString().toStdString());
      QString why;
      EXPECT_FALSE(p.write(c.row, c.column, c.typed, &why));
      EXPECT_EQ(why.toStdString(), c.said);
    }
    d.close();
    source.close();
    EXPECT_TRUE(testing_support::readFile(path) == before) << "a refused value reached the file";
  }

  const struct {
    int column;
    QVariant typed;
    const char* dumped;  // the cell as cdsdump prints it
  } taken[] = {
      {0, qlonglong(-32768), "-32768"},
      {0, QString("32767"), "32767"},
      {1, qlonglong(2147483647), "2147483647"},
      {1, qlonglong(-2147483648), "-2147483648"},
      {1, 3.0, "3"},
      {2, QString("-9223372036854775808"), "-9223372036854775808"},
      {3, QString("0.1"), "0.1"},
      {4, QString("False"), "0"},
      {5, QString("9999-12-31"), "9999-12-31"},
      {5, QString("2020-02-28"), "2020-02-28"},
      {6, QString("2024-02-29 13:45:59"), "2024-02-29T13:45:59.000"},
      {6, QString("2020-02-28 11:22:33"), "2020-02-28T11:22:33.000"},
      {6, QString("2020-02-28 11:22:33.123"), "2020-02-28T11:22:33.123"},
      {7, QString("fives"), "fives"},
      {1, QString(""), "\\N"},
  };
  for (const auto& c : taken) {
    SCOPED_TRACE(fields[c.column].name.toStdString() + " given " + c.typed.toString().toStdString());
    ASSERT_TRUE(d.open(path));
    TableModel again(&d);
    ASSERT_TRUE(again.setData(again.index(1, c.column), c.typed)) << d.errorString().toStdString();
    d.close();
    QByteArray out;
    ASSERT_EQ(testing_support::runProgram(testing_support::binPath("cdsdump"), {path}, &out), 0);
    const QList<QByteArray> lines = out.trimmed().split('\n');
    ASSERT_EQ(lines.size(), 1 + fields.size() + 1 + 2);
    EXPECT_EQ(lines.last().split('\t').value(c.column).toStdString(), c.dumped);
  }
}

namespace {

// A record file of our own layout whose one row holds what another writer left: values outside
// their field's type, a date that is none, a date-time without milliseconds, bytes in a memo.
// Written with Python's sqlite3, as another program would.
const FieldDefs kOddFields = {{"Qty", FieldType::Integer, 0},   {"Small", FieldType::SmallInt, 0},
                              {"Big", FieldType::LargeInt, 0},  {"Code", FieldType::String, 5},
                              {"Price", FieldType::Float, 0},   {"Done", FieldType::Boolean, 0},
                              {"Born", FieldType::Date, 0},     {"Seen", FieldType::DateTime, 0},
                              {"Notes", FieldType::Memo, 0},    {"Edit", FieldType::String, 10}};

void makeOddRow(const QString& path) {
  {
    Dataset d(kOddFields);
    ASSERT_TRUE(d.open(path));
  }
  testing_support::runPython(
      "import sqlite3, sys\n"
      "c = sqlite3.connect(sys.argv[1])\n"
      "c.execute(\"INSERT INTO cds_rows VALUES (5000000000, 70000, 2.5, 'abcdefgh', '1.5', 5,"
      " '2020-13-45', '2020-01-02T03:04:05', X'00FF10', 'old')\")\n"
      "c.commit()\n",
      {path});
}

// Every cell of the file's rows as SQLite's quote() gives it, read by Python: a line a row.
std::string quotedCells(const QString& path) {
  return testing_support::pythonRows(
             path, "SELECT quote(c0), quote(c1), quote(c2), quote(c3), quote(c4), quote(c5), quote(c6), "
                   "quote(c7), quote(c8), quote(c9) FROM cds_rows ORDER BY rowid")
      .join(u'\n')
      .toStdString();
}

}  // namespace

// One field typed into a row that holds other writers' values: the grid shows each as the file
// holds it, and the post writes the typed field alone; every other cell keeps its stored bytes
// (never wrapped, cut, converted or emptied on the way back).
TEST(TableModel, AnEditWritesTheTypedFieldAndKeepsEveryOtherStoredValue) {
  QTemporaryDir dir;
  const QString path = dir.filePath("odd.cds");
  makeOddRow(path);
  ASSERT_EQ(quotedCells(path), "5000000000|70000|2.5|'abcdefgh'|'1.5'|5|'2020-13-45'|"
                               "'2020-01-02T03:04:05'|X'00FF10'|'old'");
  Dataset d;
  ASSERT_TRUE(d.open(path)) << d.errorString().toStdString();
  TableModel model(&d);
  const QStringList shown = {"5000000000", "70000",      "2.5", "abcdefgh", "1.5",
                             "5",          "2020-13-45", "",    "(3 bytes)", "old"};
  for (int c = 0; c < kOddFields.size(); ++c) {
    if (kOddFields[c].type == FieldType::DateTime) continue;
    EXPECT_EQ(model.data(model.index(0, c)).toString().toStdString(), shown[c].toStdString())
        << kOddFields[c].name.toStdString();
  }
  EXPECT_EQ(model.data(model.index(0, 7), Qt::EditRole).toDateTime(),
            QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5)));

  ASSERT_TRUE(model.setData(model.index(0, 9), QString("typed1"))) << d.errorString().toStdString();
  d.close();
  EXPECT_EQ(quotedCells(path), "5000000000|70000|2.5|'abcdefgh'|'1.5'|5|'2020-13-45'|"
                               "'2020-01-02T03:04:05'|X'00FF10'|'typed1'");
}

// A value the file refuses (here a size limit: the disk's own refusal) is not kept for a later
// post: closing afterwards writes nothing, by the grid or through the table source.
TEST(TableModel, AValueTheFileRefusedIsNotWrittenByTheClose) {
  QTemporaryDir dir;
  const QString path = dir.filePath("memo.cds");
  {
    Dataset d({{"Title", FieldType::String, 20}, {"Notes", FieldType::Memo, 0}});
    ASSERT_TRUE(d.open(path));
    d.append();
    d.setValue(0, "first");
    ASSERT_TRUE(d.post());
  }
  const QByteArray before = testing_support::readFile(path);
  const QString memo(20000, u'm');
  for (const bool grid : {true, false}) {
    SCOPED_TRACE(grid ? "the grid" : "the table source");
    Dataset d;
    TableModel model(&d);
    SourceTable source;
    if (grid) {
      ASSERT_TRUE(d.open(path));
      model.reload();
    } else {
      ASSERT_NO_FATAL_FAILURE(source.open(path));
    }
    QString why;
    {
      testing_support::FileSizeLimit limit(1024);
      ASSERT_TRUE(limit.ok());
      EXPECT_FALSE(grid ? model.setData(model.index(0, 1), memo) : source.table->setValue(0, 1, memo));
      why = grid ? d.errorString() : source.table->errorString();
    }
    EXPECT_TRUE(why.contains("larger than this system allows")) << why.toStdString();
    d.close();
    source.close();
    EXPECT_TRUE(testing_support::readFile(path) == before) << "the close wrote the refused memo";
  }
}
