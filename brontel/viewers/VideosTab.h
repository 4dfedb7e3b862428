#pragma once
#include <QWidget>

class QComboBox;
class QSlider;

namespace brontel {

class TTamsel1;

// The "Videos" tab: the video player with its position and volume bars and play lists.
class VideosTab : public QWidget {
  Q_OBJECT
 public:
  explicit VideosTab(TTamsel1& main, QWidget* parent = nullptr);

  // Opens a video file and starts playing it at normal speed. Returns false, leaving what
  // played before, when it cannot be opened.
  bool openMedia(const QString& path);
  bool isPlaying() const { return false; }
  // The video view shows only while the tab is active.
  void setViewVisible(bool visible);

 private:
  TTamsel1& main_;
  QWidget* MediaPlayerControl1_;
  QSlider* TrackBar1_;
  QSlider* TrackBar2_;
  QComboBox* CMBVPLST_;
};

}  // namespace brontel
