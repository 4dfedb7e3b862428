// bench-vardex-print REPORT ARGS...: runs one of Vardex's reports without a window and prints
// its figures. Each report's bench is one function in a file of its own.
#include <QGuiApplication>

#include <cstdio>
#include <cstring>

int locationsBench(int argc, char** argv);  // locations ROOT OUT.pdf
int catalogBench(int argc, char** argv);    // catalog FILE.sdb OUT.pdf

namespace {

struct Bench {
  const char* name;
  int (*run)(int argc, char** argv);
  const char* usage;
};

const Bench kBenches[] = {
    {"locations", &locationsBench, "locations ROOT OUT.pdf"},
    {"catalog", &catalogBench, "catalog FILE.sdb OUT.pdf"},
};

}  // namespace

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  if (argc >= 2) {
    for (const Bench& b : kBenches)
      if (std::strcmp(argv[1], b.name) == 0) return b.run(argc - 1, argv + 1);
  }
  for (const Bench& b : kBenches) std::fprintf(stderr, "usage: bench-vardex-print %s\n", b.usage);
  return 2;
}
