// Runs one distribution headless, as the Distribute tab's OK does, and prints how long it took.
//   bench-distribute copy|zip LIST DEST
// LIST holds one path a line; DEST is a folder (copy) or the archive to write (zip).
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTextStream>

#include <cstdio>

#include "brontel/share/Distribution.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() != 4 || (args[1] != QLatin1String("copy") && args[1] != QLatin1String("zip"))) {
    std::fprintf(stderr, "usage: bench-distribute copy|zip LIST DEST\n");
    return 2;
  }
  QFile listFile(args[2]);
  if (!listFile.open(QIODevice::ReadOnly | QIODevice::Text)) {
    std::fprintf(stderr, "cannot read %s\n", qPrintable(args[2]));
    return 1;
  }
  QStringList paths;
  QTextStream in(&listFile);
  while (!in.atEnd()) {
    const QString line = in.readLine();
    if (!line.isEmpty()) paths << line;
  }
  const auto mode =
      args[1] == QLatin1String("zip") ? brontel::DistributionMode::Zip : brontel::DistributionMode::Copy;
  brontel::DistributionRun run(mode, paths, args[3]);
  QElapsedTimer clock;
  clock.start();
  const brontel::DistributionOutcome r = run.run();
  const qint64 ms = clock.elapsed();
  if (!r.ok) {
    std::fprintf(stderr, "%s\n", qPrintable(r.error));
    return 1;
  }
  std::printf("files %d\nms %lld\n", r.count, static_cast<long long>(ms));
  return 0;
}
