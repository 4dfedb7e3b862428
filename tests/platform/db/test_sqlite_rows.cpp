// How the rows of SQLite tables are named for an edit and read whole, on files Python's sqlite3
// writes: columns that take the row number's names, keys whose collation is not their column's,
// keys of every type (an empty blob, a text that is no UTF-8) and a collation only the writer
// had. Every row is read and each edit reaches its one row, as Python's sqlite3 reads them back.
#include <gtest/gtest.h>

#include <QSet>
#include <QTemporaryDir>

#include "platform/db/Connection.h"
#include "platform/db/ResultRows.h"
#include "platform/db/Stage.h"
#include "platform/db/Table.h"
#include "tests/platform/db/SourceHelpers.h"
#include "tests/support/RunPython.h"
#include "tests/support/Sqlite3.h"

namespace {

class SqliteRows : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  QString path(const QString& name) const { return dir.filePath(name); }
};

using testing_support::pythonRows;

// "" when the rows (by n) are Python's, else how they differ.
std::string difference(const QStringList& got, const QStringList& want) {
  if (got == want) return {};
  int same = 0;
  while (same < got.size() && same < want.size() && got[same] == want[same]) ++same;
  const QSet<QString> mine(got.begin(), got.end());
  int missing = 0;
  for (const QString& n : want) missing += mine.contains(n) ? 0 : 1;
  return QStringLiteral("%1 rows of Python's %2, %3 of them twice or more, %4 never; the first other row is %5, "
                        "n %6 where Python has n %7")
      .arg(got.size())
      .arg(want.size())
      .arg(got.size() - mine.size())
      .arg(missing)
      .arg(same)
      .arg(got.value(same, "(none)"), want.value(same, "(none)"))
      .toStdString();
}

// Each table has a column n, distinct in every row, and a column note that the edits change.
constexpr char kTables[] = R"py(
import sqlite3, sys
c = sqlite3.connect(sys.argv[1])
# An ordinary column named "rowid": two rows hold '5', one holds NULL.
c.execute('CREATE TABLE shadow (rowid TEXT, name TEXT, n INTEGER, note TEXT)')
c.executemany("INSERT INTO shadow VALUES (?, ?, ?, 'x')",
              [('5' if i in (10, 4000) else None if i == 20 else 'r%d' % i, 'name %d' % i, i) for i in range(5000)])
# "rowid" and "_rowid_" both taken, every row alike in them.
c.execute('CREATE TABLE shadow2 (rowid INTEGER, _rowid_ TEXT, n INTEGER, note TEXT)')
c.executemany("INSERT INTO shadow2 VALUES (1, 'x', ?, 'x')", [(i,) for i in range(300)])
# All three names taken, and a column that is the row number itself.
c.execute('CREATE TABLE aliased (id INTEGER PRIMARY KEY, rowid, _rowid_, oid, n INTEGER, note TEXT)')
c.executemany("INSERT INTO aliased VALUES (?, 1, 1, 1, ?, 'x')", [((i * 7919) % 10007, i) for i in range(300)])
# All three names taken, with a text primary key that holds no NULL.
c.execute('CREATE TABLE keyed (code TEXT NOT NULL PRIMARY KEY, rowid, _rowid_, oid, n INTEGER, note TEXT)')
c.executemany("INSERT INTO keyed VALUES (?, 1, 1, 1, ?, 'x')", [('k%03d' % ((i * 7) % 300), i) for i in range(300)])
# A key compared as bytes over a column compared ignoring case.
c.execute('CREATE TABLE cased (a TEXT COLLATE NOCASE, n INTEGER, note TEXT, PRIMARY KEY (a COLLATE BINARY)) WITHOUT ROWID')
c.executemany("INSERT INTO cased VALUES (?, ?, 'x')",
              [(v + '%04d' % i, 3 * i + j) for i in range(1500) for j, v in enumerate(('ab', 'Ab', 'aB'))])
