#pragma once
#include <QString>
#include <QStringList>
#include <memory>

#include "brontel/share/mail/MailRecords.h"
#include "platform/cds/Dataset.h"

namespace keyring {
class Keyring;
}

namespace brontel {

struct SharedState;

// The mail accounts file, the address book file, the account in use and where passwords are
// kept: in the Secret Service (account name + "pop"/"smtp", the record's fields left empty)
// when one answers, otherwise scrambled in the record. No widgets: the editor and the page
// call it, and tests call it directly.
class MailAccounts {
 public:
  // keys may be null (no keyring at all); not owned.
  MailAccounts(SharedState& state, keyring::Keyring* keys);
  ~MailAccounts();

  void InitPasswordAlphabet() { tables_.InitPasswordAlphabet(); }
  const PasswordTables& tables() const { return tables_; }

  // Opens (creating when missing) the account file; with records loads the first one into
  // the active account. Returns the account names in name order (empty on a new file).
  QStringList OpenEMailConfig(const QString& path, QString* error = nullptr);
  bool OpenEMailAddressFile(const QString& path, QString* error = nullptr);
  void closeFiles();

  cds::Dataset& ClientDataSet6() { return *accounts_; }
  cds::Dataset& ClientDataSet8() { return *addresses_; }

  ActiveMailAccount& active() { return active_; }
  const ActiveMailAccount& active() const { return active_; }

  // Copies the current record into the active account (passwords from the keyring first).
  void LoadEMailAccount();
  // The account box changed: loads the record named exactly so, when there is one.
  bool selectAccount(const QString& name);
  QStringList accountNames();

  // Defaults of a new account record.
  void ClientDataSet6NewRecord();
  // A record being edited that names no account, server, address or user is dropped rather
  // than stored (closing the file would otherwise post a new record's defaults as an account).
  void dropBlankRecord();

  // Posts the current account record with the editor's two passwords: into the keyring, or
  // scrambled into its fields when no keyring answers. previousName is the name the record
  // had when it was loaded (empty for a new one), so a renamed account keeps its passwords.
  // Refuses, saying why, a password over the field width or, without a keyring, one holding a
  // character the tables lack. Nothing is written when it refuses.
  bool postAccount(const QString& previousName, const QString& popPassword,
                   const QString& smtpPassword, QString* error);
  // Why the editor's passwords cannot be stored; empty when they can.
  QString passwordProblem(const QString& popPassword, const QString& smtpPassword);
  // Deletes the current record and its keyring entries.
  bool deleteAccount(QString* error);

  // The passwords of the current record, as the editor shows them after Next/Prior.
  QString storedPassword(bool smtp);

  bool usesKeyring();

  // The name of the record last loaded into the active account.
  QString activeAccountName() const { return activeName_; }
  // The editor's OK put the account of that name in use from its boxes.
  void setActiveAccountName(const QString& name) { activeName_ = name; }

 private:
  QString checkPassword(const QString& password);

  SharedState& state_;
  keyring::Keyring* keys_;
  PasswordTables tables_;
  ActiveMailAccount active_;
  QString activeName_;
  std::unique_ptr<cds::Dataset> accounts_;
  std::unique_ptr<cds::Dataset> addresses_;
};

}  // namespace brontel
