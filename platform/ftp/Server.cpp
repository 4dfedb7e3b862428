/*
 * Turns typed text into host, port and TLS choice, rejecting anything beyond scheme, host and
 * port, and writes to the Server only after every check has passed.
 */
#include "platform/ftp/Server.h"

#include <QUrl>

namespace ftp {

QString Server::described() const {
  return port == 21 ? host : QStringLiteral("%1 port %2").arg(host).arg(port);
}

bool parseServer(const QString& typed, Server* server, QString* why) {
  const QString text = typed.trimmed();
  const QString notAServer = QStringLiteral("\"%1\" is not a server name or address.").arg(typed);
  if (text.isEmpty() || text.contains(QLatin1Char('@'))) {
    *why = notAServer;
    return false;
  }
  const bool hasScheme = text.contains(QStringLiteral("://"));
  // Without a scheme, "host:2121" would have "host" read as the scheme, so one is put in front.
  const QUrl url(hasScheme ? text : QStringLiteral("ftp://") + text, QUrl::StrictMode);
  const QString scheme = url.scheme().toLower();
  if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty() ||
      (url.path() != QLatin1String("/") && !url.path().isEmpty()) || url.hasQuery() ||
      url.hasFragment() || (scheme != QLatin1String("ftp") && scheme != QLatin1String("ftps"))) {
    *why = notAServer;
    return false;
  }
  if (url.port() == 0) {
    *why = QStringLiteral("\"%1\" names port 0; a port is a number from 1 to 65535.").arg(typed);
    return false;
  }
  server->host = url.host(QUrl::FullyEncoded);
  // QUrl strips the brackets of an IPv6 address; they return so that "[::1]:21" keeps address and
  // port apart.
  if (server->host.contains(QLatin1Char(':'))) server->host = u'[' + server->host + u']';
  server->port = url.port(21);
  server->tls = scheme == QLatin1String("ftps");
  return true;
}

}  // namespace ftp
