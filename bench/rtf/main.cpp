// bench-rtf FILE            loads FILE as the Documents tab does, without a window; prints
//                           "bytes N" and "ms M".
// bench-rtf --window FILE   opens FILE in the shown Documents tab (offscreen by default) while a
//                           10 ms timer runs; prints "load-ms", "longest-stall-ms" and "ticks".
#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

#include "brontel/app/TTamsel1.h"
#include "brontel/viewers/DocumentsTab.h"
#include "platform/richtext/ViewLoad.h"
#include "platform/ui/Guard.h"

namespace {

int loadOnly(const QString& path) {
  QElapsedTimer clock;
  clock.start();
  richtext::ViewLoad load = richtext::loadForView(path, richtext::ViewAs::Rich, QFont());
  const qint64 ms = clock.elapsed();
  if (!load.ok()) {
    std::fprintf(stderr, "bench-rtf: %s\n", qPrintable(load.error.isEmpty() ? "not text" : load.error));
    return 1;
  }
  std::printf("bytes %lld\nms %lld\nrich %d\ncharacters %d\n", QFileInfo(path).size(), ms,
              int(load.rich), load.doc->characterCount());
  // Tearing the document down is not part of loading it: the process ends here.
  std::fflush(stdout);
  std::_Exit(0);
}

int inWindow(const QString& path) {
  QTemporaryDir root;
  brontel::TTamsel1 window;
  if (!window.startUp(root.path(), {})) return 1;
  window.resize(1200, 800);
  window.show();
  QApplication::processEvents();

  QElapsedTimer clock;
  qint64 last = 0, longest = 0, ticks = 0;
  QTimer tick;
  tick.setInterval(10);
  QObject::connect(&tick, &QTimer::timeout, [&] {
    const qint64 now = clock.elapsed();
    longest = std::max(longest, now - last);
    last = now;
    ++ticks;
  });
  clock.start();
  tick.start();
  window.ProcessFile(path);
  // The stall of the call itself counts too.
  longest = std::max(longest, clock.elapsed() - last);
  last = clock.elapsed();
  qint64 loaded = -1;
  QTimer settle;
  // Goes on until the document is in the editor, then two more seconds for its layout and
  // painting, which run on the window's thread.
  QObject::connect(&settle, &QTimer::timeout, [&] {
    if (loaded < 0 && !window.documents()->isLoading()) loaded = clock.elapsed();
    if (loaded >= 0 && clock.elapsed() - loaded > 2000) QApplication::quit();
  });
  settle.start(5);
  QApplication::exec();
  std::printf("load-ms %lld\nlongest-stall-ms %lld\nticks %lld\ncharacters %d\n", loaded, longest,
              ticks, window.documents()->RichEditor1()->document()->characterCount());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  ui::GuardedApplication app(argc, argv);
  const QStringList args = QApplication::arguments().mid(1);
  if (args.size() == 1) return loadOnly(args.first());
  if (args.size() == 2 && args.first() == QLatin1String("--window")) return inWindow(args.at(1));
  std::fprintf(stderr, "usage: bench-rtf [--window] FILE\n");
  return 2;
}
