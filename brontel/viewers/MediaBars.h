#pragma once
#include <QSlider>

namespace media {
class Player;
}

namespace brontel {

// The media tabs' position and volume bars: a slider whose value and range are real numbers
// (seconds, or volume 0..1), with the tag the clock sets while it moves the bar itself.
class MediaTrackBar : public QSlider {
  Q_OBJECT
 public:
  explicit MediaTrackBar(QWidget* parent = nullptr);

  double value() const;
  void setValue(double value);
  double maximum() const;
  // A maximum that is not a number or not above 0 leaves the range as it was.
  void setMaximum(double maximum);

  // 1 while the clock moves the bar, 0 otherwise.
  int tag = 0;

  // Steps of the slider per unit of value: the bar is as fine as a millisecond.
  static constexpr int kStepsPerUnit = 1000;

 signals:
  void changed();
};

// A player's position and volume bars, as both media tabs have them. The volume bar is
// inverted: 0 is full volume, 1 silence.
class PlayerBars {
 public:
  PlayerBars(media::Player* player, MediaTrackBar* position, MediaTrackBar* volume);
  // A new file plays: the position bar spans it from 0, the volume bar shows the volume.
  void opened();
  // The position bar ends at the duration (not when it is unknown).
  void spanDuration();
  // The clock's tick: the bar follows the player, tagged so that it does not seek.
  void follow();
  // The bar's change handlers.
  void positionMoved();
  void volumeMoved();

 private:
  media::Player* player_;
  MediaTrackBar* position_;
  MediaTrackBar* volume_;
  double dragTarget_ = -1.0;
};

}  // namespace brontel
