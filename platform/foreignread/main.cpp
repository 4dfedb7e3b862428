// foreignread [--cpu SECONDS] COMMAND ARGUMENTS...
//   paradox FILE OUT          stage a Paradox table into the SQLite file OUT
//   paradox-edit FILE EDITS   write the edits listed in EDITS back into the Paradox table
//   access-list FILE OUT      the user tables of an Access file, one name a line, into OUT
//   access FILE TABLE OUT     stage one table of an Access file into the SQLite file OUT
//   xls FILE OUT [names]      the sheets of an old Excel workbook (or only their names)
//   jxr FILE OUT MAXBYTES     decode a JPEG XR picture of at most MAXBYTES of pixels
//   floattiff FILE OUT MAXBYTES   decode a TIFF of floating-point samples, scaled to 8 bits
// Started by platform/foreign, which waits for it with a wall-clock limit.
#include <QCoreApplication>
#include <QStringList>
#include <cstdio>
#include <csignal>
#include <cstdlib>
#include <new>
#include <unistd.h>

#include "platform/foreign/Formats.h"
#include "platform/foreignread/Commands.h"
#include "platform/foreignread/Limits.h"

// Every allocation of the helper and its libraries passes here, so that one refused under the
// address-space limit is known: a crash or failure that follows it is then told as "too
// large", not as a damaged file.
namespace {
volatile sig_atomic_t memoryRefused = 0;
}

extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* old, size_t size);

void* malloc(size_t size) {
  void* p = __libc_malloc(size);
  if (!p && size) memoryRefused = 1;
  return p;
}
void* calloc(size_t count, size_t size) {
  void* p = __libc_calloc(count, size);
  if (!p && count && size) memoryRefused = 1;
  return p;
}
void* realloc(void* old, size_t size) {
  void* p = __libc_realloc(old, size);
  if (!p && size) memoryRefused = 1;
  return p;
}
}

namespace {

// A read that needs more memory than the helper may have is refused as too large, not taken
// for a damaged file.
[[noreturn]] void outOfMemory() {
  static const char said[] = "it needs more memory than may be used to read it.";
  const ssize_t written = ::write(STDOUT_FILENO, said, sizeof said - 1);
  (void)written;
  ::_exit(foreign::kExitTooLarge);
}

void crashed(int signal) {
  if (memoryRefused) outOfMemory();
  ::signal(signal, SIG_DFL);
  ::raise(signal);
}

int runCommand(const QStringList& a) {
  const QString command = a.value(0);
  using namespace foreignread;
  if (command == QLatin1String("paradox") && a.size() == 3) return stageParadox(a[1], a[2]);
  if (command == QLatin1String("paradox-edit") && a.size() == 3) return editParadox(a[1], a[2]);
  if (command == QLatin1String("access-list") && a.size() == 3) return listAccess(a[1], a[2]);
  if (command == QLatin1String("access") && a.size() == 4) return stageAccess(a[1], a[2], a[3]);
  if (command == QLatin1String("xls") && (a.size() == 3 || a.size() == 4))
    return readXls(a[1], a[2], a.value(3) == QLatin1String("names"));
  if (command == QLatin1String("jxr") && a.size() == 4) return decodeJxr(a[1], a[2], a[3].toLongLong());
  if (command == QLatin1String("floattiff") && a.size() == 4) return decodeFloatTiff(a[1], a[2], a[3].toLongLong());
  std::fputs("usage: foreignread [--cpu SECONDS] paradox|paradox-edit|access-list|access|xls|jxr|floattiff ...\n", stderr);
  return 64;
}

}  // namespace

int main(int argc, char** argv) {
  int first = 1;
  int cpu = 120;
  if (argc > 2 && QByteArray(argv[1]) == "--cpu") {
    cpu = QByteArray(argv[2]).toInt();
    first = 3;
  }
  foreignread::applyLimits(cpu);
  // An allocation refused under the limit unwinds to here where it can (temporary files are
  // removed on the way); where it cannot, the crash that follows is told the same way.
  for (int signal : {SIGABRT, SIGSEGV, SIGBUS}) ::signal(signal, crashed);
  try {
    QCoreApplication app(argc, argv);
    QStringList a;
    for (int i = first; i < argc; ++i) a << QString::fromLocal8Bit(argv[i]);
    const int code = runCommand(a);
    if (code != 0 && memoryRefused) outOfMemory();
    return code;
  } catch (const std::bad_alloc&) {
    outOfMemory();
  }
}
