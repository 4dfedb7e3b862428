// SQLite tables and views as other programs make them, read against Python's sqlite3 and the
// sqlite3 program: tables without rowid, long tables read whole at once, and rows that hold
// texts and blobs of megabytes, read in bounded memory.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFileInfo>
#include <iostream>
#include <thread>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include "platform/db/Connection.h"
#include "platform/db/Stage.h"
#include "platform/db/Table.h"
#include "tests/platform/db/SourceHelpers.h"
#include "tests/support/MemoryLimit.h"
#include "tests/support/RunPython.h"
#include "tests/support/Sqlite3.h"
#include "tests/support/TestFiles.h"

namespace {

class SqliteSource : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  QString path(const QString& name) const { return dir.filePath(name); }
};

}  // namespace

namespace {

using testing_support::pythonRows;

QString rowLine(const db::Table& t, int row) {
  QStringList cells;
  for (int c = 0; c < t.columnCount(); ++c) cells << t.value(row, c).toString();
  return cells.join(QLatin1Char('|'));
}

}  // namespace

// Tables declared WITHOUT ROWID (a key of one column, of two, and of two in opposite directions)
// read in their key's order as Python's sqlite3 reads them, page after page both ways and copied
// whole; an edit names its row by the key and is read back by sqlite3.
TEST_F(SqliteSource, TablesWithoutRowidReadInKeyOrderAndTakeEditsByTheirKey) {
  const QString file = path("keys.sdb");
  sqlite(file,
         "CREATE TABLE single (code TEXT PRIMARY KEY, n INTEGER, label TEXT) WITHOUT ROWID;"
         "CREATE TABLE pair (a INTEGER, b TEXT, v INTEGER, PRIMARY KEY (a, b)) WITHOUT ROWID;"
         "CREATE TABLE mixed (a INTEGER, b INTEGER, v TEXT, PRIMARY KEY (a DESC, b)) WITHOUT ROWID;"
         "WITH RECURSIVE c(i) AS (SELECT 0 UNION ALL SELECT i+1 FROM c WHERE i < 299)"
         " INSERT INTO single SELECT printf('k%03d', (i * 7919) % 300), i, 'label ' || i FROM c;"
         "WITH RECURSIVE c(i) AS (SELECT 0 UNION ALL SELECT i+1 FROM c WHERE i < 299)"
         " INSERT INTO pair SELECT (i * 37) % 20, 'b' || ((i * 11) % 300), i FROM c;"
         "WITH RECURSIVE c(i) AS (SELECT 0 UNION ALL SELECT i+1 FROM c WHERE i < 299)"
         " INSERT INTO mixed SELECT i % 7, (i * 13) % 300, 'v' || i FROM c;");
  auto c = open(db::paramsForFile(file));
  ASSERT_TRUE(c);
  const struct {
    const char* table;
    const char* order;
    const char* key;  // how Python finds the row edited below
  } cases[] = {
      {"single", "code", "code = ?"},
      {"pair", "a, b", "a = ? AND b = ?"},
      {"mixed", "a DESC, b", "a = ? AND b = ?"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.table);
    const QStringList expected = pythonRows(file, QStringLiteral("SELECT * FROM %1 ORDER BY %2").arg(k.table, k.order));
    ASSERT_EQ(expected.size(), 300);
    auto t = table(*c, k.table);
    ASSERT_TRUE(t);
    ASSERT_EQ(t->count(), 300);
    for (int r = 0; r < t->count(); ++r)
      ASSERT_EQ(rowLine(*t, r).toStdString(), expected[r].toStdString()) << "row " << r << ": " << t->errorString().toStdString();
    for (int r = t->count() - 1; r >= 0; r -= 3) ASSERT_EQ(rowLine(*t, r).toStdString(), expected[r].toStdString()) << "row " << r;
    int copied = 0;
    ASSERT_TRUE(t->readAll([&](const QVariant&, const QVector<QVariant>& values) {
      QStringList cells;
      for (const QVariant& v : values) cells << v.toString();
      EXPECT_EQ(cells.join(QLatin1Char('|')).toStdString(), expected.value(copied).toStdString()) << "copied row " << copied;
      ++copied;
      return true;
    })) << t->errorString().toStdString();
    EXPECT_EQ(copied, 300);

    // An edit of the row at 200 reaches that row only.
    ASSERT_FALSE(t->isReadOnly()) << t->readOnlyReason().toStdString();
    ASSERT_TRUE(t->flags(t->index(200, 2)) & Qt::ItemIsEditable);
    const QStringList keyCells = expected[200].split(QLatin1Char('|'));
    ASSERT_TRUE(t->setData(t->index(200, 2), QStringLiteral("edited"))) << t->errorString().toStdString();
    const QStringList args = std::string(k.table) == "single" ? QStringList{keyCells[0]}
                                                              : QStringList{keyCells[0], keyCells[1]};
    const QString column = t->columns()[2].name;
    const QString back = testing_support::runPython(
        "import sqlite3, sys\n"
        "file, table, where, column = sys.argv[1:5]\n"
        "keys = [int(v) if v.lstrip('-').isdigit() else v for v in sys.argv[5:]]\n"
        "c = sqlite3.connect(file)\n"
        "print(len(c.execute('SELECT * FROM ' + table).fetchall()))\n"
        "print('|'.join(str(v) for v in c.execute('SELECT * FROM ' + table + ' WHERE ' + where, keys).fetchone()))\n"
        "print(c.execute('SELECT count(*) FROM ' + table + ' WHERE ' + column + \" = 'edited'\").fetchone()[0])\n",
        QStringList{file, k.table, k.key, column} + args);
    const QStringList lines = back.split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 3) << back.toStdString();
    QStringList want = keyCells;
    want[2] = QStringLiteral("edited");
    EXPECT_EQ(lines[0], "300");
    EXPECT_EQ(lines[1].toStdString(), want.join(QLatin1Char('|')).toStdString());
    EXPECT_EQ(lines[2], "1");
    // The grid reads the row again from the file.
    EXPECT_EQ(rowLine(*t, 200).toStdString(), want.join(QLatin1Char('|')).toStdString());
  }
}

