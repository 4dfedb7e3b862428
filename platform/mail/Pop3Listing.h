#pragma once
#include <QByteArray>
#include <QString>
#include <functional>

#include "platform/mail/Message.h"
#include "platform/mail/Pop3.h"

namespace mail {

// One message as a listing found it. The number is only valid on the connection that listed
// it; the uid names the message for good.
struct ListedMessage {
  enum class State {
    Listed,    // headers read
    TooLarge,  // over the message limit: listed with its headers and size, never fetched
    Failed,    // its headers could not be read (damaged, stalled, endless): see problem
  };
  int number = 0;
  QByteArray uid;
  qint64 size = 0;  // as LIST gave it
  Message headers;  // empty when Failed, or when the server offers no TOP
  State state = State::Listed;
  QString problem;  // plain words, for the user, when not Listed or when headers are missing
};

// Lists a mailbox without fetching any message: sizes from LIST, names from UIDL and headers
// from TOP n 0 where the server offers it, each bounded by limits. A message whose headers
// fail is handed on as Failed and the listing goes on with the next (signing in again when its
// connection was dropped). newest > 0 lists only the newest that many; each message is handed
// to `listed` as soon as it is read, oldest first. Returns the number of messages in the
// mailbox. Throws Pop3Error when the mailbox cannot be read at all, net::Error on Stop.
int listMailbox(net::Transfer& transfer, const ServerAccount& account, const Pop3Limits& limits,
                int newest, const std::function<void(const ListedMessage&)>& listed);

// The message a uid names is on the server no more (deleted here or by another program).
struct MessageGone : std::exception {};

// The message uid names, fetched through a temporary file (never held whole while it
// arrives) under limits.messageBytes, and read. Throws MessageGone, Pop3Error, net::Error.
Message fetchMessage(net::Transfer& transfer, const ServerAccount& account,
                     const Pop3Limits& limits, const QByteArray& uid);
// Marks the message uid names for deletion under the number it has on this connection; the
// server removes it when the session ends. Throws MessageGone, Pop3Error, net::Error.
void deleteMessage(net::Transfer& transfer, const ServerAccount& account,
                   const QByteArray& uid);

// The words a list shows for a message over the limit, and the message a click on it gets.
QString tooLargeNote(qint64 size);
QString tooLargeMessage(const QString& host, qint64 size, qint64 limit,
                        const QString& settingName);

}  // namespace mail
