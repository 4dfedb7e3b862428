// Reads a whole dBase table through the engine, or opens it in the viewer, and says how long
// it took. compare.sh runs it beside dbfread and dbview on the same table.
#include <QApplication>
#include <QElapsedTimer>
#include <QTableView>
#include <cstdio>

#include "platform/dbf/Table.h"
#include "platform/dbf/TableModel.h"
#include "rasteldbf/TRastel1.h"

namespace {

int readAll(const QString& path) {
  QElapsedTimer clock;
  clock.start();
  dbf::Table table;
  if (!table.open(path, dbf::OpenOptions{true, {}})) {
    std::fprintf(stderr, "%s\n", qPrintable(table.errorString()));
    return 1;
  }
  const int fields = int(table.fields().size());
  const int length = table.header().recordLength;
  const quint32 chunk = quint32(qMax(1, (1 << 20) / length));
  QByteArray raw;
  qint64 live = 0, checksum = 0;
  for (quint32 first = 0; first < table.recordCount(); first += chunk) {
    const quint32 n = qMin(chunk, table.recordCount() - first);
    if (!table.readRecords(first, n, &raw)) return 1;
    for (quint32 r = 0; r < n; ++r) {
      const char* record = raw.constData() + qsizetype(r) * length;
      if (record[0] == dbf::kDeleted) continue;
      ++live;
      for (int f = 0; f < fields; ++f) {
        const QVariant v = table.value(record, f);
        checksum += v.isNull() ? 0 : 1;
      }
    }
  }
  std::printf("records %lld\nfields %d\n", live, fields);
  std::fprintf(stderr, "engine read %lld values in %lld ms\n", checksum, clock.elapsed());
  return 0;
}

// Two figures: the program's start with the table on its command line (window, fonts and
// style included), and a table opened in a window already on screen.
int firstScreen(const QString& path, int argc, char** argv) {
  QApplication app(argc, argv);
  QElapsedTimer clock;
  clock.start();
  qint64 cold = 0;
  {
    rasteldbf::TRastel1 window({path});
    window.show();
    window.findChild<QTableView*>(QStringLiteral("DBGrid1"))->viewport()->repaint();
    cold = clock.elapsed();
  }
  rasteldbf::TRastel1 window;
  window.show();
  auto* grid = window.findChild<QTableView*>(QStringLiteral("DBGrid1"));
  QCoreApplication::processEvents();
  clock.restart();
  if (!window.model()->open(path, dbf::OpenOptions{true, {}})) return 1;
  grid->viewport()->repaint();  // the first screenful, drawn from records read on demand
  const qint64 warm = clock.elapsed();
  std::printf(
      "viewer on %u records: start with the table %lld ms, open in the window %lld ms "
      "(%d rows shown before the scan ends)\n",
      window.model()->table().recordCount(), cold, warm, window.model()->rowCount());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && QByteArray(argv[1]) == "--viewer")
    return firstScreen(QString::fromLocal8Bit(argv[2]), argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: bench-dbf TABLE | bench-dbf --viewer TABLE\n");
    return 2;
  }
  return readAll(QString::fromLocal8Bit(argv[1]));
}
