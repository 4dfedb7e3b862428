// Table sources over real files: SQLite made by the sqlite3 program, Firebird by isql-fb
// (attached embedded), Paradox by pxlib, record files by platform/cds, dBase tables and Access
// files written from the formats (the Access ones checked with mdbtools' own programs too).
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include "platform/cds/Dataset.h"
#include "platform/db/Connection.h"
#include "platform/db/ResultRows.h"
#include "platform/db/Stage.h"
#include "platform/foreign/Reader.h"
#include "tests/platform/dbf/DbfBuilder.h"
#include "tests/platform/dbf/DbfTestHelpers.h"
#include "tests/support/EndlessViews.h"
#include "tests/support/MakeMdb.h"
#include "tests/support/MakeParadox.h"
#include "tests/support/MemoryLimit.h"
#include "tests/support/TestFiles.h"
#include "tests/platform/db/SourceHelpers.h"
#include "tests/support/Waits.h"

using testing_support::runProgram;

namespace {

QList<db::Kind> kinds(const db::Table& t) {
  QList<db::Kind> k;
  for (const db::Column& c : t.columns()) k << c.kind;
  return k;
}

class SourcesTest : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  QString path(const QString& name) const { return dir.filePath(name); }
};

TEST_F(SourcesTest, SqliteTablesKindsValuesAndQuotedNames) {
  const QString file = path("shop.sdb");
  sqlite(file,
         "CREATE TABLE people (name VARCHAR(20), notes TEXT, photo IMAGE, raw BLOB, born DATE,"
         " age INTEGER, ok BOOLEAN);"
         "INSERT INTO people VALUES ('Ann','memo one',NULL,x'0102','2020-01-02',30,1);"
         "INSERT INTO people VALUES ('Bob','memo two',NULL,NULL,NULL,41,0);"
         "CREATE TABLE \"a\"\"b;x\" (v TEXT(10));"
         "INSERT INTO \"a\"\"b;x\" VALUES ('quoted');"
         "CREATE VIEW names AS SELECT name FROM people;");
  auto c = open(db::paramsForFile(file));
  ASSERT_TRUE(c);
  EXPECT_EQ(c->tables(), (QStringList{"people", "a\"b;x", "names"}));

  auto people = table(*c, "people");
  ASSERT_TRUE(people);
  using K = db::Kind;
  EXPECT_EQ(kinds(*people), (QList<K>{K::Text, K::Memo, K::Graphic, K::Blob, K::Date, K::Number, K::Boolean}));
  EXPECT_EQ(people->columns()[0].size, 20);
  EXPECT_EQ(people->count(), 2);
  EXPECT_EQ(people->value(0, 0).toString(), "Ann");
  EXPECT_EQ(people->value(1, 1).toString(), "memo two");
  EXPECT_EQ(people->value(0, 3).toByteArray(), QByteArray("\x01\x02", 2));
  EXPECT_FALSE(people->isReadOnly());

  auto view = table(*c, "names");
  ASSERT_TRUE(view);
  EXPECT_TRUE(view->isReadOnly());
  EXPECT_FALSE(view->readOnlyReason().isEmpty());
  EXPECT_FALSE(view->setValue(0, 0, "x"));

  // A name with a quote and a semicolon is one identifier, and a typed value is only a value.
  auto odd = table(*c, "a\"b;x");
  ASSERT_TRUE(odd);
  EXPECT_EQ(odd->value(0, 0).toString(), "quoted");
  ASSERT_TRUE(odd->setValue(0, 0, "'; \"")) << odd->errorString().toStdString();
  EXPECT_EQ(sqlite(file, "SELECT v FROM \"a\"\"b;x\";"), "'; \"");
  EXPECT_EQ(sqlite(file, "SELECT count(*) FROM people;"), "2");
}

// The program's wait window, as a stand-in: it notes what it says and whether it is still up,
// and its Stop is pressed when the test says so.
struct WaitWindows {
  struct Screen : foreign::WaitScreen {
    WaitWindows& all;
    explicit Screen(WaitWindows& a) : all(a) {}
    ~Screen() override { --all.shown; }
    void show(const QString& text, const std::function<void()>& stop, bool) override {
      ++all.shown;
      all.texts << text;
      all.stop = stop;
    }
  };
  int shown = 0;
  QStringList texts;
  std::function<void()> stop;
  WaitWindows() {
    foreign::setWaitScreenFactory([this] { return std::make_unique<Screen>(*this); });
  }
  ~WaitWindows() { foreign::setWaitScreenFactory(nullptr); }
};

