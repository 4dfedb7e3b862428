// bench-smtp HOST PORT FILE [--save MSG] [--ca FILE]: builds one message with FILE attached
// (uuencoded in the text, as the e-mail page sends it) and sends it without signing in.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

#include "bench/mail/RunJob.h"
#include "platform/curl/Session.h"
#include "platform/mail/Message.h"
#include "platform/mail/Smtp.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList a = app.arguments();
  if (a.size() < 4) {
    std::fprintf(stderr, "usage: bench-smtp HOST PORT FILE [--save MSG] [--ca FILE]\n");
    return 2;
  }
  QString save, ca;
  // Options are read as flag and value pairs from index 4. With "--save out.txt" a.size() is 6, so
  // i = 4 reads a[4] and a[5]. A last flag without a value is not looked at, and unknown flags are
  // passed over.
  for (int i = 4; i + 1 < a.size(); i += 2) {
    if (a[i] == QLatin1String("--save")) save = a[i + 1];
    if (a[i] == QLatin1String("--ca")) ca = a[i + 1];
  }
  const mail::ServerAccount account{a[1], a[2].toInt(), QString(), QString()};
  net::Session session(QStringLiteral("bench smtp"));
  if (!ca.isEmpty()) session.setTls({ca});
  qint64 bytes = 0;
  qint64 built = 0;
  QElapsedTimer clock;
  clock.start();
  const QString file = a[3];
  // The job fills bytes and built through references to locals of main. That holds because runJob
  // returns only once the job has ended.
  const bool ok = bench::runJob(session, "bench-smtp", [&](net::Transfer& t) {
    QFile in(file);
    // Throwing leaves the job before anything is built or sent.
    if (!in.open(QIODevice::ReadOnly)) throw net::Error(QStringLiteral("cannot read ") + file);
    mail::Message m;
    m.from = QStringLiteral("bench@example.org");
    m.replyTo = m.from;
    m.to = {QStringLiteral("bench-rcpt@example.org")};
    m.subject = QStringLiteral("bench");
    m.text = QStringLiteral("A file for you.");
    m.attachments = {{QFileInfo(file).fileName(), in.readAll(), file, false}};
    const QByteArray message = mail::buildMessage(m);
    // The size reported is that of the finished message, headers and encoded attachment included,
    // not that of FILE.
    bytes = message.size();
    if (!save.isEmpty()) {
      QFile out(save);
      if (out.open(QIODevice::WriteOnly)) out.write(message);
    }
    // Counted from the clock's start, so it includes reading FILE and, with --save, writing the
    // copy.
    built = clock.elapsed();
    mail::sendMail(t, account, false, m.from, m.to, message);
  });
  if (!ok) return 1;
  std::printf("bytes %lld\nms %lld\nbuild ms %lld\n", static_cast<long long>(bytes),
              static_cast<long long>(clock.elapsed()), static_cast<long long>(built));
  return 0;
}
