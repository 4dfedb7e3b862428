#pragma once
#include <QObject>
#include <QPointer>
#include <memory>

namespace media {
class AudioOutput;
class Player;
}  // namespace media

namespace vardex {

class FrameHost;

// The main window's CD device (`MMControl1`): a player of its own on an audio CD drive or disc
// image, its tracks the disc's chapters. Made on first use, it lives as long as the main window.
class CdAudio : public QObject {
  Q_OBJECT
 public:
  CdAudio(media::AudioOutput* audio, QObject* parent);
  ~CdAudio() override;

  // Opens the device; false with the reason in lastError() when there is no drive or disc.
  bool open(const QString& device);
  bool isOpen() const;
  void close();
  QString lastError() const { return lastError_; }

  // Tracks are numbered from 1; playing one past the last (or before 1) does nothing.
  bool playTrack(int track);
  int track() const;
  int trackCount() const;
  void play();
  void pause();
  void stop();
  void nextTrack();
  void previousTrack();

  media::Player& player() { return *player_; }
  // The window that opened the device last; only its close closes it.
  QPointer<QObject> owner;

 private:
  std::unique_ptr<media::Player> player_;
  QString lastError_;
};

// Where a main window's media windows send their sound (the sound card unless a test or a
// benchmark chose another output), and its CD device.
class MediaDevices : public QObject {
  Q_OBJECT
 public:
  static MediaDevices& of(FrameHost& host);

  // Not owned; must outlive the windows that play on it. Null: the sound card.
  void setAudioOutput(media::AudioOutput* audio) { audio_ = audio; }
  media::AudioOutput* audioOutput() const { return audio_; }
  // The CD device, made on first use as the main window's child `MMControl1`.
  CdAudio* cd();

 private:
  explicit MediaDevices(FrameHost& host);
  FrameHost& host_;
  media::AudioOutput* audio_ = nullptr;
  QPointer<CdAudio> cd_;
};

}  // namespace vardex