// A view too slow for the window's thread is read apart with the wait window, and shows its
// rows when they come; one that never ends stops when the user presses Stop, with a message.
TEST_F(SourcesTest, SlowViewsAreReadApartAndThoseThatNeverEndStopWhenTheUserSays) {
  const QString file = path("forever.sdb");
  sqlite(file, QString::fromLatin1(kEndlessViewsSql) + QString::fromLatin1(kSlowViewSql) +
                   "CREATE VIEW slow_sorted AS SELECT * FROM slow ORDER BY v DESC;");
  auto c = open(db::paramsForFile(file));
  ASSERT_TRUE(c);
  WaitWindows waits;

  auto slow = table(*c, "slow");
  ASSERT_TRUE(slow);
  ASSERT_EQ(slow->count(), 3);
  QSignalSpy arrived(slow.get(), &db::Table::dataChanged);
  EXPECT_TRUE(slow->value(0, 0).isNull());  // not yet: it is being read
  ASSERT_TRUE(QTest::qWaitFor([&] { return waits.shown == 1; }, testing_support::kPatientMs));
  EXPECT_EQ(waits.texts.last(), "Reading the view \"slow\"...");
  ASSERT_TRUE(arrived.wait(testing_support::kPatientMs));
  EXPECT_EQ(waits.shown, 0);
  for (int r = 0; r < 3; ++r) EXPECT_EQ(slow->value(r, 1).toInt(), 4000001 + r) << r;
  EXPECT_TRUE(slow->stopReason().isEmpty());

  // One gives rows without end: its first rows show at once, in its own order, while it is
  // counted in the background for as long as that may take.
  {
    auto view = table(*c, "endless");
    ASSERT_TRUE(view);
    QSignalSpy told(view.get(), &db::Table::readStopped);
    EXPECT_FALSE(view->isCountFinal());
    for (int r : {0, 49, 4095, 1000}) EXPECT_EQ(view->value(r, 0).toInt(), r + 1) << r;
    QTest::qWait(200);
    EXPECT_EQ(waits.shown, 0);
    EXPECT_TRUE(told.isEmpty());
  }
  // The other never gives its first row, being sorted as a whole: it stops while it is counted.
  // A sorted view that ends but is slow to read says why its first rows take so long. Both stop
  // when the user says.
  const struct {
    const char* name;
    const char* wait;
  } stoppers[] = {
      {"sorted", "Counting the rows of the view \"sorted\"..."},
      {"slow_sorted", "Reading the view \"slow_sorted\": it is sorted or grouped as a whole, so every row is "
                      "read before the first one shows..."},
  };
  for (const auto& [name, wait] : stoppers) {
    SCOPED_TRACE(name);
    auto view = table(*c, name);
    ASSERT_TRUE(view);
    QSignalSpy told(view.get(), &db::Table::readStopped);
    for (int i = 0; i < 50; ++i) view->value(i, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return waits.shown == 1; }, testing_support::kPatientMs));
    EXPECT_EQ(waits.texts.last(), wait);
    waits.stop();
    ASSERT_TRUE(told.wait(testing_support::kPatientMs));
    EXPECT_EQ(waits.shown, 0);
    const QString stopped = QStringLiteral("Reading the view \"%1\" was stopped.").arg(name);
    EXPECT_EQ(told.first().first().toString(), stopped);
    EXPECT_EQ(view->stopReason(), stopped);
    // Asked again and again, as a grid asks while it paints: nothing more is read or shown.
    for (int i = 0; i < 50; ++i) EXPECT_TRUE(view->value(i, 0).isNull());
    EXPECT_EQ(view->errorString(), stopped);
    EXPECT_EQ(told.size(), 1);
    EXPECT_EQ(waits.shown, 0);
  }
  auto kept = table(*c, "kept");
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->value(0, 0).toString(), "still here");
  EXPECT_TRUE(kept->stopReason().isEmpty());
}

TEST_F(SourcesTest, RefusedSourcesSayWhyAndCreateNothing) {
  const struct {
    const char* what;
    QStringList params;
  } cases[] = {
      {"missing sqlite file", db::paramsForFile(path("missing.sdb"))},
      {"no sqlite database", {"DriverID=SQLite", "Database=" + path("text.sdb")}},
      {"MySQL driver", db::paramsForFile(path("dump.sql"))},
      {"missing record file", db::paramsForFile(path("missing.cds"))},
  };
  testing_support::writeFile(path("text.sdb"), "plain text, no database");
  for (const auto& c : cases) {
    db::Refusal why;
    EXPECT_FALSE(db::connect(c.params, &why)) << c.what;
    EXPECT_FALSE(why.message.isEmpty()) << c.what;
    EXPECT_FALSE(why.credentialsMayHelp) << c.what;
  }
  EXPECT_FALSE(QFileInfo::exists(path("missing.sdb")));
  EXPECT_FALSE(QFileInfo::exists(path("missing.cds")));
  EXPECT_EQ(testing_support::readFile(path("text.sdb")), "plain text, no database");
}

