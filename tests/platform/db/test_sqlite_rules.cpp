// What a SQLite file declares about its own values, met by the grid: columns the file computes
// itself, tables as wide as SQLite allows, the rules that refuse a value (a STRICT type, a CHECK,
// a trigger, NOT NULL) and foreign keys. Files are made by Python's sqlite3, and what an edit left
// on disk is read back by it.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "platform/db/Connection.h"
#include "platform/db/SqlSourceCells.h"
#include "platform/db/SqlSourceKeys.h"
#include "platform/db/Table.h"
#include "tests/platform/db/SourceHelpers.h"
#include "tests/support/RunPython.h"
#include "tests/support/Sqlite3.h"

namespace {

using testing_support::pythonRows;
using testing_support::runPython;

class SqliteRules : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  QString path(const QString& name) const { return dir.filePath(name); }
};

// Every row of t as the grid shows it, cells joined as pythonRows joins them.
QStringList shownRows(db::Table& t) {
  QStringList rows;
  for (int r = 0; r < t.count(); ++r) {
    QStringList cells;
    for (int c = 0; c < t.columnCount(); ++c) cells << t.value(r, c).toString();
    rows << cells.join(QLatin1Char('|'));
  }
  return rows;
}

QStringList wholeRows(db::Table& t) {
  QStringList rows;
  EXPECT_TRUE(t.readAll([&](const QVariant&, const QVector<QVariant>& values) {
    QStringList cells;
    for (const QVariant& v : values) cells << v.toString();
    rows << cells.join(QLatin1Char('|'));
    return true;
  })) << t.errorString().toStdString();
  return rows;
}

// The rows as a sorted set, the column at `skip` left out.
QString storedCells(QStringList rows, int skip) {
  for (QString& r : rows) {
    QStringList cells = r.split('|');
    cells.removeAt(skip);
    r = cells.join('|');
  }
  rows.sort();
  return rows.join("\n");
}

QStringList columnNames(const db::Table& t) {
  QStringList names;
  for (const db::Column& c : t.columns()) names << c.name;
  return names;
}

constexpr char kGenerated[] = R"py(
import sqlite3, sys
c = sqlite3.connect(sys.argv[1])
c.execute('CREATE TABLE plants (name TEXT, name_upper TEXT AS (upper(name)) VIRTUAL, height REAL, notes TEXT)')
c.execute('CREATE TABLE stored (name TEXT, height REAL, name_len INTEGER AS (length(name)) STORED, notes TEXT)')
c.execute('CREATE TABLE keyed (code TEXT PRIMARY KEY, label TEXT AS (\'#\' || code) VIRTUAL, height REAL, '
          'notes TEXT) WITHOUT ROWID')
for t in ('plants', 'stored'):
    c.executemany('INSERT INTO %s (name, height, notes) VALUES (?, ?, ?)' % t,
                  [('fern', 0.5, 'shade'), ('ivy', 2.25, 'wall'), ('moss', 0.125, 'damp')])
c.executemany('INSERT INTO keyed (code, height, notes) VALUES (?, ?, ?)',
              [('fern', 0.5, 'shade'), ('ivy', 2.25, 'wall'), ('moss', 0.125, 'damp')])
c.commit()
)py";

}  // namespace

