// Reads a whole dBase table through the engine and says how long it took. compare.sh runs it
// beside dbfread and dbview on the same table. It links the engine and QtCore only, as a tool
// reading tables would (the viewer's figures come from bench-dbf-viewer).
#include <QElapsedTimer>
#include <cstdio>

#include "platform/dbf/Table.h"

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
  // 64 KiB at a time into one buffer: it stays in the cache, and each fresh page of a larger
  // buffer costs a page fault that is dearer than the read.
  const quint32 chunk = quint32(qMax(1, (64 << 10) / length));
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
        // A blank or NULL value comes back as an invalid QVariant.
        const QVariant v = table.value(record, f);
        checksum += v.isValid() ? 1 : 0;
      }
    }
  }
  std::printf("records %lld\nfields %d\n", live, fields);
  std::fprintf(stderr, "engine read %lld values in %lld ms\n", checksum, clock.elapsed());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: bench-dbf TABLE\n");
    return 2;
  }
  return readAll(QString::fromLocal8Bit(argv[1]));
}
