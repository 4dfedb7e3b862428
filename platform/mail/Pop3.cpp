#include "platform/mail/Pop3.h"

#include <QUrl>

namespace mail {

Pop3::Pop3(net::Transfer& transfer, const ServerAccount& account)
    : transfer_(transfer), account_(account) {}

namespace {

// libcurl hands every line the server answers outside a listing to the header callback (the
// greeting and the sign-in as well on a new connection); the command's own is the last "+OK".
size_t keepStatus(char* data, size_t size, size_t count, void* target) {
  const QByteArray line = QByteArray(data, qsizetype(size * count)).trimmed();
  if (line.startsWith("+OK")) *static_cast<QByteArray*>(target) = line;
  return size * count;
}

}  // namespace

QByteArray Pop3::run(const QString& path, const char* command, bool noBody,
                     QByteArray* statusLine) {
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
  if (statusLine) {
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, &keepStatus);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, statusLine);
  }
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

int Pop3::stat() {
  QByteArray line;
  run(QString(), "STAT", true, &line);
  // "+OK count size"
  const QList<QByteArray> words = line.simplified().split(' ');
  bool ok = false;
  const int n = words.size() >= 2 ? words[1].toInt(&ok) : 0;
  if (!ok) throw net::Error(QStringLiteral("The POP3 server's STAT answer cannot be read: %1")
                                .arg(QString::fromLatin1(line.left(80))));
  return n;
}

void Pop3::noop() { run(QString(), "NOOP", true); }

QList<QPair<int, QByteArray>> Pop3::uidls() {
  QList<QPair<int, QByteArray>> out;
  for (const QByteArray& line : run(QString(), "UIDL", false).split('\n')) {
    const QList<QByteArray> words = line.simplified().split(' ');
    bool ok = false;
    const int n = words.size() == 2 ? words[0].toInt(&ok) : 0;
    if (ok && n > 0) out.append({n, words[1]});
  }
  return out;
}

int Pop3::numberOf(const QList<QPair<int, QByteArray>>& uidls, const QByteArray& uid) {
  for (const auto& [n, id] : uidls)
    if (id == uid) return n;
  return 0;
}

QByteArray Pop3::headers(int n) { return run(QString::number(n) + QStringLiteral(" 0"), "TOP", false); }

QByteArray Pop3::retrieve(int n) { return run(QString::number(n), nullptr, false); }

void Pop3::remove(int n) { run(QString::number(n), "DELE", true); }

}  // namespace mail
