// bench-catalog ROOT FILE.sdb   builds a catalog of every file under ROOT (sub-folders on) into
//                               FILE.sdb with the program's own build code, and prints the rows
//                               added, the walk and database times and the peak memory.
// bench-catalog --window ROOT   the same build started from the real windows (window.cpp, the
//                               program bench-catalog-window beside this one).
#include <unistd.h>

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QTextStream>

#include "vardex/catalog/CatalogBuilder.h"
#include "vardex/catalog/CatalogKeys.h"
#include "vardex/catalog/CatalogTypes.h"

using namespace vardex::catalog;

int main(int argc, char** argv) {
  if (argc == 3 && QByteArray(argv[1]) == "--window") {
    const QByteArray self = QFile::encodeName(QFile::symLinkTarget(QStringLiteral("/proc/self/exe")));
    const QByteArray window = self.left(self.lastIndexOf('/') + 1) + "bench-catalog-window";
    char* const windowArgs[] = {const_cast<char*>(window.constData()), argv[2], nullptr};
    ::execv(window.constData(), windowArgs);
    QTextStream(stderr) << "cannot start " << window << "\n";
    return 1;
  }
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments().mid(1);
  QTextStream out(stdout);
  QTextStream err(stderr);
  if (args.size() != 2) {
    err << "usage: bench-catalog ROOT FILE.sdb\n";
    return 2;
  }
  QElapsedTimer total;
  total.start();
  QFile::remove(args[1]);
  QString error;
  if (!TCatalogDB::create(args[1], &error)) {
    err << "cannot create " << args[1] << ": " << error << "\n";
    return 1;
  }
  BuildRequest request;
  request.databasePath = args[1];
  request.header = {QStringLiteral("bench"), QStringLiteral("bench catalog"),
                 QStringLiteral("All Files (*.*)"), DateToKey(QDate::currentDate()),
                 TimeToKey(), dateTimeText(QDateTime::currentDateTime())};
  request.folders = {args[0]};
  request.patterns = includePatterns(QStringLiteral("*.*"));
  request.recurse = true;
  request.sortOrder = QStringLiteral("FileType;FileName;FileLocation");  // as the program builds
  CatalogBuilder builder;
  const BuildResult r = builder.run(request);
  if (!r.opened) {
    err << "cannot open " << args[1] << ": " << r.error << "\n";
    return 1;
  }
  // The high-water mark of this program's own memory: getrusage's maximum would also carry the
  // parent's size at fork over into ours.
  qint64 peakKb = -1;
  QFile status(QStringLiteral("/proc/self/status"));
  if (status.open(QIODevice::ReadOnly))
    for (const QByteArray& line : status.readAll().split('\n'))
      if (line.startsWith("VmHWM:")) peakKb = line.mid(6).trimmed().split(' ').first().toLongLong();
  out << "rows " << r.added << "\n"
      << "walk_s " << QString::number(r.walkNs / 1e9, 'f', 3) << "\n"
      << "database_s " << QString::number(r.databaseNs / 1e9, 'f', 3) << "\n"
      << "total_s " << QString::number(total.nsecsElapsed() / 1e9, 'f', 3) << "\n"
      << "peak_kb " << peakKb << "\n";
  return 0;
}
