// Opens a picture through the main window's dispatch, as a double-click does, and prints:
//   decode-ms D       the picture reader alone, on this thread
//   first-paint-ms P  from the dispatch call to the first paint that shows the picture
//   snapshot-ms S     from the dispatch call to snapshot 1 on disk
//   dispatch-ms R     how long the dispatch call held the user-interface thread
// Run offscreen: QT_QPA_PLATFORM=offscreen bench-picture-open PICTURE
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFutureWatcher>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>
#include <cstdio>

#include "platform/picture/Picture.h"
#include "vardex/app/Globals.h"
#include "vardex/app/TTamsel1.h"
#include "vardex/viewers/picture/PictureView.h"
#include "vardex/viewers/picture/TMDIChild1.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: bench-picture-open PICTURE\n");
    return 2;
  }
  const QString path = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
  QTemporaryDir root;
  qputenv("VARDEX_ROOT", root.path().toLocal8Bit());

  QElapsedTimer decode;
  decode.start();
  QString error;
  const QImage probe = picture::read(path, &error);
  const qint64 decodeMs = decode.elapsed();
  if (probe.isNull()) {
    std::fprintf(stderr, "cannot read %s: %s\n", argv[1], qPrintable(error));
    return 1;
  }

  vardex::TTamsel1 main(vardex::StartupContext{QCoreApplication::applicationDirPath(), {}});
  main.resize(1280, 900);
  main.show();
  QCoreApplication::processEvents();

  QElapsedTimer clock;
  qint64 paintMs = -1, snapshotMs = -1;
  clock.start();
  main.ProcessFile(path);
  const qint64 dispatchMs = clock.elapsed();
  vardex::TMDIChild1* window = nullptr;
  for (QMdiSubWindow* sub : main.mdiArea()->subWindowList())
    if (auto* w = qobject_cast<vardex::TMDIChild1*>(sub->widget())) window = w;
  if (!window) {
    std::fprintf(stderr, "no picture window\n");
    return 1;
  }
  QObject::connect(window->Image1, &vardex::PictureView::firstPaint, &app, [&] {
    paintMs = clock.elapsed();
    if (snapshotMs >= 0) app.quit();
  });
  // Snapshot 1 is written by the window's background writer: wait for it off this thread, so
  // the wait does not hold back the first paint.
  auto* written = new QFutureWatcher<void>(&app);
  QObject::connect(written, &QFutureWatcher<void>::finished, &app, [&] {
    const QString snap = QDir(root.filePath("Temp")).filePath(window->undoList()->entry(1));
    if (QFileInfo::exists(snap)) snapshotMs = clock.elapsed();
    if (paintMs >= 0) app.quit();
  });
  QObject::connect(window, &vardex::TMDIChild1::pictureShown, &app, [&] {
    const vardex::UndoList* undo = window->undoList();
    written->setFuture(QtConcurrent::run([undo] { undo->waitForWrites(); }));
  });
  QTimer::singleShot(120000, &app, &QCoreApplication::quit);
  app.exec();
  std::printf("decode-ms %lld\nfirst-paint-ms %lld\nsnapshot-ms %lld\ndispatch-ms %lld\n", decodeMs, paintMs,
              snapshotMs, dispatchMs);
  return paintMs >= 0 ? 0 : 1;
}
