// bench-lan FILE             sends FILE to a receiver it starts, prints "bytes N" and "ms M"
// bench-lan --receive DIR    the receiver: pairs, writes each media resource into DIR
//
// Both sides use the local-network layer as Brontel does: a pairing proven by an access code
// (a random one, handed to the receiver in the environment), the file sent as one resource, the
// receiver writing it in 1 MiB blocks to its place before it acknowledges.
#include <sys/resource.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <cstdio>

#include "brontel/share/TetheringRules.h"
#include "platform/tethering/Tethering.h"

namespace {

namespace rules = brontel::tethering_rules;

const char* const kCodeVariable = "BENCH_LAN_CODE";

// On Linux ru_maxrss is in kilobytes. With RUSAGE_CHILDREN it covers only children that have ended
// and been waited for, so the receiver's figure is meaningful only after waitForFinished().
long maxRssKb(int who) {
  rusage usage{};
  getrusage(who, &usage);
  return usage.ru_maxrss;
}

// The child side of send(). It announces its port and id on standard output, then serves from the
// event loop until the sender's manager shuts down, which is what ends the process.
int receive(const QString& folder) {
  const QString code = qEnvironmentVariable(kCodeVariable);
  tethering::Manager manager(rules::kManagerText, {0, true, 300});
  tethering::AppProfile profile(&manager, rules::kProfilePrefix + QStringLiteral(":bench"),
                                QStringLiteral("a"));
  manager.setPasswordSource([code](const QString&) { return code; });
  manager.setTemporaryFolder(folder);
  profile.setEnabled(true);
  manager.setEnabled(true);
  QObject::connect(&profile, &tethering::AppProfile::resourceReceived,
                   [&](const tethering::ReceivedResource& r) {
                     rules::MediaName name;
                     QString error;
                     // A resource whose description does not parse as media is ignored without a
                     // message.
                     if (!rules::parseMedia(r.description, &name)) return;
                     const QString path = rules::receivedPath(folder, name);
                     if (path.isEmpty() || !rules::writeReceived(r.stream, path, &error))
                       std::fprintf(stderr, "bench-lan: %s\n", qPrintable(error));
                   });
  QObject::connect(&manager, &tethering::Manager::remoteManagerShutdown, qApp,
                   &QCoreApplication::quit);
  // send() splits this line at spaces and expects exactly three parts, so its format and the check
  // there must change together.
  std::printf("ready %u %s\n", manager.tcpPort(), qPrintable(manager.id()));
  // Standard output is a pipe here and therefore block-buffered. Without the flush the line would
  // stay in the buffer while the sender waits for it.
  std::fflush(stdout);
  return QCoreApplication::exec();
}

// Returns 0 when the transfer succeeded and the size on disk matches, 1 when either is wrong, and
// 2 when the run could not be set up.
int send(const QString& source) {
  const qint64 size = QFileInfo(source).size();
  // Made beside the source; the folder and the received file are deleted when this function
  // returns.
  QTemporaryDir target(QFileInfo(source).absolutePath() + QStringLiteral("/bench-lan-XXXXXX"));
  if (!QFileInfo(source).isFile() || !target.isValid()) {
    std::fprintf(stderr, "bench-lan: cannot use %s\n", qPrintable(source));
    return 2;
  }
  // bounded(10000) gives 0 to 9999, and the padding keeps four digits: 42 becomes "0042".
  QString code = QString::number(QRandomGenerator::system()->bounded(10000)).rightJustified(4, u'0');
  QProcess receiver;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QString::fromLatin1(kCodeVariable), code);
  receiver.setProcessEnvironment(env);
  // Errors of the receiver go straight to this process's error output, while its standard output
  // stays piped for the ready line.
  receiver.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  receiver.start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--receive"), target.path()});
  // One read may bring only part of the line, so this repeats until a whole line is there. It
  // gives up when 10 seconds pass without new data or the receiver ends.
  while (!receiver.canReadLine() && receiver.waitForReadyRead(10000)) {
  }
  if (!receiver.canReadLine()) {
    std::fprintf(stderr, "bench-lan: the receiver did not start\n");
    return 2;
  }
  const QStringList ready = QString::fromLatin1(receiver.readLine()).trimmed().split(u' ');
  if (ready.size() != 3 || ready[0] != QLatin1String("ready")) return 2;

