// Opens a database file through the Database tab of a started main window (offscreen) and
// times it up to the first screenful painted; then scrolls to the end and reports how long that
// took and the memory the table holds. compare.sh runs it beside the sqlite3 program on the same file.
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <cstdio>

#include "brontel/app/TTamsel1.h"
#include "brontel/viewers/DatabaseTab.h"
#include "platform/db/Table.h"

namespace {

long residentKb() {
  QFile f(QStringLiteral("/proc/self/statm"));
  if (!f.open(QIODevice::ReadOnly)) return -1;
  const QList<QByteArray> parts = f.readAll().split(' ');
  return parts.size() > 1 ? parts[1].toLong() * 4 : -1;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: bench-dbview FILE [TABLE]\n");
    return 2;
  }
  const QString file = QString::fromLocal8Bit(argv[1]);
  QTemporaryDir root;
  brontel::TTamsel1 window;
  if (!window.startUp(root.path(), {})) return 1;
  window.resize(1200, 800);
  window.show();
  app.processEvents();
  brontel::DatabaseTab* tab = window.database();
  window.setActiveTab(tab);
  auto* grid = tab->findChild<QTableView*>(QStringLiteral("Grid1"));

  QElapsedTimer clock;
  clock.start();
  if (!tab->OpenDatabaseFile(file)) {
    std::fprintf(stderr, "%s\n", qPrintable(tab->lastError()));
    return 1;
  }
  if (argc > 2) {
    auto* combo = tab->findChild<QComboBox*>(QStringLiteral("CMBDATATBL"));
    combo->setCurrentIndex(combo->findText(QString::fromLocal8Bit(argv[2])));
    emit combo->activated(combo->currentIndex());
  }
  grid->viewport()->repaint();
  const qint64 ms = clock.elapsed();
  const long before = residentKb();
  db::Table* table = tab->FDTable1();
  if (!table) return 1;
  // What SQLite cannot give within the window's moment (a view it must sort whole) is read
  // apart: the first screenful is there once its rows have arrived and are painted.
  qint64 shownMs = ms;
  if (!table->value(0, 0).isValid()) {
    QElapsedTimer limit;
    limit.start();
    while (!table->value(0, 0).isValid() && table->stopReason().isEmpty() && limit.elapsed() < 600000)
      app.processEvents(QEventLoop::WaitForMoreEvents, 20);
    grid->viewport()->repaint();
    shownMs = clock.elapsed();
  }
  if (!table->isCountFinal()) {
    QEventLoop wait;
    QObject::connect(table, &db::Table::countFinished, &wait, &QEventLoop::quit);
    wait.exec();
  }
  const qint64 counted = clock.elapsed();
  std::printf("rows %d\nms %lld\nfirst screenful shown after %lld ms\n(all rows counted after %lld ms)\n",
              table->count(), ms, shownMs, counted);
  std::fflush(stdout);
  // Down the whole table a screenful at a time, as a user dragging the scroll bar would.
  QScrollBar* bar = grid->verticalScrollBar();
  const int step = std::max(1, bar->maximum() / 400);
  // Each stop reads the rows a screenful shows, as painting would (painting every stop only
  // measures the raster engine on a loaded machine).
  const int screenful = std::max(1, grid->viewport()->height() / std::max(1, grid->rowHeight(0)));
  QElapsedTimer scrolling;
  scrolling.start();
  for (int v = 0; v <= bar->maximum(); v += step) {
    bar->setValue(v);
    const int top = std::max(0, grid->rowAt(0));
    for (int r = top; r < top + screenful; ++r)
      for (int c = 0; c < table->columnCount(); ++c) table->data(table->index(r, c));
  }
  grid->scrollToBottom();
  grid->viewport()->repaint();
  std::printf("scrolled to the end in %lld ms\n", scrolling.elapsed());
  std::printf("memory before scrolling %ld kB, after scrolling to the end %ld kB, pages held %d\n",
              before, residentKb(), table->pagesHeld());
  return 0;
}