# Keys of every type; the empty blob is the last row of the second page of 128.
keys = list(range(100)) + [i + 0.5 for i in range(27)] + ['t%03d' % i for i in range(128)] + [b''] + \
       [bytes([1, i // 256, i % 256]) for i in range(300)]
c.execute('CREATE TABLE typed (k PRIMARY KEY, n INTEGER, note TEXT) WITHOUT ROWID')
c.executemany("INSERT INTO typed VALUES (?, ?, 'x')", [(k, i) for i, k in enumerate(keys)])
# Text keys whose bytes are no UTF-8 (every other one).
c.execute('CREATE TABLE raw (k TEXT PRIMARY KEY, n INTEGER, note TEXT) WITHOUT ROWID')
c.executemany("INSERT INTO raw VALUES (CAST(? AS TEXT), ?, 'x')",
              [(bytes([0xC0 + i % 32]) + b'%04d' % i if i % 2 else ('\u00e9%04d' % i).encode(), i) for i in range(3000)])
c.commit()
)py";

}  // namespace

// Each shape of key, read every way a window reads it and edited: every row once in the grid and
// in a whole read, in the order Python reads them, and each edit reaching its one row.
TEST_F(SqliteRows, EveryRowIsReadOnceAndEachEditReachesItsOneRow) {
  const QString file = path("rows.sdb");
  testing_support::runPython(QString::fromLatin1(kTables), {file});
  const struct {
    const char* table;
    const char* order;  // Python's order of the rows
    QList<int> edits;   // the rows edited, by n
  } cases[] = {
      {"shadow", "_rowid_", {4000, 20, 10, 4999}},
      {"shadow2", "oid", {150, 0}},
      {"aliased", "id", {123, 7}},
      {"keyed", "code", {200}},
      {"cased", "a COLLATE BINARY", {3 * 7 + 2, 3 * 7, 3 * 1499 + 1}},
      {"typed", "k", {255, 110, 254, 256, 0}},
      {"raw", "k", {1, 2, 2999}},
  };
  auto c = open(db::paramsForFile(file));
  ASSERT_TRUE(c);
  // One table; its failures stop that table only.
  const auto check = [&](const auto& k) {
    const QStringList expected = pythonRows(file, QStringLiteral("SELECT n FROM %1 ORDER BY %2").arg(k.table, k.order));
    ASSERT_GT(expected.size(), 255);
    auto t = table(*c, k.table);
    ASSERT_TRUE(t);
    ASSERT_FALSE(t->isReadOnly()) << t->readOnlyReason().toStdString();
    const int n = t->columnIndex("n"), note = t->columnIndex("note");
    t->waitForCount();
    ASSERT_EQ(t->count(), expected.size());
    QStringList shown;
    for (int r = 0; r < t->count(); ++r) shown << t->value(r, n).toString();
    EXPECT_EQ(difference(shown, expected), "") << "the grid " << t->errorString().toStdString();
    QStringList whole;
    ASSERT_TRUE(t->readAll([&](const QVariant&, const QVector<QVariant>& values) {
      whole << values[n].toString();
      return true;
    })) << t->errorString().toStdString();
    EXPECT_EQ(difference(whole, expected), "") << "a whole read";

    QStringList edited;
    for (int e : k.edits) {
      const int row = int(expected.indexOf(QString::number(e)));
      ASSERT_GE(row, 0);
      const QString text = QStringLiteral("edited %1").arg(e);
      ASSERT_TRUE(t->setData(t->index(row, note), text)) << "n " << e << ": " << t->errorString().toStdString();
      EXPECT_EQ(t->value(row, note).toString(), text) << "n " << e << " read back in the grid";
      edited << QStringLiteral("%1|%2").arg(e).arg(text);
    }
    edited.sort();
    QStringList changed = pythonRows(file, QStringLiteral("SELECT n, note FROM %1 WHERE note <> 'x'").arg(k.table));
    changed.sort();
    EXPECT_EQ(changed.join(", ").toStdString(), edited.join(", ").toStdString()) << "the rows Python finds changed";
    EXPECT_EQ(pythonRows(file, QStringLiteral("SELECT count(*) FROM %1").arg(k.table)).value(0).toInt(), expected.size());
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.table);
    check(k);
  }
}

