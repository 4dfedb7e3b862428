// bench-ftp HOST USER PASS FILE
// Uploads FILE into the user's home through platform/ftp, downloads it again beside FILE, checks
// that the copy is byte-identical and prints "bytes N", "upload ms U", "download ms D".
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

#include "platform/ftp/Client.h"

namespace {

// Makes a callback-style client call block: start receives a callback that stores the result and
// quits a local event loop. The callback has to come from that loop, after start has returned,
// because a quit() before exec() has no effect and the wait would not end.
ftp::Result wait(std::function<void(ftp::Client::Done)> start) {
  QEventLoop loop;
  ftp::Result out;
  start([&](const ftp::Result& r) {
    out = r;
    loop.quit();
  });
  loop.exec();
  return out;
}

// A file that cannot be opened counts as different. Sizes are compared first, so the loop reads
// both files in step, 1 MiB (1 << 20 bytes) at a time, without holding either whole. Two empty
// files are equal.
bool sameBytes(const QString& a, const QString& b) {
  QFile fa(a), fb(b);
  if (!fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly) || fa.size() != fb.size()) return false;
  while (!fa.atEnd())
    if (fa.read(1 << 20) != fb.read(1 << 20)) return false;
  return true;
}

int fail(const char* step, const ftp::Result& r) {
  std::fprintf(stderr, "bench-ftp: %s failed: %s\n", step, qPrintable(r.error));
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc != 5) {
    std::fprintf(stderr, "usage: bench-ftp HOST USER PASS FILE\n");
    return 2;
  }
  const QString file = QString::fromLocal8Bit(argv[4]);
  const QString name = QFileInfo(file).fileName();
  const QString copy = file + ".copy";
  QFile::remove(copy);

  ftp::Client client;
  ftp::Result r = wait([&](auto done) {
    client.connectTo({QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]),
                      QString::fromLocal8Bit(argv[3])},
                     done);
  });
  if (!r.ok) return fail("login", r);
  // The result is dropped on purpose: on a first run there is nothing to delete, and that failure
  // must not end the benchmark.
  wait([&](auto done) { client.remove(name, done); });  // a file left by an earlier run

  QElapsedTimer timer;
  timer.start();
  r = wait([&](auto done) { client.put(file, name, done); });
  const qint64 up = timer.elapsed();
  if (!r.ok) return fail("upload", r);
  // Restarted so that the download figure does not include the upload.
  timer.restart();
  r = wait([&](auto done) { client.get(name, copy, done); });
  const qint64 down = timer.elapsed();
  if (!r.ok) return fail("download", r);
  wait([&](auto done) { client.quit(done); });

  const bool same = sameBytes(file, copy);
  // Removed before the verdict is acted on, so a mismatch leaves no copy behind either.
  QFile::remove(copy);
  if (!same) {
    std::fprintf(stderr, "bench-ftp: the downloaded copy differs from %s\n", qPrintable(file));
    return 1;
  }
  std::printf("bytes %lld\nupload ms %lld\ndownload ms %lld\n", QFileInfo(file).size(), up, down);
  return 0;
}