// Rows are read a page at a time: the end of a long table reads right after its start and
// only a bounded number of pages stays in memory, whichever way the grid scrolls.
TEST_F(SourcesTest, LongTablePagesStayBoundedAndInOrder) {
  const QString file = path("long.sdb");
  sqlite(file,
         "CREATE TABLE t (n INTEGER, label TEXT(12));"
         "WITH RECURSIVE c(i) AS (SELECT 0 UNION ALL SELECT i+1 FROM c WHERE i < 19999)"
         " INSERT INTO t SELECT i, 'row ' || i FROM c;"
         "DELETE FROM t WHERE n % 7 = 3;");  // gaps in the rowids
  auto c = open(db::paramsForFile(file));
  ASSERT_TRUE(c);
  auto t = table(*c, "t");
  ASSERT_TRUE(t);
  const int expected = 20000 - 20000 / 7 - (20000 % 7 > 3 ? 1 : 0);
  // The first rows are there at once; the rest arrive with the count from the background.
  EXPECT_FALSE(t->isCountFinal());
  EXPECT_EQ(t->value(0, 0).toInt(), 0);
  if (!t->isCountFinal()) {
    QSignalSpy counted(t.get(), &db::Table::countFinished);
    ASSERT_TRUE(counted.wait(testing_support::kPatientMs));
  }
  ASSERT_EQ(t->count(), expected);
  EXPECT_EQ(t->rowCount(), expected);
  std::vector<int> seen;
  EXPECT_EQ(t->value(t->count() - 1, 0).toInt(), 19999);
  for (int r = 0; r < t->count(); ++r) seen.push_back(t->value(r, 0).toInt());
  EXPECT_LE(t->pagesHeld(), db::Table::kMaxPages);
  for (int r = t->count() - 1; r >= 0; r -= 97) EXPECT_EQ(t->value(r, 0).toInt(), seen[r]);
  // Ascending without the removed numbers.
  for (size_t i = 1; i < seen.size(); ++i) ASSERT_LT(seen[i - 1], seen[i]);
  for (int n : seen) ASSERT_NE(n % 7, 3);
}

// A view has no row identity of its own: every row of it shows, in the view's own order, as
// the sqlite3 program lists it, whichever way the grid moves and when it is copied whole. The
// rows go into the base tables in another order than any view's.
TEST_F(SourcesTest, ViewsShowEveryRowInTheirOwnOrder) {
  const QString file = path("views.sdb");
  sqlite(file,
         "CREATE TABLE item (id INTEGER PRIMARY KEY, name TEXT, qty INTEGER, price REAL, code BLOB);"
         "CREATE TABLE shelf (qty INTEGER, place TEXT);"
         "WITH RECURSIVE c(i) AS (SELECT 0 UNION ALL SELECT i+1 FROM c WHERE i < 299)"
         " INSERT INTO item SELECT (i * 7919) % 300 + 1, 'item ' || ((i * 37) % 300), i % 17,"
         " CASE WHEN i % 5 = 0 THEN NULL ELSE i / 4.0 END, x'00ff' FROM c;"
         "WITH RECURSIVE c(i) AS (SELECT 0 UNION ALL SELECT i+1 FROM c WHERE i < 16)"
         " INSERT INTO shelf SELECT i, 'shelf ' || (16 - i) FROM c;"
         "CREATE INDEX item_qty ON item(qty);"
         "CREATE VIEW by_name AS SELECT name, qty, price FROM item ORDER BY name DESC, id;"
         "CREATE VIEW by_qty AS SELECT id, qty FROM item ORDER BY qty, id DESC;"
         "CREATE VIEW placed AS SELECT i.id, s.place, i.price FROM item i JOIN shelf s ON s.qty = i.qty"
         " ORDER BY s.place, i.price DESC, i.id;"
         "CREATE VIEW totals AS SELECT qty, count(*) AS n, sum(price) AS worth FROM item GROUP BY qty"
         " ORDER BY n DESC, qty;");
  auto c = open(db::paramsForFile(file));
  ASSERT_TRUE(c);
  const auto shown = [](const QVariant& v) {
    if (v.isNull()) return QString();
    if (v.typeId() != QMetaType::Double) return v.toString();
    // As the sqlite3 program prints a real: 15 digits, and ".0" on a whole number.
    QString text = QString::number(v.toDouble(), 'g', 15);
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e'))) text += QStringLiteral(".0");
    return text;
  };
  for (const char* name : {"by_name", "by_qty", "placed", "totals"}) {
    SCOPED_TRACE(name);
    const QStringList expected =
        sqlite(file, QStringLiteral("SELECT * FROM \"%1\";").arg(name)).split(QLatin1Char('\n'));
    auto view = table(*c, name);
    ASSERT_TRUE(view);
    if (!view->isCountFinal()) {
      QSignalSpy counted(view.get(), &db::Table::countFinished);
      ASSERT_TRUE(counted.wait(testing_support::kPatientMs)) << "awaited: the view's count";
    }
    ASSERT_EQ(view->count(), expected.size());
    EXPECT_GT(view->count(), std::string(name) == "totals" ? 10 : 299);
    const auto line = [&](int row) {
      QStringList cells;
      for (int col = 0; col < view->columnCount(); ++col) cells << shown(view->value(row, col));
      return cells.join(QLatin1Char('|'));
    };
    // Down, then up from the end, then a copy of every row.
    for (int r = 0; r < view->count(); ++r) ASSERT_EQ(line(r), expected[r]) << "row " << r;
    for (int r = view->count() - 1; r >= 0; r -= 3) ASSERT_EQ(line(r), expected[r]) << "row " << r;
    int copied = 0;
    ASSERT_TRUE(view->readAll([&](const QVariant&, const QVector<QVariant>& values) {
      QStringList cells;
      for (const QVariant& v : values) cells << shown(v);
      EXPECT_EQ(cells.join(QLatin1Char('|')), expected.value(copied)) << "copied row " << copied;
      ++copied;
      return true;
    })) << view->errorString().toStdString();
    EXPECT_EQ(copied, expected.size());
    // Each row is found again by its key.
    for (int r : {0, 127, 128, view->count() - 1})
      if (r < view->count()) EXPECT_EQ(view->rowOfKey(view->key(r)), r);
  }
}

