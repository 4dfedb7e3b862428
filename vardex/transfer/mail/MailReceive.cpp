/*
 * Brings mail from a POP3 server to what the window shows. listMailbox yields one labelled entry
 * per message, whose uid is then given to fetchMessage. A fetched message goes to
 * attachmentsClash, if need be to askAttachmentNames, and with the resulting names to
 * presentMessage, which writes the page and attachments under root. The account in use is one
 * program-wide object, and the log is read and rewritten as a whole.
 */
#include "vardex/transfer/mail/MailReceive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "common/textfile.h"
#include "platform/archive/ZipExtract.h"
#include "platform/curl/Transfer.h"
#include "platform/mail/MailFiles.h"
#include "platform/safefile/Replace.h"

namespace vardex::mail {

// Built on the first call and handed out by reference, so a change made through one caller is seen
// by all the others.
CurrentAccount& currentAccount() {
  static CurrentAccount account;
  return account;
}

void LoadAccountSettings(const EMailAccount& row) {
  CurrentAccount& a = currentAccount();
  a.id = row.ID;
  // The braces fill the server account by position: server, port, user, password.
  a.pop = {row.POPServerName, row.POPServerPort, row.POPServerUser, row.POPServerPassword};
  a.smtp = {row.SMTPServerName, row.SMTPPort, row.SMTPServerUser, row.SMTPServerPassword};
  if (row.SMTPAuth == 0) a.signIn = false;
  if (row.SMTPAuth == 1) a.signIn = true;
}

QString accountNodeText(const EMailAccount& row) {
  return row.AccountName + QStringLiteral(" - ") + row.POPServerUser;
}

// The leading :: is needed on the platform's types, because inside this namespace a bare mail::
// means vardex::mail.
QString messageNodeText(const ::mail::Message& headers, int number) {
  return headers.from + QStringLiteral(" | ") + headers.subject + QStringLiteral(" | ") +
         QString::number(number);
}

void listMailbox(net::Transfer& transfer, const ::mail::ServerAccount& account,
                 const std::function<void(const ListedMessage&)>& listed,
                 const ::mail::Pop3Limits& limits) {
  ::mail::listMailbox(transfer, account, limits, 0, [&](const ::mail::ListedMessage& found) {
    ListedMessage m;
    m.number = found.number;
    m.uid = found.uid;
    m.size = found.size;
    m.problem = found.problem;
    m.tooLarge = found.state == ::mail::ListedMessage::State::TooLarge;
    m.damaged = found.state == ::mail::ListedMessage::State::Failed;
    // A damaged entry has no usable headers, so its label is built from the reason: problem
    // "timeout" on message 7 gives "(damaged) timeout | 7". A problem on an entry with headers
    // follows the normal label in brackets.
    if (m.damaged)
      m.text = QStringLiteral("(damaged) ") + found.problem + QStringLiteral(" | ") +
               QString::number(found.number);
    else if (!found.problem.isEmpty())
      m.text = messageNodeText(found.headers, found.number) + QStringLiteral(" (") +
               found.problem + u')';
    else
      m.text = messageNodeText(found.headers, found.number);
    // The entry is a local of this callback, so a receiver must copy what it wants to keep.
    listed(m);
  });
}

::mail::Message fetchMessage(net::Transfer& transfer, const ::mail::ServerAccount& account,
                             const QByteArray& uid, const ::mail::Pop3Limits& limits) {
  return ::mail::fetchMessage(transfer, account, limits, uid);
}

namespace {

// The size test avoids reading a file that cannot match. A missing file has size 0, so for empty
// data it is the failing open that makes the result false.
bool holdsBytes(const QString& path, const QByteArray& data) {
  QFile file(path);
  return file.size() == data.size() && file.open(QIODevice::ReadOnly) && file.readAll() == data;
}

}  // namespace

QString unpackFolderFor(const QString& zipPath) {
  const QFileInfo info(zipPath);
  const QString name = info.fileName();
  // Without a "." indexOf gives -1 and left(-1) keeps the whole name. "rep.v2.zip" gives "rep",
  // and ".zip" gives an empty stem.
  const QString stem = name.left(name.indexOf(u'.'));
  if (stem.isEmpty()) return QString();
  return info.dir().filePath(stem);
}

bool attachmentsClash(const ::mail::Message& message, const QString& root) {
  const QString folder = QDir(root).filePath(QLatin1String(kAttachmentFolder));
  for (const ::mail::Attachment& a : message.attachments)
    if (a.received && !::mail::differingFile(folder, a).isEmpty()) return true;
  return false;
}

// The result has one entry for each attachment, including those not received, which get an empty
// name. presentMessage pairs names and attachments by index, so leaving one out would shift all
// later names.
SaveNames askAttachmentNames(const ::mail::Message& message, const QString& root,
                             const ::mail::AskReplace& ask) {
  const QString folder = QDir(root).filePath(QLatin1String(kAttachmentFolder));
  SaveNames names;
  for (const ::mail::Attachment& a : message.attachments)
    names.push_back(a.received ? ::mail::placeAttachment(folder, a, ask) : QString());
  return names;
}

ShownMessage presentMessage(const ::mail::Message& message, const QString& root,
                            const SaveNames& names) {
  ShownMessage shown;
  shown.to = message.to.join(QStringLiteral(", "));
  shown.from = message.from;
  shown.subject = message.subject;
  shown.text = message.text;
  shown.date = ::mail::listDate(message.date);
  // A message without text leaves an "a.htm" from an earlier message in place; pageWritten stays
  // false to tell the caller not to rely on it.
  if (!shown.text.isEmpty()) {
    const QString page = QDir(root).filePath(QStringLiteral("a.htm"));
    const QString error = ::mail::writeMessagePage(page, shown.text);
    shown.pageWritten = error.isEmpty();
    if (!shown.pageWritten) shown.problems << error;
  }
  const QString folder = QDir(root).filePath(QLatin1String(kAttachmentFolder));
  QStringList written;  // by this message: a later attachment of the same name replaces none
  for (qsizetype i = 0; i < message.attachments.size(); ++i) {
    const ::mail::Attachment& a = message.attachments[i];
    if (!a.received) continue;
    // A names list that is empty or too short means nobody was asked, which counts as an empty
    // name and not as a cancelled one.
    const std::optional<QString> chosen =
        i < qsizetype(names.size()) ? names[i] : std::optional<QString>(QString());
    if (!chosen) continue;
    // Unasked, an attachment goes where a view before saved it: under its own name or the
    // numbered name a namesake in this message gave it.
    QString name = *chosen;
    if (name.isEmpty()) name = ::mail::savedCopyName(folder, a);
    if (name.isEmpty()) name = ::mail::receivedFileName(a.name);
    // Only a name already used by this message is moved aside, and only when the bytes differ: two
    // different "a.txt" end up as two files, two identical ones share one.
    if (written.contains(name) && !holdsBytes(QDir(folder).filePath(name), a.data))
      name = ::mail::freeFileName(folder, name);
    QString target;
    const QString error = ::mail::saveAttachment(folder, a, &target, name);
    if (!error.isEmpty()) {
      shown.problems << error;
      continue;
    }
    // Records the name actually written, taken from the target, since later attachments are
    // checked against it.
    written << QFileInfo(target).fileName();
    shown.attachments << target;
    shown.zipField = target;
    if (QFileInfo(target).suffix().compare(QStringLiteral("zip"), Qt::CaseInsensitive) != 0)
      continue;
    const QString into = unpackFolderFor(target);
    if (into.isEmpty()) continue;  // ".zip" alone names no folder
    const archive::ExtractResult result = archive::extractZip(target, into);
    // An error alone does not end the step. Only an archive that could not be opened is left
    // listed as the zip itself.
    if (!result.error.isEmpty()) shown.problems << result.error;
    // Showing a message again finds its files unpacked already; only other skips are news.
    for (const QString& skip : result.skipped)
      if (!skip.endsWith(QStringLiteral("already exists"))) shown.problems << skip;
    if (!result.opened) continue;
    shown.attachments.clear();
    const QDir unpacked(into);
    // Lists only files directly in the folder, sorted by name, including those left there by an
    // earlier unpacking.
    for (const QString& file : unpacked.entryList(QDir::Files, QDir::Name))
      shown.attachments << unpacked.filePath(file);
  }
  return shown;
}

QStringList GetEMailLog(const QString& root) {
  QStringList lines;
  common::readTextLines(QDir(root).filePath(QLatin1String(kLogFileName)), &lines);
  return lines;
}

// The whole file is replaced, so adding to the log means reading it with GetEMailLog, appending,
// and passing all lines back.
bool BuildEMailLog(const QString& root, const QStringList& lines, QString* error) {
  return safefile::replaceLines(QDir(root).filePath(QLatin1String(kLogFileName)), lines, error);
}

}  // namespace vardex::mail
