/*
 * Gathers facts about the machine as display strings. collect reads Linux system files, lets the
 * parsers pick out the values and falls back on sysinfo() or Qt when a file yields nothing. The
 * parsers work on text alone and touch no files. The result of collect pairs with captions by
 * position.
 */
#include "vardex/tools/SysInfo.h"

#include <sys/sysinfo.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QHostInfo>
#include <QRegularExpression>
#include <QScreen>
#include <QSysInfo>

namespace vardex::sysinfo {

// Lines without a colon or a leading number are skipped, and a missing key leaves its field at the
// default. Only MemTotal sets read, which tells memoryNow whether the text was usable.
Memory parseMemInfo(const QString& text) {
  Memory m;
  for (const QString& line : text.split(u'\n')) {
    const qsizetype colon = line.indexOf(u':');
    if (colon < 0) continue;
    const QString key = line.left(colon).trimmed();
    bool ok = false;
    // The padding must be trimmed first, or the first section would be empty. "MemTotal:   2048
    // kB" gives 2048, stored as 2097152 bytes.
    const qint64 kb = line.mid(colon + 1).trimmed().section(u' ', 0, 0).toLongLong(&ok);
    if (!ok) continue;
    const qint64 bytes = kb * 1024;
    if (key == u"MemTotal") {
      m.total = bytes;
      m.read = true;
    } else if (key == u"MemAvailable") {
      m.available = bytes;
    } else if (key == u"SwapTotal") {
      m.swapTotal = bytes;
    } else if (key == u"SwapFree") {
      m.swapFree = bytes;
    } else if (key == u"CommitLimit") {
      m.commitLimit = bytes;
    } else if (key == u"Committed_AS") {
      m.committed = bytes;
    }
  }
  return m;
}

// The percentage in use, rounded down: a total of 8000 with 3000 available gives 62. Multiplying
// before dividing keeps the fraction from being lost, and a total of zero gives 0 instead of a
// division by zero.
int memoryLoad(const Memory& m) {
  if (m.total <= 0) return 0;
  return int((m.total - m.available) * 100 / m.total);
}

// The first match is enough, since the file repeats the entry for each processor. An empty result
// makes collect use the architecture name.
QString cpuModel(const QString& cpuinfo) {
  for (const QString& line : cpuinfo.split(u'\n')) {
    const qsizetype colon = line.indexOf(u':');
    if (colon > 0 && line.left(colon).trimmed() == u"model name") return line.mid(colon + 1).trimmed();
  }
  return QString();
}

QString prettyName(const QString& osRelease) {
  for (const QString& line : osRelease.split(u'\n')) {
    if (!line.startsWith(u"PRETTY_NAME=")) continue;
    // 12 is the length of "PRETTY_NAME=".
    QString value = line.mid(12).trimmed();
    // Strips one pair of matching quotes. The size test keeps a lone quote from counting as both
    // ends.
    if (value.size() >= 2 && (value.startsWith(u'"') || value.startsWith(u'\'')) && value.endsWith(value.at(0)))
      value = value.mid(1, value.size() - 2);
    return value;
  }
  return QString();
}

// Zero becomes an empty text, so a machine without swap shows blanks. Group separators are forced
// on: 1234567 reads "1,234,567" in a US English locale.
QString formatCount(qint64 value, const QLocale& locale) {
  if (value == 0) return QString();
  QLocale grouped = locale;
  grouped.setNumberOptions(grouped.numberOptions() & ~QLocale::OmitGroupSeparator);
  return grouped.toString(value);
}

namespace {

// A file that cannot be opened gives an empty text, which leads the callers to their fallbacks.
QString readAll(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return QString();
  return QString::fromUtf8(f.readAll());
}

Memory memoryNow() {
  Memory m = parseMemInfo(readAll(QStringLiteral("/proc/meminfo")));
  if (m.read) return m;
  // The word struct is needed, because the plain name also belongs to a function and to this
  // namespace.
  struct sysinfo info {};
  if (::sysinfo(&info) != 0) return m;
  const qint64 unit = info.mem_unit ? info.mem_unit : 1;
  m.total = qint64(info.totalram) * unit;
  m.available = qint64(info.freeram + info.bufferram) * unit;
  m.swapTotal = qint64(info.totalswap) * unit;
  m.swapFree = qint64(info.freeswap) * unit;
  // The call reports no commit figures, so they are approximated: the limit is memory plus swap,
  // and the committed part is what is in use of both. With 8 of memory, 3 available, 2 of swap and
  // 1 free, that is 10 and 6.
  m.commitLimit = m.total + m.swapTotal;
  m.committed = m.total - m.available + (m.swapTotal - m.swapFree);
  m.read = true;
  return m;
}

}  // namespace

// The order must match the list collect returns, entry by entry.
const QStringList& captions() {
  static const QStringList list = {
      QStringLiteral("Computer Name:"),        QStringLiteral("Processor Type:"),
      QStringLiteral("Local Date Format:"),    QStringLiteral("Memory Loaded:"),
      QStringLiteral("Memory Page Free:"),     QStringLiteral("Memory Page Total:"),
      QStringLiteral("Memory Physical Free:"), QStringLiteral("Memory Physical Total:"),
      QStringLiteral("Memory Virtual Free:"),  QStringLiteral("Memory Virtual Total:"),
      QStringLiteral("PlatForm:"),             QStringLiteral("System Version:"),
      QStringLiteral("Temporary Path:"),       QStringLiteral("Screen Height:"),
      QStringLiteral("Screen Width:")};
  return list;
}

QStringList collect() {
  const QLocale locale;
  const Memory m = memoryNow();
  QString cpu = cpuModel(readAll(QStringLiteral("/proc/cpuinfo")));
  if (cpu.isEmpty()) cpu = QSysInfo::currentCpuArchitecture();
  QString os = prettyName(readAll(QStringLiteral("/etc/os-release")));
  if (os.isEmpty()) os = QSysInfo::prettyProductName();
  // A screen can be asked for only under a QGuiApplication. Without one the size is a default
  // QSize, and both numbers read -1.
  const QScreen* screen =
      qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::primaryScreen() : nullptr;
  const QSize size = screen ? screen->size() : QSize();
  return {QHostInfo::localHostName(),
          cpu,
          locale.dateFormat(QLocale::ShortFormat),
          QString::number(memoryLoad(m)),
          formatCount(m.swapFree, locale),
          formatCount(m.swapTotal, locale),
          formatCount(m.available, locale),
          formatCount(m.total, locale),
          formatCount(qMax<qint64>(0, m.commitLimit - m.committed), locale),
          formatCount(m.commitLimit, locale),
          QSysInfo::kernelType() + u' ' + QSysInfo::currentCpuArchitecture(),
          os + QStringLiteral(" - ") + QSysInfo::kernelVersion() + QStringLiteral(" - Qt ") +
              QString::fromLatin1(qVersion()),
          QDir::tempPath(),
          QString::number(size.height()),
          QString::number(size.width())};
}

}  // namespace vardex::sysinfo
