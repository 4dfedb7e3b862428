// bench-thumbs FOLDER [--threads N] [--warm] [--cache DIR]
//   Makes the tile picture of every picture in FOLDER through the thumbnail layer with an empty
//   cache (its own, unless --cache names one) and prints "files N" and "ms M"; --warm then runs a
//   second pass from that cache and prints "warm-ms".
// bench-thumbs --window FOLDER [--cache DIR]
//   Opens the ThumbNails tab offscreen at 1280 × 800 on FOLDER and prints "first-screen-ms" (the
//   first screenful of tiles painted with their names) and "first-pictures-ms" (with their
//   pictures); then scrolls page by page to the end, each page waiting for its pictures, and
//   prints the peak resident memory after 1,000 tiles and at the end ("rss-kb-1000",
//   "rss-kb-end") and the tile cache's bound ("cache-kb").
// bench-thumbs --vardex FOLDER [--cache DIR]
//   The same for Vardex's thumbnail window: opened on FOLDER (the folder source, 2.2 cm
//   thumbnails) maximised in the main window offscreen at 1280 × 800.
#include <sys/resource.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QTemporaryDir>
#include <cstdio>

#include "brontel/app/TTamsel1.h"
#include "brontel/browse/ThumbnailsTab.h"
#include "brontel/browse/TileGrid.h"
#include "platform/finder/FolderFiles.h"
#include "platform/picture/Picture.h"
#include "platform/thumbs/TileModel.h"
#include "platform/thumbs/TileProvider.h"
#include "vardex/app/Globals.h"
#include "vardex/app/TLoadForm1.h"
#include "vardex/app/TTamsel1.h"
#include "vardex/viewers/thumbs/TMDIChild5.h"

