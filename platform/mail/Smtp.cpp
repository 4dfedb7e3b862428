#include "platform/mail/Smtp.h"

#include <QUrl>
#include <cstring>

#include "platform/mail/MailErrors.h"

namespace mail {

namespace {

struct Upload {
  const QByteArray* data;
  qsizetype pos = 0;
};

size_t readUpload(char* buffer, size_t size, size_t count, void* user) {
  auto* u = static_cast<Upload*>(user);
  const qsizetype n = std::min<qsizetype>(qsizetype(size * count), u->data->size() - u->pos);
  std::memcpy(buffer, u->data->constData() + u->pos, size_t(n));
  u->pos += n;
  return size_t(n);
}

QByteArray angleAddress(const QString& address) { return "<" + address.toUtf8() + ">"; }

// What the server said, as far as a failed sign-in needs it.
struct Heard {
  QByteArray offers;    // the ways of signing in its last EHLO offers ("PLAIN LOGIN")
  QByteArray lastLine;  // the last line it answered
};

// libcurl hands every line the server answers to the header callback: the ways of signing in
// that its EHLO offers are kept ("250-AUTH PLAIN LOGIN" gives "PLAIN LOGIN"), and the last line.
size_t keepOffers(char* data, size_t size, size_t count, void* target) {
  auto* heard = static_cast<Heard*>(target);
  const QByteArray line = QByteArray(data, qsizetype(size * count)).trimmed();
  // A greeting (the first, or the one after STARTTLS) comes before a new EHLO: its offers count.
  if (line.startsWith("220")) heard->offers.clear();
  if (line.size() > 9 && line.startsWith("250") && line.mid(4, 5).toUpper() == "AUTH ")
    heard->offers = line.mid(9).left(200);
  if (!line.isEmpty()) heard->lastLine = line.left(200);
  return size * count;
}

}  // namespace

void sendMail(net::Transfer& transfer, const ServerAccount& account, bool signIn,
              const QString& sender, const QStringList& recipients, const QByteArray& message) {
  struct Closer {
    net::Transfer& t;
    ~Closer() { t.close(); }
  } closer{transfer};
  CURL* c = transfer.prepare();
  QUrl url;
  url.setScheme(account.port == 465 ? QStringLiteral("smtps") : QStringLiteral("smtp"));
  url.setHost(account.host);
  url.setPort(account.port);
  const QByteArray address = url.toEncoded();
  curl_easy_setopt(c, CURLOPT_URL, address.constData());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
  if (account.port != 465) curl_easy_setopt(c, CURLOPT_USE_SSL, long(CURLUSESSL_TRY));
  const QByteArray user = account.user.toUtf8();
  const QByteArray password = account.password.toUtf8();
  if (signIn) {
    curl_easy_setopt(c, CURLOPT_USERNAME, user.constData());
    curl_easy_setopt(c, CURLOPT_PASSWORD, password.constData());
  }
  const QByteArray from = angleAddress(sender);
  curl_easy_setopt(c, CURLOPT_MAIL_FROM, from.constData());
  QList<QByteArray> keep;
  curl_slist* rcpts = nullptr;
  for (const QString& r : recipients) {
    keep << angleAddress(r);
    rcpts = curl_slist_append(rcpts, keep.last().constData());
  }
  curl_easy_setopt(c, CURLOPT_MAIL_RCPT, rcpts);
  // libcurl's default stands: every recipient must be accepted, or nothing is sent.
  Upload upload{&message};
  curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
  curl_easy_setopt(c, CURLOPT_READFUNCTION, &readUpload);
  curl_easy_setopt(c, CURLOPT_READDATA, &upload);
  curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, curl_off_t(message.size()));
  Heard heard;
  curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, &keepOffers);
  curl_easy_setopt(c, CURLOPT_HEADERDATA, &heard);
  try {
    transfer.perform();
  } catch (const net::Error& e) {
    curl_slist_free_all(rcpts);
    if (e.stopped()) throw;
    // libcurl ends so without a refusal from the server in two ways: it never asked, since no
    // way the server offers takes a user name and password; or it asked and the server answered
    // neither "signed in" nor "refused". The server refused nothing then, and the user is told
    // which of the two it was.
    if (transfer.lastResult() == CURLE_LOGIN_DENIED && transfer.lastServerReply().isEmpty()) {
      const QString offered = QString::fromLatin1(heard.offers).simplified();
      if (offersPasswordSignIn(offered))
        throw net::Error(signInNotAccepted(account.host, account.port,
                                           QString::fromUtf8(heard.lastLine).simplified(),
                                           QStringLiteral("sending the message")));
      throw net::Error(noUsableSignIn(account.host, account.port, offered,
                                      QStringLiteral("sending the message")));
    }
    throw net::Error(plainMailError(transfer.lastResult(), transfer.lastServerReply(),
                                    account.host, account.port,
                                    QStringLiteral("sending the message")));
  } catch (...) {
    curl_slist_free_all(rcpts);
    throw;
  }
  curl_slist_free_all(rcpts);
}

}  // namespace mail
