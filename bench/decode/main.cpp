// bench-decode CLIP [--threads N]
//   Decodes and converts every picture of CLIP through the engine (no display, no clock, no
//   sound) and prints "frames N" and "fps F".
// bench-decode --play CLIP [--seconds S]
//   Plays CLIP at normal speed (sound through SDL's driver of the environment, pictures taken by
//   the presenter as a view would) and prints the processor time used per second of playback
//   as "cores C".
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <cstdio>
#include <sys/resource.h>

#include "platform/media/Player.h"
#include "platform/media/Session.h"

namespace {

double cpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_utime.tv_sec + u.ru_utime.tv_usec / 1e6 + u.ru_stime.tv_sec + u.ru_stime.tv_usec / 1e6;
}

int decodeAll(const QString& path, int threads) {
  media::SessionConfig config;
  config.source = path;
  config.decoderThreads = threads;
  QString error;
  QElapsedTimer wall;
  wall.start();
  auto session = media::Session::open(config, &error);
  if (!session || !session->hasVideo()) {
    std::fprintf(stderr, "bench-decode: %s\n", qPrintable(error.isEmpty() ? "no video" : error));
    return 1;
  }
  session->start(1);
  long frames = 0;
  media::VideoFrame f;
  while (session->frames().waitFront(&f, 10000)) {
    session->frames().popFront();
    if (f.endOfStream) break;
    if (f.image.isNull()) return 1;
    ++frames;
  }
  const double seconds = wall.nsecsElapsed() / 1e9;
  std::printf("frames %ld\nfps %.1f\nseconds %.3f\n", frames, frames / seconds, seconds);
  return 0;
}

int play(const QString& path, double seconds) {
  media::Player player;
  if (!player.open(path)) {
    std::fprintf(stderr, "bench-decode: %s\n", qPrintable(player.lastError()));
    return 1;
  }
  long shown = 0;
  QObject::connect(&player, &media::Player::frameChanged, [&] { ++shown; });
  const double cpu0 = cpuSeconds();
  QElapsedTimer wall;
  wall.start();
  QObject::connect(&player, &media::Player::finished, qApp, &QCoreApplication::quit);
  QTimer::singleShot(int(seconds * 1000), qApp, &QCoreApplication::quit);
  QCoreApplication::exec();
  const double elapsed = wall.nsecsElapsed() / 1e9;
  std::printf("played %.2f s\nshown %ld\nposition %.2f\ncores %.2f\n", elapsed, shown,
              player.position(), (cpuSeconds() - cpu0) / elapsed);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments().mid(1);
  QString clip;
  bool playMode = false;
  int threads = 0;
  double seconds = 20;
  for (int i = 0; i < args.size(); ++i) {
    if (args[i] == "--play") playMode = true;
    else if (args[i] == "--threads" && i + 1 < args.size()) threads = args[++i].toInt();
    else if (args[i] == "--seconds" && i + 1 < args.size()) seconds = args[++i].toDouble();
    else clip = args[i];
  }
  if (clip.isEmpty()) {
    std::fprintf(stderr, "usage: bench-decode CLIP [--threads N] | --play CLIP [--seconds S]\n");
    return 2;
  }
  return playMode ? play(clip, seconds) : decodeAll(clip, threads);
}
