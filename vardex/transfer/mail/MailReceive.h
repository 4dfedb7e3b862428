#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

#include "platform/mail/MailFiles.h"
#include "platform/mail/Message.h"
#include "platform/mail/Pop3Listing.h"
#include "vardex/transfer/mail/AccountStore.h"

namespace net {
class Transfer;
}

namespace vardex::mail {

// The account mail goes through. It lives as long as the program, not the e-mail window: the
// last account listed, or the account of the last message shown.
struct CurrentAccount {
  qint64 id = 0;  // the row's ID; 0 before any account was taken
  ::mail::ServerAccount pop, smtp;
  bool signIn = false;  // SMTPAuth 1
};
CurrentAccount& currentAccount();
// Copies a row into the current account. The sign-in flag follows SMTPAuth 0 and 1 only; any
// other value leaves it as it was.
void LoadAccountSettings(const EMailAccount& row);

// ---- the message tree ----

QString accountNodeText(const EMailAccount& row);  // "AccountName - POPServerUser"
// "sender | subject | number"; the sender as "Name <address>" or the bare address.
QString messageNodeText(const ::mail::Message& headers, int number);

// One message as a listing found it. The number is only valid on the connection that listed it;
// the uid names the message for good. A message over the limit is listed with its size and not
// fetched; one whose headers could not be read is listed as damaged, with the reason.
struct ListedMessage {
  int number = 0;
  QByteArray uid;
  QString text;
  qint64 size = 0;
  bool tooLarge = false;
  bool damaged = false;
  QString problem;
};

// Lists a mailbox on the session's connection without fetching any message (see
// ::mail::listMailbox); each message is handed to `listed` as soon as it is read. Throws
// net::Error when the mailbox cannot be read at all.
void listMailbox(net::Transfer& transfer, const ::mail::ServerAccount& account,
                 const std::function<void(const ListedMessage&)>& listed,
                 const ::mail::Pop3Limits& limits = {});

// The message a uid names, fetched (under the limit) or marked for deletion (DELE) under the
// number it has on this connection. Both throw MessageGone when the server holds it no more.
using ::mail::MessageGone;
::mail::Message fetchMessage(net::Transfer& transfer, const ::mail::ServerAccount& account,
                             const QByteArray& uid, const ::mail::Pop3Limits& limits = {});
using ::mail::deleteMessage;

// ---- a fetched message put into the window ----

struct ShownMessage {
  QString to, from, subject, text, date;
  QStringList attachments;  // full paths, as the attachment list shows them
  QString zipField;         // the last attachment saved
  bool pageWritten = false; // "a.htm" holds the text
  QStringList problems;     // attachments that could not be saved or unpacked, for the user
};

inline constexpr char kAttachmentFolder[] = "EMailAttachments";

// Per received attachment of a message, in order: the file name it is saved under; an empty
// name is its own, nullopt leaves it unsaved (the user cancelled).
using SaveNames = std::vector<std::optional<QString>>;

// Whether saving the message's attachments into root/"EMailAttachments" under their own names
// would replace a file that holds other bytes: then the user is asked first (placeAttachment).
bool attachmentsClash(const ::mail::Message& message, const QString& root);
// Asks for each received attachment by the shared rule; nullopt entries are the cancelled ones.
SaveNames askAttachmentNames(const ::mail::Message& message, const QString& root,
                             const ::mail::AskReplace& ask);

// Saves the message's attachments into root/"EMailAttachments" (under names, else each under
// the last part of its name; a second attachment of one message with a name already used takes
// a free "-2" name), unpacks a zip attachment into the folder named after it up to the first
// "." (an empty stem is not unpacked) and lists that folder's files instead, and writes the
// text as root/"a.htm" for the page view.
ShownMessage presentMessage(const ::mail::Message& message, const QString& root,
                            const SaveNames& names = {});

// The zip's folder: its folder and its name up to the first "."; empty when the stem is empty.
QString unpackFolderFor(const QString& zipPath);

// ---- the e-mail log ----

inline constexpr char kLogFileName[] = "EMail.Log";
// The lines of root/"EMail.Log"; empty when it is missing or unreadable.
QStringList GetEMailLog(const QString& root);
// Rewrites root/"EMail.Log" with lines (UTF-8, CR LF, atomically).
bool BuildEMailLog(const QString& root, const QStringList& lines, QString* error = nullptr);

}  // namespace vardex::mail
