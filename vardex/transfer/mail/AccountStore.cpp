/*
 * Keeps mail accounts in an SQLite file and their passwords apart from it, in the keyring or,
 * without one, in memory for the run. open() creates the file if it is absent, checks its mark and
 * sets up the password store; reading and changing accounts need that to have succeeded. save()
 * writes a row with empty password columns and stores the passwords under the row's ID before
 * committing, and accounts() joins the two again. Failures return false or an empty optional,
 * usually with a text left in error_.
 */
#include "vardex/transfer/mail/AccountStore.h"

#include <sqlite3.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>
#include <cstdio>

#include "common/paths.h"
#include "platform/keyring/Keyring.h"
#include "platform/sqlitefile/OpenExisting.h"

namespace vardex::mail {

namespace {

// Marks the file as our account store ("VXML"), so a stray SQLite file is not taken for one.
constexpr int kApplicationId = 0x56584D4C;

// Run one statement at a time, in this order. AUTOINCREMENT keeps the ID of a deleted account from
// being given to a new one, which matters because passwords are filed under the ID. SQLite does
// not enforce the VARCHAR lengths, so longer values are stored whole.
const char* const kSchema[] = {
    "PRAGMA journal_mode=DELETE",
    "PRAGMA application_id=1448627532",
    "BEGIN",
    "CREATE TABLE EMailCfg (ID INTEGER PRIMARY KEY AUTOINCREMENT, "
    "AccountName VARCHAR(25) NOT NULL DEFAULT '', POPServerName VARCHAR(50) NOT NULL DEFAULT '', "
    "POPServerUser VARCHAR(25) NOT NULL DEFAULT '', "
    "POPServerPassword VARCHAR(15) NOT NULL DEFAULT '', "
    "POPServerPort INTEGER NOT NULL DEFAULT 110, SMTPServerName VARCHAR(50) NOT NULL DEFAULT '', "
    "SMTPServerUser VARCHAR(25) NOT NULL DEFAULT '', "
    "SMTPServerPassword VARCHAR(15) NOT NULL DEFAULT '', "
    "SMTPUserEMail VARCHAR(25) NOT NULL DEFAULT '', SMTPPort INTEGER NOT NULL DEFAULT 25, "
    "SMTPAuth INTEGER NOT NULL DEFAULT 1, LastUpdated DATETIME)",
    "CREATE INDEX AccountNameIndex ON EMailCfg (AccountName, POPServerName)",
    "COMMIT"};
static_assert(kApplicationId == 1448627532);

// readRow picks columns by position, from ID at 0 to LastUpdated at 12. A column added or moved
// here has to be matched there.
constexpr char kColumns[] =
    "ID, AccountName, POPServerName, POPServerUser, POPServerPassword, POPServerPort, "
    "SMTPServerName, SMTPServerUser, SMTPServerPassword, SMTPUserEMail, SMTPPort, SMTPAuth, "
    "LastUpdated";

// Owns a prepared statement and finalizes it at the end of its scope. If preparing fails, s stays
// null, the bool test is false, and finalizing does nothing. Do not copy it, as both copies would
// finalize the same statement.
struct Statement {
  Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &s, nullptr); }
  ~Statement() { sqlite3_finalize(s); }
  explicit operator bool() const { return s != nullptr; }
  void bind(int i, const QString& v) {
    const QByteArray u = v.toUtf8();
    // SQLITE_TRANSIENT makes SQLite take its own copy; the UTF-8 buffer is gone when this function
    // returns. Parameters count from 1, whereas the columns read by text() count from 0.
    sqlite3_bind_text(s, i, u.constData(), int(u.size()), SQLITE_TRANSIENT);
  }
  void bind(int i, qint64 v) { sqlite3_bind_int64(s, i, v); }
  // A NULL column, which LastUpdated may be, comes as a null pointer with length 0 and gives an
  // empty string.
  QString text(int i) const {
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, i)),
                             sqlite3_column_bytes(s, i));
  }
  sqlite3_stmt* s = nullptr;
};

