// bench-transitions [--effects] [A B]: prepares two pictures as the slide show does (fitted on
// black into a 1920 x 1080 canvas; two generated ones by default), then computes every transition
// at each progress 0..100 on this one thread and prints "NAME fps F", counted in the thread's own
// processor time. The numbered transition effects of the classic edition are left out then;
// --effects times those instead and prints "NUMBER<TAB>F<TAB>NAME" for each.
#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThreadPool>
#include <cmath>
#include <ctime>

#include "brontel/viewers/SlideShow.h"
#include "platform/filters/Filter.h"
#include "platform/filters/TransitionEffects.h"

namespace {

const QSize kCanvas(1920, 1080);

// This thread's processor time: other work on a shared machine does not count against us.
double threadSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) + ts.tv_nsec / 1e9;
}

QImage generated(int seed) {
  QImage image(2400, 1600, QImage::Format_RGB32);
  for (int y = 0; y < image.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      const int r = (x * 255 / image.width() + seed * 90) & 255;
      const int g = (y * 255 / image.height()) ^ (seed * 40);
      const int b = int(127 + 127 * std::sin((x + y * seed) / 37.0));
      row[x] = qRgb(r, g & 255, b);
    }
  }
  return image;
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  QThreadPool::globalInstance()->setMaxThreadCount(1);
  QTextStream out(stdout);
  QTextStream err(stderr);
  QTemporaryDir work;
  QStringList args = app.arguments().mid(1);
  const bool effects = args.removeAll(QStringLiteral("--effects")) > 0;
  QString a, b;
  if (args.size() == 2) {
    a = args.at(0);
    b = args.at(1);
  } else {
    a = work.filePath(QStringLiteral("a.png"));
    b = work.filePath(QStringLiteral("b.png"));
    generated(1).save(a);
    generated(2).save(b);
  }
  QString error;
  const QImage from = brontel::fittedPicture(a, kCanvas, &error);
  const QImage to = brontel::fittedPicture(b, kCanvas, &error);
  if (from.isNull() || to.isNull()) {
    err << "cannot read the pictures: " << error << "\n";
    return 1;
  }
  if (effects) {
    const QStringList names = filters::transitionEffectNames();
    for (int n = 1; n <= names.size(); ++n) {
      qint64 sink = 0;
      // The first frame makes the effect's pattern for this size: it is part of the run, as in
      // a show.
      const double started = threadSeconds();
      for (int progress = 0; progress <= 100; ++progress)
        sink += filters::transitionEffect(n, from, to, progress / 100.0).pixel(progress, progress);
      const double seconds = threadSeconds() - started;
      out << n << "\t" << QString::number(101 / seconds, 'f', 1) << "\t" << names.at(n - 1) << "\n";
      out.flush();
      if (sink == 42) err << "";  // keeps the outputs alive
    }
    return 0;
  }
  // The numbered effects also stand among the named transitions; --effects times them.
  const QStringList numbered = filters::transitionEffectNames();
  for (const QString& name : filters::Filter::transitionNames()) {
    if (numbered.contains(name)) continue;
    auto filter = filters::Filter::transition(name);
    filter->setInput(from);
    filter->setTarget(to);
    qint64 sink = 0;
    const double started = threadSeconds();
    for (int progress = 0; progress <= 100; ++progress) {
      filter->setValue(QStringLiteral("Progress"), progress);
      sink += filter->output().pixel(progress, progress);
    }
    const double seconds = threadSeconds() - started;
    out << name << " fps " << QString::number(101 / seconds, 'f', 1) << "\n";
    out.flush();
    if (sink == 42) err << "";  // keeps the outputs alive
  }
  return 0;
}
