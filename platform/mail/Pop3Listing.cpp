/*
 * Works on whole mailboxes on top of Pop3. A listing joins sizes, unique ids and headers into one
 * record per message and hands it to a callback; fetching and deleting start from a unique id and
 * first look up its present number, since numbers hold for one connection only. While listing,
 * trouble with one message's headers ends up in its record, whereas a failure of the connection
 * goes to the caller.
 */
#include "platform/mail/Pop3Listing.h"

#include <QTemporaryFile>

#include "platform/mail/MailErrors.h"

namespace mail {

int listMailbox(net::Transfer& transfer, const ServerAccount& account, const Pop3Limits& limits,
                int newest, const std::function<void(const ListedMessage&)>& listed) {
  Pop3 pop(transfer, account, limits);
  const QList<QPair<int, qint64>> sizes = pop.sizes();
  const int count = int(sizes.size());
  // An empty mailbox needs neither UIDL nor CAPA.
  if (count == 0) return 0;
  const QList<QPair<int, QByteArray>> uids = pop.uidls();
  const QList<QByteArray> names = Pop3::distinctNames(uids);
  const bool top = pop.offersTop();
  // With 10 messages and newest 3, first is 7 and indices 7 to 9 are listed; a newest above count
  // starts at 0.
  const int first = newest > 0 ? std::max(0, count - newest) : 0;
  for (int i = first; i < count; ++i) {
    ListedMessage m;
    m.number = sizes[i].first;
    m.size = sizes[i].second;
    // Matched by number, not position, because either answer may lack lines. A message without a
    // match keeps an empty uid, which currentNumber() answers with MessageGone.
    for (int u = 0; u < uids.size(); ++u)
      if (uids[u].first == m.number) m.uid = names[u];
    // Must come before the limit test: the marker is -1 and would pass there as a small message.
    if (m.size == Pop3::kUnreadableSize) {
      m.state = ListedMessage::State::Failed;
      m.problem = QStringLiteral("Mail server \"%1\" lists message %2 with a size that cannot "
                                 "be read, so it may be damaged on the server.")
                      .arg(account.host)
                      .arg(m.number);
    } else if (m.size > limits.messageBytes) {
      m.state = ListedMessage::State::TooLarge;
      m.problem = tooLargeNote(m.size);
    }
    if (m.state == ListedMessage::State::Failed) {
      // Marked already; its headers are read when the user asks for the message.
    } else if (!top) {
      // A note on the size, set above, takes precedence.
      if (m.problem.isEmpty())
        m.problem = QStringLiteral("the server gives no headers before a message is fetched");
    } else {
      try {
        m.headers = parseMessage(pop.headers(m.number));
      } catch (const Pop3Error& e) {
        if (!e.perMessage()) throw;
        // This also replaces TooLarge, and the size note gives way to the header problem.
        m.state = ListedMessage::State::Failed;
        m.headers = Message();
        m.problem = e.message();
      }
    }
    listed(m);
  }
  // The whole mailbox, even when newest shortened the listing.
  return count;
}

namespace {

// Asks for a new UIDL answer on each call; an empty uid is turned away without asking the server.
int currentNumber(Pop3& pop, const QByteArray& uid) {
  const int n = uid.isEmpty() ? 0 : Pop3::numberOf(pop.uidls(), uid);
  if (n == 0) throw MessageGone();
  return n;
}

}  // namespace

Message fetchMessage(net::Transfer& transfer, const ServerAccount& account,
                     const Pop3Limits& limits, const QByteArray& uid) {
  Pop3 pop(transfer, account, limits);
  const int n = currentNumber(pop, uid);
  QTemporaryFile file;
  if (!file.open())
    throw Pop3Error(QStringLiteral("A message from mail server \"%1\" could not be fetched: no "
                                   "temporary file could be made (%2).")
                        .arg(account.host, file.errorString()),
                    true);
  pop.retrieveTo(n, file);
  file.flush();
  // Writing left the position at the end, where readAll() would return nothing.
  file.seek(0);
  return parseMessage(file.readAll());  // at most the limit
}

void deleteMessage(net::Transfer& transfer, const ServerAccount& account,
                   const QByteArray& uid) {
  // The default limits will do, as no message is fetched here.
  Pop3 pop(transfer, account);
  pop.remove(currentNumber(pop, uid));
}

QString tooLargeNote(qint64 size) {
  return QStringLiteral("%1, larger than the message limit: not fetched").arg(sizeText(size));
}

// limit is in bytes; the shift gives whole MiB, so 67108864 shows as 64.
QString tooLargeMessage(const QString& host, qint64 size, qint64 limit,
                        const QString& settingName) {
  return QStringLiteral("This message on mail server \"%1\" is %2, larger than the limit of %3 "
                        "MiB, so it is not fetched. The limit is the setting %4 in "
                        "\"Secrets.ini\".")
      .arg(host, sizeText(size))
      .arg(limit >> 20)
      .arg(settingName);
}

}  // namespace mail
