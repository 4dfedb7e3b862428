#pragma once
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include "platform/curl/Transfer.h"

namespace mail {

// Where a mailbox or an outgoing server is and who signs in. The password stays in memory only.
struct ServerAccount {
  QString host;
  int port = 0;
  QString user;
  QString password;
};

// POP3 on a session's handle, for use inside a net::Session job. TLS from the first byte on
// port 995; elsewhere STLS when the server offers it, plain text only when it does not. The
// connection stays open between calls; Transfer::close() ends it with QUIT, which is when the
// server removes the messages marked by remove().
class Pop3 {
 public:
  Pop3(net::Transfer& transfer, const ServerAccount& account);

  int count();                  // messages in the mailbox (LIST)
  int stat();                   // messages in the mailbox (STAT: one line, no listing)
  void noop();                  // NOOP: signs in when not connected, checks the connection
  // UIDL: every message's unique id, in server order (index 0 is message 1). Messages marked
  // by remove() are left out by the server, so map ids with numberOf(), never by position.
  QList<QPair<int, QByteArray>> uidls();
  QByteArray headers(int n);    // TOP n 0
  QByteArray retrieve(int n);   // RETR n
  void remove(int n);           // DELE n

  // The message number carrying uid in a UIDL answer; 0 when the server has it no more.
  static int numberOf(const QList<QPair<int, QByteArray>>& uidls, const QByteArray& uid);

 private:
  // statusLine: when given, receives the server's last "+OK" line of the command.
  QByteArray run(const QString& path, const char* command, bool noBody,
                 QByteArray* statusLine = nullptr);

  net::Transfer& transfer_;
  ServerAccount account_;
};

}  // namespace mail