// Builds the database under a temporary name and renames it when it is complete, so a failure
// midway never leaves a half-made file at path. The temporary lies in the same folder because a
// rename does not work across file systems. *why must be empty on entry: its staying empty is what
// counts as success.
bool createStore(const QString& path, QString* why) {
  const QString temp = common::joinPath(
      QFileInfo(path).absolutePath(),
      QStringLiteral(".new-%1.tmp").arg(QUuid::createUuid().toString(QUuid::Id128)));
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(temp.toUtf8().constData(), &db,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_EXCLUSIVE,
                      nullptr) != SQLITE_OK) {
    *why = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("no memory");
    // SQLite can hand back a handle even when opening fails, and it still has to be closed.
    // Closing a null handle does nothing.
    sqlite3_close(db);
    QFile::remove(temp);
    return false;
  }
  for (const char* sql : kSchema) {
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
      *why = QString::fromUtf8(sqlite3_errmsg(db));
      break;
    }
  }
  // The file must be closed before it is renamed. An error from the schema takes precedence over
  // one from closing.
  if (sqlite3_close(db) != SQLITE_OK && why->isEmpty()) *why = QStringLiteral("cannot close");
  if (why->isEmpty() &&
      std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(path).constData()) != 0)
    *why = QStringLiteral("cannot rename into place");
  if (!why->isEmpty()) {
    QFile::remove(temp);
    return false;
  }
  return true;
}

EMailAccount readRow(const Statement& q) {
  EMailAccount a;
  a.ID = sqlite3_column_int64(q.s, 0);
  a.AccountName = q.text(1);
  a.POPServerName = q.text(2);
  a.POPServerUser = q.text(3);
  a.POPServerPassword = q.text(4);
  a.POPServerPort = sqlite3_column_int(q.s, 5);
  a.SMTPServerName = q.text(6);
  a.SMTPServerUser = q.text(7);
  a.SMTPServerPassword = q.text(8);
  a.SMTPUserEMail = q.text(9);
  a.SMTPPort = sqlite3_column_int(q.s, 10);
  a.SMTPAuth = sqlite3_column_int(q.s, 11);
  a.LastUpdated = q.text(12);
  return a;
}

}  // namespace

// ---- passwords ----

namespace {

// Without a Secret Service the passwords live here for this run, shared by every window that
// opens the same account file (the account window stores them, the e-mail window signs in).
std::map<QString, QString>& runMemory() {
  // Created on first use and kept until the program ends. Keys are the store path, a newline and
  // the account key, so accounts with the same ID in two files stay apart.
  static std::map<QString, QString> memory;
  return memory;
}

}  // namespace

AccountPasswords::AccountPasswords(keyring::Keyring* keys, const QString& storePath)
    : keys_(keys), service_(storePath) {
  // Decided once, here. keys_ may be null, and every later access to it is guarded by this flag.
  persistent_ = keys_ && keys_->serviceAvailable();
}

// Account 7 gives "7/POP3" and "7/SMTP". Stored passwords are found by these texts, so changing
// the form would lose sight of them.
QString AccountPasswords::key(qint64 id, bool smtp) const {
  return QString::number(id) + (smtp ? QStringLiteral("/SMTP") : QStringLiteral("/POP3"));
}

std::optional<QString> AccountPasswords::lookup(qint64 id, bool smtp) {
  const QString k = key(id, smtp);
  if (persistent_) return keys_->lookup(service_, k);
  const auto it = runMemory().find(service_ + u'\n' + k);
  if (it == runMemory().end()) return std::nullopt;
  return it->second;
}

bool AccountPasswords::store(qint64 id, bool smtp, const QString& password, QString* error) {
  const QString k = key(id, smtp);
  if (persistent_) {
    // An empty password removes the keyring entry instead of storing a blank one. In run memory
    // the blank is kept, and accounts() turns both cases into an empty string.
    if (password.isEmpty()) return keys_->remove(service_, k, error);
    return keys_->store(service_, k, password, error);
  }
  runMemory()[service_ + u'\n' + k] = password;
  return true;
}