// A table with a column the file computes (VIRTUAL, STORED, beside a WITHOUT ROWID key) shows
// every column under its own name, in the grid and in a whole read, as Python reads them; each
// ordinary column takes an edit of its own cell and no other, and a computed one refuses the edit
// with its reason and leaves the file as it was.
TEST_F(SqliteRules, ComputedColumnsAreShownUnderTheirOwnNamesAndEachEditReachesItsOwnCell) {
  const QString file = path("generated.sdb");
  runPython(QString::fromLatin1(kGenerated), {file});
  const struct {
    const char* table;
    const char* order;
    QStringList columns;
    int computed;  // the column the file computes
    QVariant edits[4];  // by column: the value typed there
  } cases[] = {
      {"plants", "rowid", {"name", "name_upper", "height", "notes"}, 1, {"palm", "X", 0.6, "sun"}},
      {"stored", "rowid", {"name", "height", "name_len", "notes"}, 2, {"bamboo", 0.6, 9, "sun"}},
      {"keyed", "code", {"code", "label", "height", "notes"}, 1, {"aloe", "#x", 0.6, "sun"}},
  };
  auto c = open(db::paramsForFile(file));
  ASSERT_TRUE(c);
  for (const auto& k : cases) {
    SCOPED_TRACE(k.table);
    const QString dump = QStringLiteral("SELECT %1 FROM %2 ORDER BY %3").arg(k.columns.join(", "), k.table, k.order);
    auto t = table(*c, k.table);
    ASSERT_TRUE(t);
    ASSERT_EQ(columnNames(*t).join(", ").toStdString(), k.columns.join(", ").toStdString());
    EXPECT_EQ(shownRows(*t).join("\n").toStdString(), pythonRows(file, dump).join("\n").toStdString()) << "the grid";
    EXPECT_EQ(wholeRows(*t).join("\n").toStdString(), pythonRows(file, dump).join("\n").toStdString()) << "a whole read";
    // The middle row, column by column.
    for (int col = 0; col < k.columns.size(); ++col) {
      SCOPED_TRACE(k.columns[col].toStdString());
      const QStringList before = pythonRows(file, dump);
      const QModelIndex cell = t->index(1, col);
      if (col == k.computed) {
        const std::string why = QStringLiteral("The column \"%1\" is computed by the file from the row's other "
                                               "values: it cannot be edited.")
                                    .arg(k.columns[col])
                                    .toStdString();
        EXPECT_FALSE(t->flags(cell) & Qt::ItemIsEditable);
        EXPECT_EQ(t->cellNotEditedReason(1, col).toStdString(), why);
        EXPECT_FALSE(t->setData(cell, k.edits[col]));
        EXPECT_EQ(t->errorString().toStdString(), why);
        EXPECT_FALSE(t->setValuesByKey(t->key(1), {{col, k.edits[col]}}));
        EXPECT_EQ(t->errorString().toStdString(), why);
        EXPECT_EQ(pythonRows(file, dump), before) << "the file changed";
        continue;
      }
      ASSERT_TRUE(t->flags(cell) & Qt::ItemIsEditable);
      ASSERT_TRUE(t->setData(cell, k.edits[col])) << t->errorString().toStdString();
      const QStringList after = pythonRows(file, dump);
      // Python's rows hold what they held, the edited cell apart (the computed column follows
      // its row, and a key edit may move the row: rows are compared as a set).
      QStringList want = before;
      QStringList edited = want[1].split('|');
      edited[col] = k.edits[col].toString();
      want[1] = edited.join('|');
      EXPECT_EQ(storedCells(after, k.computed).toStdString(), storedCells(want, k.computed).toStdString());
      EXPECT_EQ(shownRows(*t).join("\n").toStdString(), after.join("\n").toStdString()) << "the grid afterwards";
    }
  }
}

// A table of 2,000 columns, as many as SQLite puts in one result: every row shows every value,
// in the grid and in a whole read, and an edit of its last column reaches its one cell.
TEST_F(SqliteRules, ATableAsWideAsSqliteAllowsIsReadWholeAndTakesEdits) {
  const QString file = path("wide.sdb");
  runPython(
      "import sqlite3, sys\n"
      "c = sqlite3.connect(sys.argv[1])\n"
      "c.execute('CREATE TABLE wide (%s)' % ', '.join('c%d' % i for i in range(2000)))\n"
      "c.executemany('INSERT INTO wide VALUES (%s)' % ', '.join('?' * 2000),\n"
      "              [[r * 10000 + i for i in range(2000)] for r in range(300)])\n"
      "c.commit()\n",
      {file});
  auto c = open(db::paramsForFile(file));
  ASSERT_TRUE(c);
  auto t = table(*c, "wide");
  ASSERT_TRUE(t);
  ASSERT_EQ(t->columnCount(), 2000);
  ASSERT_EQ(t->count(), 300);
  const QStringList expected = pythonRows(file, "SELECT * FROM wide ORDER BY rowid");
  ASSERT_EQ(expected.size(), 300);
  const QStringList shown = shownRows(*t);
  for (int r = 0; r < 300; ++r)
    ASSERT_EQ(shown[r].toStdString(), expected[r].toStdString()) << "the grid's row " << r << ": "
                                                                 << t->errorString().toStdString();
  const QStringList whole = wholeRows(*t);
  ASSERT_EQ(whole.size(), 300);
  for (int r = 0; r < 300; ++r) ASSERT_EQ(whole[r].toStdString(), expected[r].toStdString()) << "a whole read's row " << r;

  ASSERT_TRUE(t->setData(t->index(137, 1999), 42)) << t->errorString().toStdString();
  EXPECT_EQ(t->value(137, 1999).toInt(), 42);
  EXPECT_EQ(pythonRows(file, "SELECT rowid, c1998, c1999 FROM wide WHERE c1999 <> (rowid - 1) * 10000 + 1999")
                .join(", ")
                .toStdString(),
            "138|1371998|42");
}