// A long view read from its end, its start and its middle, as a scroll bar jumps, each row in
// the view's order.
TEST_F(SourcesTest, LongViewsJumpBothWays) {
  const QString file = path("longview.sdb");
  sqlite(file,
         "CREATE TABLE t (n INTEGER);"
         "WITH RECURSIVE c(i) AS (SELECT 0 UNION ALL SELECT i+1 FROM c WHERE i < 59999)"
         " INSERT INTO t SELECT (i * 7) % 60000 FROM c;"
         "CREATE VIEW down AS SELECT n FROM t ORDER BY n DESC;");
  auto c = open(db::paramsForFile(file));
  ASSERT_TRUE(c);
  auto view = table(*c, "down");
  ASSERT_TRUE(view);
  if (!view->isCountFinal()) {
    QSignalSpy counted(view.get(), &db::Table::countFinished);
    ASSERT_TRUE(counted.wait(testing_support::kPatientMs)) << "awaited: the view's count";
  }
  ASSERT_EQ(view->count(), 60000);
  for (int r : {59999, 0, 30000, 29999, 45000, 100, 59872, 20000, 20001, 59999})
    EXPECT_EQ(view->value(r, 0).toInt(), 59999 - r) << "row " << r;
  EXPECT_LE(view->pagesHeld(), db::Table::kMaxPages);
}

TEST_F(SourcesTest, FirebirdFileAttachedEmbedded) {
  const QString lock = path("fblock");
  QDir().mkpath(lock);
  qputenv("FIREBIRD_LOCK", QFile::encodeName(lock));
  const QString file = path("stock.fdb");
  const QString script = path("make.sql");
  testing_support::writeFile(
      script, QStringLiteral(
                  "CREATE DATABASE '%1' USER 'SYSDBA' PASSWORD 'unused';\n"
                  "CREATE TABLE ITEMS (NAME VARCHAR(15), NOTES BLOB SUB_TYPE 1, PIC BLOB, QTY INTEGER);\n"
                  "INSERT INTO ITEMS VALUES ('bolt', 'steel', NULL, 5);\n"
                  "INSERT INTO ITEMS VALUES ('nut', 'brass', NULL, 7);\n"
                  "CREATE TABLE \"a\"\"b;x\" (V VARCHAR(10));\n"
                  "INSERT INTO \"a\"\"b;x\" VALUES ('q');\n"
                  "COMMIT;\n")
                  .arg(file)
                  .toUtf8());
  QByteArray out, err;
  ASSERT_EQ(runProgram("isql-fb", {"-q", "-i", script}, &out, &err), 0) << err.toStdString();
  {
    auto c = open(db::paramsForFile(file, "SYSDBA", "whatever"));
    ASSERT_TRUE(c);
    EXPECT_TRUE(c->tables().contains("ITEMS"));
    EXPECT_TRUE(c->tables().contains("a\"b;x"));
    auto t = table(*c, "ITEMS");
    ASSERT_TRUE(t);
    using K = db::Kind;
    EXPECT_EQ(kinds(*t), (QList<K>{K::Text, K::Memo, K::Blob, K::Number}));
    ASSERT_EQ(t->count(), 2);
    EXPECT_EQ(t->value(0, 0).toString(), "bolt");
    EXPECT_EQ(t->value(1, 1).toString(), "brass");
    ASSERT_TRUE(t->setValue(1, 0, "'; \"")) << t->errorString().toStdString();
    auto odd = table(*c, "a\"b;x");
    ASSERT_TRUE(odd);
    EXPECT_EQ(odd->value(0, 0).toString(), "q");
  }
  auto again = open(db::paramsForFile(file, "SYSDBA", "x"));
  ASSERT_TRUE(again);
  auto t = table(*again, "ITEMS");
  ASSERT_TRUE(t);
  EXPECT_EQ(t->value(1, 0).toString(), "'; \"");
}

// A Paradox table written with pxlib itself.
void writeParadox(const QString& file) {
  testing_support::makeParadox(file, "Name", "Qty", {"bolt", "nut"});
}

TEST_F(SourcesTest, ParadoxTableShowsItsValuesAndTakesEdits) {
  const QString file = path("parts.db");
  writeParadox(file);
  // The folder is the connection, the table is named by its file.
  auto c = open({"DriverID=ODBC", "Database=" + dir.path()});
  ASSERT_TRUE(c);
  auto t = table(*c, "parts.db");
  ASSERT_TRUE(t);
  EXPECT_EQ(kinds(*t), (QList<db::Kind>{db::Kind::Text, db::Kind::Number}));
  ASSERT_EQ(t->count(), 2);
  EXPECT_EQ(t->value(0, 0).toString(), "bolt");
  EXPECT_EQ(t->value(1, 1).toInt(), 6);
  // Written back through the helper program (see tests/platform/foreign for more).
  EXPECT_FALSE(t->isReadOnly());
  ASSERT_TRUE(t->setValue(0, 1, 11)) << t->errorString().toStdString();
  auto second = open({"DriverID=ODBC", "Database=" + dir.path()});
  ASSERT_TRUE(second);
  auto again = table(*second, "parts.db");
  ASSERT_TRUE(again);
  EXPECT_EQ(again->value(0, 1).toInt(), 11);
}

