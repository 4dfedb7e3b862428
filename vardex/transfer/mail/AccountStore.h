#pragma once
#include <QString>
#include <QStringList>
#include <map>
#include <memory>
#include <optional>
#include <vector>

struct sqlite3;

namespace keyring {
class Keyring;
}

namespace vardex::mail {

// One row of the account table, fields in stored order.
struct EMailAccount {
  qint64 ID = 0;  // 0: not stored yet
  QString AccountName, POPServerName, POPServerUser, POPServerPassword;
  int POPServerPort = 110;
  QString SMTPServerName, SMTPServerUser, SMTPServerPassword, SMTPUserEMail;
  int SMTPPort = 25;
  int SMTPAuth = 1;  // 0 "None", 1 "Simple Login"
  QString LastUpdated;  // local "yyyy-MM-dd HH:mm:ss"
};

inline constexpr char kAccountFileName[] = "FileCnfg.sdb";

// Where the two passwords of an account live: the Secret Service (program "vardex", the store's
// canonical path, the row ID and "POP3"/"SMTP") when one answers; otherwise memory, for this run
// only, because they are never written in clear.
class AccountPasswords {
 public:
  // keys may be null (memory only); not owned.
  AccountPasswords(keyring::Keyring* keys, const QString& storePath);
  bool persistent() const { return persistent_; }
  std::optional<QString> lookup(qint64 id, bool smtp);
  bool store(qint64 id, bool smtp, const QString& password, QString* error);
  void remove(qint64 id);

 private:
  QString key(qint64 id, bool smtp) const;
  keyring::Keyring* keys_;
  QString service_;
  bool persistent_ = false;
};

// The account file: an SQLite file of our own layout, made when missing. Values are always bound;
// password columns are written empty, the passwords going to AccountPasswords.
class AccountStore {
 public:
  AccountStore() = default;
  ~AccountStore();
  AccountStore(const AccountStore&) = delete;
  AccountStore& operator=(const AccountStore&) = delete;

  // Opens folder/FileCnfg.sdb, creating it when missing (under a temporary name renamed into
  // place). False with error() naming the file when it is foreign or damaged.
  bool open(const QString& folder, keyring::Keyring* keys);
  void close();
  bool isOpen() const { return db_ != nullptr; }
  QString path() const { return path_; }
  QString error() const { return error_; }
  AccountPasswords* passwords() { return passwords_.get(); }

  // Every row ordered by AccountName, then POPServerName, with passwords filled in (a legacy
  // clear-text column is taken as it stands).
  std::optional<std::vector<EMailAccount>> accounts();
  std::optional<EMailAccount> account(qint64 id);

  // Stores a row (inserted when ID is 0, its new ID set), LastUpdated set now; the passwords go
  // to AccountPasswords and the columns are emptied. Nothing half-written on failure.
  bool save(EMailAccount& account);
  bool remove(qint64 id);

  static EMailAccount newAccount() { return EMailAccount{}; }

 private:
  bool fail(const QString& what);
  sqlite3* db_ = nullptr;
  QString path_, error_;
  std::unique_ptr<AccountPasswords> passwords_;
};

}  // namespace vardex::mail