// A table too long to count at once is read whole right after it opens: every one of its rows,
// by the copy a report or a stage makes, and by a reader that waits for the count.
TEST_F(SqliteSource, ALongTableReadWholeRightAfterItOpensGivesEveryRow) {
  const QString file = path("long.sdb");
  sqlite(file,
         "CREATE TABLE t (n INTEGER, label TEXT);"
         "WITH RECURSIVE c(i) AS (SELECT 0 UNION ALL SELECT i+1 FROM c WHERE i < 19999)"
         " INSERT INTO t SELECT i, 'row ' || i FROM c;"
         "CREATE VIEW v AS SELECT n, label FROM t ORDER BY n DESC;");
  auto c = open(db::paramsForFile(file));
  ASSERT_TRUE(c);
  for (const char* name : {"t", "v"}) {
    SCOPED_TRACE(name);
    const bool view = std::string(name) == "v";
    auto copied = table(*c, name);
    ASSERT_TRUE(copied);
    int rows = 0;
    int last = -1;
    ASSERT_TRUE(copied->readAll([&](const QVariant&, const QVector<QVariant>& values) {
      last = values[0].toInt();
      ++rows;
      return true;
    })) << copied->errorString().toStdString();
    EXPECT_EQ(rows, 20000);
    EXPECT_EQ(last, view ? 0 : 19999);

    auto counted = table(*c, name);
    ASSERT_TRUE(counted);
    counted->waitForCount();
    EXPECT_TRUE(counted->isCountFinal());
    ASSERT_EQ(counted->count(), 20000);
    EXPECT_EQ(counted->rowCount(), 20000);
    EXPECT_EQ(counted->value(19999, 1).toString(), view ? "row 0" : "row 19999");
  }
}

