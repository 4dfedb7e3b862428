#pragma once
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include "platform/curl/Transfer.h"

class QIODevice;

namespace mail {

// Where a mailbox or an outgoing server is and who signs in. The password stays in memory only.
struct ServerAccount {
  QString host;
  int port = 0;
  QString user;
  QString password;
};

// What a mailbox may cost us. A server decides what it sends; these bound what we take.
struct Pop3Limits {
  static constexpr qint64 kDefaultMessageMiB = 64;
  qint64 messageBytes = kDefaultMessageMiB << 20;  // most of one message fetched (RETR)
  qint64 headerBytes = 1 << 20;                   // most of one message's headers (TOP n 0)
  qint64 listingBytes = 16 << 20;                 // most of a LIST, UIDL or CAPA answer
  int stallSeconds = 60;   // a server silent this long has stopped answering
  int headerSeconds = 120; // most one TOP may take, however slowly the server drips
};
// The message limit from a "Secrets.ini" value in MiB; empty or unreadable: the default.
qint64 messageLimitFromMiB(const QString& text);

// A failed POP3 step, told in plain words that name the server. tooLong: the server sent more
// than the limit allowed (the connection was dropped); perMessage: the failure concerns one
// message, and the mailbox can still be read.
class Pop3Error : public net::Error {
 public:
  Pop3Error(const QString& message, bool perMessage, bool tooLong = false)
      : net::Error(message), perMessage_(perMessage), tooLong_(tooLong) {}
  bool perMessage() const { return perMessage_; }
  bool tooLong() const { return tooLong_; }

 private:
  bool perMessage_;
  bool tooLong_;
};

// POP3 on a session's handle, for use inside a net::Session job. TLS from the first byte on
// port 995; elsewhere STLS when the server offers it, plain text only when it does not. The
// connection stays open between calls; Transfer::close() ends it with QUIT, which is when the
// server removes the messages marked by remove(). A request that fails midway drops its
// connection without QUIT, so nothing marked is removed then; the next call signs in afresh.
// Every failure is thrown as Pop3Error in plain words; Stop as net::Error with stopped().
class Pop3 {
 public:
  Pop3(net::Transfer& transfer, const ServerAccount& account, const Pop3Limits& limits = {});

  int count();                  // messages in the mailbox (LIST)
  // LIST: every message's number and size in bytes, in server order; a size the server gave
  // as something no size can be (negative, not a number) is kUnreadableSize.
  static constexpr qint64 kUnreadableSize = -1;
  QList<QPair<int, qint64>> sizes();
  int stat();                   // messages in the mailbox (STAT: one line, no listing)
  void noop();                  // NOOP: signs in when not connected, checks the connection
  // Whether the server says it answers TOP (CAPA); a server without CAPA is taken at its word
  // when TOP is tried.
  bool offersTop();
  // UIDL: every message's unique id, in server order (index 0 is message 1). Messages marked
  // by remove() are left out by the server, so map ids with numberOf(), never by position.
  QList<QPair<int, QByteArray>> uidls();
  QByteArray headers(int n);    // TOP n 0, at most limits.headerBytes
  QByteArray retrieve(int n);   // RETR n into memory, at most limits.messageBytes
  // RETR n written to out as it arrives, at most limits.messageBytes.
  void retrieveTo(int n, QIODevice& out);
  void remove(int n);           // DELE n

  // The message number carrying uid in a UIDL answer; 0 when the server has it no more. uid
  // may be a name from distinctNames().
  static int numberOf(const QList<QPair<int, QByteArray>>& uidls, const QByteArray& uid);
  // A name for each message of a UIDL answer that no other message shares: its uid, or for a
  // server that gives one uid to several messages, "uid 2", "uid 3", ... for the later ones.
  static QList<QByteArray> distinctNames(const QList<QPair<int, QByteArray>>& uidls);

  // A failed step's plain words, from how libcurl ended it and what the server said.
  static Pop3Error explain(const net::Transfer& transfer, const ServerAccount& account,
                           const QString& what);

 private:
  struct Sink;
  // statusLine: when given, receives the server's last "+OK" line of the command.
  QByteArray run(const QString& path, const char* command, bool noBody, const QString& what,
                 qint64 limit, QByteArray* statusLine = nullptr, QIODevice* out = nullptr,
                 int totalSeconds = 0);

  net::Transfer& transfer_;
  ServerAccount account_;
  Pop3Limits limits_;
};

}  // namespace mail
