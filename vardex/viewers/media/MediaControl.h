#pragma once
#include <QImage>
#include <QObject>
#include <QTimer>
#include <limits>
#include <memory>

namespace media {
class AudioOutput;
class Player;
}  // namespace media

namespace vardex {

// The media window's words over the player: state codes (1 stopped, 2 paused, 3 running), a
// volume in hundredths of a decibel with a separate mute, a play count (0 repeats the file at
// its end, 1 plays it once), the position as a share of 10000 of the file and a selection in
// seconds. Stop pauses and goes back to the start.
class MediaControl : public QObject {
  Q_OBJECT
 public:
  enum State { Stopped = 1, Paused = 2, Running = 3 };

  // audio may be null: the sound card through SDL.
  explicit MediaControl(media::AudioOutput* audio, QObject* parent = nullptr);
  ~MediaControl() override;

  media::Player& player() { return *player_; }

  bool open(const QString& source);
  QString sourcefile() const;
  QString lastError() const;
  int state() const { return state_; }

  void play();
  void pause();
  void stop();
  void seekToStart();
  void seekToEnd();
  bool nextFrame();
  bool previousFrame();

  int Volume() const { return volume_; }
  void setVolume(int volume);
  bool Mute() const { return mute_; }
  void setMute(bool mute);
  int PlayCount() const { return playCount_; }
  void setPlayCount(int count);

  int CurrentTrackingPosition() const;
  void setCurrentTrackingPosition(int tracking);

  // NaN while unset.
  double SelectionStart() const { return selectionStart_; }
  double SelectionEnd() const { return selectionEnd_; }
  void setSelectionStart() ;
  void setSelectionEnd();

  QImage currentFrame() const;

 signals:
  void stateChanged(int previous, int current);
  void trackingPositionChanged(int tracking);
  // The player reached the end of the file (not a user's Stop; never with the play count 0).
  void endOfFile();

 private:
  void setState(int state);
  void applyVolume();
  void tick();

  std::unique_ptr<media::Player> player_;
  QTimer ticker_;
  int state_ = Stopped;
  int volume_ = 0;
  bool mute_ = false;
  int playCount_ = 1;
  double selectionStart_ = std::numeric_limits<double>::quiet_NaN();
  double selectionEnd_ = std::numeric_limits<double>::quiet_NaN();
};

}  // namespace vardex
