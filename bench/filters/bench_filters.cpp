// Applies each named effect with a non-trivial value to one picture and prints one line per
// effect: NAME MILLISECONDS (the best of three runs, picture already in memory).
#include <QElapsedTimer>
#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>

#include "platform/filters/Filter.h"
#include "platform/picture/Picture.h"

namespace {

struct Run {
  const char* name;
  const char* param;
  double value;
};

// The values match the ImageMagick commands of compare.sh where one is compared.
const Run kRuns[] = {
    {"Contrast", "Brightness", 0.2}, {"HueAdjust", "Hue", 0.5},       {"Invert", "", 0},
    {"Monochrome", "", 0},           {"Wave", "WaveSize", 100},       {"Ripple", "Amplitude", 0.5},
    {"Magnify", "Magnification", 3}, {"Swirl", "SpiralStrength", 30}, {"Bands", "BandDensity", 40},
    {"Emboss", "Amount", 0.6},       {"PencilStroke", "brushSize", 5}, {"PaperSketch", "brushSize", 3},
    {"Toon", "Levels", 5},           {"BoxBlur", "BlurAmount", 3},    {"Sharpen", "Amount", 1},
};

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QTextStream out(stdout);
  if (argc < 2) {
    QTextStream(stderr) << "usage: bench-filters PICTURE\n";
    return 2;
  }
  QString error;
  const QImage picture = picture::read(QString::fromLocal8Bit(argv[1]), &error);
  if (picture.isNull()) {
    QTextStream(stderr) << "bench-filters: " << error << "\n";
    return 1;
  }
  for (const Run& r : kRuns) {
    QList<std::pair<QString, QVariant>> values;
    if (*r.param) values.append({r.param, r.value});
    qint64 best = -1;
    for (int i = 0; i < 3; ++i) {
      QElapsedTimer t;
      t.start();
      const QImage result = filters::applyEffect(r.name, picture, values);
      const qint64 ms = t.elapsed();
      if (result.isNull()) return 1;
      if (best < 0 || ms < best) best = ms;
    }
    out << r.name << ' ' << best << Qt::endl;
  }
  return 0;
}
