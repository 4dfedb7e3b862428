#pragma once
#include <QByteArray>
#include <QStringList>

#include "platform/mail/Pop3.h"

namespace mail {

// SMTP on a session's handle, for use inside a net::Session job: TLS from the first byte on
// port 465, elsewhere STARTTLS when offered. With signIn, libcurl picks PLAIN or LOGIN from
// what the server offers; without, no AUTH is sent. One RCPT per recipient; the connection is
// closed afterwards whatever happened.
void sendMail(net::Transfer& transfer, const ServerAccount& account, bool signIn,
              const QString& sender, const QStringList& recipients, const QByteArray& message);

}  // namespace mail