TEST_F(SourcesTest, RecordFileOpenInTheProgramIsReadOnly) {
  const QString file = path("Organize.cds");
  cds::Dataset held({{"Title", cds::FieldType::String, 20}, {"Photo", cds::FieldType::Graphic, 0},
                     {"Notes", cds::FieldType::Memo, 0}});
  ASSERT_TRUE(held.open(file));
  held.append();
  held.setValue(0, "first");
  ASSERT_TRUE(held.post());
  auto c = open(db::paramsForFile(file));
  ASSERT_TRUE(c);
  EXPECT_EQ(c->tables(), QStringList{"Organize"});
  auto t = table(*c, "Organize");
  ASSERT_TRUE(t);
  EXPECT_EQ(kinds(*t), (QList<db::Kind>{db::Kind::Text, db::Kind::Graphic, db::Kind::Memo}));
  EXPECT_EQ(t->value(0, 0).toString(), "first");
  EXPECT_TRUE(t->isReadOnly());
  EXPECT_FALSE(t->setValue(0, 0, "second"));
  held.first();
  EXPECT_EQ(held.asString(0), "first");
}

TEST_F(SourcesTest, StagedDbaseTableAnswersSql) {
  using namespace dbf_testing;
  TableSpec spec;
  spec.fields = {{"NAME", 'C', 10, 0}, {"QTY", 'N', 5, 0}};
  spec.records = {record(spec, {"bolt", right("5", 5)}), record(spec, {"nut", right("7", 5)}, true),
                  record(spec, {"a'b", right("9", 5)})};
  const QString file = path("stock.dbf");
  testing_support::writeFile(file, buildTable(spec));
  auto c = open(db::paramsForFile(file));
  ASSERT_TRUE(c);
  auto t = table(*c, "stock");
  ASSERT_TRUE(t);
  ASSERT_EQ(t->count(), 2);  // the deleted record is not a row
  QString error;
  auto staged = db::stageToSqlite(*t, &error);
  ASSERT_TRUE(staged) << error.toStdString();
  QSqlQuery q(staged->database());
  q.prepare("SELECT NAME, QTY FROM " + db::quoted(staged->tableName()) + " WHERE QTY > ? ORDER BY QTY");
  q.addBindValue(6);
  ASSERT_TRUE(q.exec());
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0).toString(), "a'b");
  EXPECT_EQ(q.value(1).toInt(), 9);
  EXPECT_FALSE(q.next());
  const QString stagedPath = staged->path();
  q = QSqlQuery();
  staged.reset();
  EXPECT_FALSE(QFileInfo::exists(stagedPath));
}

namespace {

// A source whose count runs on after it opens, as a long table's does, until it is waited for:
// the rows known so far are the first `known`.
class CountingOn : public db::Table {
 public:
  CountingOn(int rows, int known) : db::Table("counting"), rows_(rows), known_(known) {
    db::Column n;
    n.name = "n";
    n.kind = db::Kind::Number;
    setColumns({n});
    start();
  }
  void waitForCount() override {
    if (!isCountFinal()) finishCount(rows_);
  }

 protected:
  int readCount() override {
    setCountPending();
    return known_;
  }
  bool readRows(int first, int count, const QVariant&, QVector<db::Row>* rows) override {
    for (int r = first; r < first + count && r < rows_; ++r) rows->append({QVariant(r), {QVariant(r)}, {}});
    return true;
  }

 private:
  int rows_, known_;
};

}  // namespace

// A copy for queries made while the table's count still runs has every row, not the rows
// counted so far.
TEST_F(SourcesTest, ACopyMadeWhileTheCountRunsHasEveryRow) {
  CountingOn t(5000, 1024);
  ASSERT_FALSE(t.isCountFinal());
  ASSERT_EQ(t.count(), 1024);
  QString error;
  auto staged = db::stageToSqlite(t, db::StageOptions{dir.path(), true, true}, &error);
  ASSERT_TRUE(staged) << error.toStdString();
  EXPECT_EQ(sqlite(staged->path(), "SELECT count(*), min(n), max(n), count(DISTINCT n) FROM counting;").toStdString(),
            "5000|0|4999|5000");
}