namespace {

// The peak resident memory of this process since the last reset, in bytes.
qint64 peakResident() { return testing_support::statusBytes("VmHWM"); }
void resetPeakResident() {
  QFile clear(QStringLiteral("/proc/self/clear_refs"));
  if (clear.open(QIODevice::WriteOnly)) clear.write("5");
}

}  // namespace

// Rows of 5 MB texts and blobs, made by a view from an 8 KB file and held by a table: a grid's
// pages hold each value's head only, marked cut, and stay within tens of megabytes however far
// the grid goes; a value small enough to edit is read whole for its editor, and one too long
// gives no edit text and no editor, so its head can never be written back as the whole.
TEST_F(SqliteSource, RowsOfMegabyteTextsArePagedByTheirHeadsInBoundedMemory) {
  const QString file = path("big.sdb");
  sqlite(file,
         "CREATE TABLE seed (i INTEGER);"
         "WITH RECURSIVE c(i) AS (SELECT 0 UNION ALL SELECT i+1 FROM c WHERE i < 299)"
         " INSERT INTO seed SELECT i FROM c;"
         "CREATE VIEW big AS SELECT i, hex(zeroblob(2500000)) || i AS text, zeroblob(5000000) AS raw FROM seed;"
         "CREATE TABLE notes (name TEXT, body TEXT);"
         "INSERT INTO notes VALUES ('huge', printf('%.*c', 5000000, 'y'));"
         "INSERT INTO notes VALUES ('mid', printf('%.*c', 10000, 'z'));");
  ASSERT_LT(QFileInfo(file).size(), 6 << 20);
  const qint64 head = db::Table::kCellHeadBytes;
  const auto run = testing_support::runWithinMemory(qint64(8) << 30, [&] {
    resetPeakResident();
    const qint64 before = peakResident();
    auto c = open(db::paramsForFile(file));
    auto view = c ? table(*c, "big") : nullptr;
    if (!view) return QStringLiteral("no view");
    // Read as a report reads, off the window's thread: a page is not cut short by the window's
    // moment there, so what it holds shows whole.
    QString first;
    qint64 firstPage = 0, allPages = 0, shown = 0, blob = 0;
    int cut = 0;
    std::thread reader([&] {
      QElapsedTimer clock;
      clock.start();
      first = view->data(view->index(0, 1)).toString();
      firstPage = clock.elapsed();
      for (int r = 0; r < view->count(); ++r) {
        shown += view->data(view->index(r, 1)).toString().size();
        cut += view->isCut(r, 1) && view->isCut(r, 2) ? 1 : 0;
      }
      allPages = clock.elapsed();
      blob = view->value(7, 2).toByteArray().size();
    });
    reader.join();
    return QStringLiteral("%1 %2 %3 %4 %5 %6 | peak %7 MB, first page %8 ms, all %9 ms")
        .arg(view->count())
        .arg(first.size())
        .arg(first.endsWith(QChar(0x2026)))
        .arg(shown / view->count())
        .arg(cut)
        .arg(blob)
        .arg((peakResident() - before) >> 20)
        .arg(firstPage)
        .arg(allPages);
  });
  ASSERT_TRUE(run.finished) << "signal " << run.signal << ": " << run.said.toStdString();
  const QString said = run.said.section(QStringLiteral(" | "), 0, 0);
  EXPECT_EQ(said.toStdString(), QStringLiteral("300 %1 1 %1 300 %2").arg(head + 1).arg(head).toStdString());
  const qint64 peakMb = run.said.section(QStringLiteral("peak "), 1).section(QLatin1Char(' '), 0, 0).toLongLong();
  EXPECT_LT(peakMb, 150) << run.said.toStdString();
  std::cout << "[ figures  ] 5 MB-row view: " << run.said.section(QStringLiteral(" | "), 1).toStdString() << "\n";

  auto c = open(db::paramsForFile(file));
  ASSERT_TRUE(c);
  auto notes = table(*c, "notes");
  ASSERT_TRUE(notes);
  // Too long to edit: its head, marked cut, no edit text and no editor.
  bool wasCut = false;
  EXPECT_EQ(notes->fullValue(0, 1, &wasCut).toString().size(), head + 1);
  EXPECT_TRUE(wasCut);
  EXPECT_FALSE(notes->data(notes->index(0, 1), Qt::EditRole).isValid());
  EXPECT_FALSE(notes->flags(notes->index(0, 1)) & Qt::ItemIsEditable);
  EXPECT_TRUE(notes->flags(notes->index(0, 0)) & Qt::ItemIsEditable);
  // Long, but within what an editor holds: shown by its head, edited whole.
  EXPECT_TRUE(notes->isCut(1, 1));
  EXPECT_EQ(notes->value(1, 1).toString().size(), head + 1);
  const QString whole = notes->data(notes->index(1, 1), Qt::EditRole).toString();
  ASSERT_EQ(whole.size(), 10000);
  ASSERT_TRUE(notes->setData(notes->index(1, 1), whole + "!")) << notes->errorString().toStdString();
  EXPECT_EQ(sqlite(file, "SELECT length(body), substr(body, -2) FROM notes ORDER BY rowid;"), "5000000|yy\n10001|z!");
}