// In a table wider than one statement reads, a value too long to edit in a later statement's
// columns is marked on its own cell: a 5 MB text in the middle of the columns the second
// statement reads (a key of three columns leaves 1,997 to the first) is shown by its head and
// refused with its reason; its neighbours, and the cell of the same place in the first
// statement, are whole and take edits.
TEST_F(SqliteRules, ALongValuePastTheFirstStatementsColumnsIsMarkedOnItsOwnCell) {
  const QString file = path("widelong.sdb");
  runPython(
      "import sqlite3, sys\n"
      "c = sqlite3.connect(sys.argv[1])\n"
      "cols = ['c%d' % i for i in range(2000)]\n"
      "c.execute('CREATE TABLE wide (%s, PRIMARY KEY (c0, c1, c2)) WITHOUT ROWID' % ', '.join(cols))\n"
      "row = [i for i in range(2000)]\n"
      "row[1998] = 'x' * (5 << 20)\n"
      "c.execute('INSERT INTO wide VALUES (%s)' % ', '.join('?' * 2000), row)\n"
      "c.commit()\n",
      {file});
  auto c = open(db::paramsForFile(file));
  ASSERT_TRUE(c);
  auto t = table(*c, "wide");
  ASSERT_TRUE(t);
  ASSERT_EQ(t->columnCount(), 2000);
  ASSERT_EQ(t->count(), 1);
  EXPECT_TRUE(t->isCut(0, 1998));
  EXPECT_FALSE(t->flags(t->index(0, 1998)) & Qt::ItemIsEditable);
  EXPECT_EQ(t->cellNotEditedReason(0, 1998).toStdString(),
            "The value of c1998 is longer than 4 MB: it is shown by its head only and cannot be edited here.");
  for (int col : {1, 1997, 1999}) {
    SCOPED_TRACE(col);
    EXPECT_FALSE(t->isCut(0, col));
    EXPECT_EQ(t->cellNotEditedReason(0, col).toStdString(), "");
    ASSERT_TRUE(t->flags(t->index(0, col)) & Qt::ItemIsEditable);
  }
  ASSERT_TRUE(t->setData(t->index(0, 1999), 42)) << t->errorString().toStdString();
  EXPECT_EQ(pythonRows(file, "SELECT c1997, length(c1998), c1999 FROM wide").join(", ").toStdString(),
            "1997|5242880|42");
}