// A dBase table longer than the first screenful: its first rows are there at once, the count
// follows, and the copy for queries holds every live record, in order, with its record number
// (deleted records spread over the whole file, some in long runs).
TEST_F(SourcesTest, LongDbaseTableCountsInTheBackgroundAndStagesEveryLiveRecord) {
  using namespace dbf_testing;
  TableSpec spec;
  spec.fields = {{"NAME", 'C', 12, 0}, {"QTY", 'N', 6, 0}, {"CITY", 'C', 8, 0}};
  const int total = 12000;
  QList<int> live;
  for (int i = 0; i < total; ++i) {
    const bool deleted = i % 7 == 3 || (i >= 5000 && i < 9500);  // a run wider than one read
    spec.records << record(spec, {"n" + QByteArray::number(i), right(QByteArray::number(i), 6),
                                  i % 2 ? "Oslo" : "M\xfcnchen"}, deleted);
    if (!deleted) live << i;
  }
  const QString file = path("long.dbf");
  testing_support::writeFile(file, buildTable(spec));
  auto c = open(db::paramsForFile(file));
  ASSERT_TRUE(c);
  auto t = table(*c, "long");
  ASSERT_TRUE(t);
  EXPECT_EQ(t->value(0, 0).toString(), "n0");
  if (!t->isCountFinal()) {
    QSignalSpy counted(t.get(), &db::Table::countFinished);
    ASSERT_TRUE(counted.wait(testing_support::kPatientMs));
  }
  ASSERT_EQ(t->count(), live.size());
  EXPECT_EQ(t->value(live.size() - 1, 1).toInt(), live.last());

  QString error;
  auto staged = db::stageToSqlite(*t, db::StageOptions{}, &error);
  ASSERT_TRUE(staged) << error.toStdString();
  QSqlQuery q(staged->database());
  ASSERT_TRUE(q.exec("SELECT NAME, QTY, CITY, " + db::quoted(db::kKeyColumn) + " FROM " +
                     db::quoted(staged->tableName()) + " ORDER BY rowid"));
  int n = 0;
  while (q.next()) {
    ASSERT_LT(n, live.size());
    const int i = live[n++];
    ASSERT_EQ(q.value(0).toString(), "n" + QString::number(i));
    ASSERT_EQ(q.value(1).toInt(), i);
    ASSERT_EQ(q.value(2).toString(), i % 2 ? "Oslo" : "M\u00fcnchen");
    ASSERT_EQ(q.value(3).toInt(), i);  // the record number writes reach the table by
  }
  EXPECT_EQ(n, live.size());
}

// Two tables, so their order shows; every kind the Access source maps.
QList<testing_support::JetTable> accessTables() {
  using C = testing_support::JetColumn;
  return {{"Stock",
           {{"Name", C::Text, 20}, {"Notes", C::Memo}, {"Qty", C::Long}, {"Price", C::Double},
            {"Added", C::Date}, {"InStock", C::Boolean}},
           {{"bolt", "steel, zinc plated", 5, 0.25, QDateTime(QDate(2021, 4, 5), QTime(13, 30)), true},
            {"n\u00fct", QVariant(), -7, 1.5, QVariant(), false}}},
          {"Bins", {{"Label", C::Text, 10}}, {{"A1"}}}};
}

TEST_F(SourcesTest, AccessFileTablesKindsAndValuesReadOnly) {
  const QString file = path("stock.mdb");
  testing_support::makeMdb(file, accessTables());

  // mdbtools' own programs read the file the same way.
  QByteArray out, err;
  ASSERT_EQ(runProgram("mdb-tables", {"-1", file}, &out, &err), 0) << err.toStdString();
  EXPECT_EQ(QString::fromUtf8(out).split('\n', Qt::SkipEmptyParts), (QStringList{"Stock", "Bins"}));
  ASSERT_EQ(runProgram("mdb-export", {"-T", "%Y-%m-%d %H:%M", file, "Stock"}, &out, &err), 0) << err.toStdString();
  EXPECT_EQ(QString::fromUtf8(out).split('\n', Qt::SkipEmptyParts),
            (QStringList{"Name,Notes,Qty,Price,Added,InStock", "\"bolt\",\"steel, zinc plated\",5,0.25,\"2021-04-05 13:30\",1",
                         "\"n\u00fct\",,-7,1.5,,0"}));

  auto c = open(db::paramsForFile(file));
  ASSERT_TRUE(c);
  EXPECT_EQ(c->tables(), (QStringList{"Stock", "Bins"}));
  auto t = table(*c, "Stock");
  ASSERT_TRUE(t);
  using K = db::Kind;
  EXPECT_EQ(kinds(*t), (QList<K>{K::Text, K::Memo, K::Number, K::Number, K::Date, K::Boolean}));
  EXPECT_EQ(t->columns()[0].size, 20);
  ASSERT_EQ(t->count(), 2);
  EXPECT_EQ(t->value(0, 0).toString(), "bolt");
  EXPECT_EQ(t->value(0, 1).toString(), "steel, zinc plated");
  EXPECT_EQ(t->value(0, 2).toInt(), 5);
  EXPECT_DOUBLE_EQ(t->value(0, 3).toDouble(), 0.25);
  EXPECT_EQ(t->value(0, 4).toDateTime(), QDateTime(QDate(2021, 4, 5), QTime(13, 30)));
  EXPECT_EQ(t->value(0, 5).toBool(), true);
  EXPECT_EQ(t->value(1, 0).toString(), "n\u00fct");
  EXPECT_TRUE(t->value(1, 1).isNull());
  EXPECT_EQ(t->value(1, 2).toInt(), -7);
  EXPECT_TRUE(t->value(1, 4).isNull());
  EXPECT_EQ(t->value(1, 5).toBool(), false);
  EXPECT_TRUE(t->isReadOnly());
  EXPECT_EQ(t->readOnlyReason(), "Access files are shown read-only.");
  const QByteArray before = testing_support::readFile(file);
  EXPECT_FALSE(t->setValue(0, 0, "nut"));
  EXPECT_EQ(testing_support::readFile(file), before);
  auto bins = table(*c, "Bins");
  ASSERT_TRUE(bins);
  EXPECT_EQ(bins->value(0, 0).toString(), "A1");
}