// Cells at the edge of their head: a text or blob of exactly the head's size is whole and
// unmarked, one byte more is cut; a head whose last byte falls inside a character ends at the
// last whole character, then "…", never a replacement character.
TEST_F(SqliteSource, CellsAtTheEdgeOfTheirHeadAreCutOnlyPastItAndNeverInsideACharacter) {
  const int head = int(db::Table::kCellHeadBytes);
  const QString file = path("edges.sdb");
  const struct {
    const char* name;
    const char* value;  // SQL for the value
    bool cut;
    QString shown;      // what the page holds ("" for a blob: its size is checked)
    int bytes;          // a blob's bytes held
  } cases[] = {
      {"text as long as the head", "printf('%.*c', 4096, 'a')", false, QString(head, 'a'), 0},
      {"text one byte longer", "printf('%.*c', 4097, 'a')", true, QString(head, 'a') + QChar(0x2026), 0},
      {"two-byte character across the edge", "printf('%.*c', 4095, 'a') || 'é'", true,
       QString(head - 1, 'a') + QChar(0x2026), 0},
      {"three-byte character across the edge", "printf('%.*c', 4094, 'a') || '€' || 'b'", true,
       QString(head - 2, 'a') + QChar(0x2026), 0},
      {"four-byte character across the edge", "printf('%.*c', 4094, 'a') || '😀'", true,
       QString(head - 2, 'a') + QChar(0x2026), 0},
      {"two-byte character ending at the edge", "printf('%.*c', 4094, 'a') || 'é'", false,
       QString(head - 2, 'a') + QStringLiteral("é"), 0},
      {"two-byte character ending at the edge, then more", "printf('%.*c', 4094, 'a') || 'éz'", true,
       QString(head - 2, 'a') + QStringLiteral("é") + QChar(0x2026), 0},
      {"blob as long as the head", "zeroblob(4096)", false, QString(), head},
      {"blob one byte longer", "zeroblob(4097)", true, QString(), head},
  };
  QString sql = "CREATE TABLE cells (name TEXT, value);";
  for (const auto& k : cases) sql += QStringLiteral("INSERT INTO cells VALUES ('%1', %2);").arg(k.name, k.value);
  sqlite(file, sql);
  auto c = open(db::paramsForFile(file));
  ASSERT_TRUE(c);
  auto t = table(*c, "cells");
  ASSERT_TRUE(t);
  ASSERT_EQ(t->count(), int(std::size(cases)));
  for (int r = 0; r < t->count(); ++r) {
    const auto& k = cases[r];
    SCOPED_TRACE(k.name);
    ASSERT_EQ(t->value(r, 0).toString(), k.name);
    EXPECT_EQ(t->isCut(r, 1), k.cut);
    const QVariant held = t->value(r, 1);
    if (k.bytes) {
      EXPECT_EQ(held.toByteArray().size(), k.bytes);
      continue;
    }
    const QString shown = held.toString();
    EXPECT_FALSE(shown.contains(QChar(QChar::ReplacementCharacter))) << "a character cut in two";
    EXPECT_EQ(shown.size(), k.shown.size());
    EXPECT_TRUE(shown == k.shown) << "ends in: " << shown.right(3).toStdString();
  }
}