// A value a rule of the file refuses is refused with that rule in the file's own words (the
// constraint SQLite names, the trigger's message as its author wrote it, what is wrong with a
// foreign key the file declares), and the file keeps what it held.
TEST_F(SqliteRules, ARefusedValueSaysWhichRuleOfTheFileRefusedIt) {
  const QString file = path("rules.sdb");
  runPython(
      "import sqlite3, sys\n"
      "c = sqlite3.connect(sys.argv[1])\n"
      "c.execute('CREATE TABLE counted (n INTEGER, note TEXT) STRICT')\n"
      "c.execute('CREATE TABLE checked (v INTEGER CHECK (v > 0), note TEXT)')\n"
      "c.execute('CREATE TABLE guarded (notes TEXT)')\n"
      "c.execute(\"CREATE TRIGGER no_bad BEFORE UPDATE ON guarded WHEN NEW.notes LIKE '%bad%' \"\n"
      "          \"BEGIN SELECT RAISE(ABORT, 'notes may not say bad'); END\")\n"
      "c.execute('CREATE TABLE needed (qty INTEGER NOT NULL, note TEXT)')\n"
      "c.execute('CREATE TABLE tags (name TEXT UNIQUE, n INTEGER)')\n"
      "c.execute('CREATE TABLE keyed (id INTEGER PRIMARY KEY, note TEXT)')\n"
      // Foreign keys the file declares wrongly: to a parent column that is not unique, and to a
      // table that is gone.
      "c.execute('CREATE TABLE p (name TEXT)')\n"
      "c.execute('CREATE TABLE broken (n INTEGER, pname TEXT REFERENCES p(name))')\n"
      "c.execute('CREATE TABLE orphan (n INTEGER, ref INTEGER REFERENCES missing(id))')\n"
      "c.execute(\"INSERT INTO p VALUES ('a'), ('a')\")\n"
      "c.execute(\"INSERT INTO broken VALUES (1, 'a'), (2, 'a')\")\n"
      "c.execute('INSERT INTO orphan VALUES (1, NULL), (2, NULL)')\n"
      "for t in ('counted', 'checked', 'needed', 'keyed'): c.execute('INSERT INTO %s VALUES (1, \\'x\\'), (2, \\'y\\')' % t)\n"
      "c.execute(\"INSERT INTO guarded VALUES ('fine'), ('good')\")\n"
      "c.execute(\"INSERT INTO tags VALUES ('red', 1), ('blue', 2)\")\n"
      "c.commit()\n",
      {file});
  const struct {
    const char* table;
    int column;
    QVariant value;
    const char* why;
  } cases[] = {
      {"counted", 0, "many", "The value breaks a rule of the table: cannot store TEXT value in INTEGER column counted.n"},
      {"checked", 0, -3, "The value breaks a rule of the table: CHECK constraint failed: v > 0"},
      {"guarded", 0, "a bad idea", "The value breaks a rule of the table: notes may not say bad"},
      {"needed", 0, "", "The value breaks a rule of the table: NOT NULL constraint failed: needed.qty"},
      {"tags", 0, "red", "The value breaks a rule of the table: UNIQUE constraint failed: tags.name"},
      {"keyed", 0, "abc", "The value does not fit the column's type: datatype mismatch"},
      {"broken", 1, "b", "The file refused the change: foreign key mismatch - \"broken\" referencing \"p\""},
      {"orphan", 1, 3, "The file refused the change: no such table: main.missing"},
  };
  auto c = open(db::paramsForFile(file));
  ASSERT_TRUE(c);
  for (const auto& k : cases) {
    SCOPED_TRACE(k.table);
    const QString dump = QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(k.table);
    const QStringList before = pythonRows(file, dump);
    auto t = table(*c, k.table);
    ASSERT_TRUE(t);
    EXPECT_FALSE(t->setData(t->index(1, k.column), k.value));
    EXPECT_EQ(t->errorString().toStdString(), k.why);
    EXPECT_EQ(pythonRows(file, dump), before) << "the file changed";
  }
}

