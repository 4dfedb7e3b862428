#pragma once
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace mail {

// One attachment of a message: a received one carries its bytes and the name the sender gave
// (never yet a path); one added for sending names the local file it is read from.
struct Attachment {
  QString name;
  QByteArray data;
  QString sourcePath;
  bool received = false;
};

// A message as the programs see it, whether read from a server or about to be sent.
struct Message {
  QString from;       // sender as text ("Name <a@x>")
  QStringList to;     // addresses as text
  QStringList cc;
  QString replyTo;
  QString subject;    // decoded
  QDateTime date;     // local time; invalid when the message has none
  QString text;       // the body's text parts, as the reader shows them
  QList<Attachment> attachments;

  void clear() { *this = Message(); }
  void clearBody() { text.clear(); }
  bool isEmpty() const;
};

// Reads a whole message, or the headers alone (a POP3 TOP answer). Text parts become the text,
// the last text part shown winning; parts with a file name or marked as attachments, and
// uuencoded "begin ... end" blocks inside plain text, become attachments.
Message parseMessage(const QByteArray& raw);

// Splits an address field at ";" and ",", dropping empty entries. False, with the offending
// entry in *bad, when an entry is not one address.
bool splitAddresses(const QString& field, QStringList* addresses, QString* bad = nullptr);

// The bare address of a mailbox text ("Name <a@x>" gives "a@x").
QString bareAddress(const QString& mailbox);

// Builds a message for SMTP with CR LF line ends: From and Reply-To, To, Cc, Subject, Date,
// Message-ID, and one text/plain UTF-8 body: the text, then a uuencoded block per attachment
// (whose data must be loaded). 7bit when it can be, otherwise quoted-printable.
QByteArray buildMessage(const Message& message);

// "dd mmm yyyy hh:mm:ss" as the message list and the date line show it.
QString listDate(const QDateTime& date);

}  // namespace mail
