/*
 * Walks an album with one picture prepared ahead: start waits for the first readable one, and each
 * step takes the pending result, turns the old target into from_ and prefetches the next. The
 * worker gets its own copies of loader, paths and canvas, so these members may change while it
 * decodes.
 */
#include "brontel/viewers/SlideShow.h"

#include <QFileInfo>
#include <QPainter>
#include <QtConcurrent/QtConcurrentRun>

#include "platform/picture/Scaled.h"

namespace brontel {

QImage fittedPicture(const QString& path, const QSize& canvas, QString* error) {
  if (canvas.isEmpty()) {
    if (error) *error = QStringLiteral("no room to show it");
    return {};
  }
  // A large JPEG is decoded at a reduced scale: the show never needs more than the canvas.
  const QImage picture = picture::readScaled(path, canvas, error);
  if (picture.isNull()) return {};
  QImage out(canvas, QImage::Format_RGB32);
  out.fill(Qt::black);
  // Very flat pictures would round to nothing: 4000 x 1 on a 640 x 480 canvas scales to 640 x 0,
  // which is raised to 640 x 1.
  const QSize fitted = picture.size().scaled(canvas, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
  QPainter painter(&out);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(QRect(QPoint((canvas.width() - fitted.width()) / 2, (canvas.height() - fitted.height()) / 2),
                          fitted),
                    picture);
  return out;
}

SlideShow::SlideShow(Loader loader) : loader_(std::move(loader)) {}

SlideShow::~SlideShow() { stop(); }

SlideShow::Prepared SlideShow::prepare(const Loader& loader, const QStringList& paths, int from,
                                       const QSize& canvas) {
  Prepared out;
  for (int i = from; i < paths.size(); ++i) {
    QString error;
    QImage image = loader(paths[i], canvas, &error);
    if (!image.isNull()) {
      out.index = i;
      out.path = paths[i];
      out.image = std::move(image);
      return out;
    }
    out.failures << QStringLiteral("%1: %2").arg(QFileInfo(paths[i]).fileName(), error);
  }
  // The index is still -1 here, whether from was past the end or no remaining picture could be
  // read; the failures are handed over either way.
  return out;
}

void SlideShow::prefetch(int from) {
  pending_ = QtConcurrent::run(&SlideShow::prepare, loader_, paths_, from, canvas_);
}

SlideShow::Prepared SlideShow::takePrepared() {
  // Blocks until the worker is done, so a prefetch must have come before.
  Prepared p = pending_.result();  // normally ready long before: it had a whole display time
  pending_ = {};
  return p;
}

bool SlideShow::start(AlbumReader album, const QSize& canvas) {
  stop();
  album_ = std::move(album);
  canvas_ = canvas;
  paths_ = album_();
  prefetch(0);
  Prepared first = takePrepared();
  failures_ = first.failures;
  if (first.index < 0) return false;
  // On show at once; the first step blends it into itself.
  target_ = first.image;
  targetPath_ = first.path;
  from_ = target_;
  running_ = true;
  first.failures.clear();  // told once
  // Wraps the finished picture as a pending result, so the first step needs no special case. If
  // pictures 0 and 1 were unreadable, its index is 2 and that step prefetches from 3.
  pending_ = QtConcurrent::run([first] { return first; });
  shownThisRound_ = 0;
  return true;
}

void SlideShow::stop() {
  running_ = false;
  // A decode under way is not cancelled but waited for, so stop can take as long as one prefetch.
  if (pending_.isValid()) pending_.waitForFinished();
  pending_ = {};
}

SlideShow::Step SlideShow::step() {
  if (!running_) return Step::NothingLeft;
  Prepared next = takePrepared();
  failures_ = next.failures;
  if (next.index < 0) {
    // An album of two readable pictures gives Shown, Shown, Wrapped, and the count starts again at
    // 0. Reaching the end with the count still at 0 stops the show instead of circling forever.
    const bool nothingShown = shownThisRound_ == 0;
    paths_ = album_();
    shownThisRound_ = 0;
    if (nothingShown) {
      running_ = false;
      return Step::NothingLeft;
    }
    prefetch(0);
    return Step::Wrapped;
  }
  from_ = target_;
  target_ = std::move(next.image);
  targetPath_ = next.path;
  ++shownThisRound_;
  prefetch(next.index + 1);
  return Step::Shown;
}

}  // namespace brontel
