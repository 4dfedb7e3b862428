#pragma once
#include <QFuture>
#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>

namespace brontel {

// A picture read and fitted into a canvas of exactly `canvas` (centred on black), so that the
// two pictures of a transition always have one size. Null with an error text when it cannot be
// read.
QImage fittedPicture(const QString& path, const QSize& canvas, QString* error);

// The pictures of a slide show: the album's paths walked in order, round after round, each
// picture decoded on a worker thread while the one before it is on show. The album is read
// when the show starts and again at each wrap, so edits count from the next round. Pictures
// that cannot be read are skipped and reported.
class SlideShow {
 public:
  using Loader = std::function<QImage(const QString& path, const QSize& canvas, QString* error)>;
  using AlbumReader = std::function<QStringList()>;

  explicit SlideShow(Loader loader = fittedPicture);
  ~SlideShow();
  SlideShow(const SlideShow&) = delete;
  SlideShow& operator=(const SlideShow&) = delete;

  // Starts a show: reads the album, prepares its first picture that can be read and shows it
  // (target() and its path). False, with failures() telling why, when no picture can be read.
  bool start(AlbumReader album, const QSize& canvas);
  void stop();
  bool running() const { return running_; }
  void setCanvas(const QSize& canvas) { canvas_ = canvas; }

  enum class Step { Shown, Wrapped, NothingLeft };
  // Moves on: the picture on show becomes from() and the prepared next one target(). At the
  // end of the album nothing is shown (Wrapped) and the album is read again; NothingLeft when a
  // whole round could show no picture.
  Step step();

  QImage from() const { return from_; }
  QImage target() const { return target_; }
  QString targetPath() const { return targetPath_; }
  // "name: reason" for each picture skipped by the last start or step.
  QStringList failures() const { return failures_; }

 private:
  struct Prepared {
    int index = -1;  // -1: the end of the album was reached
    QString path;
    QImage image;
    QStringList failures;
  };
  static Prepared prepare(const Loader& loader, const QStringList& paths, int from, const QSize& canvas);
  void prefetch(int from);
  Prepared takePrepared();

  Loader loader_;
  AlbumReader album_;
  QStringList paths_;
  QSize canvas_;
  QFuture<Prepared> pending_;
  QImage from_;
  QImage target_;
  QString targetPath_;
  QStringList failures_;
  int shownThisRound_ = 0;
  bool running_ = false;
};

}  // namespace brontel
