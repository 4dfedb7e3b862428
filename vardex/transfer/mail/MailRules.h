#pragma once
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

#include "vardex/transfer/mail/AccountStore.h"

namespace vardex::mail {

// ---- account editor ----

// The field a failed check names, so the window can give it the focus.
enum class AccountField {
  AccountName, POPServerName, POPServerUser, POPServerPassword, SMTPUserEMail,
  SMTPServerName, SMTPServerUser, SMTPServerPassword
};
struct AccountProblem {
  AccountField field;
  QString message;  // the text shown, its eight leading blanks included
};
// Checks only the fields of the page shown (smtpPage false: "POP3"), in their fixed order.
std::optional<AccountProblem> ValidateAccount(const EMailAccount& row, bool smtpPage);

// Leaving the POP3 server: the SMTP server it suggests ("pop.x.org" -> "smtp.x.org"), or the
// SMTP text unchanged when it is filled or the POP3 text holds no lower-case "pop".
QString smtpServerAfterPop(const QString& popServer, const QString& smtpServer);

// ---- sending ----

// The recipients of the To field, split at every ";", entries kept as typed. Slot 0 is always
// empty; a last empty entry is not counted. There is no upper limit.
class AddressTable {
 public:
  explicit AddressTable(const QString& toField);
  int count() const { return int(slots_.size()) - 1; }
  // The slot holding text (case-insensitive), 0 for an empty text, -1 when absent.
  int find(const QString& text) const;
  QString at(int slot) const { return slots_.value(slot); }

 private:
  QStringList slots_;
};
// The classic entry point: "9999" counts, any other text is looked up.
int SplitAddressList(const QString& toField, const QString& text);

// The To field after appending address (";" before it when the field is not blank).
QString appendAddress(const QString& toField, const QString& address);
// "Add All": every listed entry the To field does not hold yet, in order.
QString addAllAddresses(const QString& toField, const QStringList& list);
// True when list holds text, compared upper-case.
bool ChkListEMailAddr(const QStringList& list, const QString& text);

// The zip path derived from the first attachment: up to the first "." of its file name, then
// ".Zip" ("/home/u/.cache/a.jpg" -> "/home/u/.cache/a.Zip"); no "." in the name: ".Zip" added.
QString derivedZipPath(const QString& firstFile);
// The zip path a send writes: typed one (".Zip" not added here), or the derived one; a path that
// names one of the listed files gives way to the derived name, so an attachment is never replaced.
QString zipPathFor(const QString& typed, const QStringList& files);
// Text5 after a choice in the zip dialog: ".Zip" added unless the extension already is one.
QString withZipExtension(const QString& path);

// The mask the attachment dialog's choice widens to: the name up to its last "." and "*".
QString siblingMask(const QString& chosenName);

// The log lines of one send: for every attachment, every recipient, in that order.
QStringList logLines(const QStringList& files, const QStringList& recipients,
                     const QDateTime& when);

// ---- address book ----

struct BookEntry {
  QString name, address;
};
QString bookLine(const QString& name, const QString& address);  // "name | address"
// Split at the first "|": the text before the blank ahead of it, and after the blank after it.
BookEntry splitBookLine(const QString& line);
// True when a line, upper-cased, equals the entry upper-cased.
bool ChkDuplicates(const QStringList& lines, const QString& entry);

// The book's list and its file ("MailAddr.MLS", UTF-8 CR LF, written whole).
class AddressBook {
 public:
  explicit AddressBook(const QString& folder);
  QString path() const { return path_; }
  const QStringList& lines() const { return lines_; }
  void setLines(const QStringList& lines) { lines_ = lines; }
  // Reloads from the file; false (lines kept) when it cannot be read.
  bool LoadEMailList();
  // False when the file could not be written (it keeps what it held), with the sentence naming
  // it in error.
  bool SaveEMailList(QString* error = nullptr);
  // OK: refuses a name holding "|" (it would read back with another address) with *error;
  // otherwise adds the entry unless a line equals it in any case, then writes the file (false
  // with *error when that fails; the entry stays on the list).
  bool add(const QString& name, const QString& address, QString* error);
  void removeAt(int row);

 private:
  QString path_;
  QStringList lines_;
};

}  // namespace vardex::mail
