/*
 * Turns libcurl result codes and server replies into the sentences a user reads, and sorts the
 * codes for callers that must decide how to go on. The message builders share one pattern, server
 * name, failed step, then cause, and take the server's name from one helper so that it reads the
 * same everywhere. Nothing here keeps state or talks to a server.
 */
#include "platform/mail/MailErrors.h"

namespace mail {

namespace {

// A port of 0 or less means it is not known and is left out: "mail.x" with 995 gives "mail.x" in
// quotes followed by (port 995), with 0 the quoted name alone.
QString serverName(const QString& host, int port) {
  if (host.trimmed().isEmpty()) return QStringLiteral("(no server set up)");
  return port > 0 ? QStringLiteral("\"%1\" (port %2)").arg(host).arg(port)
                  : QStringLiteral("\"%1\"").arg(host);
}

// Each text completes a sentence that ends in "failed: ", hence the small first letter and the
// full stop. A code without a case still yields a usable sentence with its number.
QString reason(CURLcode code, const QString& host) {
  switch (code) {
    case CURLE_URL_MALFORMAT:
      return host.trimmed().isEmpty()
                 ? QStringLiteral("no server name is set up for this account.")
                 : QStringLiteral("the server name is not a valid name.");
    case CURLE_COULDNT_RESOLVE_HOST:
      return QStringLiteral("no server of that name could be found.");
    case CURLE_COULDNT_CONNECT:
      return QStringLiteral("the server did not accept a connection (wrong server or port, or "
                            "it is not running).");
    case CURLE_OPERATION_TIMEDOUT:
      return QStringLiteral("the server stopped answering.");
    case CURLE_LOGIN_DENIED:
      return QStringLiteral("the server refused the user name or the password.");
    case CURLE_PEER_FAILED_VERIFICATION:
      return QStringLiteral("the server's certificate could not be verified, so nothing was "
                            "sent to it.");
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_USE_SSL_FAILED:
      return QStringLiteral("a secure connection could not be set up.");
    case CURLE_WRITE_ERROR:
      return QStringLiteral("what the server sent could not be stored.");
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_GOT_NOTHING:
      return QStringLiteral("the connection was broken.");
    case CURLE_WEIRD_SERVER_REPLY:
      return QStringLiteral("the server answered something that is not mail protocol.");
    case CURLE_REMOTE_ACCESS_DENIED:
      return QStringLiteral("the server refused access.");
    default:
      return QStringLiteral("the request failed (error %1).").arg(int(code));
  }
}

}  // namespace

QString plainMailError(CURLcode code, const QString& serverReply, const QString& host, int port,
                       const QString& what) {
  QString text = QStringLiteral("Mail server %1: %2 failed: ").arg(serverName(host, port), what);
  // A refusal line says more than any code; "-ERR" and the SMTP number are protocol noise.
  QString said = serverReply.trimmed();
  // "-ERR no such message" becomes "no such message", and "550 no such user" becomes "no such
  // user". The size test comes first because it keeps the index 3 within the text. A continuation
  // line such as "550-more" has no blank there and stays whole.
  if (said.startsWith(QLatin1String("-ERR"))) said = said.mid(4).trimmed();
  else if (said.size() > 4 && said[0].isDigit() && said[3] == u' ') said = said.mid(4).trimmed();
  // For these codes the cause is the code itself, so a leftover reply must not be presented as the
  // refusal. For others, such as a refused recipient, the server's words replace the general text.
  if (code == CURLE_LOGIN_DENIED || said.isEmpty() || code == CURLE_COULDNT_CONNECT ||
      code == CURLE_COULDNT_RESOLVE_HOST || code == CURLE_PEER_FAILED_VERIFICATION)
    text += reason(code, host);
  else
    text += QStringLiteral("the server refused: ") + said;
  // A refused sign-in gets both: the plain cause first, then the server's own words, which may
  // name a reason such as a locked account.
  if (code == CURLE_LOGIN_DENIED && !said.isEmpty())
    text += QStringLiteral(" It said: ") + said;
  return text;
}

QString noUsableSignIn(const QString& host, int port, const QString& offered, const QString& what) {
  // All values go into one arg call, which fills the places in a single pass. The list comes from
  // the server, and a "%1" inside it is therefore left as text.
  return QStringLiteral("Mail server %1: %2 failed: the server offers no way of signing in that "
                        "works with a user name and password (it offers %3), so nothing was "
                        "sent.")
      .arg(serverName(host, port), what,
           offered.isEmpty() ? QStringLiteral("none") : offered);
}

QString signInNotAccepted(const QString& host, int port, const QString& answer, const QString& what) {
  // The answer is cut to 200 characters, so a long server line cannot swamp the message.
  const QString heard = answer.isEmpty()
                            ? QStringLiteral("it gave no answer to the user name and password")
                            : QStringLiteral("it answered \"%1\" instead of accepting it").arg(answer.left(200));
  return QStringLiteral("Mail server %1: %2 failed: the server did not accept the sign-in (%3), "
                        "so nothing was sent.")
      .arg(serverName(host, port), what, heard);
}

// Compares whole words without regard to case: "plain xoauth2" gives true, "XOAUTH2" alone or an
// empty list gives false.
bool offersPasswordSignIn(const QString& offered) {
  static const QStringList kPasswordWays = {"PLAIN", "LOGIN", "CRAM-MD5", "DIGEST-MD5", "NTLM"};
  for (const QString& way : offered.toUpper().split(u' ', Qt::SkipEmptyParts))
    if (kPasswordWays.contains(way)) return true;
  return false;
}

// Timeouts and broken transfers are left out on purpose of the rule: they give false, since the
// same request may work on a new connection.
bool connectionFailure(CURLcode code) {
  switch (code) {
    case CURLE_URL_MALFORMAT:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_LOGIN_DENIED:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_USE_SSL_FAILED:
    case CURLE_UNSUPPORTED_PROTOCOL:
      return true;
    default:
      return false;
  }
}

// These three codes are a subset of those in connectionFailure. A refused password or certificate
// is not among them, because a server did answer.
bool serverUnreachable(CURLcode code) {
  return code == CURLE_URL_MALFORMAT || code == CURLE_COULDNT_RESOLVE_HOST ||
         code == CURLE_COULDNT_CONNECT;
}

// Units are decimal. Kilobytes are rounded to the nearest whole: 1499 gives "1 KB", 1500 gives "2
// KB". The megabyte test comes first and looks at the unrounded size, so 999999 reads "1000 KB".
QString sizeText(qint64 bytes) {
  if (bytes >= 1000 * 1000) return QStringLiteral("%1 MB").arg(double(bytes) / 1e6, 0, 'f', 1);
  if (bytes >= 1000) return QStringLiteral("%1 KB").arg((bytes + 500) / 1000);
  return QStringLiteral("%1 bytes").arg(bytes);
}

}  // namespace mail
