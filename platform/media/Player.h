#pragma once
#include <QImage>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>
#include <memory>

#include "platform/media/Clock.h"
#include "platform/media/FrameQueue.h"

namespace media {

class AudioOutput;
class Session;

// The media player: one source at a time (a file or a web address), played with its sound on an
// audio output and its pictures handed to a view. Positions and durations are in seconds of
// source time, whatever speed the filters give. Everything here is called on the thread that owns
// the player (the user-interface thread); decoding runs on the session's own threads.
//
class Player : public QObject {
  Q_OBJECT
 public:
  // Sound through SDL2, pictures on the monotonic clock when there is no sound.
  explicit Player(QObject* parent = nullptr);
  // Tests and benchmarks choose the output and the clock; both must outlive the player.
  Player(AudioOutput* audio, Clock* clock, QObject* parent = nullptr);
  ~Player() override;

  // Opens and starts playing; the current source plays on until the new one is ready and stays
  // as it was when the new one fails (the error is reported and false returned).
  bool open(const QString& source);
  // Opens an audio CD drive, or a disc image, through libcdio: one sound stream with a chapter
  // per track. Reading ends at the last track's end.
  bool openCd(const QString& device);
  void close();
  bool isOpen() const { return session_ != nullptr; }
  QString source() const { return source_; }

  void play();
  void pause();
  bool isPlaying() const { return playing_; }
  // Pauses and shows the next picture; the position moves by one frame.
  bool stepFrame();
  // Pauses and shows the picture one frame before the one shown (an exact seek); false at the
  // first picture or without pictures.
  bool previousFrame();

  // With repeat on, the end of the source starts it again (looped() instead of finished()).
  void setRepeat(bool on) { repeat_ = on; }
  bool repeat() const { return repeat_; }

  // Start times of the chapters (a CD's tracks) in seconds, and the one playing (-1: none).
  QList<double> chapters() const;
  int currentChapter() const;
  // Seeks to the start of a chapter; false when there is no such chapter.
  bool seekChapter(int index);
  // The source has been read to its end (the reading thread sleeps until a seek or a close).
  bool readAtEnd() const;

  double position() const;  // 0 when closed
  void setPosition(double seconds);
  double duration() const;  // 0 when closed, NaN when unknown (live streams)
  double frameDuration() const;
  bool hasVideo() const;
  bool hasAudio() const;

  double volume() const { return volume_; }
  void setVolume(double volume);  // 0..1

  // FFmpeg filter-graph text, applied at once to what plays; a text that does not parse keeps
  // the old graph, reports an error and returns false.
  bool setVideoFilter(const QString& text);
  bool setAudioFilter(const QString& text);
  QString videoFilter() const { return videoFilter_; }
  QString audioFilter() const { return audioFilter_; }

  // Demuxer and protocol options (key=value pairs separated by ':') for the next open.
  void setOptions(const QString& text) { options_ = text; }
  QString options() const { return options_; }
  void setReadTimeout(int ms) { readTimeoutMs_ = ms; }
  void setDecoderThreads(int threads) { decoderThreads_ = threads; }

  // Rate and channels the sound goes out with (0, 0 without sound).
  int audioRate() const;
  int audioChannels() const;

  QImage currentImage() const { return image_; }
  double displayAspect() const { return aspect_; }
  QString lastError() const { return lastError_; }

  // Shows what is due now; the player's timer calls it, tests may call it to avoid waiting.
  void present();

 signals:
  void frameChanged();
  void finished();
  void looped();
  void errorOccurred(const QString& message);

 private:
  void startPresenter();
  bool openWith(const QString& source, bool cd);
  bool awaitFrame();
  bool setFilter(QString* current, const QString& text, bool video);
  void fail(const QString& message);
  void startEpoch(double origin, bool seek);
  double masterClock();
  void drainSilentAudio();
  void showFrame(const VideoFrame& frame);
  void applyRunning();

  std::unique_ptr<AudioOutput> ownAudio_;
  std::unique_ptr<Clock> ownClock_;
  AudioOutput* audio_;
  Clock* clock_;
  std::unique_ptr<Session> session_;
  QTimer timer_;
  PlaybackClock videoClock_;     // pictures without sound
  PlaybackClock afterAudio_;     // pictures that go on after the sound has ended
  PlaybackClock silentAudio_;    // sound without an output, drained in time

  QString source_;
  QString options_;
  QString videoFilter_;
  QString audioFilter_;
  QString lastError_;
  int readTimeoutMs_ = 15000;
  int decoderThreads_ = 0;
  double volume_ = 1.0;
  bool playing_ = false;
  bool repeat_ = false;
  bool atEnd_ = false;
  bool videoEnded_ = false;
  bool shownInEpoch_ = false;
  int epoch_ = 0;
  double origin_ = 0.0;
  double shownSource_ = 0.0;
  double shownPlay_ = 0.0;
  double endPosition_ = 0.0;
  QImage image_;
  double aspect_ = 4.0 / 3.0;
};

}  // namespace media