  tethering::Manager manager(rules::kManagerText, {0, true, 300});
  tethering::AppProfile profile(&manager, rules::kProfilePrefix + QStringLiteral(":sender"),
                                QStringLiteral("a"));
  manager.setPasswordSource([code](const QString&) { return code; });
  profile.setEnabled(true);
  manager.setEnabled(true);

  int status = 1;
  QElapsedTimer clock;
  const QString name = QFileInfo(source).fileName();
  // Discovery can end more than once. The clock is invalid until started, so it doubles as the
  // "already sent" mark; a round that found no profile is skipped and a later one may send.
  QObject::connect(&manager, &tethering::Manager::endProfilesDiscovery, &profile, [&] {
    if (clock.isValid() || manager.remoteProfiles().isEmpty()) return;
    auto file = std::make_unique<QFile>(source);
    if (!file->open(QIODevice::ReadOnly)) {
      QCoreApplication::exit(2);
      return;
    }
    // Started only now, so launching the receiver, pairing and discovery stay out of the measured
    // time.
    clock.start();
    if (profile.sendStream(manager.remoteProfiles().first(),
                           rules::mediaDescription(source, QStringLiteral("bench")),
                           std::move(file)) == 0)
      QCoreApplication::exit(2);
  });
  QObject::connect(&profile, &tethering::AppProfile::sendFinished,
                   [&](quint64, bool ok, const QString& reason) {
                     // Taken first, before the size lookup and the printing can add to it.
                     const qint64 ms = clock.elapsed();
                     // A missing file has size 0 here, so a non-empty source that never reached
                     // the folder fails the comparison below.
                     const qint64 got = QFileInfo(QDir(target.path()).filePath(name)).size();
                     std::printf("bytes %lld\nms %lld\n", static_cast<long long>(size),
                                 static_cast<long long>(ms));
                     if (!ok) std::fprintf(stderr, "bench-lan: %s\n", qPrintable(reason));
                     if (got != size)
                       std::fprintf(stderr, "bench-lan: received %lld bytes\n",
                                    static_cast<long long>(got));
                     status = ok && got == size ? 0 : 1;
                     QCoreApplication::quit();
                   });
  QObject::connect(&manager, &tethering::Manager::pairingFailed, [&](const QString& reason) {
    std::fprintf(stderr, "bench-lan: pairing failed: %s\n", qPrintable(reason));
    QCoreApplication::exit(2);
  });
  // The address comes from the ready line: ready[1] is the port and ready[2] the receiver's id.
  // The handlers above are connected first so that no signal of the pairing is missed.
  manager.pairManager({ready[2], rules::kManagerText, QHostAddress::LocalHost,
                       static_cast<quint16>(ready[1].toUInt())});
  const int rc = QCoreApplication::exec();
  manager.setEnabled(false);  // says goodbye: the receiver ends
  // Has to come before the memory figures, since the receiver counts under RUSAGE_CHILDREN only
  // once it has been reaped.
  receiver.waitForFinished(30000);
  std::printf("maxrss_kb sender %ld receiver %ld\n", maxRssKb(RUSAGE_SELF),
              maxRssKb(RUSAGE_CHILDREN));
  // The exit(2) calls surface as rc and take precedence. After the plain quit() in the
  // sendFinished handler rc is 0, and status carries the verdict.
  return rc != 0 ? rc : status;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() == 3 && args[1] == QLatin1String("--receive")) return receive(args[2]);
  if (args.size() == 2) return send(args[1]);
  std::fprintf(stderr, "usage: bench-lan FILE | bench-lan --receive DIR\n");
  return 2;
}
