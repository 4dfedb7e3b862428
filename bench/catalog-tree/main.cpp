// bench-catalog-tree FILE.sdb [ENTRY]   builds the tree of FILE.sdb on the real Catalog page
//                                      (offscreen) in sort box entry ENTRY (default 1) and prints
//                                      rows, first-level-ms (the first screenful of level 0
//                                      painted), ms (tree complete) and peak-rss-kb.
// bench-catalog-tree --make FILE.sdb N  writes N varied rows as a build would (and its index).
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <QTreeView>

#include "vardex/app/Globals.h"
#include "vardex/app/TTamsel1.h"
#include "vardex/catalog/CatalogDB.h"
#include "vardex/catalog/CatalogPage.h"
#include "vardex/catalog/CatalogTree.h"
#include "vardex/catalog/CatalogTypes.h"

using namespace vardex::catalog;

namespace {

// Returns the process's peak resident memory in kB, or -1 when the VmHWM line cannot be had. The
// mark covers the whole run so far, so the window's start-up counts as well as the tree.
qint64 peakRssKb() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').first().toLongLong();
  return -1;
}

// Every value is computed from the row number, so the same count yields the same rows and runs can
// be compared.
int make(const QString& path, qint64 rows) {
  QFile::remove(path);
  QString error;
  if (!TCatalogDB::create(path, &error)) {
    QTextStream(stderr) << "cannot create " << path << ": " << error << "\n";
    return 1;
  }
  TCatalogDB db;
  if (!db.open(path)) return 1;
  db.writeHeader({QStringLiteral("bench"), QStringLiteral("generated rows"),
                  QStringLiteral("All Files (*.*)"), QString(), QString(), QString()});
  static const char* const exts[] = {"JPG", "PNG", "MP3", "WAV", "AVI", "TXT", "DOC", "DBF", "ZIP", "XYZ"};
  for (qint64 i = 0; i < rows; ++i) {
    // 7 shares no factor with 10, so any ten rows in succession use each extension once: rows 0,
    // 1, 2 get JPG, DBF, AVI.
    const QString ext = QString::fromLatin1(exts[(i * 7) % 10]);
    const QString folder = QStringLiteral("/data/set%1/part%2").arg(i % 97).arg((i / 97) % 53);
    // The multiplier scatters the numbers so names do not arrive in sorted order: row 1 becomes
    // file427799.dbf, row 2 file855598.avi.
    const QString name = QStringLiteral("file%1.%2").arg((i * 2654435761LL) % 1000003).arg(ext.toLower());
    // Days stop at 28, so each date exists in whichever month it lands: row 13 gives 20240214 and
    // 13:13:00.
    DateTexts when{QStringLiteral("2024%1%2").arg(1 + i % 12, 2, 10, QChar(u'0')).arg(1 + i % 28, 2, 10, QChar(u'0')),
                   QStringLiteral("%1:%2:00").arg(i % 24, 2, 10, QChar(u'0')).arg(i % 60, 2, 10, QChar(u'0')),
                   QString()};
    when.dateTimeCreated = when.date + u' ' + when.time;
    db.addRow(rowForFile(folder + u'/' + name, (i * 7919) % 5000000, when));
  }
  db.finish();
  // The same order string that bench/catalog passes as its sortOrder.
  db.ensureOrderIndex(QStringLiteral("FileType;FileName;FileLocation"));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && QByteArray(argv[1]) == "--make") {
    QCoreApplication app(argc, argv);
    return make(QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]).toLongLong());
  }
  if (argc < 2 || argc > 3) {
    QTextStream(stderr) << "usage: bench-catalog-tree FILE.sdb [ENTRY] | --make FILE.sdb N\n";
    return 2;
  }
  QApplication app(argc, argv);
  QTemporaryDir data;
  // Must be set before the window is constructed, so that it starts on the temporary folder.
  qputenv("VARDEX_ROOT", data.path().toLocal8Bit());
  const QString file = QString::fromLocal8Bit(argv[1]);
  const int entry = argc == 3 ? QByteArray(argv[2]).toInt() : 1;
  vardex::TTamsel1 window(vardex::StartupContext{QCoreApplication::applicationDirPath(), {}});
  window.resize(1000, 700);
  window.show();
  CatalogPage* page = window.CatalogPage1;
  // The page has to be the visible tab, since repaint() on a hidden widget paints nothing.
  window.PageControl1->setCurrentWidget(page);
  QElapsedTimer clock;
  qint64 firstLevelMs = -1, ms = -1;
  CatalogTreeModel* model = page->treeModel();
  // The first screenful of level 0: the first groups inserted, then painted.
  QObject::connect(model, &QAbstractItemModel::rowsInserted, &app,
                   [&](const QModelIndex& parent) {
                     // Only the first insertion at the top level counts; a valid parent means
                     // deeper rows.
                     if (firstLevelMs >= 0 || parent.isValid()) return;
                     // repaint() paints before it returns, so the time read next includes the
                     // drawing.
                     page->TreeView1->viewport()->repaint();
                     firstLevelMs = clock.elapsed();
                   });
  QObject::connect(page, &CatalogPage::sortFinished, &app, [&] {
    // Taken before the repaint, so the last painting is left out of the figure.
    ms = clock.elapsed();
    page->TreeView1->viewport()->repaint();
    app.quit();
  });
  // Runs once the event loop has started, because quit() would have no effect before exec(), even
  // if the sort finished within the click.
  QTimer::singleShot(0, &app, [&] {
    vardex::Globals1.CATALOG_FILE = file;
    page->CMBSORT->setCurrentIndex(entry);
    clock.start();
    page->CatSortBtnClick();
  });
  app.exec();
  QTextStream(stdout) << "rows " << model->entryCount() << "\n"
                      << "first-level-ms " << firstLevelMs << "\n"
                      << "ms " << ms << "\n"
                      << "peak-rss-kb " << peakRssKb() << "\n";
  // Still -1 if the loop ended without sortFinished, which makes the run a failure.
  return ms >= 0 ? 0 : 1;
}
