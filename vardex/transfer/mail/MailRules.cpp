/*
 * Holds the text rules of the account editor, the send page and the address book, apart from any
 * widget. Most are plain functions from strings to strings; recipient lookups go through
 * AddressTable, which is rebuilt from the To field each time. AddressBook alone keeps state, a
 * list in memory and the path of its file. Each save writes the list whole, so LoadEMailList has
 * to come before add, or the stored entries are lost.
 */
#include "vardex/transfer/mail/MailRules.h"

#include <QDateTime>
#include <QFileInfo>
#include <QLocale>

#include "common/paths.h"
#include "common/textfile.h"
#include "vardex/catalog/CatalogKeys.h"
#include "platform/safefile/Replace.h"

namespace vardex::mail {

std::optional<AccountProblem> ValidateAccount(const EMailAccount& row, bool smtpPage) {
  // The checks point into row instead of copying it, so they are valid only during this call.
  struct Check {
    AccountField field;
    const QString* value;
    const char* text;
  };
  const QString blanks(8, u' ');
  const Check pop[] = {
      {AccountField::AccountName, &row.AccountName, "You must Enter a Name for the EMail Account."},
      {AccountField::POPServerName, &row.POPServerName,
       "You must Enter Enter POP3 Server Address for the EMail Account."},
      {AccountField::POPServerUser, &row.POPServerUser,
       "You must Enter User Account Name - usually EMail Address for the EMail Account."},
      {AccountField::POPServerPassword, &row.POPServerPassword,
       "You must Enter a Password for the POP User Account."},
      {AccountField::SMTPUserEMail, &row.SMTPUserEMail,
       "You must Enter a EMail Address for the EMail Account."}};
  const Check smtp[] = {
      {AccountField::SMTPServerName, &row.SMTPServerName,
       "You must Enter SMTP Server Address for the EMail Account."},
      {AccountField::SMTPServerUser, &row.SMTPServerUser,
       "You must Enter User Account for the EMail Account."},
      {AccountField::SMTPServerPassword, &row.SMTPServerPassword,
       "You must Enter a Password for the EMail Account."}};
  // Generic because the two arrays differ in length. The first failing check ends the run, so
  // array order decides which field is reported, and a value of blanks alone counts as missing.
  auto run = [&](const auto& checks) -> std::optional<AccountProblem> {
    for (const Check& c : checks)
      if (c.value->trimmed().isEmpty())
        return AccountProblem{c.field, blanks + QString::fromLatin1(c.text)};
    return std::nullopt;
  };
  return smtpPage ? run(smtp) : run(pop);
}

QString smtpServerAfterPop(const QString& popServer, const QString& smtpServer) {
  if (!smtpServer.isEmpty()) return smtpServer;
  const int at = popServer.indexOf(QLatin1String("pop"), 0, Qt::CaseSensitive);
  if (at < 0) return smtpServer;
  // Only the first "pop" is replaced: in "in.pop.x.org" it starts at 3, so "in." + "smtp" +
  // ".x.org" results.
  return popServer.left(at) + QStringLiteral("smtp") + popServer.mid(at + 3);
}

AddressTable::AddressTable(const QString& toField) {
  slots_ << QString();
  slots_ << toField.split(u';');
  // Splitting an empty field yields one empty entry, which is dropped here, so the count is 0.
  // Just one trailing entry goes: "a;b;" counts 2, while "a;;b" counts 3 with an empty slot
  // between.
  if (slots_.size() > 1 && slots_.last().isEmpty()) slots_.removeLast();
}

// Entries are compared untrimmed, so "b" is not found in "a; b", where the slot holds " b".
int AddressTable::find(const QString& text) const {
  if (text.isEmpty()) return 0;
  for (int i = 1; i < slots_.size(); ++i)
    if (slots_[i].compare(text, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

int SplitAddressList(const QString& toField, const QString& text) {
  const AddressTable table(toField);
  return text == QLatin1String("9999") ? table.count() : table.find(text);
}

QString appendAddress(const QString& toField, const QString& address) {
  return toField.trimmed().isEmpty() ? toField + address : toField + u';' + address;
}

QString addAllAddresses(const QString& toField, const QStringList& list) {
  QString to = toField;
  // The table is rebuilt from the growing field on each pass, so repeats within list are added
  // once: "a" with "A", "b", "B" becomes "a;b". An empty entry is found at slot 0 and therefore
  // never added.
  for (const QString& entry : list)
    if (AddressTable(to).find(entry) < 0) to = appendAddress(to, entry);
  return to;
}

bool ChkListEMailAddr(const QStringList& list, const QString& text) {
  const QString wanted = text.toUpper();
  for (const QString& entry : list)
    if (entry.toUpper() == wanted) return true;
  return false;
}

QString derivedZipPath(const QString& firstFile) {
  const int slash = firstFile.lastIndexOf(u'/');
  // The search starts after the last slash, so dots in folder names do not count. Without a slash
  // it starts at 0: "b.tar.gz" gives "b.Zip".
  const int dot = firstFile.indexOf(u'.', slash + 1);
  return (dot < 0 ? firstFile : firstFile.left(dot)) + QStringLiteral(".Zip");
}

QString zipPathFor(const QString& typed, const QStringList& files) {
  const QString derived = files.isEmpty() ? QString() : derivedZipPath(files.first());
  if (typed.trimmed().isEmpty()) return derived;
  // Both sides are made absolute, so a relative path typed for a listed file is recognised too.
  // With nothing typed and no files the result is empty.
  const QString typedAbs = QFileInfo(typed).absoluteFilePath();
  for (const QString& f : files)
    if (QFileInfo(f).absoluteFilePath() == typedAbs) return derived;
  return typed;
}

QString withZipExtension(const QString& path) {
  return path.endsWith(QLatin1String(".ZIP"), Qt::CaseInsensitive) ? path
                                                                   : path + QStringLiteral(".Zip");
}

QString siblingMask(const QString& chosenName) {
  // Cuts at the last ".", unlike derivedZipPath: "photo.old.jpg" becomes "photo.old.*".
  const int dot = chosenName.lastIndexOf(u'.');
  return dot < 0 ? QStringLiteral("*") : chosenName.left(dot + 1) + u'*';
}

QStringList logLines(const QStringList& files, const QStringList& recipients,
                     const QDateTime& when) {
  const QLocale locale;
  // Formatted once, so all lines of a send carry the same stamp, in the default locale's format.
  // Two files and three recipients give six lines; if either list is empty there are none.
  const QString stamp = locale.toString(when.date(), QLocale::ShortFormat) + u' ' +
                        locale.toString(when.time(), catalog::longTimeFormat(locale));
  QStringList lines;
  for (const QString& f : files)
    for (const QString& r : recipients) lines << f + QStringLiteral(" - ") + r + QStringLiteral(" - ") + stamp;
  return lines;
}

QString bookLine(const QString& name, const QString& address) {
  return name + QStringLiteral(" | ") + address;
}

// Reverses bookLine by taking off one blank on each side of the bar and keeping further ones. In
// "Ann | b" the bar is at 4, giving "Ann" and "b". A line without a bar becomes a name with an
// empty address.
BookEntry splitBookLine(const QString& line) {
  const int bar = line.indexOf(u'|');
  if (bar < 0) return {line, QString()};
  QString name = line.left(bar);
  if (name.endsWith(u' ')) name.chop(1);
  QString address = line.mid(bar + 1);
  if (address.startsWith(u' ')) address.remove(0, 1);
  return {name, address};
}

// Whole lines are compared, so a known name with a different address is not a duplicate.
bool ChkDuplicates(const QStringList& lines, const QString& entry) {
  const QString wanted = entry.toUpper();
  for (const QString& l : lines)
    if (l.toUpper() == wanted) return true;
  return false;
}

AddressBook::AddressBook(const QString& folder)
    : path_(common::joinPath(folder, QStringLiteral("MailAddr.MLS"))) {}

bool AddressBook::LoadEMailList() {
  // Read into a local list first, so a failed read cannot disturb the lines in memory.
  QStringList read;
  if (!common::readTextLines(path_, &read)) return false;
  lines_ = read;
  return true;
}

bool AddressBook::SaveEMailList(QString* error) {
  return safefile::replaceLines(path_, lines_, error);
}

bool AddressBook::add(const QString& name, const QString& address, QString* error) {
  if (name.contains(u'|')) {
    if (error) *error = QStringLiteral("An address name cannot hold \"|\".");
    return false;
  }
  const QString line = bookLine(name, address);
  // A duplicate is no failure: the file is still written and the result tells only whether that
  // worked.
  if (!ChkDuplicates(lines_, line)) lines_ << line;
  return SaveEMailList(error);
}

// Changes the list in memory only; SaveEMailList must follow to make it last. A row out of range,
// such as -1, is ignored.
void AddressBook::removeAt(int row) {
  if (row >= 0 && row < lines_.size()) lines_.removeAt(row);
}

}  // namespace vardex::mail
