// bench-vardex-pop3 HOST PORT USER PASS [--ca FILE]: one account listed as the classic
// e-mail window lists it (NOOP, STAT, UIDL, TOP n 0 for every message, node texts made), on
// the window's session thread, without a window.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>

#include "bench/mail/RunJob.h"
#include "platform/curl/Session.h"
#include "vardex/transfer/mail/MailReceive.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList a = app.arguments();
  if (a.size() < 5) {
    std::fprintf(stderr, "usage: bench-vardex-pop3 HOST PORT USER PASS [--ca FILE]\n");
    return 2;
  }
  const mail::ServerAccount account{a[1], a[2].toInt(), a[3], a[4]};
  net::Session session(QStringLiteral("bench vardex pop3"));
  if (a.size() >= 7 && a[5] == QLatin1String("--ca")) session.setTls({a[6]});
  int listed = 0;
  qsizetype textBytes = 0;
  QElapsedTimer clock;
  clock.start();
  const bool ok = bench::runJob(session, "bench-vardex-pop3", [&](net::Transfer& t) {
    vardex::mail::listMailbox(t, account, [&](const vardex::mail::ListedMessage& m) {
      ++listed;
      textBytes += m.text.size();
    });
    t.close();
  });
  if (!ok) return 1;
  std::printf("listed %d\nms %lld\n", listed, static_cast<long long>(clock.elapsed()));
  return textBytes > 0 || listed == 0 ? 0 : 1;
}
