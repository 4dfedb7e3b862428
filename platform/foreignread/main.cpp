// foreignread [--cpu SECONDS] COMMAND ARGUMENTS...
//   paradox FILE OUT          stage a Paradox table into the SQLite file OUT
//   paradox-edit FILE EDITS   write the edits listed in EDITS back into the Paradox table
//   access-list FILE OUT      the user tables of an Access file, one name a line, into OUT
//   access FILE TABLE OUT     stage one table of an Access file into the SQLite file OUT
//   xls FILE OUT [names]      the sheets of an old Excel workbook (or only their names)
//   jxr FILE OUT              decode a JPEG XR picture
// Started by platform/foreign, which waits for it with a wall-clock limit.
#include <QCoreApplication>
#include <QStringList>
#include <cstdio>

#include "platform/foreign/Formats.h"
#include "platform/foreignread/Commands.h"
#include "platform/foreignread/Limits.h"

int main(int argc, char** argv) {
  int first = 1;
  int cpu = 120;
  if (argc > 2 && QByteArray(argv[1]) == "--cpu") {
    cpu = QByteArray(argv[2]).toInt();
    first = 3;
  }
  foreignread::applyLimits(cpu);
  QCoreApplication app(argc, argv);
  QStringList a;
  for (int i = first; i < argc; ++i) a << QString::fromLocal8Bit(argv[i]);
  const QString command = a.value(0);
  using namespace foreignread;
  if (command == QLatin1String("paradox") && a.size() == 3) return stageParadox(a[1], a[2]);
  if (command == QLatin1String("paradox-edit") && a.size() == 3) return editParadox(a[1], a[2]);
  if (command == QLatin1String("access-list") && a.size() == 3) return listAccess(a[1], a[2]);
  if (command == QLatin1String("access") && a.size() == 4) return stageAccess(a[1], a[2], a[3]);
  if (command == QLatin1String("xls") && (a.size() == 3 || a.size() == 4))
    return readXls(a[1], a[2], a.value(3) == QLatin1String("names"));
  if (command == QLatin1String("jxr") && a.size() == 3) return decodeJxr(a[1], a[2]);
  std::fputs("usage: foreignread [--cpu SECONDS] paradox|paradox-edit|access-list|access|xls|jxr ...\n", stderr);
  return 64;
}
