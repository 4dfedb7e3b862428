#include "platform/mail/Pop3.h"

#include <QUrl>

namespace mail {

Pop3::Pop3(net::Transfer& transfer, const ServerAccount& account)
    : transfer_(transfer), account_(account) {}

QByteArray Pop3::run(const QString& path, const char* command, bool noBody) {
  CURL* c = transfer_.prepare();
  QUrl url;
  url.setScheme(account_.port == 995 ? QStringLiteral("pop3s") : QStringLiteral("pop3"));
  url.setHost(account_.host);
  url.setPort(account_.port);
  url.setPath(QStringLiteral("/") + path);
  const QByteArray address = url.toEncoded();
  const QByteArray user = account_.user.toUtf8();
  const QByteArray password = account_.password.toUtf8();
  curl_easy_setopt(c, CURLOPT_URL, address.constData());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "pop3,pop3s");
  curl_easy_setopt(c, CURLOPT_USERNAME, user.constData());
  curl_easy_setopt(c, CURLOPT_PASSWORD, password.constData());
  if (account_.port != 995) curl_easy_setopt(c, CURLOPT_USE_SSL, long(CURLUSESSL_TRY));
  if (command) curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, command);
  if (noBody) curl_easy_setopt(c, CURLOPT_NOBODY, 1L);
  QByteArray body;
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &net::Transfer::appendTo);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &body);
  transfer_.perform();
  return body;
}

int Pop3::count() {
  // LIST answers one line per message; libcurl hands STAT's one-line answer to nobody.
  const QByteArray list = run(QString(), nullptr, false);
  int n = 0;
  for (const QByteArray& line : list.split('\n'))
    if (!line.trimmed().isEmpty()) ++n;
  return n;
}

QByteArray Pop3::headers(int n) { return run(QString::number(n) + QStringLiteral(" 0"), "TOP", false); }

QByteArray Pop3::retrieve(int n) { return run(QString::number(n), nullptr, false); }

void Pop3::remove(int n) { run(QString::number(n), "DELE", true); }

}  // namespace mail
