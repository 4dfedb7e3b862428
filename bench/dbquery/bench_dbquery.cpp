// Times the database window on one dBase table: the first screenful after the file is opened,
// making the SQLite copy, the builder's query on it, and the same query a second time. Each
// figure in wall-clock milliseconds, and the window thread's processor time beside it ("-cpu-ms").
//   bench-dbquery TABLE.dbf [--first-screen]   (the option stops after the first screen, for a
//                                               profiler)
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "vardex/app/Globals.h"
#include "vardex/app/TLoadForm1.h"
#include "vardex/app/TTamsel1.h"
#include "vardex/app/ToolWindows.h"
#include "vardex/database/RecordGrid.h"
#include "vardex/database/TDBQuery1.h"
#include "vardex/database/TMDIChild4.h"

using namespace vardex;

namespace {

// Processor time of the calling thread (the window's), in milliseconds.
qint64 threadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: bench-dbquery TABLE.dbf\n");
    return 2;
  }
  const QString table = QString::fromLocal8Bit(argv[1]);
  QTemporaryDir root;
  qputenv("VARDEX_ROOT", root.path().toLocal8Bit());
  auto* load = new TLoadForm1(QCoreApplication::applicationDirPath());
  load->show();
  TTamsel1 main(StartupContext{QCoreApplication::applicationDirPath(), {}});
  main.setLoadForm(load);
  main.show();
  QApplication::processEvents();

  QElapsedTimer clock;
  clock.start();
  qint64 cpu = threadCpuMs();
  main.ProcessFile(table);
  TMDIChild4* w = nullptr;
  for (QMdiSubWindow* sub : main.mdiArea()->subWindowList())
    if (auto* d = qobject_cast<TMDIChild4*>(sub->widget())) w = d;
  if (!w || !w->table()) {
    std::fprintf(stderr, "the table did not open\n");
    return 1;
  }
  w->DBGrid1->viewport()->grab();  // paints the first screenful
  std::printf("first-screen-ms %lld\nfirst-screen-cpu-ms %lld\n", clock.elapsed(), threadCpuMs() - cpu);
  std::fflush(stdout);
  if (argc > 2 && std::strcmp(argv[2], "--first-screen") == 0) return 0;

  w->QueryTable1Click();
  auto* q = qobject_cast<TDBQuery1*>(main.tools().DBQuery1);
  const auto condition = [&](const char* field, const char* op, const char* value) {
    q->Text1->setText(QString::fromLatin1(field));
    q->CMBOPER->setCurrentIndex(q->CMBOPER->findText(QString::fromLatin1(op)));
    q->Text2->setText(QString::fromLatin1(value));
    q->AddLineBtnClick();
  };
  condition("QTY", "GT", "50000");
  condition("CITY", "EQ", "Oslo");
  q->ListBox1->setCurrentRow(0);  // NAME
  q->AddOrderClick();

  clock.restart();
  cpu = threadCpuMs();
  QString error;
  if (!w->ensureStagedCopy(&error)) {
    std::fprintf(stderr, "%s\n", qPrintable(error));
    return 1;
  }
  const qint64 stage = clock.elapsed(), stageCpu = threadCpuMs() - cpu;
  clock.restart();
  cpu = threadCpuMs();
  q->OKBtn1Click();
  const qint64 query = clock.elapsed(), queryCpu = threadCpuMs() - cpu;
  if (!w->queryMode()) {
    std::fprintf(stderr, "the query did not run\n");
    return 1;
  }
  std::printf("rows %d\nstage-ms %lld\nstage-cpu-ms %lld\nquery-ms %lld\nquery-cpu-ms %lld\nms %lld\ncpu-ms %lld\n",
              w->grid()->rowCount(), stage, stageCpu, query, queryCpu, stage + query, stageCpu + queryCpu);
  q->show();
  condition("QTY", "GT", "50000");
  condition("CITY", "EQ", "Oslo");
  q->ListBox1->setCurrentRow(0);
  q->AddOrderClick();
  clock.restart();
  cpu = threadCpuMs();
  q->OKBtn1Click();
  std::printf("second-query-ms %lld\nsecond-query-cpu-ms %lld\n", clock.elapsed(), threadCpuMs() - cpu);
  std::fflush(stdout);
  return 0;
}
