#pragma once
#include <QImage>
#include <QObject>
#include <QString>

namespace vardex {

class TTamsel1;

// A picture named by a web address, for the dispatch: fetched and decoded first, off the
// window's thread, and only a picture that arrived opens a picture window (which takes it from
// here instead of fetching it again). A fetch that fails opens nothing and says why. One per
// main window.
class WebPictureOpener : public QObject {
  Q_OBJECT
 public:
  static WebPictureOpener& of(TTamsel1& main);

  void open(const QString& address);
  // The picture for the window opening now (once; null otherwise).
  QImage take();

 signals:
  // A picture arrived and its window opened.
  void opened(const QString& address);

 private:
  explicit WebPictureOpener(TTamsel1& main);

  TTamsel1& main_;
  QImage picture_;
};

}  // namespace vardex