void AccountPasswords::remove(qint64 id) {
  for (bool smtp : {false, true}) {
    const QString k = key(id, smtp);
    if (persistent_)
      keys_->remove(service_, k);
    else
      runMemory().erase(service_ + u'\n' + k);
  }
}

// ---- store ----

AccountStore::~AccountStore() { close(); }

// Can be called repeatedly, as open() and the destructor do. The handle is nulled so that a later
// call does not close it twice.
void AccountStore::close() {
  if (db_) sqlite3_close(db_);
  db_ = nullptr;
}

// Returns false so that callers can record the error and leave in one statement. The file's path
// is put before the text.
bool AccountStore::fail(const QString& what) {
  error_ = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path_), what);
  return false;
}

bool AccountStore::open(const QString& folder, keyring::Keyring* keys) {
  close();
  error_.clear();
  path_ = common::joinPath(folder, QString::fromLatin1(kAccountFileName));
  // Only an absent file is created. One that exists but fails the check below is reported and left
  // as it is.
  if (!QFileInfo::exists(path_)) {
    QString why;
    if (!createStore(path_, &why)) return fail(why);
  }
  const sqlitefile::Opened opened = sqlitefile::openExisting(path_, false, 5000);
  if (!opened.db) return fail(opened.error);
  db_ = opened.db;
  bool ours = false;
  {
    // The inner block finalizes this statement before close() is called, since sqlite3_close
    // refuses a connection that still has statements open.
    Statement check(db_, "PRAGMA application_id");
    ours = check && sqlite3_step(check.s) == SQLITE_ROW &&
           sqlite3_column_int(check.s, 0) == kApplicationId;
  }
  if (!ours) {
    close();
    return fail(QStringLiteral("not an account file of this program, or damaged"));
  }
  // Resolves links and relative parts, so the same file reached by two paths finds the same
  // passwords. It has to come after the file exists, because Qt returns an empty string for a
  // missing one.
  const QString canonical = QFileInfo(path_).canonicalFilePath();
  passwords_ = std::make_unique<AccountPasswords>(keys, canonical);
  return true;
}

// An empty optional means the store is not open or reading failed; an empty vector means there are
// no accounts. The ID ends the sort order so that rows with equal names keep a steady order.
std::optional<std::vector<EMailAccount>> AccountStore::accounts() {
  if (!db_) return std::nullopt;
  const QByteArray sql = QByteArray("SELECT ") + kColumns +
                         " FROM EMailCfg ORDER BY AccountName, POPServerName, ID";
  Statement q(db_, sql.constData());
  if (!q) {
    fail(QString::fromUtf8(sqlite3_errmsg(db_)));
    return std::nullopt;
  }
  std::vector<EMailAccount> rows;
  int rc;
  while ((rc = sqlite3_step(q.s)) == SQLITE_ROW) rows.push_back(readRow(q));
  // The loop also stops on an error. Only SQLITE_DONE proves that all rows were read, so a partial
  // list is dropped and not returned.
  if (rc != SQLITE_DONE) {
    fail(QString::fromUtf8(sqlite3_errmsg(db_)));
    return std::nullopt;
  }
  for (EMailAccount& a : rows) {
    // A clear-text column from an earlier version wins until the row's next save moves it.
    if (a.POPServerPassword.isEmpty())
      a.POPServerPassword = passwords_->lookup(a.ID, false).value_or(QString());
    if (a.SMTPServerPassword.isEmpty())
      a.SMTPServerPassword = passwords_->lookup(a.ID, true).value_or(QString());
  }
  return rows;
}

// Goes through accounts() so that the passwords are filled in the same way. An unknown ID and a
// failed read both give an empty optional, but only the failed read sets error_.
std::optional<EMailAccount> AccountStore::account(qint64 id) {
  const auto rows = accounts();
  if (!rows) return std::nullopt;
  for (const EMailAccount& a : *rows)
    if (a.ID == id) return a;
  return std::nullopt;
}