namespace {

long peakRssKb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

void waitUntil(const std::function<bool()>& done) {
  while (!done()) QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
}

// Tile pictures of every picture in the folder, as the tab asks for them.
int runPass(const QString& folder, const QString& cacheRoot, int threads, qint64* ms) {
  thumbs::TileProvider::Options o;
  o.cacheRoot = cacheRoot;
  o.program = QStringLiteral("bench-thumbs");
  o.threads = threads;
  thumbs::TileProvider provider(o);
  int done = 0, files = 0;
  QObject::connect(&provider, &thumbs::TileProvider::ready, [&] { ++done; });
  QObject::connect(&provider, &thumbs::TileProvider::failed, [&] { ++done; });
  QElapsedTimer t;
  t.start();
  const QString base = folder.endsWith('/') ? folder : folder + '/';
  for (const QString& name : finder::filesIn(folder)) {
    if (!picture::canRead(QFileInfo(name).suffix())) continue;
    provider.request(base + name, QSize(75, 75), thumbs::TileProvider::kBackground);
    ++files;
  }
  waitUntil([&] { return done == files; });
  *ms = t.elapsed();
  return files;
}

// The rows whose cells the grid shows now, from the grid's geometry (a point between two tiles
// names no row).
std::pair<int, int> visibleRows(QListView* grid) {
  const QSize cell = grid->gridSize();
  const int columns = std::max(1, grid->viewport()->width() / std::max(1, cell.width()));
  const int top = grid->verticalScrollBar()->value();
  const int rows = grid->model()->rowCount();
  const int first = top / cell.height() * columns;
  const int last = std::min(rows - 1, ((top + grid->viewport()->height() - 1) / cell.height() + 1) * columns - 1);
  return {first, last};
}

bool picturesShown(QListView* grid, thumbs::TileModel* model) {
  const auto [first, last] = visibleRows(grid);
  for (int r = first; r <= last; ++r) {
    if (model->stateAt(r) == thumbs::TileModel::Failed) continue;
    if (model->provider().cached(model->pathAt(r), model->box()).isNull()) return false;
  }
  return true;
}

int measure(QElapsedTimer& t, QListView* grid, thumbs::TileModel* model) {
  std::printf("first-screen-ms %lld\n", t.elapsed());
  std::printf("tiles %d\n", model->rowCount());
  waitUntil([&] {
    grid->viewport()->repaint();
    return picturesShown(grid, model);
  });
  std::printf("first-pictures-ms %lld\n", t.elapsed());
  std::fflush(stdout);

  QScrollBar* bar = grid->verticalScrollBar();
  bool reported = false;
  while (true) {
    waitUntil([&] {
      grid->viewport()->repaint();
      return picturesShown(grid, model);
    });
    if (!reported && visibleRows(grid).second >= 1000) {
      std::printf("rss-kb-1000 %ld\n", peakRssKb());
      std::fflush(stdout);
      reported = true;
    }
    if (bar->value() >= bar->maximum()) break;
    bar->setValue(bar->value() + bar->pageStep());
  }
  std::printf("rss-kb-end %ld\n", peakRssKb());
  std::printf("cache-kb %lld\n", model->provider().memoryBound() / 1024);
  std::printf("scroll-ms %lld\n", t.elapsed());
  return 0;
}

int runWindow(const QString& folder) {
  QTemporaryDir root;
  brontel::TTamsel1 window;
  if (!window.startUp(root.path(), {})) return 1;
  window.RUNQKSTRT_FLG = false;
  window.resize(1280, 800);
  window.show();
  window.setActiveTab(window.thumbnails());
  QCoreApplication::processEvents();
  auto* tab = window.thumbnails();
  auto* grid = tab->ListBox3();
  auto* model = tab->tileModel();

  QElapsedTimer t;
  t.start();
  window.SETFOLDER = folder;
  tab->LoadThumbnails();
  grid->viewport()->repaint();  // the first screenful, names and placeholders
  return measure(t, grid, model);
}

int runVardex(const QString& folder) {
  QTemporaryDir root;
  qputenv("VARDEX_ROOT", QFile::encodeName(root.path()));
  auto* load = new vardex::TLoadForm1(QCoreApplication::applicationDirPath());
  load->show();
  vardex::TTamsel1 window({QCoreApplication::applicationDirPath(), {}});
  window.setLoadForm(load);
  window.resize(1280, 800);
  window.show();
  QCoreApplication::processEvents();
  if (window.startupExitCode() != 0) return 1;
  vardex::Globals1.THUMB_HEIGHT = vardex::Globals1.THUMB_WIDTH = 2.2;
  vardex::Globals1.THUMB_BITS = 8;
  vardex::Globals1.THUMB_FOLDER = folder;
  vardex::Globals1.THUMB_FILTER = QStringLiteral("*.*");
  vardex::Globals1.THUMB_SOURCE = QStringLiteral("M");
  vardex::Globals1.WINMAX_FLG = true;
  vardex::Globals1.STARTTIPS_FLG = false;

  QElapsedTimer t;
  t.start();
  auto* child = qobject_cast<vardex::TMDIChild5*>(window.openChild(vardex::ChildKind::Thumbnail));
  if (!child) return 1;
  QListView* grid = child->ImageEnMView1;
  grid->viewport()->repaint();  // the first screenful, names and placeholders
  return measure(t, grid, child->tileModel());
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QStringList args = app.arguments().mid(1);
  int threads = 0;
  bool warm = false, window = false, vardexWindow = false;
  QString folder, cache;
  for (int i = 0; i < args.size(); ++i) {
    if (args[i] == "--threads" && i + 1 < args.size()) threads = args[++i].toInt();
    else if (args[i] == "--cache" && i + 1 < args.size()) cache = args[++i];
    else if (args[i] == "--warm") warm = true;
    else if (args[i] == "--window") window = true;
    else if (args[i] == "--vardex") vardexWindow = true;
    else folder = args[i];
  }
  if (folder.isEmpty()) {
    std::fprintf(stderr, "usage: bench-thumbs FOLDER [--threads N] [--warm] [--cache DIR] | --window FOLDER [--cache DIR] | --vardex FOLDER [--cache DIR]\n");
    return 2;
  }
  QTemporaryDir ownCache;
  if (cache.isEmpty()) cache = ownCache.path();
  // The window takes the desktop's cache from the environment, as the program does.
  qputenv("XDG_CACHE_HOME", QFile::encodeName(cache));
  if (window) return runWindow(folder);
  if (vardexWindow) return runVardex(folder);
  qint64 ms = 0;
  const int files = runPass(folder, cache + "/thumbnails", threads, &ms);
  std::printf("files %d\nms %lld\n", files, ms);
  if (warm) {
    runPass(folder, cache + "/thumbnails", threads, &ms);
    std::printf("warm-ms %lld\n", ms);
  }
  return 0;
}