// The password the file holds is unmasked from its header: only that one opens the file, a
// file without one opens with anything typed, and the refusal never repeats what was typed.
TEST_F(SourcesTest, AccessPasswordIsCheckedAgainstTheFilesOwn) {
  const QString locked = path("locked.mdb");
  const QString open = path("open.mdb");
  const QString secret = QString::fromUtf8("S\u00e9same-20-chars-long").left(20);
  testing_support::makeMdb(locked, accessTables(), secret);
  testing_support::makeMdb(open, accessTables(), QString(), QDateTime(QDate(1999, 12, 31), QTime(23, 59)));
  QByteArray out, err;
  ASSERT_EQ(runProgram("mdb-tables", {"-1", locked}, &out, &err), 0) << err.toStdString();
  EXPECT_EQ(QString::fromUtf8(out).split('\n', Qt::SkipEmptyParts), (QStringList{"Stock", "Bins"}));

  const struct {
    const char* what;
    QString file, typed;
    bool opens;
  } cases[] = {
      {"right password", locked, secret, true},
      {"no password typed", locked, QString(), false},
      {"wrong password", locked, "Sesame", false},
      {"one character short", locked, secret.left(19), false},
      {"other case", locked, secret.toUpper(), false},
      {"no password held, none typed", open, QString(), true},
      {"no password held, one typed", open, "anything", true},
  };
  for (const auto& c : cases) {
    db::Refusal why;
    auto conn = db::connect(db::paramsForFile(c.file, QString(), c.typed), &why);
    EXPECT_EQ(bool(conn), c.opens) << c.what;
    if (conn) {
      EXPECT_EQ(conn->tables(), (QStringList{"Stock", "Bins"})) << c.what;
      continue;
    }
    EXPECT_TRUE(why.credentialsMayHelp) << c.what;
    EXPECT_EQ(why.message, "Not a valid password.") << c.what;
  }
}

// A table whose file is cut while it is read (a disk or network failure, another program
// truncating it): the copy for queries must not be made from the rows read before the failure.
TEST_F(SourcesTest, StagingAFailingReadGivesNoCopyAndTheSourcesError) {
  using namespace dbf_testing;
  TableSpec spec;
  spec.fields = {{"NAME", 'C', 12, 0}, {"QTY", 'N', 6, 0}};
  const int total = 12000;
  for (int i = 0; i < total; ++i)
    spec.records << record(spec, {"n" + QByteArray::number(i), right(QByteArray::number(i), 6)});
  const QString file = path("cut.dbf");
  const QByteArray bytes = buildTable(spec);
  testing_support::writeFile(file, bytes);
  auto c = open(db::paramsForFile(file));
  ASSERT_TRUE(c);
  auto t = table(*c, "cut");
  ASSERT_TRUE(t);
  if (!t->isCountFinal()) {
    QSignalSpy counted(t.get(), &db::Table::countFinished);
    ASSERT_TRUE(counted.wait(testing_support::kPatientMs));
  }
  ASSERT_EQ(t->count(), total);
  ASSERT_TRUE(QFile::resize(file, bytes.size() / 2));  // the later records are gone

  QString error;
  const auto staged = db::stageToSqlite(*t, db::StageOptions{dir.path()}, &error);
  EXPECT_FALSE(staged);
  EXPECT_FALSE(error.isEmpty());
  EXPECT_EQ(error, t->errorString());
  // Nothing of the half-made copy stays behind.
  EXPECT_TRUE(QDir(dir.path()).entryList({"stage-*"}, QDir::Dirs | QDir::Hidden).isEmpty());
}

}  // namespace