// An ID of 0 inserts a new account, any other updates that row. The caller's object gets its ID
// and time only after the commit, so a failed insert keeps ID 0 and can be tried again as an
// insert.
bool AccountStore::save(EMailAccount& a) {
  if (!db_) return fail(QStringLiteral("not open"));
  const QString now = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  // IMMEDIATE takes the write lock now, so a file locked by someone else fails here, before any
  // password is touched.
  if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
    return fail(QString::fromUtf8(sqlite3_errmsg(db_)));
  auto rollback = [&](const QString& why) {
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return fail(why);
  };
  {
    // Both statements number the shared values ?1 to ?10 alike, so one run of binds serves both,
    // and only the update needs ?11. The password columns are written as '' in either case.
    const char* sql =
        a.ID == 0
            ? "INSERT INTO EMailCfg (AccountName, POPServerName, POPServerUser, "
              "POPServerPassword, POPServerPort, SMTPServerName, SMTPServerUser, "
              "SMTPServerPassword, SMTPUserEMail, SMTPPort, SMTPAuth, LastUpdated) "
              "VALUES (?1, ?2, ?3, '', ?4, ?5, ?6, '', ?7, ?8, ?9, ?10)"
            : "UPDATE EMailCfg SET AccountName=?1, POPServerName=?2, POPServerUser=?3, "
              "POPServerPassword='', POPServerPort=?4, SMTPServerName=?5, SMTPServerUser=?6, "
              "SMTPServerPassword='', SMTPUserEMail=?7, SMTPPort=?8, SMTPAuth=?9, "
              "LastUpdated=?10 WHERE ID=?11";
    Statement q(db_, sql);
    if (!q) return rollback(QString::fromUtf8(sqlite3_errmsg(db_)));
    q.bind(1, a.AccountName);
    q.bind(2, a.POPServerName);
    q.bind(3, a.POPServerUser);
    q.bind(4, qint64(a.POPServerPort));
    q.bind(5, a.SMTPServerName);
    q.bind(6, a.SMTPServerUser);
    q.bind(7, a.SMTPUserEMail);
    q.bind(8, qint64(a.SMTPPort));
    q.bind(9, qint64(a.SMTPAuth));
    q.bind(10, now);
    if (a.ID != 0) q.bind(11, a.ID);
    if (sqlite3_step(q.s) != SQLITE_DONE) return rollback(QString::fromUtf8(sqlite3_errmsg(db_)));
  }
  // The passwords are filed under the row's ID, so a new row has to be inserted before they can be
  // stored.
  const qint64 id = a.ID == 0 ? sqlite3_last_insert_rowid(db_) : a.ID;
  // The passwords are kept before the columns that held them are committed empty, so a failed
  // keyring write leaves a legacy row as it was.
  QString why;
  if (!passwords_->store(id, false, a.POPServerPassword, &why) ||
      !passwords_->store(id, true, a.SMTPServerPassword, &why))
    return rollback(why.isEmpty() ? QStringLiteral("the password could not be kept") : why);
  if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
    return rollback(QString::fromUtf8(sqlite3_errmsg(db_)));
  a.ID = id;
  a.LastUpdated = now;
  return true;
}

// The row goes first and its passwords after it, so a failed delete leaves the account complete.
// An ID that matches no row still counts as success.
bool AccountStore::remove(qint64 id) {
  if (!db_) return fail(QStringLiteral("not open"));
  Statement q(db_, "DELETE FROM EMailCfg WHERE ID=?1");
  if (!q) return fail(QString::fromUtf8(sqlite3_errmsg(db_)));
  q.bind(1, id);
  if (sqlite3_step(q.s) != SQLITE_DONE) return fail(QString::fromUtf8(sqlite3_errmsg(db_)));
  passwords_->remove(id);
  return true;
}

}  // namespace vardex::mail
