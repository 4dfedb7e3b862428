/*
 * Keeps the mail accounts and the address book in two dataset files and copies one account record
 * at a time into the active settings. OpenEMailConfig comes first, since loading, posting and
 * deleting work on the current record of the file it opens. A password goes to the keyring when
 * its service answers and otherwise, converted by the tables, into the record; reading tries the
 * two places in that order. postAccount needs a record already in edit or insert state.
 */
#include "brontel/share/mail/MailAccounts.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include "brontel/app/SharedState.h"
#include "platform/keyring/Keyring.h"

namespace brontel {

namespace {

const QString kService = QStringLiteral("mail");

// Account "Home" gives "Home/pop" and "Home/smtp", so its two passwords have separate entries. The
// name is part of the key, which is why a rename has to move them.
QString keyFor(const QString& account, bool smtp) {
  return account + (smtp ? QStringLiteral("/smtp") : QStringLiteral("/pop"));
}

// The short date and the long time of the system's locale, without the time zone.
QString stampNow() {
  const QLocale loc;
  const QDateTime now = QDateTime::currentDateTime();
  QString timeFormat = loc.timeFormat(QLocale::LongFormat);
  // Qt writes the time zone as "t" in a format: "h:mm:ss AP t" becomes "h:mm:ss AP " here, and the
  // trim below takes the space left at the end.
  timeFormat.remove(u't');
  return (loc.toString(now.date(), QLocale::ShortFormat) + u' ' +
          loc.toString(now.time(), timeFormat.trimmed()))
      .left(24);
}

// A null field reads as an empty string, so callers need just one test for a missing value.
QString text(cds::Dataset& d, int pos) { return d.isNull(pos) ? QString() : d.asString(pos); }

}  // namespace

MailAccounts::MailAccounts(SharedState& state, keyring::Keyring* keys)
    : state_(state),
      keys_(keys),
      accounts_(std::make_unique<cds::Dataset>(accountFieldDefs())),
      addresses_(std::make_unique<cds::Dataset>(addressFieldDefs())) {}

MailAccounts::~MailAccounts() { closeFiles(); }

// Asked again at each use instead of being remembered; a null keyring counts as one that does not
// answer.
bool MailAccounts::usesKeyring() { return keys_ && keys_->serviceAvailable(); }

QStringList MailAccounts::OpenEMailConfig(const QString& path, QString* error) {
  if (!accounts_->open(path)) {
    if (error) *error = accounts_->errorString();
    return {};
  }
  // It holds passwords (scrambled) when no keyring answers: its owner alone reads it.
  QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
  accounts_->setIndexFieldNames(QStringLiteral("AccountName"));
  if (accounts_->recordCount() == 0) return {};
  // Preset for a first record whose SMTPType is neither "None" nor "Simple Login", as
  // LoadEMailAccount leaves signIn alone then.
  active_.signIn = 1;
  // A nameless record (left by an older version) is never the account in use.
  accounts_->first();
  while (!accounts_->eof() && text(*accounts_, acct::AccountName).trimmed().isEmpty())
    accounts_->next();
  // When no record has a name the search runs off the end, so it returns to the first to have a
  // current record to load.
  if (accounts_->eof()) accounts_->first();
  LoadEMailAccount();
  return accountNames();
}

bool MailAccounts::OpenEMailAddressFile(const QString& path, QString* error) {
  // Taken before open, which may create the file and would make a later test true.
  const bool existed = QFileInfo::exists(path);
  if (!addresses_->open(path)) {
    if (error) *error = addresses_->errorString();
    return false;
  }
  if (existed) addresses_->setIndexFieldNames(QStringLiteral("ID"));
  return true;
}

void MailAccounts::dropBlankRecord() {
  cds::Dataset& d = *accounts_;
  if (!d.isOpen() ||
      (d.state() != cds::Dataset::State::Edit && d.state() != cds::Dataset::State::Insert))
    return;
  // The ports and the SMTP type are not in this list because ClientDataSet6NewRecord fills them: a
  // record holding just 110, 25 and "Simple Login" still counts as blank.
  for (int field : {acct::AccountName, acct::POPServer, acct::POPAccount, acct::EMailAddress,
                    acct::SMTPServer, acct::SMTPAccount})
    if (!text(d, field).trimmed().isEmpty()) return;
  d.cancel();
}

void MailAccounts::closeFiles() {
  // Has to come before close, while the record can still be cancelled. The open tests let the
  // destructor call this again after an earlier close.
  dropBlankRecord();
  if (accounts_->isOpen()) accounts_->close();
  if (addresses_->isOpen()) addresses_->close();
}

QStringList MailAccounts::accountNames() {
  QStringList names;
  const int n = accounts_->recordCount();
  for (int i = 0; i < n; ++i) {
    const QString name = accounts_->valueAt(i, acct::AccountName).toString();
    if (!name.trimmed().isEmpty()) names << name;
  }
  return names;
}

QString MailAccounts::storedPassword(bool smtp) {
  cds::Dataset& d = *accounts_;
  const QString name = text(d, acct::AccountName);
  // An entry found in the keyring wins even over a filled field. The field is the fallback, for
  // example for a record posted while no keyring answered.
  if (usesKeyring() && !name.isEmpty())
    if (auto found = keys_->lookup(kService, keyFor(name, smtp))) return *found;
  const QString stored = text(d, smtp ? acct::SMTPPassword : acct::POPPassword);
  return tables_.UnConvertPassword(stored);
}

void MailAccounts::LoadEMailAccount() {
  cds::Dataset& d = *accounts_;
  // A negative record number means there is no current record; the active account then stays as it
  // was.
  if (d.recNo() < 0) return;
  active_.popServer = text(d, acct::POPServer);
  active_.popPort = int(d.asInteger(acct::POPPort));
  active_.popUser = text(d, acct::POPAccount);
  active_.smtpServer = text(d, acct::SMTPServer);
  active_.smtpPort = int(d.asInteger(acct::SMTPPort));
  active_.smtpUser = text(d, acct::SMTPAccount);
  const QString name = text(d, acct::AccountName);
  for (bool smtp : {false, true}) {
    QString& target = smtp ? active_.smtpPassword : active_.popPassword;
    std::optional<QString> found;
    if (usesKeyring() && !name.isEmpty()) found = keys_->lookup(kService, keyFor(name, smtp));
    if (found) {
      target = *found;
      continue;
    }
    const QString stored = text(d, smtp ? acct::SMTPPassword : acct::POPPassword);
    if (!stored.isEmpty()) target = tables_.UnConvertPassword(stored);
  }
  const QString type = text(d, acct::SMTPType);
  if (type == QLatin1String("None")) active_.signIn = 0;
  else if (type == QLatin1String("Simple Login")) active_.signIn = 1;
  state_.FROM_EMAIL = text(d, acct::EMailAddress);
  activeName_ = name;
}

bool MailAccounts::selectAccount(const QString& name) {
  if (!accounts_->isOpen()) return false;
  // locate makes the match the current record, which is what LoadEMailAccount reads. Without a
  // match the active account is unchanged.
  if (!accounts_->locate({QStringLiteral("AccountName")}, {name})) return false;
  LoadEMailAccount();
  return true;
}

void MailAccounts::ClientDataSet6NewRecord() {
  // 110 and 25 are the standard POP3 and SMTP ports. The values go into the current record, so the
  // caller must have begun one.
  accounts_->setValue(acct::POPPort, 110);
  accounts_->setValue(acct::SMTPPort, 25);
  accounts_->setValue(acct::SMTPType, QStringLiteral("Simple Login"));
}

QString MailAccounts::checkPassword(const QString& password) {
  // The length limit holds with a keyring too; the character test below matters just for passwords
  // that the tables must convert.
  if (password.size() > kPasswordWidth)
    return QStringLiteral("A password may be at most %1 characters long.").arg(kPasswordWidth);
  if (usesKeyring()) return QString();
  const QChar bad = tables_.firstOutside(password);
  if (bad.isNull()) return QString();
  return QStringLiteral("The password holds \"%1\", which cannot be stored without a keyring. "
                        "Passwords may use the printable ASCII characters except %2.")
      .arg(bad, PasswordTables::leftOut());
}

QString MailAccounts::passwordProblem(const QString& popPassword, const QString& smtpPassword) {
  // A password that is empty or all spaces passes, because postAccount does not store it as typed.
  for (const QString& p : {popPassword, smtpPassword}) {
    const QString why = p.trimmed().isEmpty() ? QString() : checkPassword(p);
    if (!why.isEmpty()) return why;
  }
  return QString();
}

bool MailAccounts::postAccount(const QString& previousName, const QString& popPassword,
                               const QString& smtpPassword, QString* error) {
  cds::Dataset& d = *accounts_;
  if (d.state() != cds::Dataset::State::Edit && d.state() != cds::Dataset::State::Insert) {
    if (error) *error = QStringLiteral("The account is not being edited.");
    return false;
  }
  // Both passwords are checked before either is written, so a bad SMTP password does not leave a
  // new POP password behind.
  if (const QString why = passwordProblem(popPassword, smtpPassword); !why.isEmpty()) {
    if (error) *error = why;
    return false;
  }
  const QString name = text(d, acct::AccountName);
  if (usesKeyring()) {
    for (bool smtp : {false, true}) {
      const QString& plain = smtp ? smtpPassword : popPassword;
      const int field = smtp ? acct::SMTPPassword : acct::POPPassword;
      // A renamed account carries the password it had.
      QString value = plain;
      // Renaming "Home" to "Work" with an empty box reads "Home/pop", stores it as "Work/pop" and
      // then removes "Home/pop". With the name unchanged, an empty box leaves the entry as it is.
      if (value.trimmed().isEmpty() && !previousName.isEmpty() && previousName != name)
        value = keys_->lookup(kService, keyFor(previousName, smtp)).value_or(QString());
      if (!value.trimmed().isEmpty() && !keys_->store(kService, keyFor(name, smtp), value, error))
        return false;
      if (!previousName.isEmpty() && previousName != name)
        keys_->remove(kService, keyFor(previousName, smtp));
      d.setValue(field, QVariant());
    }
  } else {
    // An empty box means no change: the converted password already in the record stays.
    if (!popPassword.trimmed().isEmpty())
      d.setValue(acct::POPPassword, tables_.ConvertPassword(popPassword));
    if (!smtpPassword.trimmed().isEmpty())
      d.setValue(acct::SMTPPassword, tables_.ConvertPassword(smtpPassword));
  }
  d.setValue(acct::LastUpdated, stampNow());
  if (!d.post()) {
    if (error) *error = d.errorString();
    return false;
  }
  return true;
}

bool MailAccounts::deleteAccount(QString* error) {
  cds::Dataset& d = *accounts_;
  if (d.recNo() < 0 || d.recordCount() == 0) return true;  // nothing to delete
  // Read before the removal, after which this record can no longer supply its name. The keyring
  // entries go last, so a failed removal keeps the passwords.
  const QString name = text(d, acct::AccountName);
  if (!d.remove()) {
    if (error) *error = d.errorString();
    return false;
  }
  if (usesKeyring() && !name.isEmpty()) {
    keys_->remove(kService, keyFor(name, false));
    keys_->remove(kService, keyFor(name, true));
  }
  return true;
}

}  // namespace brontel
