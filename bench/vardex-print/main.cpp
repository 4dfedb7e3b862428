// bench-vardex-print KIND ARGS...: the Vardex reports run headless to a PDF, timed.
//   catalog FILE.sdb OUT.pdf   the catalog listing in "File Type" order
#include <QByteArray>
#include <QGuiApplication>

#include <cstdio>

int catalogBench(int argc, char** argv);

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  if (argc >= 2 && QByteArray(argv[1]) == "catalog") return catalogBench(argc - 1, argv + 1);
  std::fprintf(stderr, "usage: bench-vardex-print catalog FILE.sdb OUT.pdf\n");
  return 2;
}