// An edit follows the file's foreign keys as SQLite does with them on: a key changed under ON
// UPDATE CASCADE is changed in the rows that refer to it; a key that rows refer to under RESTRICT
// or no action, and a reference to no row, are refused saying which tables; nothing else changes.
TEST_F(SqliteRules, AnEditFollowsTheFilesForeignKeys) {
  const QString file = path("keys.sdb");
  runPython(
      "import sqlite3, sys\n"
      "c = sqlite3.connect(sys.argv[1])\n"
      "c.execute('CREATE TABLE kinds (code TEXT PRIMARY KEY, label TEXT)')\n"
      "c.execute('CREATE TABLE plants (name TEXT, kind TEXT REFERENCES kinds (code) ON UPDATE CASCADE)')\n"
      "c.execute('CREATE TABLE sizes (code TEXT PRIMARY KEY)')\n"
      "c.execute('CREATE TABLE pots (name TEXT, size TEXT REFERENCES sizes ON UPDATE RESTRICT)')\n"
      "c.execute('CREATE TABLE trays (name TEXT, size TEXT REFERENCES sizes (code))')\n"
      "c.executemany('INSERT INTO kinds VALUES (?, ?)', [('fern', 'Ferns'), ('moss', 'Mosses')])\n"
      "c.executemany('INSERT INTO plants VALUES (?, ?)', [('a', 'fern'), ('b', 'moss'), ('c', 'fern'), ('d', 'gone')])\n"
      "c.executemany('INSERT INTO sizes VALUES (?)', [('small',), ('large',), ('medium',)])\n"
      "c.execute(\"INSERT INTO pots VALUES ('p', 'small')\")\n"
      "c.execute(\"INSERT INTO trays VALUES ('t', 'large')\")\n"
      "c.commit()\n",
      {file});
  const QString everything =
      "SELECT 'kinds', * FROM kinds UNION ALL SELECT 'plants', * FROM plants UNION ALL "
      "SELECT 'sizes', code, '' FROM sizes UNION ALL SELECT 'pots', * FROM pots UNION ALL SELECT 'trays', * FROM trays";
  const struct {
    const char* what;
    const char* table;
    int row, column;
    const char* value;
    const char* why;        // "" when the edit is written
    QStringList changes;    // what the file holds afterwards in place of what, as "was -> now"
  } cases[] = {
      {"a cascade", "kinds", 0, 0, "ferns", "", {"kinds|fern|Ferns -> kinds|ferns|Ferns", "plants|a|fern -> plants|a|ferns",
                                                 "plants|c|fern -> plants|c|ferns"}},
      {"a key held under RESTRICT", "sizes", 0, 0, "tiny",
       "The value breaks a rule of the table: FOREIGN KEY constraint failed (rows of \"pots\" refer to the old value)", {}},
      {"a key held with no action", "sizes", 1, 0, "huge",
       "The value breaks a rule of the table: FOREIGN KEY constraint failed (rows of \"trays\" refer to the old value)", {}},
      {"a key nobody holds", "sizes", 2, 0, "mid", "", {"sizes|medium| -> sizes|mid|"}},
      {"a reference to no row", "plants", 1, 1, "cactus",
       "The value breaks a rule of the table: FOREIGN KEY constraint failed (the new value must name a row of \"kinds\")", {}},
      {"another value of a row whose reference is already broken", "plants", 3, 0, "e", "", {"plants|d|gone -> plants|e|gone"}},
  };
  auto c = open(db::paramsForFile(file));
  ASSERT_TRUE(c);
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    const QStringList before = pythonRows(file, everything);
    auto t = table(*c, k.table);
    ASSERT_TRUE(t);
    const bool written = t->setData(t->index(k.row, k.column), k.value);
    EXPECT_EQ(written, std::string(k.why).empty());
    if (!written) {
      EXPECT_EQ(t->errorString().toStdString(), k.why);
    }
    const QStringList after = pythonRows(file, everything);
    QStringList changes;
    for (int r = 0; r < std::min(before.size(), after.size()); ++r)
      if (before[r] != after[r]) changes << before[r] + " -> " + after[r];
    EXPECT_EQ(after.size(), before.size());
    EXPECT_EQ(changes.join("; ").toStdString(), k.changes.join("; ").toStdString());
  }
}

// A write that would change any other number of rows than one is taken back whole: a match that
// names two rows changes nothing on disk and says how many it would have changed. (SQLite itself
// never reaches two rows through a key it keeps unique, even a duplicated one: it stops at the
// first; the match here names two rows outright.)
TEST_F(SqliteRules, AWriteThatWouldChangeTwoRowsChangesNothing) {
  const QString file = path("twice.sdb");
  runPython(
      "import sqlite3, sys\n"
      "c = sqlite3.connect(sys.argv[1])\n"
      "c.execute('CREATE TABLE t (grp INTEGER, note TEXT)')\n"
      "c.executemany('INSERT INTO t VALUES (?, ?)', [(1, 'a'), (1, 'b'), (2, 'c')])\n"
      "c.commit()\n",
      {file});
  auto c = open(db::paramsForFile(file));
  ASSERT_TRUE(c);
  // A writable connection of the test's own on the file.
  QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "twice");
  db.setDatabaseName(file);
  ASSERT_TRUE(db.open());
  {
    db::RowIdentity grp;
    grp.by = db::RowIdentity::By::Rowid;
    grp.keys = QStringList{"grp"};
    grp.match = "grp = ?";
    int code = 0;
    QString error;
    EXPECT_EQ(db::updateSqliteRow(db, "t", grp, QVariant(qlonglong(1)), {{"note", "both"}}, &code, &error), 2);
    EXPECT_EQ(pythonRows(file, "SELECT * FROM t ORDER BY rowid").join(", ").toStdString(), "1|a, 1|b, 2|c");
  }
  db.close();
  db = QSqlDatabase();
  QSqlDatabase::removeDatabase("twice");
}
