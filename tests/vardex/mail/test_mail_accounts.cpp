/*
 * Checks AccountStore against a fresh temporary folder for each test. What the store wrote is read
 * back in two ways: through the store's own accounts() and account(), and through a separate
 * sqlite3 process that sees only what reached the file. The environment splits the run: three
 * tests cover passwords kept in memory and the database file itself, and the fourth needs a Secret
 * Service and skips without one.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/keyring/Keyring.h"
#include "tests/support/TestFiles.h"
#include "vardex/transfer/mail/AccountStore.h"

using namespace vardex::mail;
using namespace testing_support;

namespace {

// Only the presence of the variable counts, so MAIL_TEST_KEYRING=0 selects the keyring run too.
bool withKeyring() { return qEnvironmentVariableIsSet("MAIL_TEST_KEYRING"); }

// A failing command is recorded as a test failure but does not stop the test. Trimming drops the
// line end sqlite3 prints, so a row with an empty value compares equal to "".
QString sqlcli(const QString& db, const QString& command) {
  QByteArray out, err;
  EXPECT_EQ(runProgram("sqlite3", {db, command}, &out, &err), 0) << err.toStdString();
  return QString::fromUtf8(out).trimmed();
}

// Ports, SMTPAuth, ID and LastUpdated stay at the struct's defaults. The two passwords differ so
// that a mix-up between POP and SMTP shows.
EMailAccount sample(const QString& name, const QString& pop) {
  EMailAccount a;
  a.AccountName = name;
  a.POPServerName = pop;
  a.POPServerUser = QStringLiteral("mary-jane");
  a.POPServerPassword = QStringLiteral("pop-secret-1");
  a.SMTPServerName = QStringLiteral("smtp.x.org");
  a.SMTPServerUser = QStringLiteral("mary-jane");
  a.SMTPServerPassword = QStringLiteral("smtp-secret-2");
  a.SMTPUserEMail = QStringLiteral("mary-jane@x.org");
  return a;
}

// True when any file of the folder holds text.
bool folderHolds(const QString& folder, const QByteArray& text) {
  // Hidden is needed to list dot files as well; subfolders are not entered. The raw bytes are
  // searched, so text left behind in a database page counts, not just live rows.
  for (const QFileInfo& f : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden)) {
    QFile file(f.absoluteFilePath());
    if (file.open(QIODevice::ReadOnly) && file.readAll().contains(text)) return true;
  }
  return false;
}

struct Accounts : ::testing::Test {
  void SetUp() override {
    // Without the bus address the test does not reach the desktop's own keyring. Nothing restores
    // it, so it stays unset for the rest of the process.
    if (!withKeyring()) qunsetenv("DBUS_SESSION_BUS_ADDRESS");
  }
  QTemporaryDir dir;
  // The stores are locals of the test bodies and get this object's address; as a fixture member it
  // outlives them.
  keyring::Keyring keys{QStringLiteral("vardex")};
};

TEST_F(Accounts, NewFileHasTheDecidedSchemaAndKeepsValuesWhole) {
  if (withKeyring()) GTEST_SKIP();
  AccountStore store;
  ASSERT_TRUE(store.open(dir.path(), &keys)) << store.error().toStdString();
  const QString path = store.path();
  EXPECT_TRUE(path.endsWith("/FileCnfg.sdb"));
  const QString schema = sqlcli(path, ".schema");
  // .schema prints the CREATE statements as text, so even a change of spacing in the store's SQL
  // fails these checks.
  EXPECT_TRUE(schema.contains("ID INTEGER PRIMARY KEY AUTOINCREMENT")) << schema.toStdString();
  EXPECT_TRUE(schema.contains("AccountName VARCHAR(25)"));
  EXPECT_TRUE(schema.contains("ON EMailCfg (AccountName, POPServerName)"));
  // WAL mode is recorded in the database file, so this second connection would report it if the
  // store had switched it on.
  EXPECT_EQ(sqlcli(path, "PRAGMA journal_mode"), "delete");

  // A name longer than its declared width, with SQL in it, comes back as typed.
  EMailAccount a = sample(QStringLiteral("An account name well over twenty-five'); DROP TABLE x;--"),
                          QStringLiteral("pop.x.org"));
  ASSERT_TRUE(store.save(a)) << store.error().toStdString();
  // save() takes the object by reference and fills in ID and LastUpdated.
  EXPECT_GT(a.ID, 0);
  EXPECT_EQ(a.LastUpdated.size(), 19);
  const auto rows = store.accounts();
  ASSERT_TRUE(rows && rows->size() == 1);
  EXPECT_EQ(rows->front().AccountName, a.AccountName);
  EXPECT_EQ(rows->front().POPServerPort, 110);
  EXPECT_EQ(rows->front().SMTPPort, 25);
  EXPECT_EQ(rows->front().SMTPAuth, 1);
  // Without a Secret Service the passwords live in memory for this run, never in a file.
  EXPECT_FALSE(store.passwords()->persistent());
  EXPECT_EQ(rows->front().POPServerPassword, "pop-secret-1");
  EXPECT_EQ(sqlcli(path, "SELECT POPServerPassword || SMTPServerPassword FROM EMailCfg"), "");
  // Closed before the scan, so that the folder is searched after the store has finished with its
  // files.
  store.close();
  EXPECT_FALSE(folderHolds(dir.path(), "pop-secret-1"));
  EXPECT_FALSE(folderHolds(dir.path(), "smtp-secret-2"));
}

TEST_F(Accounts, NamesakesOrderByPopServerAndDeleteDropsRowAndPasswords) {
  if (withKeyring()) GTEST_SKIP();
  AccountStore store;
  ASSERT_TRUE(store.open(dir.path(), &keys));
  // Saved in the order b, a, z, which differs from the expected z, a, b, so insertion order cannot
  // pass for sorting.
  EMailAccount b = sample("Home", "pop.b.org"), a = sample("Home", "pop.a.org"),
               z = sample("Alpha", "pop.z.org");
  ASSERT_TRUE(store.save(b) && store.save(a) && store.save(z));
  auto rows = store.accounts();
  ASSERT_TRUE(rows && rows->size() == 3);
  EXPECT_EQ((*rows)[0].POPServerName, "pop.z.org");
  EXPECT_EQ((*rows)[1].POPServerName, "pop.a.org");
  EXPECT_EQ((*rows)[2].POPServerName, "pop.b.org");

  // Editing keeps the row's ID (it keys the passwords); a changed password replaces the old.
  a.POPServerPassword = "changed";
  const qint64 id = a.ID;
  ASSERT_TRUE(store.save(a));
  EXPECT_EQ(a.ID, id);
  EXPECT_EQ(store.account(id)->POPServerPassword, "changed");

  ASSERT_TRUE(store.remove(id));
  EXPECT_FALSE(store.account(id).has_value());
  // The flag picks the password: false is the POP one, true the SMTP one.
  EXPECT_FALSE(store.passwords()->lookup(id, false).has_value());
  EXPECT_EQ(store.accounts()->size(), 2u);
}

TEST_F(Accounts, ForeignOrDamagedFileIsRefusedByName) {
  if (withKeyring()) GTEST_SKIP();
  const QString path = dir.filePath("FileCnfg.sdb");
  // sqlite3 creates the file here: a valid database, but without the account table.
  sqlcli(path, "CREATE TABLE other (x)");
  AccountStore store;
  EXPECT_FALSE(store.open(dir.path(), &keys));
  EXPECT_TRUE(store.error().contains("FileCnfg.sdb")) << store.error().toStdString();

  QFile junk(path);
  ASSERT_TRUE(junk.open(QIODevice::WriteOnly | QIODevice::Truncate));
  junk.write(QByteArray(4096, 'x'));
  junk.close();
  // The same store object is used again, so a refused open() must leave it able to try another.
  EXPECT_FALSE(store.open(dir.path(), &keys));
  EXPECT_TRUE(store.error().contains("FileCnfg.sdb"));
  EXPECT_FALSE(store.isOpen());
}

TEST_F(Accounts, KeyringHoldsPasswordsAndClearTextRowsMoveOnSave) {
  if (!withKeyring()) GTEST_SKIP() << "runs under with-secret-service";
  AccountStore store;
  ASSERT_TRUE(store.open(dir.path(), &keys));
  // Stops here if passwords are held only in memory, since the second object below could not find
  // them.
  ASSERT_TRUE(store.passwords()->persistent());
  EMailAccount a = sample("Home", "pop.x.org");
  ASSERT_TRUE(store.save(a));
  EXPECT_EQ(sqlcli(store.path(), "SELECT POPServerPassword || SMTPServerPassword FROM EMailCfg"),
            "");
  // A second object (as after a restart) finds both in the Secret Service.
  {
    // Declared before the store that points to it, so it is destroyed after it.
    keyring::Keyring other(QStringLiteral("vardex"));
    AccountStore again;
    ASSERT_TRUE(again.open(dir.path(), &other));
    const auto row = again.account(a.ID);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->POPServerPassword, "pop-secret-1");
    EXPECT_EQ(row->SMTPServerPassword, "smtp-secret-2");
    // A second save of the row as read passes and keeps them.
    EMailAccount copy = *row;
    ASSERT_TRUE(again.save(copy));
    EXPECT_EQ(again.account(a.ID)->SMTPServerPassword, "smtp-secret-2");
  }

  // A row an earlier version wrote in clear: its column is used, and the next save moves it.
  sqlcli(store.path(), QStringLiteral("UPDATE EMailCfg SET POPServerPassword='legacy-pw' "
                                      "WHERE ID=%1").arg(a.ID));
  EMailAccount legacy = *store.account(a.ID);
  // The keyring still holds pop-secret-1 for this ID, so this also shows that a filled column wins
  // over the keyring.
  EXPECT_EQ(legacy.POPServerPassword, "legacy-pw");
  ASSERT_TRUE(store.save(legacy));
  EXPECT_EQ(sqlcli(store.path(), "SELECT POPServerPassword FROM EMailCfg"), "");
  EXPECT_EQ(store.passwords()->lookup(a.ID, false).value_or(""), "legacy-pw");

  ASSERT_TRUE(store.remove(a.ID));
  EXPECT_FALSE(store.passwords()->lookup(a.ID, false).has_value());
  EXPECT_FALSE(store.passwords()->lookup(a.ID, true).has_value());
}

}  // namespace
