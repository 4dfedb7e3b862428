// Opens a database file through the main window's dispatch, as a double-click does, and watches
// the window thread: a 5 ms timer ticks all along, and the longest time between two ticks is the
// longest the window answered nothing (no paint, no key, no click).
//   bench-vardex-dbwindow FILE [--seconds S]   prints open-ms (dispatch to the window's table
//                                              shown), stall-ms (the longest gap from the
//                                              dispatch on, over S seconds, 10 by default),
//                                              stall-at-ms (when it began) and every gap over
//                                              100 ms
// Run offscreen: QT_QPA_PLATFORM=offscreen bench-vardex-dbwindow FILE
#include <QApplication>
#include <QMessageBox>
#include <QSet>
#include <QWidget>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <vector>

#include "platform/db/Table.h"
#include "vardex/app/Globals.h"
#include "vardex/app/TTamsel1.h"
#include "vardex/database/TMDIChild4.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: bench-vardex-dbwindow FILE [--seconds S]\n");
    return 2;
  }
  const QString file = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
  int seconds = 10;
  for (int i = 2; i + 1 < argc; i += 2)
    if (qstrcmp(argv[i], "--seconds") == 0) seconds = atoi(argv[i + 1]);
  QTemporaryDir root;
  qputenv("VARDEX_ROOT", root.path().toLocal8Bit());
  vardex::TTamsel1 main(vardex::StartupContext{QCoreApplication::applicationDirPath(), {}});
  main.resize(1280, 900);
  main.show();
  QCoreApplication::processEvents();

  QElapsedTimer clock;
  clock.start();
  qint64 last = -1, longest = 0, longestAt = -1, openMs = -1, shownMs = -1;
  bool measuring = false;
  struct Gap {
    qint64 at, ms;
  };
  std::vector<Gap> gaps;
  QTimer tick;
  tick.setInterval(5);
  QObject::connect(&tick, &QTimer::timeout, &app, [&] {
    const qint64 now = clock.elapsed();
    if (measuring && last >= 0) {
      if (now - last > longest) {
        longest = now - last;
        longestAt = last;
      }
      if (now - last > 100) gaps.push_back({last, now - last});
    }
    last = now;
  });
  tick.start();
  // The windows that answer the user meanwhile (a message box, the wait screen with its Stop):
  // each showing and hiding is noted, since between them what the user types waits.
  QTimer watch;
  QSet<QWidget*> shown;
  QObject::connect(&watch, &QTimer::timeout, &app, [&] {
    // A wait screen is deleted rather than hidden when its work ends.
    const QWidgetList tops = QApplication::topLevelWidgets();
    for (QWidget* gone : QSet<QWidget*>(shown))
      if (!tops.contains(gone)) {
        shown.remove(gone);
        std::printf("hidden (deleted) at %lld ms\n", clock.elapsed() - 50);
      }
    for (QWidget* top : tops) {
      if (top == &main) continue;
      const bool visible = top->isVisible();
      if (visible == shown.contains(top)) continue;
      if (visible) shown.insert(top);
      else shown.remove(top);
      const auto* box = qobject_cast<QMessageBox*>(top);
      std::printf("%s %s at %lld ms%s%s\n", visible ? "shown" : "hidden", top->metaObject()->className(),
                  clock.elapsed() - 50, box ? ": " : "", box ? qPrintable(box->text()) : "");
      std::fflush(stdout);
    }
  });
  watch.start(20);
  QTimer::singleShot(50, &app, [&] {
    measuring = true;
    last = clock.elapsed();
    const qint64 start = last;
    // The database window appears inside the dispatch; its first showing is noted.
    QTimer appear;
    QObject::connect(&appear, &QTimer::timeout, &app, [&] {
      auto* w = main.findChild<vardex::TMDIChild4*>();
      if (w && w->isVisible() && shownMs < 0) shownMs = clock.elapsed() - start;
    });
    appear.start(5);
    main.ProcessFile(file);
    auto* window = main.findChild<vardex::TMDIChild4*>();
    if (!window) {
      std::fprintf(stderr, "no database window\n");
      app.exit(1);
      return;
    }
    openMs = clock.elapsed() - start;
    QTimer::singleShot(seconds * 1000, &app, &QCoreApplication::quit);
  });
  const int rc = app.exec();
  std::printf("window-shown-ms %lld\n", shownMs);
  std::printf("open-ms %lld\nstall-ms %lld\nstall-at-ms %lld\n", openMs, longest, longestAt - 50);
  for (const Gap& g : gaps) std::printf("gap %lld ms at %lld ms\n", g.ms, g.at - 50);
  return rc;
}