// A whole read, as a query's copy and a report take it, gets every value whole, not the head a
// page holds: a 10 KB text and a 10 KB blob staged for a query come out whole, as Python reads
// them from the copy.
TEST_F(SqliteSource, AQueryCopyTakesLongValuesWhole) {
  const QString file = path("long.sdb");
  sqlite(file,
         "CREATE TABLE notes (name TEXT, body TEXT, raw BLOB);"
         "INSERT INTO notes VALUES ('short', 'a few words', x'0102');"
         "INSERT INTO notes VALUES ('long', printf('%.*c', 9999, 'y') || 'é', randomblob(10240));");
  auto c = open(db::paramsForFile(file));
  ASSERT_TRUE(c);
  auto t = table(*c, "notes");
  ASSERT_TRUE(t);
  ASSERT_TRUE(t->isCut(1, 1));
  QString error;
  auto staged = db::stageToSqlite(*t, db::StageOptions{dir.path(), true, true}, &error);
  ASSERT_TRUE(staged) << error.toStdString();
  const QString lengths = "SELECT name, length(CAST(body AS BLOB)), length(raw) FROM notes ORDER BY rowid";
  EXPECT_EQ(sqlite(staged->path(), lengths).toStdString(), sqlite(file, lengths).toStdString());
  EXPECT_EQ(sqlite(file, lengths).toStdString(), "short|11|2\nlong|10001|10240");
  const QString same = testing_support::runPython(
      "import sqlite3, sys\n"
      "a = sqlite3.connect(sys.argv[1]).execute('SELECT body, raw FROM notes ORDER BY rowid').fetchall()\n"
      "b = sqlite3.connect(sys.argv[2]).execute('SELECT body, raw FROM notes ORDER BY rowid').fetchall()\n"
      "print(a == b)\n",
      {file, staged->path()});
  EXPECT_EQ(same.toStdString(), "True") << "the copy's texts and blobs are not the file's, byte for byte";
}

namespace {

// The connection a source opened on file, as Qt names it.
QSqlDatabase sourceConnection(const QString& file) {
  for (const QString& name : QSqlDatabase::connectionNames()) {
    const QSqlDatabase db = QSqlDatabase::database(name, false);
    if (db.driverName() == "QSQLITE" && db.databaseName().contains(QFileInfo(file).fileName())) return db;
  }
  return {};
}

}  // namespace

// An edit the file has no room for (its page limit reached, as on a full disk) says so in plain
// words and leaves the row as it was.
TEST_F(SqliteSource, AnEditTheFileHasNoRoomForSaysTheDiskIsFull) {
  const QString file = path("full.sdb");
  sqlite(file, "CREATE TABLE items (name TEXT, qty INTEGER); INSERT INTO items VALUES ('bolt', 5), ('nut', 7);");
  auto c = open(db::paramsForFile(file));
  ASSERT_TRUE(c);
  auto t = table(*c, "items");
  ASSERT_TRUE(t);
  // A first edit opens the file for writing; then it may not grow.
  ASSERT_TRUE(t->setData(t->index(0, 1), 6)) << t->errorString().toStdString();
  {
    QSqlDatabase db = sourceConnection(file);
    ASSERT_TRUE(db.isValid()) << "no connection of the source on the file";
    QSqlQuery limit(db);
    ASSERT_TRUE(limit.exec("PRAGMA max_page_count = 2")) << limit.lastError().text().toStdString();
  }
  EXPECT_FALSE(t->setData(t->index(1, 0), QString(100000, 'w')));
  EXPECT_EQ(t->errorString().toStdString(), "The disk is full.");
  EXPECT_EQ(sqlite(file, "SELECT name, qty FROM items ORDER BY rowid;"), "bolt|6\nnut|7");
}