// A table whose columns take every name of the row number and that has no key to stand in for
// it: each row is shown, in the file's order, and the table says why it cannot be edited.
TEST_F(SqliteRows, ATableWhoseRowsCannotBeNamedIsReadWholeAndSaysWhyItIsNotEdited) {
  const QString file = path("blind.sdb");
  sqlite(file,
         "CREATE TABLE blind (rowid, _rowid_, oid, n INTEGER, note TEXT);"
         "WITH RECURSIVE c(i) AS (SELECT 0 UNION ALL SELECT i+1 FROM c WHERE i < 5999)"
         " INSERT INTO blind SELECT 1, 1, 1, (i * 7919) % 6007, 'x' FROM c;");
  const QStringList expected = pythonRows(file, "SELECT n FROM blind");
  ASSERT_EQ(expected.size(), 6000);
  auto c = open(db::paramsForFile(file));
  ASSERT_TRUE(c);
  auto t = table(*c, "blind");
  ASSERT_TRUE(t);
  ASSERT_TRUE(t->isReadOnly()) << "a table whose rows cannot be told apart is not edited";
  EXPECT_TRUE(t->readOnlyReason().contains("rowid, _rowid_ and oid")) << t->readOnlyReason().toStdString();
  t->waitForCount();
  ASSERT_EQ(t->count(), 6000);
  QStringList shown, whole;
  for (int r = 0; r < t->count(); ++r) shown << t->value(r, 3).toString();
  EXPECT_EQ(difference(shown, expected), "") << "the grid";
  ASSERT_TRUE(t->readAll([&](const QVariant&, const QVector<QVariant>& values) {
    whole << values[3].toString();
    return true;
  })) << t->errorString().toStdString();
  EXPECT_EQ(difference(whole, expected), "") << "a whole read";
  EXPECT_FALSE(t->setData(t->index(5, 4), "edited"));
  EXPECT_EQ(t->errorString(), t->readOnlyReason());
  EXPECT_EQ(pythonRows(file, "SELECT count(*) FROM blind WHERE note <> 'x'").join("").toStdString(), "0");
}

// A collation that only the program that wrote the file had. A table whose key is ordered by it
// cannot be read at all: it opens empty and says so, naming the collation, and a whole read of
// it fails saying the same. A table with an index ordered
// by it is counted and read whole, takes edits that leave that index alone and refuses, naming
// the collation, those that do not. The file's other tables read as ever.
TEST_F(SqliteRows, TablesOrderedByAnUnknownCollationSayWhatTheyNeed) {
  const QString file = path("collated.sdb");
  testing_support::runPython(
      "import sqlite3, sys\n"
      "c = sqlite3.connect(sys.argv[1])\n"
      "c.create_collation('reversed', lambda a, b: (a < b) - (a > b))\n"
      "c.execute('CREATE TABLE own (a TEXT COLLATE reversed PRIMARY KEY, n INTEGER) WITHOUT ROWID')\n"
      "c.executemany('INSERT INTO own VALUES (?, ?)', [('k%03d' % i, i) for i in range(300)])\n"
      "c.execute('CREATE TABLE indexed (a TEXT, n INTEGER)')\n"
      "c.execute('CREATE INDEX backwards ON indexed (a COLLATE reversed)')\n"
      "c.executemany('INSERT INTO indexed VALUES (?, ?)', [('k%04d' % i, i) for i in range(5000)])\n"
      "c.execute('CREATE TABLE plain (n INTEGER)')\n"
      "c.executemany('INSERT INTO plain VALUES (?)', [(i,) for i in range(300)])\n"
      "c.commit()\n",
      {file});
  auto c = open(db::paramsForFile(file));
  ASSERT_TRUE(c);
  const std::string why =
      "The table \"own\" cannot be read: its rows are kept in the order of the collation \"reversed\", which only "
      "the program that made the file has.";
  auto own = table(*c, "own");
  ASSERT_TRUE(own);
  EXPECT_EQ(own->stopReason().toStdString(), why) << "what the window says on opening it";
  EXPECT_EQ(own->count(), 0);
  EXPECT_TRUE(own->isReadOnly());
  EXPECT_FALSE(own->readAll([](const QVariant&, const QVector<QVariant>&) { return true; }));
  EXPECT_EQ(own->errorString().toStdString(), why) << "why a whole read gives nothing";
  auto plain = table(*c, "plain");
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->count(), 300);
  EXPECT_FALSE(plain->isReadOnly());

  auto indexed = table(*c, "indexed");
  ASSERT_TRUE(indexed);
  indexed->waitForCount();
  EXPECT_TRUE(indexed->isCountFinal()) << indexed->errorString().toStdString();
  ASSERT_EQ(indexed->count(), 5000) << indexed->errorString().toStdString();
  EXPECT_EQ(indexed->value(4999, 1).toInt(), 4999);
  int read = 0;
  ASSERT_TRUE(indexed->readAll([&](const QVariant&, const QVector<QVariant>& values) {
    EXPECT_EQ(values[1].toInt(), read) << "row " << read;
    return ++read > 0;
  })) << indexed->errorString().toStdString();
  EXPECT_EQ(read, 5000);
  ASSERT_TRUE(indexed->setData(indexed->index(7, 1), 70007)) << indexed->errorString().toStdString();
  EXPECT_FALSE(indexed->setData(indexed->index(8, 0), "changed"));
  EXPECT_EQ(indexed->errorString().toStdString(),
            "The change needs the collation \"reversed\", which only the program that made the file has.");
  EXPECT_EQ(pythonRows(file, "SELECT a, n FROM indexed WHERE n > 4999 OR a = 'changed' OR rowid IN (8, 9) ORDER BY rowid")
                .join(", ")
                .toStdString(),
            "k0007|70007, k0008|8");
}

