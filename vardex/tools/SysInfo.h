#pragma once
#include <QLocale>
#include <QString>
#include <QStringList>

namespace vardex::sysinfo {

// Memory figures in bytes, from /proc/meminfo (its kB values times 1024).
struct Memory {
  qint64 total = 0, available = 0;
  qint64 swapTotal = 0, swapFree = 0;
  qint64 commitLimit = 0, committed = 0;
  bool read = false;  // MemTotal was found
};
Memory parseMemInfo(const QString& text);
// The used share of the memory in per cent (0 when the total is unknown).
int memoryLoad(const Memory& m);
// The value of the first "model name" line of /proc/cpuinfo; "" when there is none.
QString cpuModel(const QString& cpuinfo);
// PRETTY_NAME of os-release, without its quotes; "" when there is none.
QString prettyName(const QString& osRelease);
// A count of bytes in groups of three digits by the locale; 0 shows as "".
QString formatCount(qint64 value, const QLocale& locale = QLocale());

// The fifteen values of the window, in row order, read from the system now.
QStringList collect();
// Its fifteen captions.
const QStringList& captions();

}  // namespace vardex::sysinfo