// A query's rows held in one buffer give each value as the Qt driver reads it (same type, same
// value, NULL as a null string), and can be changed, added to and cut afterwards.
TEST_F(SourcesTest, QueryRowsReadLikeTheQtDriverAndTakeEdits) {
  const QString file = path("kinds.sqlite");
  sqlite(file,
         "CREATE TABLE t (n NUMERIC, r REAL, s TEXT, b BLOB, k INTEGER);"
         "INSERT INTO t VALUES (7, 2.5, 'Zürich \"x\"', x'00411A00', 1);"
         "INSERT INTO t VALUES (NULL, NULL, NULL, NULL, 2);"
         "INSERT INTO t VALUES (-9007199254740993, 1e300, '', x'', 3);"
         "INSERT INTO t VALUES (1.25, 0, 'ab', 'text in blob', 4);");
  QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("rows-test"));
  db.setDatabaseName(file);
  ASSERT_TRUE(db.open());
  {
    const QString statement = QStringLiteral("SELECT n, r, s, b, k, n * ? FROM t WHERE k >= ? OR s = ? ORDER BY k");
    const QVariantList values{QVariant(2), QVariant(qlonglong(1)), QStringLiteral("Zürich")};
    db::ResultRows rows;
    QString error;
    ASSERT_TRUE(rows.run(db, statement, values, &error)) << error.toStdString();
    QSqlQuery q(db);
    q.setForwardOnly(true);
    ASSERT_TRUE(q.prepare(statement));
    for (int i = 0; i < values.size(); ++i) q.bindValue(i, values[i]);
    ASSERT_TRUE(q.exec());
    int row = 0;
    for (; q.next(); ++row) {
      for (int c = 0; c < 6; ++c) {
        SCOPED_TRACE(testing::Message() << "row " << row << " column " << c);
        const QVariant want = q.value(c), got = rows.value(row, c);
        EXPECT_EQ(got.typeId(), want.typeId());
        EXPECT_EQ(got.isNull(), want.isNull());
        EXPECT_EQ(got, want);
      }
    }
    EXPECT_EQ(rows.count(), row);
    ASSERT_EQ(rows.count(), 4);
    EXPECT_EQ(rows.columnNames(), QStringList({"n", "r", "s", "b", "k", "n * ?"}));
    EXPECT_EQ(rows.value(0, 3).toByteArray(), QByteArray("\0A\x1A\0", 4));

    rows.setValue(1, 2, QStringLiteral("set"));
    rows.append({QStringLiteral("added")});
    rows.remove(0);
    ASSERT_EQ(rows.count(), 4);
    EXPECT_EQ(rows.value(0, 2), QVariant(QStringLiteral("set")));
    EXPECT_EQ(rows.value(0, 4), QVariant(qlonglong(2)));  // the rest of the changed row stays
    EXPECT_EQ(rows.value(1, 0), QVariant(qlonglong(-9007199254740993LL)));
    EXPECT_EQ(rows.value(3, 0), QVariant(QStringLiteral("added")));
    EXPECT_FALSE(rows.value(3, 4).isValid());
    EXPECT_FALSE(rows.value(4, 0).isValid());

    // A refused statement says why and keeps the rows held.
    for (const char* bad : {"SELECT nothing FROM t", "SELECT k FROM t; DELETE FROM t"}) {
      SCOPED_TRACE(bad);
      error.clear();
      EXPECT_FALSE(rows.run(db, QString::fromLatin1(bad), {}, &error));
      EXPECT_FALSE(error.isEmpty());
      EXPECT_EQ(rows.count(), 4);
    }
    EXPECT_EQ(sqlite(file, "SELECT count(*) FROM t"), "4");
  }
  db.close();
  db = QSqlDatabase();
  QSqlDatabase::removeDatabase(QStringLiteral("rows-test"));
}

// Pages of a dBase table hold a memo's head only: 2,000 records naming one 60 MB memo stay
// small however far the grid scrolls. The memo panel gets a memo whole up to what a window
// holds; past that its head, marked as cut, and no edit text.
TEST_F(SourcesTest, DbaseMemosInPagesAreHeadsAndTheWholeMemoIsReadOnDemand) {
  const qint64 big = 60ll << 20;
  const qint64 fits = 3ll << 20;
  const QString file = dbf_testing::writeSharedMemoTable(dir.path(), QStringLiteral("shared"), 2000, big);
  const QString mid = dbf_testing::writeSharedMemoTable(dir.path(), QStringLiteral("mid"), 2, fits);
  const auto run = testing_support::runWithinMemory(qint64(700) << 20, [&] {
    auto c = open(db::paramsForFile(file));
    if (!c) return QStringLiteral("no connection");
    auto t = table(*c, "shared");
    if (!t) return QStringLiteral("no table");
    t->waitForCount();
    qint64 shown = 0;
    for (int row = 0; row < t->count(); row += 7) shown += t->data(t->index(row, 1)).toString().size();
    bool cut = false;
    const QString head = t->fullValue(1999, 1, &cut).toString();
    const bool noEdit = t->data(t->index(3, 1), Qt::EditRole).isNull();
    auto m = open(db::paramsForFile(mid));
    auto mt = m ? table(*m, "mid") : nullptr;
    if (!mt) return QStringLiteral("no second table");
    bool midCut = true;
    const QString whole = mt->fullValue(1, 1, &midCut).toString();
    return QStringLiteral("%1 %2 %3 %4 %5 %6 %7")
        .arg(t->count())
        .arg(shown / ((t->count() + 6) / 7))
        .arg(head.size())
        .arg(cut)
        .arg(noEdit)
        .arg(whole.size())
        .arg(midCut);
  });
  ASSERT_TRUE(run.finished) << "signal " << run.signal << ": " << run.said.toStdString();
  EXPECT_EQ(run.said, QStringLiteral("2000 %1 %1 1 1 %2 0").arg(dbf::Table::kMemoHeadBytes + 1).arg(fits))
      << run.said.toStdString();
}

