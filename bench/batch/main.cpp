// Runs one batch headless, as the distribution window's OK does, and prints how long it took.
//   bench-batch copy|zip|cab LIST LOCATION
// LIST holds one path a line; LOCATION is a folder (copy) or the archive to write (zip, cab).
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTextStream>

#include <cstdio>

#include "platform/archive/CabWrite.h"
#include "platform/archive/ZipWrite.h"
#include "platform/safefile/SafeFile.h"
#include "vardex/transfer/distribute/Batch.h"

using namespace vardex::distribute;

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  const QStringList modes{QStringLiteral("copy"), QStringLiteral("zip"), QStringLiteral("cab")};
  if (args.size() != 4 || !modes.contains(args[1])) {
    std::fprintf(stderr, "usage: bench-batch copy|zip|cab LIST LOCATION\n");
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

  QElapsedTimer clock;
  clock.start();
  int files = 0;
  if (args[1] == QLatin1String("copy")) {
    QList<Entry> entries;
    for (const QString& p : paths) entries.append({p, imageForPath(p)});
    safefile::FileOps ops;
    Batch batch(Mode::Copy, entries, args[3], ops);
    // The window keeps each line; so does the bench.
    QStringList lines;
    const BatchResult r = batch.run({[&lines](const LogEntry& e) { lines << e.text; }, {}});
    if (r.count != paths.size()) {
      std::fprintf(stderr, "copied %d of %lld\n", r.count, static_cast<long long>(paths.size()));
      return 1;
    }
    files = r.count;
  } else {
    const archive::ArchiveWriteResult r = args[1] == QLatin1String("zip")
                                              ? archive::writeZip(paths, args[3])
                                              : archive::writeCab(paths, args[3]);
    if (!r.ok) {
      std::fprintf(stderr, "%s\n", qPrintable(r.error));
      return 1;
    }
    files = r.added;
  }
  std::printf("files %d\nms %lld\n", files, static_cast<long long>(clock.elapsed()));
  return 0;
}
