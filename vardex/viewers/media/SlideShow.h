#pragma once
#include <QImage>
#include <QStringList>
#include <QVariantAnimation>
#include <QWidget>

class QTreeWidget;

namespace vardex {

// The pictures of the photo album that begins at a node of the organizer tree (the level-2
// nodes that follow it), in tree order; empty for -1 or an album without pictures. Read once,
// so a save or a reload of the tree during a show does not change what is shown.
QStringList albumPictures(QTreeWidget* tree, int albumNode);

// The order of a slide show over an album: each tick the next picture; after the last one a
// tick with nothing, then the first again. An empty album never has a picture.
class SlideShow {
 public:
  void start(const QStringList& pictures);
  // The picture of this tick, or "" for a tick that shows nothing.
  QString next();
  const QStringList& pictures() const { return pictures_; }

 private:
  QStringList pictures_;
  int current_ = 0;
};

// `Image1`: the slide show's picture, blended in from the one before by the chosen transition
// over five seconds; shown fitting the view, or at 100 % when fit is off.
class SlideView : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kTransitionMs = 5000;

  explicit SlideView(QWidget* parent = nullptr);

  // Shows a picture. With a transition effect's number (1 .. filters::transitionEffectCount())
  // and a picture already on show, blends from it; 0 (or a number out of range) shows it at once.
  void showPicture(const QImage& picture, int transition);
  // Reads a picture at the view's size and shows it; false (nothing changes) when it cannot be read.
  bool showFile(const QString& path, int transition);

  // The blend's progress, 0..100 (100 when none runs); tests set it to look at one moment.
  int progress() const { return progress_; }
  void setProgress(int progress);
  bool transitionRunning() const { return animation_.state() == QAbstractAnimation::Running; }
  // What the view shows now (the blend at its progress).
  QImage shownImage() const { return shown_; }

  void setFit(bool fit);
  bool fit() const { return fit_; }
  void setBackground(const QColor& colour);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void compose();

  QImage from_;
  QImage to_;
  QImage shown_;
  int effect_ = 0;  // the transition effect running, 0 for none
  QVariantAnimation animation_;
  int progress_ = 100;
  bool fit_ = true;
  QColor background_{Qt::black};
};

}  // namespace vardex
