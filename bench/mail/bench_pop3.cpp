// bench-pop3 HOST PORT USER PASS N [--ca FILE]: the newest N messages' headers through
// platform/mail on one connection, as the e-mail page's Receive fetches them.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>

#include "bench/mail/RunJob.h"
#include "platform/curl/Session.h"
#include "platform/mail/Message.h"
#include "platform/mail/Pop3.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList a = app.arguments();
  if (a.size() < 6) {
    std::fprintf(stderr, "usage: bench-pop3 HOST PORT USER PASS N [--ca FILE]\n");
    return 2;
  }
  const mail::ServerAccount account{a[1], a[2].toInt(), a[3], a[4]};
  const int n = a[5].toInt();
  net::Session session(QStringLiteral("bench pop3"));
  if (a.size() >= 8 && a[6] == QLatin1String("--ca")) session.setTls({a[7]});
  int listed = 0;
  QElapsedTimer clock;
  clock.start();
  const bool ok = bench::runJob(session, "bench-pop3", [&](net::Transfer& t) {
    mail::Pop3 pop(t, account);
    const int count = pop.count();
    for (int m = std::max(1, count - n + 1); m <= count; ++m) {
      if (!mail::parseMessage(pop.headers(m)).subject.isNull()) ++listed;
    }
    t.close();
  });
  if (!ok) return 1;
  std::printf("listed %d\nms %lld\n", listed, static_cast<long long>(clock.elapsed()));
  return 0;
}
