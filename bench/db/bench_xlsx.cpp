// Reads every sheet of a workbook through the workbook layer and says how long it took.
// compare.sh runs it beside python3-openpyxl on the same file.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>

#include "platform/db/Workbook.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: bench-xlsx FILE.xlsx\n");
    return 2;
  }
  QElapsedTimer clock;
  clock.start();
  db::Sheets sheets;
  QString error;
  if (!db::readWorkbook(QString::fromLocal8Bit(argv[1]), &sheets, &error)) {
    std::fprintf(stderr, "%s\n", qPrintable(error));
    return 1;
  }
  qint64 rows = 0, cells = 0;
  for (const db::Sheet& s : sheets)
  {
    rows += s.rowCount;
    cells += s.cellCount();
  }
  std::printf("rows %lld\ncells %lld\nms %lld\n", rows, cells, clock.elapsed());
  return 0;
}
