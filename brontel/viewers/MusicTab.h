#pragma once
#include <QStringList>
#include <QWidget>

class QComboBox;
class QListWidget;
class QSlider;

namespace brontel {

class TTamsel1;

// The "Music" tab: the music player, and the slide show of an album with a music play list.
class MusicTab : public QWidget {
  Q_OBJECT
 public:
  explicit MusicTab(TTamsel1& main, QWidget* parent = nullptr);

  // Opens a music file and starts playing it. Returns false when it cannot be opened.
  bool openMedia(const QString& path);
  bool isPlaying() const { return false; }

  // Fills the transition list with the transition effects there are.
  void loadTransitions();
  // Fills the transition list of the slide show and selects its first entry.
  void setTransitions(const QStringList& names);
  // The one-pixel slider that the transition animation moves.
  QSlider* transitionSlider() const { return TrackBar5_; }

 private:
  TTamsel1& main_;
  QSlider* TrackBar3_;
  QSlider* TrackBar4_;
  QSlider* TrackBar5_;
  QComboBox* CMBALBUM_;
  QComboBox* CMBPLYLST_;
  QListWidget* ListBox1_;
};

}  // namespace brontel
