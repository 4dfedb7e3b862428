/*
 * Tests the catalog database class on real SQLite files in a temporary folder. A catalog is
 * created as a file, opened, filled row by row and completed with finish, which commits the rows
 * still waiting. Results are read back through the class and, where it matters what is really in
 * the file, through the sqlite3 program, which as a separate process sees only committed data.
 * Other tests cover refused names and files, failed creation and an interrupted save.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include "tests/support/CutOffSave.h"
#include "tests/support/TestFiles.h"
#include "tests/support/Unprivileged.h"
#include "vardex/catalog/CatalogDB.h"

using namespace vardex::catalog;
using namespace testing_support;

namespace {

// Needs the sqlite3 program on the machine. The output is trimmed, so a single number can be
// compared as text without its line end.
QString sqlcli(const QString& db, const QString& command) {
  QByteArray out, err;
  EXPECT_EQ(runProgram("sqlite3", {db, command}, &out, &err), 0) << err.toStdString();
  return QString::fromUtf8(out).trimmed();
}

// Makes the Catalogs folder below a temporary root, since create does not make missing folders.
// root is declared after dir because it is taken from it.
struct Catalogs {
  QTemporaryDir dir;
  QString root = dir.path();
  Catalogs() { QDir(root).mkdir("Catalogs"); }
  QString make(const QString& name) {
    const QString path = catalogFilePath(root, name);
    QString error;
    EXPECT_TRUE(TCatalogDB::create(path, &error)) << error.toStdString();
    return path;
  }
};

// The name is the part after the last slash, so "/a/1" gives "1". The id is left alone: the
// database numbers the rows as they are added.
CatalogRow rowAt(const QString& location) {
  CatalogRow r;
  r.FileName = location.section('/', -1);
  r.FileLocation = location;
  r.FilePriority = " 7 - Valuable";
  return r;
}

}  // namespace

TEST(CatalogDatabase, SchemaHasThePartsColumnsInOrderAndNothingElse) {
  Catalogs c;
  const QString path = c.make("Disk 1");
  EXPECT_EQ(path, c.root + "/Catalogs/Disk 1.sdb");
  // The statements are compared as whole text, so a change to a column's name, order, width or
  // default fails here. Catalogs already on disk keep the schema they were made with.
  const QString expected =
      "CREATE TABLE Catalog (\"ID\" INTEGER PRIMARY KEY, \"Catalog Name\" VARCHAR(50) NOT "
      "NULL DEFAULT '', \"Catalog Description\" VARCHAR(255) NOT NULL DEFAULT '', \"Filter\" "
      "VARCHAR(255) NOT NULL DEFAULT '', \"Date\" VARCHAR(10) NOT NULL DEFAULT '', \"Time\" "
      "VARCHAR(12) NOT NULL DEFAULT '', \"DateTimeCreated\" VARCHAR(22) NOT NULL DEFAULT '');\n"
      "CREATE TABLE FileTable (\"ID\" INTEGER PRIMARY KEY, \"FileName\" VARCHAR(50) NOT NULL "
      "DEFAULT '', \"FileLocation\" VARCHAR(200) NOT NULL DEFAULT '', \"FileDescription\" "
      "VARCHAR(150) NOT NULL DEFAULT '', \"FileIcon\" VARCHAR(150) NOT NULL DEFAULT '', "
      "\"FileKeyword\" VARCHAR(50) NOT NULL DEFAULT '', \"FilePriority\" VARCHAR(25) NOT NULL "
      "DEFAULT '', \"FileExt\" VARCHAR(5) NOT NULL DEFAULT '', \"FileType\" VARCHAR(25) NOT NULL "
      "DEFAULT '', \"FileSize\" VARCHAR(20) NOT NULL DEFAULT '', \"Comments\" TEXT NOT NULL "
      "DEFAULT '', \"UseDescription\" BOOLEAN NOT NULL DEFAULT 0, \"Date\" VARCHAR(10) NOT NULL "
      "DEFAULT '', \"Time\" VARCHAR(12) NOT NULL DEFAULT '', \"DateTimeCreated\" VARCHAR(22) NOT "
      "NULL DEFAULT '');\n"
      "CREATE INDEX FileLocationIndex ON FileTable (\"FileLocation\");";
  EXPECT_EQ(sqlcli(path, ".schema").toStdString(), expected.toStdString());
  // With this journal mode SQLite removes the journal after each transaction, so no companion file
  // stays beside a closed catalog.
  EXPECT_EQ(sqlcli(path, "PRAGMA journal_mode"), "delete");
  EXPECT_EQ(sqlcli(path, "PRAGMA application_id"), QString::number(0x56584354));
  // Only the catalog itself is left in the folder.
  EXPECT_EQ(QDir(c.root + "/Catalogs").entryList(QDir::Files | QDir::Hidden),
            QStringList{"Disk 1.sdb"});
}

TEST(CatalogDatabase, NamesThatCouldLeaveTheFolderOrHideTheFileAreRefused) {
  // A refusal is an empty path, which callers have to check for before using the result. Refused
  // are slashes, a leading dot, control characters and the empty name.
  for (const char* name : {"../x", "a/b", ".hidden", "..", ".", "", "tab\there", "new\nline"})
    EXPECT_EQ(catalogFilePath("/data", QString::fromUtf8(name)), "") << name;
  // Dots inside a name, quotes and semicolons are allowed, and the name goes into the path
  // unchanged.
  for (const char* name : {"Disk 1", "photos 2024", "a..b", "x'y;z\""})
    EXPECT_EQ(catalogFilePath("/data", QString::fromUtf8(name)),
              "/data/Catalogs/" + QString::fromUtf8(name) + ".sdb")
        << name;
}

TEST(CatalogDatabase, MakingACatalogAgainReplacesItWithAnEmptyOne) {
  Catalogs c;
  const QString path = c.make("Disk 1");
  {
    TCatalogDB db;
    ASSERT_TRUE(db.open(path));
    ASSERT_TRUE(db.writeHeader({"Disk 1", "old", "*.*", "20240101", "1:00:00 AM", "x"}));
    ASSERT_TRUE(db.addRow(rowAt("/a")));
  }
  c.make("Disk 1");
  TCatalogDB db;
  ASSERT_TRUE(db.open(path));
  // The header goes as well as the rows: a new catalog has none until writeHeader is called.
  EXPECT_FALSE(db.readHeader().has_value());
  EXPECT_EQ(db.rowCount(), 0);
}

TEST(CatalogDatabase, AFailedCreateLeavesTheOldCatalogAndNoTemporaryFile) {
  Catalogs c;
  const QString path = c.make("Disk 1");
  QString error;
  // A folder in the way of the name makes the last step fail.
  QDir(c.root + "/Catalogs").mkdir("Busy.sdb");
  // A file inside keeps the folder from being replaced as an empty one might be.
  writeFile(c.root + "/Catalogs/Busy.sdb/inside", "x");
  EXPECT_FALSE(TCatalogDB::create(c.root + "/Catalogs/Busy.sdb", &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_FALSE(TCatalogDB::create(c.root + "/NoSuchFolder/x.sdb", &error));
  // Hidden files are listed too, so a temporary file with a leading dot would be noticed. Busy.sdb
  // does not appear because it is a folder.
  EXPECT_EQ(QDir(c.root + "/Catalogs").entryList(QDir::Files | QDir::Hidden),
            QStringList{"Disk 1.sdb"});
  TCatalogDB db;
  EXPECT_TRUE(db.open(path));
}

TEST(CatalogDatabase, OnlyOurCatalogsOpen) {
  Catalogs c;
  const QString other = c.root + "/Catalogs/other.sdb";
  // A valid SQLite database with a foreign table: being readable by SQLite is not enough for open.
  sqlcli(other, "CREATE TABLE t(x)");
  TCatalogDB db;
  EXPECT_FALSE(db.open(other));
  EXPECT_FALSE(db.open(c.root + "/Catalogs/missing.sdb"));
  // A failed open must not leave a new empty file behind.
  EXPECT_FALSE(QFileInfo::exists(c.root + "/Catalogs/missing.sdb"));
}

TEST(CatalogDatabase, ACutOffSaveIsUndoneOrNamedButNeverCalledForeign) {
  Catalogs c;
  const QString path = c.make("Disk 1");
  {
    TCatalogDB db;
    ASSERT_TRUE(db.open(path));
    // These two rows are committed, so they are what must remain once the interrupted save is
    // undone.
    ASSERT_TRUE(db.addRow(rowAt("/a/1")) && db.addRow(rowAt("/a/2")) && db.finish());
  }
  // The save cut off here adds 2000 rows with 400 hex digits each and leaves its journal beside
  // the catalog. The next connection that may write has to roll it back before the rows can be
  // read.
  ASSERT_TRUE(cutOffSqliteSave(path, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 "
                                     "FROM n WHERE i < 2000) INSERT INTO FileTable (FileName, "
                                     "FileLocation, Comments) SELECT 'f', '/b/' || i, "
                                     "hex(randomblob(200)) FROM n;"));
  const QString folder = c.root + "/Catalogs";
  // Undoing the save means writing the catalog and deleting the journal, and these modes deny
  // both. The root folder is opened to others because a temporary folder is private to its owner.
  ASSERT_TRUE(setMode(path, 0444) && setMode(path + "-journal", 0444) &&
              setMode(c.root, 0755) && setMode(folder, 0555));
  // Run without privileges because the superuser is not held back by file modes. The error has to
  // name the interrupted save, so that the user does not take the catalog for some other kind of
  // file.
  const QByteArray refused = runUnprivileged([&] {
    TCatalogDB db;
    return db.open(path) ? QByteArray("opened") : db.lastError().toUtf8();
  });
  // Writing is allowed again before the normal open below, which can then roll the save back.
  setMode(folder, 0755);
  setMode(path, 0644);
  EXPECT_TRUE(refused.contains("last save of " + path.toUtf8() + " was interrupted")) << refused.constData();

  TCatalogDB db;
  ASSERT_TRUE(db.open(path)) << db.lastError().toStdString();
  // None of the 2000 rows survives, and the two committed earlier are still there.
  EXPECT_EQ(db.rowCount(), 2);
  EXPECT_FALSE(QFileInfo::exists(path + "-journal"));
}

TEST(CatalogDatabase, QuotesAndSeparatorsInLocationsSurviveInsertLocateAndDelete) {
  Catalogs c;
  const QString path = c.make("Q");
  // Each location must be handled as a value. Pasted into a statement, the apostrophe in the first
  // would end the text early, and the fourth would drop the table.
  const QStringList locations = {"/m/it's here.txt", "/m/a;b.txt", "/m/say \"hi\".txt",
                                 "/m/x'; DROP TABLE FileTable; --.txt", "/m/plain.txt"};
  TCatalogDB db;
  ASSERT_TRUE(db.open(path));
  for (const QString& l : locations) ASSERT_TRUE(db.addRow(rowAt(l)));
  ASSERT_TRUE(db.finish());
  for (const QString& l : locations) {
    const auto row = db.locate(l);
    ASSERT_TRUE(row.has_value()) << l.toStdString();
    EXPECT_EQ(row->FileLocation, l);
    EXPECT_EQ(row->FilePriority, " 7 - Valuable");
  }
  EXPECT_FALSE(db.locate("/m/IT'S HERE.txt").has_value());  // exact, case counts
  for (const QString& l : locations) EXPECT_TRUE(db.deleteByLocation(l)) << l.toStdString();
  // The result tells whether a row was deleted; the loop has already taken this one.
  EXPECT_FALSE(db.deleteByLocation("/m/plain.txt"));
  EXPECT_EQ(db.rowCount(), 0);
  // The other process sees the empty table although finish is not called again, so each delete is
  // committed by itself.
  EXPECT_EQ(sqlcli(path, "SELECT count(*) FROM FileTable"), "0");
}

TEST(CatalogDatabase, DeleteTakesOneRowOfADuplicatedLocation) {
  Catalogs c;
  TCatalogDB db;
  ASSERT_TRUE(db.open(c.make("D")));
  // Locations need not be unique: the index on them does not forbid a second row with the same
  // path.
  ASSERT_TRUE(db.addRow(rowAt("/x")));
  ASSERT_TRUE(db.addRow(rowAt("/x")));
  ASSERT_TRUE(db.finish());
  EXPECT_TRUE(db.deleteByLocation("/x"));
  EXPECT_EQ(db.rowCount(), 1);
}

TEST(CatalogDatabase, RowsAreCommittedInBlocksOfFiveThousandAndAtFinish) {
  Catalogs c;
  const QString path = c.make("Big");
  TCatalogDB db;
  ASSERT_TRUE(db.open(path));
  for (int i = 0; i < TCatalogDB::kCommitRows; ++i)
    ASSERT_TRUE(db.addRow(rowAt(QString("/f/%1").arg(i))));
  // The loop fills exactly one block, which is committed; this row starts the next one.
  ASSERT_TRUE(db.addRow(rowAt("/f/last")));
  // Another connection sees the committed block but not the open row.
  EXPECT_EQ(sqlcli(path, "SELECT count(*) FROM FileTable"), QString::number(TCatalogDB::kCommitRows));
  ASSERT_TRUE(db.finish());
  EXPECT_EQ(sqlcli(path, "SELECT count(*) FROM FileTable"),
            QString::number(TCatalogDB::kCommitRows + 1));
}

TEST(CatalogDatabase, WithoutBlockCommitsTheRowsWaitForFinishInOneTransaction) {
  Catalogs c;
  const QString path = c.make("Whole");
  TCatalogDB db;
  ASSERT_TRUE(db.open(path));
  // Set before the first row, so that the whole run falls into one transaction.
  db.setCommitInBlocks(false);
  QList<qint64> commits;
  db.onCommit = [&](qint64 n) { commits << n; };
  // The loop runs up to and including kCommitRows, one row past the point where a block would have
  // been committed.
  for (int i = 0; i <= TCatalogDB::kCommitRows; ++i)
    ASSERT_TRUE(db.addRow(rowAt(QString("/f/%1").arg(i))));
  EXPECT_EQ(sqlcli(path, "SELECT count(*) FROM FileTable"), "0");
  ASSERT_TRUE(db.finish());
  // One call with the full number of rows: there was a single commit, and the callback gets the
  // count reached.
  EXPECT_EQ(commits, QList<qint64>{TCatalogDB::kCommitRows + 1});
  EXPECT_EQ(sqlcli(path, "SELECT count(*) FROM FileTable"), QString::number(TCatalogDB::kCommitRows + 1));
}

TEST(CatalogDatabase, RowsComeInTheFixedOrdersOnly) {
  Catalogs c;
  TCatalogDB db;
  ASSERT_TRUE(db.open(c.make("O")));
  // Added as b, z, a, so that neither the order of insertion nor the names alone (a, b, z) give
  // the expected result. Sorting by type first puts Music:z ahead of both pictures.
  for (const auto& [type, name] : {std::pair{"Picture", "b"}, {"Music", "z"}, {"Picture", "a"}}) {
    CatalogRow r = rowAt(QString("/%1").arg(name));
    r.FileType = type;
    ASSERT_TRUE(db.addRow(r));
  }
  ASSERT_TRUE(db.finish());
  QStringList seen;
  ASSERT_TRUE(db.forEachRow("FileType;FileName;FileLocation", [&](const CatalogRow& r) {
    seen << r.FileType + ":" + r.FileName;
    return true;
  }));
  EXPECT_EQ(seen, (QStringList{"Music:z", "Picture:a", "Picture:b"}));
  // An order outside the fixed list is refused instead of being passed on to SQL. That holds even
  // for Comments, which is a real column.
  EXPECT_FALSE(db.forEachRow("FileName; DROP TABLE FileTable", [](const CatalogRow&) { return true; }));
  EXPECT_FALSE(db.forEachRow("Comments", [](const CatalogRow&) { return true; }));
  EXPECT_EQ(db.rowCount(), 3);
}

TEST(CatalogDatabase, TheHeaderRowReadsBack) {
  Catalogs c;
  TCatalogDB db;
  ASSERT_TRUE(db.open(c.make("H")));
  // The time mixes a 24-hour clock with a PM mark; it has to come back as the same text, not
  // parsed and rewritten.
  ASSERT_TRUE(db.writeHeader({"H", "my \"desc\"", "All Files (*.*)", "20240305", "15:04:05 PM",
                              "3/5/24 3:04:05 PM"}));
  const auto h = db.readHeader();
  ASSERT_TRUE(h.has_value());
  EXPECT_EQ(h->description, "my \"desc\"");
  EXPECT_EQ(h->time, "15:04:05 PM");
}

TEST(CatalogDatabase, ValuesLongerThanTheirWidthAreStoredWhole) {
  Catalogs c;
  TCatalogDB db;
  ASSERT_TRUE(db.open(c.make("Long")));
  // SQLite does not enforce the widths of VARCHAR columns. The location has 396 characters for a
  // declared 200, the name 89 for 50 and the extension 8 for 5, and none of them may be cut.
  CatalogRow r = rowAt("/deep/" + QString(300, 'p') + "/" + QString(80, 'n') + ".jpeg2000");
  r.FileExt = "JPEG2000";
  ASSERT_TRUE(db.addRow(r));
  ASSERT_TRUE(db.finish());
  const auto back = db.locate(r.FileLocation);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->FileLocation.size(), r.FileLocation.size());
  EXPECT_EQ(back->FileName, r.FileName);
  EXPECT_EQ(back->FileExt, "JPEG2000");
}

TEST(CatalogDatabase, EveryColumnReadsBackAsWrittenWhateverTheRowBeforeIt) {
  Catalogs c;
  TCatalogDB db;
  ASSERT_TRUE(db.open(c.make("Texts")));
  auto full = [](const QString& tag) {
    CatalogRow r;
    // Each of the 13 text columns gets its own number, 0 to 12, after the tag, so two columns
    // swapped in writing or reading would show. A new text column has to be added here and to both
    // lists below.
    QString* texts[] = {&r.FileName, &r.FileLocation, &r.FileDescription, &r.FileIcon,
                        &r.FileKeyword, &r.FilePriority, &r.FileExt, &r.FileType, &r.FileSize,
                        &r.Comments, &r.Date, &r.Time, &r.DateTimeCreated};
    int i = 0;
    for (QString* t : texts) *t = QString("%1 %2").arg(tag).arg(i++);
    r.UseDescription = true;
    return r;
  };
  // Long texts, then short ones and empty ones: nothing of a longer row before may show; then
  // letters outside ASCII, up to those beyond the first 65,536.
  QList<CatalogRow> rows = {full(QString(400, 'x')), full("s"), CatalogRow{},
                            full(QString::fromUtf8("caf\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac \xf0\x9f\x93\xb7"))};
  rows[2].FileLocation = "/empty";
  for (const CatalogRow& r : rows) ASSERT_TRUE(db.addRow(r));
  ASSERT_TRUE(db.finish());
  CatalogRow updated = full("updated");
  // Ids start at 1 in a new table and follow the order of insertion, so id 2 is rows[1]. Its
  // neighbours are compared again below and must not have changed.
  updated.id = 2;
  // Turned from true to false, so that the save is seen to write the flag too.
  updated.UseDescription = false;
  ASSERT_TRUE(db.saveRow(updated));
  rows[1] = updated;
  for (qint64 id = 1; id <= rows.size(); ++id) {
    const std::optional<CatalogRow> back = db.rowById(id);
    ASSERT_TRUE(back.has_value()) << id;
    // The list counts from 0 and the ids from 1.
    const CatalogRow& want = rows[int(id - 1)];
    const QStringList got = {back->FileName, back->FileLocation, back->FileDescription,
                             back->FileIcon, back->FileKeyword, back->FilePriority, back->FileExt,
                             back->FileType, back->FileSize, back->Comments, back->Date,
                             back->Time, back->DateTimeCreated};
    const QStringList wanted = {want.FileName, want.FileLocation, want.FileDescription,
                                want.FileIcon, want.FileKeyword, want.FilePriority, want.FileExt,
                                want.FileType, want.FileSize, want.Comments, want.Date,
                                want.Time, want.DateTimeCreated};
    EXPECT_EQ(got, wanted) << id;
    EXPECT_EQ(back->UseDescription, want.UseDescription) << id;
  }
  // Empty columns are empty texts, never NULL.
  EXPECT_EQ(sqlcli(catalogFilePath(c.root, "Texts"),
                   "SELECT count(*) FROM FileTable WHERE FileIcon IS NULL OR Comments IS NULL"),
            "0");
}