// An edit of a column whose own rule would replace another row holding the same value (ON
// CONFLICT REPLACE) is refused rather than remove that row.
TEST_F(SqliteRows, AnEditNeverRemovesAnotherRowToMakeRoom) {
  const QString file = path("replace.sdb");
  sqlite(file,
         "CREATE TABLE tags (name TEXT UNIQUE ON CONFLICT REPLACE, n INTEGER);"
         "INSERT INTO tags VALUES ('red', 1), ('blue', 2), ('green', 3);");
  auto c = open(db::paramsForFile(file));
  ASSERT_TRUE(c);
  auto t = table(*c, "tags");
  ASSERT_TRUE(t);
  EXPECT_FALSE(t->setData(t->index(0, 0), "blue"));
  EXPECT_EQ(t->errorString().toStdString(), "The value breaks a rule of the table: UNIQUE constraint failed: tags.name");
  EXPECT_EQ(pythonRows(file, "SELECT name, n FROM tags ORDER BY n").join(", ").toStdString(), "red|1, blue|2, green|3");
}

// A query runs on a staged copy that holds each row's key; an edit of a row of its result goes
// back to the table by that key and reaches the one row, whatever its key's type and bytes.
TEST_F(SqliteRows, AnEditFromAQueryCopyReachesItsOneRow) {
  const QString file = path("rows.sdb");
  testing_support::runPython(QString::fromLatin1(kTables), {file});
  const struct {
    const char* table;
    int n;  // the row edited
  } cases[] = {{"shadow", 4000}, {"cased", 3 * 7 + 2}, {"typed", 255}, {"typed", 110}, {"raw", 1}, {"keyed", 200}};
  auto c = open(db::paramsForFile(file));
  ASSERT_TRUE(c);
  for (const auto& k : cases) {
    SCOPED_TRACE(QStringLiteral("%1, n %2").arg(k.table).arg(k.n).toStdString());
    auto t = table(*c, k.table);
    ASSERT_TRUE(t);
    QString error;
    auto staged = db::stageToSqlite(*t, db::StageOptions{dir.path(), true, true}, &error);
    ASSERT_TRUE(staged) << error.toStdString();
    db::ResultRows rows;
    ASSERT_TRUE(rows.run(staged->database(),
                         QStringLiteral("SELECT n, %1 FROM %2 WHERE n = ?")
                             .arg(db::quoted(QString::fromLatin1(db::kKeyColumn)), db::quoted(staged->tableName())),
                         {k.n}, &error))
        << error.toStdString();
    ASSERT_EQ(rows.count(), 1);
    const QString text = QStringLiteral("from a query %1").arg(k.n);
    ASSERT_TRUE(t->setValuesByKey(rows.value(0, 1), {{t->columnIndex("note"), text}})) << t->errorString().toStdString();
    EXPECT_EQ(pythonRows(file, QStringLiteral("SELECT n FROM %1 WHERE note = '%2'").arg(k.table, text)).join(", ").toStdString(),
              QString::number(k.n).toStdString());
  }
}
