// Starts as RastelDBF starts with a table on its command line (the same application, window
// and show) and stops at the first paint of the grid that holds rows. Then times a table opened
// in a window already on screen. compare.sh runs it offscreen.
//   bench-dbf-viewer [--since EPOCH_SECONDS] [--first-screen] TABLE
// --since is the wall-clock time the caller took just before starting the program (bash's
// $EPOCHREALTIME), so the first figure counts loading the program and its libraries too.
// --first-screen stops after the first figure (for a profiler).
#include <QElapsedTimer>
#include <QEvent>
#include <QTableView>
#include <QTimer>
#include <QWindow>
#include <cstdio>
#include <ctime>
#include <functional>

#include "platform/dbf/TableModel.h"
#include "platform/ui/Guard.h"
#include "rasteldbf/TRastel1.h"

namespace {

double nowEpochSeconds() {
  timespec t{};
  clock_gettime(CLOCK_REALTIME, &t);
  return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Calls back once, right after the window has painted and flushed a frame in which the grid
// drew rows: the window's update is handed on from inside the filter, so the time is taken the
// moment it is done, before anything else queued (the row scan's reports) runs.
class FirstRowsPainted : public QObject {
 public:
  FirstRowsPainted(QWidget* window, QTableView* grid, std::function<void()> then)
      : window_(window), grid_(grid), then_(std::move(then)) {
    grid_->viewport()->installEventFilter(this);
    window_->windowHandle()->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (fired_) return false;
    if (watched == grid_->viewport()) {
      if (event->type() == QEvent::Paint && grid_->model() && grid_->model()->rowCount() > 0)
        rowsPainted_ = true;
      return false;
    }
    // The first frame comes from the window's expose, later ones from update requests.
    if ((event->type() != QEvent::UpdateRequest && event->type() != QEvent::Expose) || inside_)
      return false;
    inside_ = true;
    QCoreApplication::sendEvent(watched, event);
    inside_ = false;
    if (rowsPainted_) {
      fired_ = true;
      then_();
    }
    return true;
  }

 private:
  QWidget* window_;
  QTableView* grid_;
  std::function<void()> then_;
  bool inside_ = false;
  bool rowsPainted_ = false;
  bool fired_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  const double entered = nowEpochSeconds();
  double since = 0;
  bool firstScreenOnly = false;
  QString path;
  for (int i = 1; i < argc; ++i) {
    if (QByteArray(argv[i]) == "--since" && i + 1 < argc)
      since = QByteArray(argv[++i]).replace(',', '.').toDouble();
    else if (QByteArray(argv[i]) == "--first-screen")
      firstScreenOnly = true;
    else
      path = QString::fromLocal8Bit(argv[i]);
  }
  if (path.isEmpty()) {
    std::fprintf(stderr, "usage: bench-dbf-viewer [--since EPOCH_SECONDS] [--first-screen] TABLE\n");
    return 2;
  }

  // As rasteldbf's main() does.
  ui::GuardedApplication app(argc, argv);
  app.setApplicationName(QStringLiteral("RastelDBF"));
  auto* window = new rasteldbf::TRastel1({path});
  double firstScreen = 0;
  QTimer::singleShot(30000, &app, [&] { app.exit(1); });  // a table that never shows rows
  window->show();
  FirstRowsPainted probe(window, window->findChild<QTableView*>(QStringLiteral("DBGrid1")), [&] {
    firstScreen = nowEpochSeconds();
    app.quit();
  });
  if (app.exec() != 0) {
    std::fprintf(stderr, "no rows were painted\n");
    return 1;
  }
  const quint32 records = window->model()->table().recordCount();
  delete window;
  std::printf("viewer on %u records:", records);
  if (since > 0) std::printf(" process start to first rows painted %.0f ms,", (firstScreen - since) * 1000);
  std::printf(" main() to first rows painted %.0f ms", (firstScreen - entered) * 1000);
  if (firstScreenOnly) {
    std::printf("\n");
    return 0;
  }

  rasteldbf::TRastel1 again;
  again.show();
  auto* grid = again.findChild<QTableView*>(QStringLiteral("DBGrid1"));
  QCoreApplication::processEvents();
  QElapsedTimer clock;
  clock.start();
  if (!again.model()->open(path, dbf::OpenOptions{true, {}})) return 1;
  grid->viewport()->repaint();  // the first screenful, drawn from records read on demand
  const qint64 warm = clock.elapsed();

  std::printf(", open in the window %lld ms\n", warm);
  return 0;
}
