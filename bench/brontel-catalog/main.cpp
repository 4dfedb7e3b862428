// bench-brontel-catalog ROOT CATALOGS   catalogues every file under ROOT (sub-folders on, no
//                                       filter) into CATALOGS/benchDTL.cds with the program's own
//                                       build, then builds the catalog tree in the Type and Date
//                                       orders, and prints the files added, the walk, database,
//                                       whole-build and tree times and the peak memory of the
//                                       build and, after it, of the tree.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTextStream>

#include "brontel/app/FileTypes.h"
#include "brontel/catalog/CatalogBuilder.h"
#include "brontel/catalog/CatalogFiles.h"
#include "brontel/catalog/CatalogTree.h"
#include "platform/finder/FolderWalk.h"

using namespace brontel;

namespace {

// The high-water mark of this program's own memory (getrusage's would carry the parent's size
// at fork over into ours).
qint64 peakKb() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').first().toLongLong();
  return -1;
}

qint64 ms(qint64 ns) { return (ns + 500000) / 1000000; }

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments().mid(1);
  QTextStream out(stdout), err(stderr);
  if (args.size() != 2) {
    err << "usage: bench-brontel-catalog ROOT CATALOGS\n";
    return 2;
  }
  const QString catalogs = QDir(args[1]).absolutePath();
  QDir().mkpath(catalogs);
  QFile::remove(QDir(catalogs).filePath("bench.cds"));
  QFile::remove(QDir(catalogs).filePath("benchDTL.cds"));

  CatalogBuildRequest request;
  request.catalogsFolder = catalogs + u'/';
  request.typedName = QStringLiteral("bench");
  request.description = QStringLiteral("bench catalog");
  request.startFolder = QDir(args[0]).absolutePath();
  request.folderLimit = finder::FolderWalk::kSlots - 1;
  InitFileTypeTables(request.tables, catalogs + u'/', QStringLiteral(".ico"));
  std::atomic<bool> stop{false};
  QElapsedTimer total;
  total.start();
  const CatalogBuildResult r = CatalogBuilder().run(request, stop);
  const qint64 buildNs = total.nsecsElapsed();
  // The build's own high-water mark; the tree's entries come on top of it.
  const qint64 buildPeakKb = peakKb();
  if (!r.ok) {
    err << "build failed: " << r.error << "\n";
    return 1;
  }

  CatalogFiles files(catalogs + u'/');
  if (!files.OpenCatalogDtlFile(r.detailPath)) {
    err << files.errorString() << "\n";
    return 1;
  }
  CatalogTreeModel model;
  qint64 treeNs[2] = {0, 0};
  const int orders[2] = {0, 6};  // Type, Date
  for (int i = 0; i < 2; ++i) {
    QElapsedTimer t;
    t.start();
    model.load(files.ClientDataSet5(), QString::fromLatin1(catalogOrders()[orders[i]].indexNames), orders[i],
               request.tables, request.tables.CATLICON_ARR);
    treeNs[i] = t.nsecsElapsed();
    if (model.entryCount() != r.added) {
      err << "the tree holds " << model.entryCount() << " entries of " << r.added << "\n";
      return 1;
    }
  }
  out << "files " << r.added << "\n"
      << "walk-ms " << ms(r.walkNs) << "\n"
      << "db-ms " << ms(r.databaseNs) << "\n"
      << "ms " << ms(buildNs) << "\n"
      << "tree-ms " << ms(treeNs[0]) << "\n"
      << "tree-date-ms " << ms(treeNs[1]) << "\n"
      << "peak-rss-kb " << buildPeakKb << "\n"
      << "tree-peak-rss-kb " << peakKb() << "\n";
  return 0;
}
