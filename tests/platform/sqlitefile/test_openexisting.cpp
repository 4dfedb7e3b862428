/*
 * Checks how sqlitefile::openExisting treats a database whose last save was cut off, one that
 * another connection is still writing, a path with no file and a file that is no database. The
 * helpers prepare each state through SQLite itself or with plain writes. The returned handle, the
 * interrupted flag and the error text are then compared with what is on disk afterwards. A
 * returned handle belongs to the test, which closes it.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QFileInfo>
#include <QTemporaryDir>

#include "platform/sqlitefile/OpenExisting.h"
#include "tests/support/CutOffSave.h"
#include "tests/support/TestFiles.h"
#include "tests/support/Unprivileged.h"

using namespace testing_support;

namespace {

// Gives the first column of the first row as text. If the statement does not prepare or yields no
// row, the result stays "<error>", so the caller's comparison fails with a readable value.
// Finalizing a null statement does nothing, so both paths share the same clean-up.
QString scalar(sqlite3* db, const char* sql) {
  sqlite3_stmt* st = nullptr;
  QString out = QStringLiteral("<error>");
  if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
    out = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
  sqlite3_finalize(st);
  return out;
}

// The connection is closed on failure too, since SQLite usually hands back a handle even when
// opening fails. No lock of this helper outlives the call.
bool run(const QString& path, const char* sql) {
  sqlite3* db = nullptr;
  const bool ok = sqlite3_open_v2(QFile::encodeName(path).constData(), &db,
                                  SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK &&
                  sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
  sqlite3_close(db);
  return ok;
}

// Three committed rows, then a save of three thousand more cut off by SIGKILL.
void makeCutOffFile(const QString& path) {
  // In DELETE mode the journal is removed when a transaction ends, so one still present later
  // belongs to an unfinished save.
  ASSERT_TRUE(run(path, "PRAGMA journal_mode=DELETE; CREATE TABLE t(x);"
                        "INSERT INTO t VALUES ('a'), ('b'), ('c');"));
  ASSERT_TRUE(cutOffSqliteSave(path, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 "
                                     "FROM n WHERE i < 3000) INSERT INTO t SELECT randomblob(200) "
                                     "FROM n;"));
}

QString journalOf(const QString& path) { return path + QStringLiteral("-journal"); }

}  // namespace

TEST(OpenExisting, ACutOffSaveIsUndoneWhereItCanBeWrittenAndNamedWhereItCannot) {
  for (const bool readOnly : {true, false}) {
    for (const bool writable : {true, false}) {
      SCOPED_TRACE(testing::Message() << "read-only " << readOnly << ", writable " << writable);
      QTemporaryDir dir;
      const QString path = dir.filePath(QStringLiteral("t.db"));
      makeCutOffFile(path);
      if (writable) {
        const sqlitefile::Opened opened = sqlitefile::openExisting(path, readOnly, 1000);
        ASSERT_NE(opened.db, nullptr) << opened.error.toStdString();
        EXPECT_FALSE(opened.interrupted);
        // Only the three committed rows may remain, even when the caller asked for read-only: the
        // cut-off rows must be rolled back before the handle is usable.
        EXPECT_EQ(scalar(opened.db, "SELECT count(*) FROM t"), "3");
        EXPECT_EQ(scalar(opened.db, "PRAGMA integrity_check"), "ok");
        sqlite3_close(opened.db);
        EXPECT_FALSE(QFileInfo::exists(journalOf(path)));
        continue;
      }
      const QByteArray fileBefore = readFile(path), journalBefore = readFile(journalOf(path));
      // A rollback has to write the database and delete the journal from its folder, so all three
      // lose their write bits. They stay readable for other users, as the opening below runs
      // without privileges: root would ignore these modes.
      ASSERT_TRUE(setMode(path, 0444) && setMode(journalOf(path), 0444) && setMode(dir.path(), 0555));
      const QByteArray outcome = runUnprivileged([&] {
        const sqlitefile::Opened opened = sqlitefile::openExisting(path, readOnly, 1000);
        sqlite3_close(opened.db);
        return QByteArray(opened.db ? "opened" : opened.interrupted ? "interrupted" : "failed") +
               '|' + opened.error.toUtf8();
      });
      // The folder needs its write bit back, or the temporary directory could not be removed.
      setMode(dir.path(), 0755);
      EXPECT_TRUE(outcome.startsWith("interrupted|")) << outcome.constData();
      EXPECT_TRUE(outcome.contains(path.toUtf8())) << outcome.constData();
      EXPECT_TRUE(outcome.contains("last save")) << outcome.constData();
      // The refused opening must leave both files byte for byte as they were, because the journal
      // is still needed to undo the save later.
      EXPECT_EQ(readFile(path), fileBefore);
      EXPECT_EQ(readFile(journalOf(path)), journalBefore);
    }
  }
}

TEST(OpenExisting, TheJournalOfASaveStillRunningIsLeftToItsWriter) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("t.db"));
  ASSERT_TRUE(run(path, "PRAGMA journal_mode=DELETE; CREATE TABLE t(x); INSERT INTO t VALUES (1);"));
  sqlite3* writer = nullptr;
  ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(path).constData(), &writer, SQLITE_OPEN_READWRITE,
                            nullptr),
            SQLITE_OK);
  // The open transaction keeps its journal on disk while its lock still admits readers, so a
  // journal alone does not prove a cut-off save.
  ASSERT_EQ(sqlite3_exec(writer, "BEGIN; INSERT INTO t VALUES (2);", nullptr, nullptr, nullptr),
            SQLITE_OK);
  ASSERT_TRUE(QFileInfo::exists(journalOf(path)));

  const sqlitefile::Opened reader = sqlitefile::openExisting(path, true, 1000);
  ASSERT_NE(reader.db, nullptr) << reader.error.toStdString();
  EXPECT_EQ(scalar(reader.db, "SELECT count(*) FROM t"), "1");
  // A shared lock still held by the reader would make the COMMIT below fail as busy.
  sqlite3_close(reader.db);
  EXPECT_EQ(sqlite3_exec(writer, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
  EXPECT_EQ(scalar(writer, "SELECT count(*) FROM t"), "2");
  sqlite3_close(writer);
}

TEST(OpenExisting, NeverMakesAFileAndLeavesForeignOnesToTheCaller) {
  QTemporaryDir dir;
  for (const bool readOnly : {true, false}) {
    const sqlitefile::Opened missing =
        sqlitefile::openExisting(dir.filePath(QStringLiteral("none.db")), readOnly, 1000);
    EXPECT_EQ(missing.db, nullptr);
    EXPECT_FALSE(missing.interrupted);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("none.db"))));
  }
  // Text with a journal beside it is still no database of ours: the caller's checks say so.
  writeFile(dir.filePath(QStringLiteral("text.db")), QByteArray(2048, 'x'));
  // The journal gives the text file the outward look of a cut-off save, yet interrupted must stay
  // false and a handle must come back.
  writeFile(dir.filePath(QStringLiteral("text.db-journal")), QByteArray(512, 'j'));
  const sqlitefile::Opened text =
      sqlitefile::openExisting(dir.filePath(QStringLiteral("text.db")), true, 1000);
  EXPECT_NE(text.db, nullptr);
  EXPECT_FALSE(text.interrupted);
  sqlite3_close(text.db);
}
